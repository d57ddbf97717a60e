#pragma once

#include "platform/status.h"

#include <pybind11/pybind11.h>

#include <string>

namespace varnok {

class Model;
class RunResult;
struct LossGrid;

// A file name from Python (str, bytes or an os.PathLike) as the bytes the
// system gets, as os.fsencode gives them: a name that is not UTF-8 stays
// as it was given.
std::string PathBytes(const pybind11::handle& path);

// Raises ValueError with the status's message when it failed.
void RaiseValueErrorUnless(const Status& status);

// Raises OSError with the status's message when it failed: a file that
// could not be read or written.
void RaiseFileErrorUnless(const Status& status);

// The warning category of the module's warnings (varnok.SceneWarning).
void SetWarningCategory(pybind11::handle category);

// The result's loss and its shaded model, made (the first time) with the
// GIL let go: another thread may be making them and waits without Python.
const LossGrid& LossOf(const RunResult& result);
const Model& ShadedModelOf(const RunResult& result);

// Issues text as a warning of the module's category, from the caller's line;
// raises when a warnings filter makes it an error.
void Warn(const std::string& text);

} // namespace varnok

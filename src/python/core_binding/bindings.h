#pragma once

#include <pybind11/pybind11.h>

namespace varnok {

// The classes of varnok._core, added to its module.
void BindScene(pybind11::module_& module);
void BindResult(pybind11::module_& module);

} // namespace varnok

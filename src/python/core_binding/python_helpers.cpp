/*
 * Carries paths, failures and warnings between the core and Python, and lets the GIL go while a
 * result makes its loss or shaded model. The functions that touch Python objects or raise need the
 * GIL held.
 */
#include "core_binding/python_helpers.h"

#include "core_binding/run_result.h"

namespace py = pybind11;

namespace varnok {

namespace {

PyObject* warningCategory = PyExc_UserWarning;

} // namespace

std::string PathBytes(const py::handle& path)
{
    const py::bytes bytes = py::module_::import("os").attr("fsencode")(path);
    return std::string(bytes);
}

void RaiseValueErrorUnless(const Status& status)
{
    if (!status) {
        throw py::value_error(status.Message());
    }
}

void RaiseFileErrorUnless(const Status& status)
{
    if (!status) {
        PyErr_SetString(PyExc_OSError, status.Message().c_str());
        throw py::error_already_set();
    }
}

void SetWarningCategory(py::handle category)
{
    // The raw pointer owns nothing by itself; the added reference keeps the category alive even if
    // the module's attribute is deleted.
    warningCategory = category.inc_ref().ptr();
}

const LossGrid& LossOf(const RunResult& result)
{
    const py::gil_scoped_release released;
    return result.Loss();
}

const Model& ShadedModelOf(const RunResult& result)
{
    const py::gil_scoped_release released;
    return result.ShadedModel();
}

void Warn(const std::string& text)
{
    // A nonzero result means that Python's error is already set; error_already_set picks it up and
    // carries it through the C++ frames.
    if (PyErr_WarnEx(warningCategory, text.c_str(), 1) != 0) {
        throw py::error_already_set();
    }
}

} // namespace varnok

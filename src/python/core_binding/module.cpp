// varnok._core: the scene, its run and the run's field, over the core alone.
// import varnok loads this part only; the picture and the figures load
// varnok._qt when first asked for.
#include "core_binding/bindings.h"
#include "core_binding/python_helpers.h"
#include "platform/version.h"

namespace py = pybind11;

PYBIND11_MODULE(_core, module)
{
    module.doc() = "The core of varnok: scenes, their runs and the runs' loss fields.";
    const py::object warning = py::reinterpret_steal<py::object>(PyErr_NewExceptionWithDoc("varnok.SceneWarning",
        "A value outside its bounds that was clamped as the window clamps it, a line of a settings file that could not be used, or a run that will take long.", PyExc_UserWarning,
        nullptr));
    if (!warning) {
        throw py::error_already_set();
    }
    module.attr("SceneWarning") = warning;
    varnok::SetWarningCategory(warning);
    varnok::BindScene(module);
    varnok::BindResult(module);
    module.attr("__version__") = varnok::VersionText();
}

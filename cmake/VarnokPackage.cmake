# The Debian package, built by CPack (scripts/package). Settings chosen so that
# lintian finds nothing to object to; the dependencies come from dpkg-shlibdeps.
set(VARNOK_HOMEPAGE "" CACHE STRING "Web page of the project, for the package's Homepage field")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME varnok)
set(CPACK_PACKAGE_VENDOR "The Varnok developers")
set(CPACK_PACKAGE_CONTACT "Varnok maintainers <maintainers@users.noreply.c-seed-ae1c3d6e.example>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(varnok_summary "underwater sound propagation by beam tracing")
set(varnok_description
  "Varnok shows how underwater sound travels outward from a source. From a
sound speed profile and eighteen parameters it traces a fan of acoustic
beams, bends them with the gradient of the sound speed, splits them where
they widen and shades their energy into a range by depth picture, with a
transmission-loss readout, settings files, a profile editor and an options
window.

The package holds the window program varnok and the command-line renderer
varnok-render, which makes the same pictures and loss tables without a
display for scripting and parameter sweeps, with example scenes.")
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
if(VARNOK_HOMEPAGE)
  set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${VARNOK_HOMEPAGE})
endif()
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_OUTPUT_FILE_PREFIX ${PROJECT_BINARY_DIR}/packages)

if(VARNOK_PYTHON)
  # Two packages from one source: varnok with everything that is installed
  # without a component, python3-varnok with the Python module (the
  # component python). Each package's description carries its own summary
  # line, so the common summary is left to CPack's default, which it does
  # not prepend.
  set(CPACK_DEB_COMPONENT_INSTALL ON)
  set(CPACK_COMPONENTS_ALL Unspecified python)
  set(CPACK_DEBIAN_UNSPECIFIED_PACKAGE_NAME varnok)
  set(CPACK_DEBIAN_UNSPECIFIED_DESCRIPTION "${varnok_summary}\n${varnok_description}")
  set(CPACK_DEBIAN_PYTHON_PACKAGE_NAME python3-varnok)
  set(CPACK_DEBIAN_PYTHON_PACKAGE_SECTION python)
  set(CPACK_DEBIAN_PYTHON_PACKAGE_SOURCE varnok)
  # The extension modules are built for one Python version.
  set(CPACK_DEBIAN_PYTHON_PACKAGE_DEPENDS "python3 (>= ${VARNOK_PYTHON_VERSION}~), python3 (<< ${VARNOK_PYTHON_NEXT_VERSION}), python3-numpy")
  set(CPACK_DEBIAN_PYTHON_DESCRIPTION "Python 3 module of Varnok, underwater sound propagation
import varnok runs Varnok's scenes from Python: a scene read from a settings
file or a BELLHOP environment, or built from its parameters, profile and
floor, traced on every core, and its transmission loss in NumPy arrays,
the same numbers as the loss tables of varnok-render, with slices along a
depth or a range, the picture and the loss figures.

For sweeps, notebooks and the analysis of many runs in one program; the
window program and the renderer are in the package varnok.")
else()
  set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${varnok_summary}")
  set(CPACK_PACKAGE_DESCRIPTION "${varnok_description}")
endif()
include(CPack)

# The Debian package, built by CPack (scripts/package). Settings chosen so that
# lintian finds nothing to object to; the dependencies come from dpkg-shlibdeps.
set(VARNOK_HOMEPAGE "" CACHE STRING "Web page of the project, for the package's Homepage field")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME varnok)
set(CPACK_PACKAGE_VENDOR "The Varnok developers")
set(CPACK_PACKAGE_CONTACT "Varnok maintainers <maintainers@users.noreply.c-seed-ae1c3d6e.example>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "underwater sound propagation by beam tracing")
set(CPACK_PACKAGE_DESCRIPTION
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
include(CPack)

# Fails when a source or header of the core includes a Qt header.
file(GLOB_RECURSE files
  ${CORE_DIR}/platform/* ${CORE_DIR}/params/* ${CORE_DIR}/engine/*
  ${CORE_DIR}/field/* ${CORE_DIR}/files/*)
foreach(f IN LISTS files)
  file(STRINGS "${f}" hits REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"](Q[A-Za-z]|Qt)")
  if(hits)
    message(FATAL_ERROR "The core must not use Qt, but ${f} includes: ${hits}")
  endif()
endforeach()
file(TOUCH "${STAMP}")

# Fails when a source file includes a header of a layer above its own, or of
# a sibling layer, or of the Python module from outside it, or when the core,
# the renderer or the Python module's Qt-free half includes Qt. Run as
#   cmake -DSOURCE_ROOT=DIR -P CheckLayers.cmake
# A module's rank is its place in the dependency order; a file may include its
# own module and modules of a lower rank only. The Python module's two halves
# sit beside the Qt layers: core_binding (import varnok) over the core alone,
# qt_binding (its picture and figures) over the figures, like the renderer.
set(ranks
  platform 0
  params 1
  field 2
  engine 3
  files 4
  core_binding 5
  picture 5
  render 5
  figure 6
  render_picture 6
  ui 7
  qt_binding 7)
# The modules that must not use Qt: the core, the renderer that loads it
# only for a picture, and the Python module that loads without it.
set(qt_free_modules platform params field engine files render core_binding)
# Modules only their own layer may include: nothing outside the Python
# module builds on it.
set(python_modules core_binding qt_binding)
# Files kept from a module below them: the beam tracer knows rays and the
# sinks it hands its steps to, never the field they fill.
set(kept_from_field "^core/engine/beam_tracer\\.(h|cpp)$")

function(rank_of module out)
  list(FIND ranks ${module} at)
  if(at EQUAL -1)
    set(${out} "" PARENT_SCOPE)
  else()
    math(EXPR at "${at} + 1")
    list(GET ranks ${at} rank)
    set(${out} ${rank} PARENT_SCOPE)
  endif()
endfunction()

file(GLOB_RECURSE files RELATIVE ${SOURCE_ROOT}/src ${SOURCE_ROOT}/src/*.h ${SOURCE_ROOT}/src/*.cpp)
set(problems "")
foreach(f IN LISTS files)
  # src/<layer>/<module>/file
  string(REGEX MATCH "^[^/]+/([^/]+)/" _ "${f}")
  set(module ${CMAKE_MATCH_1})
  rank_of("${module}" own)
  if(own STREQUAL "")
    string(APPEND problems "\n  src/${f}: not in a known module")
    continue()
  endif()
  list(FIND qt_free_modules ${module} qt_free)
  list(FIND python_modules ${module} in_python)
  file(STRINGS "${SOURCE_ROOT}/src/${f}" lines REGEX "^[ \t]*#[ \t]*include")
  foreach(line IN LISTS lines)
    if(line MATCHES "#[ \t]*include[ \t]*\"([^/\"]+)/")
      set(target ${CMAKE_MATCH_1})
      rank_of("${target}" theirs)
      list(FIND python_modules ${target} target_in_python)
      if(target STREQUAL "field" AND f MATCHES "${kept_from_field}")
        string(APPEND problems "\n  src/${f} includes field, which only the beam tracer's sinks know: ${line}")
      elseif(theirs STREQUAL "")
        string(APPEND problems "\n  src/${f}: includes unknown module '${target}'")
      elseif(NOT target STREQUAL module AND NOT theirs LESS own)
        string(APPEND problems "\n  src/${f} (${module}) includes ${target}: ${line}")
      elseif(in_python EQUAL -1 AND NOT target_in_python EQUAL -1)
        string(APPEND problems "\n  src/${f} (${module}) includes ${target}, which only the Python module builds on: ${line}")
      endif()
    elseif(NOT qt_free EQUAL -1 AND line MATCHES "#[ \t]*include[ \t]*<(Q[A-Za-z]|Qt)")
      string(APPEND problems "\n  src/${f}: ${module} must not use Qt: ${line}")
    endif()
  endforeach()
endforeach()
if(problems)
  message(FATAL_ERROR "Includes that break the layer order:${problems}")
endif()

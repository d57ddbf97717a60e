# Fails when a source file includes a header of a layer above its own, or of
# a sibling layer, or when the core includes Qt. Run as
#   cmake -DSOURCE_ROOT=DIR -P CheckLayers.cmake
# A module's rank is its place in the dependency order; a file may include its
# own module and modules of a lower rank only.
set(ranks
  platform 0
  params 1
  field 2
  engine 3
  files 4
  picture 5
  figure 6
  render 7
  ui 7)
set(qt_free_below 5)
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
  file(STRINGS "${SOURCE_ROOT}/src/${f}" lines REGEX "^[ \t]*#[ \t]*include")
  foreach(line IN LISTS lines)
    if(line MATCHES "#[ \t]*include[ \t]*\"([^/\"]+)/")
      set(target ${CMAKE_MATCH_1})
      rank_of("${target}" theirs)
      if(target STREQUAL "field" AND f MATCHES "${kept_from_field}")
        string(APPEND problems "\n  src/${f} includes field, which only the beam tracer's sinks know: ${line}")
      elseif(theirs STREQUAL "")
        string(APPEND problems "\n  src/${f}: includes unknown module '${target}'")
      elseif(NOT target STREQUAL module AND NOT theirs LESS own)
        string(APPEND problems "\n  src/${f} (${module}) includes ${target}: ${line}")
      endif()
    elseif(own LESS qt_free_below AND line MATCHES "#[ \t]*include[ \t]*<(Q[A-Za-z]|Qt)")
      string(APPEND problems "\n  src/${f}: the core must not use Qt: ${line}")
    endif()
  endforeach()
endforeach()
if(problems)
  message(FATAL_ERROR "Includes that break the layer order:${problems}")
endif()

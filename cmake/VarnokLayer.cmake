# varnok_add_layer(NAME MODULE DIR [AUTOMOC] [LINKS TARGETS...] SOURCES FILES...)
# A static library of one layer: the module folder DIR under the calling
# folder. The layer exports an include root of its own that holds only its
# module (a link in the build tree), so that includes name the module
# (`field/loss_grid.h`) and a file finds the headers of its own module and of
# the layers it links, never those of a sibling or of a layer above it.
function(varnok_add_layer name)
  cmake_parse_arguments(PARSE_ARGV 1 layer "AUTOMOC" "MODULE" "LINKS;SOURCES")
  set(root ${PROJECT_BINARY_DIR}/include_roots/${name})
  file(MAKE_DIRECTORY ${root})
  file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR}/${layer_MODULE} ${root}/${layer_MODULE} SYMBOLIC)
  add_library(${name} STATIC ${layer_SOURCES})
  target_include_directories(${name} PUBLIC ${root})
  target_link_libraries(${name} PUBLIC ${layer_LINKS})
  if(NOT layer_AUTOMOC)
    set_target_properties(${name} PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)
  endif()
endfunction()

# varnok_add_layer(NAME ROOT DIR [AUTOMOC] [LINKS TARGETS...] SOURCES FILES...)
# A static library of one layer. It exports ROOT, the folder above its
# module, which the layers beside it under the same folder share: the layer
# check (CheckLayers.cmake), not the include path, keeps a layer from the
# headers of the modules above it.
function(varnok_add_layer name)
  cmake_parse_arguments(PARSE_ARGV 1 layer "AUTOMOC" "ROOT" "LINKS;SOURCES")
  add_library(${name} STATIC ${layer_SOURCES})
  target_include_directories(${name} PUBLIC ${layer_ROOT})
  target_link_libraries(${name} PUBLIC ${layer_LINKS})
  if(NOT layer_AUTOMOC)
    set_target_properties(${name} PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)
  endif()
endfunction()

# varnok_add_layer(NAME ROOT DIR [AUTOMOC] [LINKS TARGETS...] SOURCES FILES...)
# A static library of one layer. It exports only its own include root, so a
# layer cannot reach the headers of a layer above it that it does not link.
function(varnok_add_layer name)
  cmake_parse_arguments(PARSE_ARGV 1 layer "AUTOMOC" "ROOT" "LINKS;SOURCES")
  add_library(${name} STATIC ${layer_SOURCES})
  target_include_directories(${name} PUBLIC ${layer_ROOT})
  target_link_libraries(${name} PUBLIC ${layer_LINKS})
  if(NOT layer_AUTOMOC)
    set_target_properties(${name} PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)
  endif()
endfunction()

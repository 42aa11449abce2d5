# qor_layer(<name> [PUBLIC <targets>] [PRIVATE <targets>])
#
# Builds the current folder of src/ as the static library qor_<name>. Its headers are included as "<name>/...", through
# an include directory that holds nothing but a link to this folder: a layer sees only the layers that it links.
function(qor_layer name)
    cmake_parse_arguments(ARG "" "" "PUBLIC;PRIVATE" ${ARGN})
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS *.cpp)

    # Every header is also compiled here, so that an include pointing upwards fails even in a header that only higher
    # layers use.
    file(GLOB_RECURSE headers CONFIGURE_DEPENDS RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} *.h)
    list(TRANSFORM headers REPLACE "(.+)" "#include \"${name}/\\1\"")
    list(JOIN headers "\n" includes)
    file(CONFIGURE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/all_headers.cpp CONTENT "${includes}\n" @ONLY)

    add_library(qor_${name} STATIC ${sources} ${CMAKE_CURRENT_BINARY_DIR}/all_headers.cpp)

    set(door ${PROJECT_BINARY_DIR}/layers/${name})
    file(MAKE_DIRECTORY ${door})
    file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR} ${door}/${name} SYMBOLIC)
    target_include_directories(qor_${name} PUBLIC ${door})
    target_link_libraries(qor_${name} PUBLIC ${ARG_PUBLIC} PRIVATE ${ARG_PRIVATE})
endfunction()

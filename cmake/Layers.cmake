# qor_layer(<name> [PUBLIC <targets>] [PRIVATE <targets>])
#
# Builds the current folder of src/ as the static library qor_<name>. Its headers are included as "<name>/...", through
# an include directory that holds nothing but a link to this folder: a layer sees only the layers that it links.
function(qor_layer name)
    cmake_parse_arguments(ARG "" "" "PUBLIC;PRIVATE" ${ARGN})
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS *.cpp)
    add_library(qor_${name} STATIC ${sources})

    set(door ${PROJECT_BINARY_DIR}/layers/${name})
    file(MAKE_DIRECTORY ${door})
    file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR} ${door}/${name} SYMBOLIC)
    target_include_directories(qor_${name} PUBLIC ${door})
    target_link_libraries(qor_${name} PUBLIC ${ARG_PUBLIC} PRIVATE ${ARG_PRIVATE})
endfunction()

# The application is built in layers that depend one way (docs/architecture.md).
# A layer's headers are reached as "<folder>/<file>.h" through an include root
# of its own in the build tree: a folder holding symbolic links to the source
# folders (or single files) the layer exposes. A target gets its own root, and
# the roots of the layers below it through target_link_libraries; no target
# sees the source root. So an include against the direction names a file that
# is not there, and the build fails.

# nym_include_root(<out> <name> <path>...): makes the root
# <build>/layers/<name> with one link per source-relative <path> (a folder or a
# file), and sets <out> to the root.
function(nym_include_root out name)
  set(root ${PROJECT_BINARY_DIR}/layers/${name})
  foreach(path IN LISTS ARGN)
    if(NOT EXISTS ${PROJECT_SOURCE_DIR}/${path})
      message(FATAL_ERROR "nym_include_root(${name}): ${path} is not in the source tree")
    endif()
    get_filename_component(parent ${root}/${path} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${path} ${root}/${path} SYMBOLIC)
  endforeach()
  set(${out} ${root} PARENT_SCOPE)
endfunction()

# nym_layer(<target> <folder> [PUBLIC <dep>...] [PRIVATE <dep>...]): the
# static library of one application layer, from <folder>/*.cpp, with its own
# include root (<folder>/ as seen by the includes) and its dependencies.
function(nym_layer target folder)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "" "PUBLIC;PRIVATE;EXCLUDE")
  file(GLOB sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${folder}/*.cpp)
  foreach(excluded IN LISTS arg_EXCLUDE)
    list(REMOVE_ITEM sources ${PROJECT_SOURCE_DIR}/${folder}/${excluded})
  endforeach()
  add_library(${target} STATIC ${sources})
  nym_include_root(root ${folder} ${folder})
  target_include_directories(${target} PUBLIC ${root})
  target_link_libraries(${target} PUBLIC ${arg_PUBLIC} PRIVATE ${arg_PRIVATE} nym_warnings)
endfunction()

# Unity builds: each target's sources compile in batches, each batch as one source, so the
# headers every source reads (the engine's, the libraries') are parsed and their inline code
# compiled once per batch instead of once per source. The build costs far less CPU time; an
# edit rebuilds its batch. -DSPLATDASH_UNITY=OFF compiles every source alone, the same code.
#
# A batch is one translation unit, so two of its sources must not define the same name at file
# scope (in an anonymous namespace, or static), nor one a file-scope name that another's local
# shadows (-Wshadow) or its `using namespace` makes ambiguous: give file-local helpers names of
# their own. A source that cannot is compiled alone: the lists follow add_subdirectory in the
# root CMakeLists.txt (splat_unity_alone) and in tests/CMakeLists.txt. Which sources share a
# batch changes as sources come and go; -DSPLATDASH_UNITY_BATCH_SIZE=0 makes each target one
# batch and so shows every such clash at once.
option(SPLATDASH_UNITY "Compile the sources in batches (a unity build)" ON)
set(SPLATDASH_UNITY_BATCH_SIZE 8 CACHE STRING "Sources per batch of a unity build")
set(CMAKE_UNITY_BUILD ${SPLATDASH_UNITY})
set(CMAKE_UNITY_BUILD_BATCH_SIZE ${SPLATDASH_UNITY_BATCH_SIZE})

# splat_unity_alone(DIRECTORY dir sources...): these sources of the targets in `dir` compile
# alone. Called after add_subdirectory(dir); paths relative to the source tree.
function(splat_unity_alone)
  cmake_parse_arguments(ARG "" "DIRECTORY" "" ${ARGN})
  list(TRANSFORM ARG_UNPARSED_ARGUMENTS PREPEND "${CMAKE_SOURCE_DIR}/")
  set_source_files_properties(${ARG_UNPARSED_ARGUMENTS} DIRECTORY ${CMAKE_SOURCE_DIR}/${ARG_DIRECTORY}
    PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
endfunction()

# Shared helpers for the project's CMake lists.

# The bundle of resources is assembled by one target; each resource folder adds its own parts to it.
add_custom_target(morvane_bundle ALL)

# morvane_bundle_files(target DIR folder FILES ...): copies the files from the folder into the
# bundle as they are, under a target of the bundle.
function(morvane_bundle_files target)
  cmake_parse_arguments(ARG "" "DIR" "FILES" ${ARGN})
  set(outputs)
  foreach(file IN LISTS ARG_FILES)
    add_custom_command(
      OUTPUT ${MORVANE_BUNDLE_DIR}/${file}
      COMMAND ${CMAKE_COMMAND} -E copy ${ARG_DIR}/${file} ${MORVANE_BUNDLE_DIR}/${file}
      DEPENDS ${ARG_DIR}/${file}
      COMMENT "Copying ${file} into the bundle")
    list(APPEND outputs ${MORVANE_BUNDLE_DIR}/${file})
  endforeach()
  add_custom_target(${target} ALL DEPENDS ${outputs})
  add_dependencies(morvane_bundle ${target})
endfunction()

# morvane_batched_sources(out target sources...): with MORVANE_UNITY_BUILD, the sources folded into
# batch files that include them by their path from the source root, so that a batch reads the same in
# every checkout and the compiler cache can share it (the unity files CMake writes itself name
# absolute paths). A source with compile definitions of its own, or made by the build, is compiled
# alone.
function(morvane_batched_sources out target)
  if(NOT MORVANE_UNITY_BUILD)
    set(${out} ${ARGN} PARENT_SCOPE)
    return()
  endif()
  set(files)
  set(batch)
  set(index 0)
  foreach(source IN LISTS ARGN)
    get_filename_component(path ${source} ABSOLUTE)
    file(RELATIVE_PATH relative ${MORVANE_SOURCE_DIR} ${path})
    get_source_file_property(definitions ${source} COMPILE_DEFINITIONS)
    string(FIND ${path} ${CMAKE_BINARY_DIR}/ generated)
    if(definitions OR generated EQUAL 0 OR relative MATCHES "^\\.\\./" OR NOT relative MATCHES "\\.cpp$")
      list(APPEND files ${source})
      continue()
    endif()
    list(APPEND batch "#include \"${relative}\"")
    list(LENGTH batch size)
    if(size EQUAL MORVANE_UNITY_BATCH_SIZE)
      morvane_write_batch()
    endif()
  endforeach()
  if(batch)
    morvane_write_batch()
  endif()
  set(${out} ${files} PARENT_SCOPE)
endfunction()

# Writes the includes gathered in `batch` as the target's next batch file (only when they changed).
macro(morvane_write_batch)
  list(JOIN batch "\n" content)
  set(file ${CMAKE_CURRENT_BINARY_DIR}/batches/${target}_${index}.cpp)
  file(CONFIGURE OUTPUT ${file} CONTENT "${content}\n" @ONLY)
  list(APPEND files ${file})
  math(EXPR index "${index} + 1")
  set(batch)
endmacro()

# morvane_library(name SOURCES ... DEPS ...): the library of one layer or subsystem, static unless
# MORVANE_SHARED_LIBRARIES makes it shared.
function(morvane_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  morvane_batched_sources(sources ${name} ${ARG_SOURCES})
  if(MORVANE_SHARED_LIBRARIES)
    add_library(${name} SHARED ${sources})
  else()
    add_library(${name} STATIC ${sources})
  endif()
  target_include_directories(${name} PUBLIC ${MORVANE_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
endfunction()

# Tests and benchmarks find the assembled bundle and the source tree's fixtures through
# tests/TestPaths.h, answered by one file generated for this build folder.
configure_file(${CMAKE_CURRENT_LIST_DIR}/TestPaths.cpp.in ${CMAKE_BINARY_DIR}/generated/TestPaths.cpp @ONLY)
add_library(morvane_test_paths STATIC ${CMAKE_BINARY_DIR}/generated/TestPaths.cpp)
target_include_directories(morvane_test_paths PUBLIC ${MORVANE_SOURCE_DIR})

# morvane_test(name SOURCES ... DEPS ... [ALONE pattern...]): a GoogleTest executable registered with
# CTest, with the headless driver and the temporary containers of platform/testing. Its cases share
# one process; the cases an ALONE pattern (a gtest filter) names each get a process of their own: they
# count on singletons as a fresh process has them. CTest names each entry, and gtest's summary in a
# failed entry's output names each failing case.
function(morvane_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;ALONE" ${ARGN})
  morvane_batched_sources(sources ${name} ${ARG_SOURCES})
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} morvane_test_paths platform_testing platform_testing_main GTest::gtest GTest::gmock)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  add_dependencies(${name} morvane_bundle)
  set(environment "TZ=Europe/London")
  set(together --gtest_brief=1)
  if(ARG_ALONE)
    list(JOIN ARG_ALONE ":" alone)
    include(GoogleTest)
    gtest_discover_tests(${name} TEST_FILTER ${alone} DISCOVERY_TIMEOUT 60 PROPERTIES ENVIRONMENT ${environment})
    list(APPEND together --gtest_filter=-${alone})
  endif()
  add_test(NAME ${name} COMMAND ${name} ${together})
  set_tests_properties(${name} PROPERTIES ENVIRONMENT ${environment})
endfunction()

# morvane_benchmark(name SOURCES ... DEPS ...): a Google Benchmark executable run by `make bench`.
function(morvane_benchmark name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} morvane_test_paths platform_testing benchmark::benchmark benchmark::benchmark_main)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
  add_dependencies(${name} morvane_bundle)
endfunction()

# morvane_subdirectories(): adds every direct subfolder that has a CMakeLists.txt.
function(morvane_subdirectories)
  file(GLOB children LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT children)
  foreach(child IN LISTS children)
    if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${child} AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()

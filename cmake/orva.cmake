# Helpers that keep each folder's CMakeLists.txt to a few lines.

# orva_library(NAME [DEPS ...] [PRIVATE_DEPS ...] [EXCLUDE file.cpp ...])
# One static library from every .cpp of the calling folder but the excluded ones (such as
# the file of an executable's main); headers are included by their path from the project
# root ("core/log.h").
function(orva_library name)
  cmake_parse_arguments(ARG "" "" "DEPS;PRIVATE_DEPS;EXCLUDE" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  foreach(excluded ${ARG_EXCLUDE})
    list(REMOVE_ITEM sources ${CMAKE_CURRENT_SOURCE_DIR}/${excluded})
  endforeach()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
endfunction()

# orva_tests(LABEL [TARGET name] [DEPS ...] [LOCK name] [REPEAT])
# One GoogleTest program per tests/ folder (test_LABEL unless TARGET names it), every test
# of it labelled LABEL. LOCK is a CTest resource lock held by each of its tests: window
# tests take x11_display, so that no two of them show windows on the one display at once.
# REPEAT adds one more CTest entry that runs the whole program twice in one process, each
# time in another shuffled order (fixed seeds, so a failure can be run again): a test that
# leans on what an earlier one left behind, or leaves state its fixture does not reset,
# fails there.
function(orva_tests label)
  cmake_parse_arguments(ARG "REPEAT" "TARGET;LOCK" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT sources)
    return()
  endif()
  set(target test_${label})
  if(ARG_TARGET)
    set(target ${ARG_TARGET})
  endif()
  set(properties LABELS ${label})
  if(ARG_LOCK)
    list(APPEND properties RESOURCE_LOCK ${ARG_LOCK})
  endif()
  add_executable(${target} ${sources})
  target_link_libraries(${target} PRIVATE ${ARG_DEPS} orva_test_support GTest::gmock GTest::gtest_main)
  target_compile_definitions(${target} PRIVATE
    ORVA_FIXTURES="${CMAKE_CURRENT_SOURCE_DIR}/fixtures")
  gtest_discover_tests(${target}
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    PROPERTIES ${properties}
    DISCOVERY_TIMEOUT 60)
  if(ARG_REPEAT)
    add_test(NAME ${target}.RepeatedShuffled
             COMMAND ${target} --gtest_repeat=2 --gtest_shuffle --gtest_random_seed=1
             WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
    set_tests_properties(${target}.RepeatedShuffled PROPERTIES ${properties})
  endif()
endfunction()

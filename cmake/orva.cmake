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

# orva_tests(LABEL [TARGET name] [DEPS ...] [LOCK name])
# One GoogleTest program per tests/ folder (test_LABEL unless TARGET names it), every test
# of it labelled LABEL. LOCK is a CTest resource lock held by each of its tests: window
# tests take x11_display, so that no two of them show windows on the one display at once.
function(orva_tests label)
  cmake_parse_arguments(ARG "" "TARGET;LOCK" "DEPS" ${ARGN})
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
endfunction()

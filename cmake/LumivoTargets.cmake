# Helpers that keep the per-folder targets uniform.

set(LUMIVO_WARNINGS -Wall -Wextra -Wpedantic -Wshadow -Wno-unused-parameter)
# A designated initialiser names only the members that differ from their defaults; the others are
# value-initialised on purpose. clang 19 warns of each one left out; g++ 14 of each one left out
# that has no default initialiser, so a member that callers may leave out has one ({}).
include(CheckCXXCompilerFlag)
check_cxx_compiler_flag(-Wmissing-designated-field-initializers LUMIVO_HAS_DESIGNATED_FIELD_WARNING)
if(LUMIVO_HAS_DESIGNATED_FIELD_WARNING)
  list(APPEND LUMIVO_WARNINGS -Wno-missing-designated-field-initializers)
endif()

# Sources of the given folders (relative to src/), found anew whenever a file is added.
function(lumivo_collect_sources out)
  set(files)
  foreach(dir IN LISTS ARGN)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS
      "${PROJECT_SOURCE_DIR}/src/${dir}/*.cpp"
      "${PROJECT_SOURCE_DIR}/src/${dir}/*.h")
    list(APPEND files ${found})
  endforeach()
  set(${out} ${files} PARENT_SCOPE)
endfunction()

# Makes the target's moc step run again whenever its list of files changes: with Ninja, an
# incremental build otherwise keeps the moc output of the old list and a new QObject class
# fails to link. Removing the step's output at configure time makes Ninja run it again.
function(lumivo_rerun_moc_on_new_files target files)
  string(SHA256 digest "${files}")
  set(stamp "${CMAKE_CURRENT_BINARY_DIR}/${target}_files.stamp")
  if(EXISTS "${stamp}")
    file(READ "${stamp}" previous)
  endif()
  if(NOT "${previous}" STREQUAL "${digest}")
    file(WRITE "${stamp}" "${digest}")
    file(REMOVE "${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/timestamp")
  endif()
endfunction()

# A static library of the given folders; an interface library while a folder is still empty.
function(lumivo_add_library name)
  cmake_parse_arguments(ARG "" "" "FOLDERS;EXCLUDE;LINK" ${ARGN})
  lumivo_collect_sources(sources ${ARG_FOLDERS})
  foreach(pattern IN LISTS ARG_EXCLUDE)
    list(FILTER sources EXCLUDE REGEX "${pattern}")
  endforeach()
  set(has_cpp FALSE)
  foreach(f IN LISTS sources)
    if(f MATCHES "\\.cpp$")
      set(has_cpp TRUE)
    endif()
  endforeach()
  if(has_cpp)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC "${PROJECT_SOURCE_DIR}/src")
    target_compile_options(${name} PRIVATE ${LUMIVO_WARNINGS})
    target_link_libraries(${name} PUBLIC ${ARG_LINK})
    lumivo_use_library_pch(${name})
    lumivo_use_unity(${name})
    lumivo_rerun_moc_on_new_files(${name} "${sources}")
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE "${PROJECT_SOURCE_DIR}/src")
    target_link_libraries(${name} INTERFACE ${ARG_LINK})
  endif()
endfunction()

# One test executable for a folder of tests (relative to tests/), run by ctest as one test.
function(lumivo_add_test_folder folder)
  cmake_parse_arguments(ARG "NO_QT_MAIN" "" "LINK;EXTRA_SOURCES" ${ARGN})
  file(GLOB test_sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp")
  if(NOT test_sources)
    return()
  endif()
  string(REPLACE "/" "_" name "${folder}")
  set(target "${name}_tests")
  add_executable(${target} ${test_sources} ${ARG_EXTRA_SOURCES})
  lumivo_rerun_moc_on_new_files(${target} "${test_sources}")
  target_compile_options(${target} PRIVATE ${LUMIVO_WARNINGS})
  target_include_directories(${target} PRIVATE "${PROJECT_SOURCE_DIR}/tests" "${PROJECT_SOURCE_DIR}/src")
  target_compile_definitions(${target} PRIVATE LUMIVO_FIXTURES="${PROJECT_SOURCE_DIR}/tests/fixtures")
  lumivo_use_unity(${target})
  # Sources of the libraries compiled again here keep their own translation units.
  if(ARG_EXTRA_SOURCES)
    set_source_files_properties(${ARG_EXTRA_SOURCES} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
  endif()
  if(ARG_NO_QT_MAIN)
    target_link_libraries(${target} PRIVATE GTest::gtest_main GTest::gmock ${ARG_LINK})
  else()
    target_link_libraries(${target} PRIVATE lumivo_test_support ${ARG_LINK})
  endif()
  add_test(NAME ${name} COMMAND ${target})
  set(environment "QT_QPA_PLATFORM=offscreen"
    "FONTCONFIG_FILE=${PROJECT_SOURCE_DIR}/tests/support/fonts.conf")
  list(APPEND environment ${LUMIVO_SANITIZE_TEST_ENVIRONMENT})
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "${environment}"
    WORKING_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}")
endfunction()

# zk_unity_sources(<out-var> <target> <sources...>)
# With ZK_UNITY on, answers generated batch files that each include up to ZK_UNITY_BATCH_SIZE of the
# sources, so the headers they share are parsed once per batch. The batches include each source by
# its path relative to the checkout (not CMake's absolute paths), so two clones of the same commit
# produce identical batch files and share compiler-cache entries. A batch is rewritten only when
# its list changes. Every source must be unity-safe: scripts/check-unity.py finds file-local names
# that two sources of one target define, wherever the batch boundaries fall.
function(zk_unity_sources out target)
  # A trailing "RENAME <macro> <prefix>" names, for each source, <macro> <prefix><file name without
  # extension> while that source is included: sources that each define one entry point of the same
  # name (a main, a fuzz target's entry) share a batch and keep entry points of their own.
  # A trailing BATCHES_ONLY answers the batches alone and leaves the sources as they are, for a
  # target that compiles sources other targets build too.
  set(sources ${ARGN})
  set(batches_only OFF)
  list(FIND sources BATCHES_ONLY batches_only_at)
  if(NOT batches_only_at EQUAL -1)
    set(batches_only ON)
    list(REMOVE_AT sources ${batches_only_at})
  endif()
  set(rename_macro "")
  list(FIND sources RENAME rename_at)
  if(NOT rename_at EQUAL -1)
    math(EXPR macro_at "${rename_at} + 1")
    math(EXPR prefix_at "${rename_at} + 2")
    list(GET sources ${macro_at} rename_macro)
    list(GET sources ${prefix_at} rename_prefix)
    list(SUBLIST sources 0 ${rename_at} sources)
  endif()
  # The target's sources, for scripts/check-unity.py (written whether or not unity is on).
  set(list "")
  foreach(src ${sources})
    file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${src})
    string(APPEND list "${rel}\n")
  endforeach()
  file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/unity-groups/${target}.txt CONTENT "${list}" @ONLY)
  if(NOT ZK_UNITY OR ZK_UNITY_BATCH_SIZE LESS 2)
    if(rename_macro)
      foreach(src ${sources})
        get_filename_component(name ${src} NAME_WE)
        set_property(SOURCE ${src} APPEND PROPERTY COMPILE_DEFINITIONS "${rename_macro}=${rename_prefix}${name}")
      endforeach()
    endif()
    set(${out} ${sources} PARENT_SCOPE)
    return()
  endif()
  list(SORT sources)
  set(dir ${CMAKE_CURRENT_BINARY_DIR}/${target}.unity)
  set(batches)
  set(content "")
  set(count 0)
  set(index 0)
  foreach(src ${sources})
    file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${src})
    if(rename_macro)
      get_filename_component(name ${src} NAME_WE)
      string(APPEND content "#define ${rename_macro} ${rename_prefix}${name}\n#include \"${rel}\"\n#undef ${rename_macro}\n")
    else()
      string(APPEND content "#include \"${rel}\"\n")
    endif()
    math(EXPR count "${count} + 1")
    if(count EQUAL ZK_UNITY_BATCH_SIZE)
      file(CONFIGURE OUTPUT ${dir}/batch${index}.cpp CONTENT "${content}" @ONLY)
      list(APPEND batches ${dir}/batch${index}.cpp)
      math(EXPR index "${index} + 1")
      set(content "")
      set(count 0)
    endif()
  endforeach()
  if(count GREATER 0)
    file(CONFIGURE OUTPUT ${dir}/batch${index}.cpp CONTENT "${content}" @ONLY)
    list(APPEND batches ${dir}/batch${index}.cpp)
  endif()
  if(batches_only)
    set(${out} ${batches} PARENT_SCOPE)
    return()
  endif()
  # The sources stay listed with the target (for editors) but compile only through their batch.
  set_source_files_properties(${sources} PROPERTIES HEADER_FILE_ONLY ON)
  set(${out} ${batches} ${sources} PARENT_SCOPE)
endfunction()

# zk_module(<target> [RECURSE] [DEPS <targets...>])
# One static library per module folder, from the .cpp files directly in that folder (with RECURSE,
# also from its sub-folders that are not modules of their own).
function(zk_module target)
  cmake_parse_arguments(ZM "RECURSE" "" "DEPS" ${ARGN})
  if(ZM_RECURSE)
    # A module split into sub-folders by concern: their sources join it, except those of a
    # sub-folder that is a module of its own (it has its own CMakeLists.txt).
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    file(GLOB_RECURSE own_lists CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt)
    foreach(list_file ${own_lists})
      get_filename_component(own_dir ${list_file} DIRECTORY)
      list(FILTER sources EXCLUDE REGEX "^${own_dir}/")
    endforeach()
  else()
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  endif()
  if(NOT sources)
    # A module whose first sources have not arrived yet: headers only.
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${target} INTERFACE ${ZM_DEPS})
    return()
  endif()
  zk_unity_sources(sources ${target} ${sources})
  add_library(${target} STATIC ${sources})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  if(ZM_DEPS)
    target_link_libraries(${target} PUBLIC ${ZM_DEPS})
  endif()
endfunction()

# zk_test_area(<executable> <folder under tests/> LIBS <targets...> [EXCLUDE <folders under tests/...>]
#              [ALSO <more folders under tests/>] [SHARDS <n>])
# One GoogleTest executable per top-level area, from every .cpp under the folder. CTest runs it as a
# few shards (GTEST_TOTAL_SHARDS/GTEST_SHARD_INDEX), each one process running its share of the cases
# in shuffled order, so the suite stays independent of its order; with ZK_TEST_DISCOVERY every case
# is its own CTest test instead (handy for picking cases locally, slow under the sanitizers).
# ZK_SOURCE_DIR in the tests' environment names the checkout, for tests that read its sources; it
# is not compiled in, so objects stay the same across checkouts and share compiler-cache entries.
function(zk_test_area exe folder)
  cmake_parse_arguments(ZT "" "SHARDS" "LIBS;EXCLUDE;ALSO" ${ARGN})
  if(NOT ZT_SHARDS)
    set(ZT_SHARDS ${ZK_TEST_SHARDS})
  endif()
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/${folder}/*.cpp)
  # Small top-level areas share an executable with a larger one to save link time.
  foreach(more ${ZT_ALSO})
    file(GLOB_RECURSE more_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/${more}/*.cpp)
    list(APPEND sources ${more_sources})
  endforeach()
  # A folder leaves with everything under it, a file (a program's main, say) on its own.
  foreach(ex ${ZT_EXCLUDE})
    list(FILTER sources EXCLUDE REGEX "/tests/${ex}(/|$)")
  endforeach()
  zk_unity_sources(sources ${exe} ${sources} ${PROJECT_SOURCE_DIR}/tests/TestMain.cpp)
  add_executable(${exe} ${sources})
  target_include_directories(${exe} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${exe} PRIVATE ${ZT_LIBS} GTest::gtest GTest::gmock Threads::Threads)
  # Test code itself is compiled without optimisation in Debug: under the sanitizers that halves
  # its compile time, the code under test keeps its -O1, and the checks are the same.
  target_compile_options(${exe} PRIVATE $<$<CONFIG:Debug>:-O0>)
  zk_test_code(${exe})
  if(ZK_TEST_PCH)
    target_precompile_headers(${exe} PRIVATE ${PROJECT_SOURCE_DIR}/tests/TestPrecompiled.h)
  endif()
  if(ZK_TEST_DISCOVERY)
    gtest_discover_tests(${exe} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
                         PROPERTIES TIMEOUT 300 ENVIRONMENT "ZK_SOURCE_DIR=${PROJECT_SOURCE_DIR};${ZK_TEST_ENVIRONMENT}")
    return()
  endif()
  math(EXPR last "${ZT_SHARDS} - 1")
  foreach(i RANGE ${last})
    add_test(NAME ${exe}.Shard${i} COMMAND ${exe} --gtest_shuffle)
    set_tests_properties(${exe}.Shard${i} PROPERTIES TIMEOUT 600
      ENVIRONMENT "GTEST_TOTAL_SHARDS=${ZT_SHARDS};GTEST_SHARD_INDEX=${i};ZK_SOURCE_DIR=${PROJECT_SOURCE_DIR};${ZK_TEST_ENVIRONMENT}")
  endforeach()
endfunction()

# zk_test_code(<target>): marks a target as test code (tests, fixture writers, fuzz mains, the tools
# over them). In the sanitizer build with ZK_TEST_SANITIZE off it is compiled without
# instrumentation of its own, while the libraries it links keep theirs.
function(zk_test_code target)
  if((ZK_SANITIZE OR ZK_SANITIZE_THREAD) AND NOT ZK_TEST_SANITIZE)
    target_compile_options(${target} PRIVATE -fno-sanitize=all)
  endif()
endfunction()

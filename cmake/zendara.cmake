# zendara_module(name DIRS dir... LIBS lib...): a static library zd_<name> of
# every .cpp file in the folders. A folder without sources yet gives an
# interface library, so the layers above still configure.
set_property(GLOBAL PROPERTY ZENDARA_MODULES "")

function(zendara_module name)
  cmake_parse_arguments(M "" "" "DIRS;LIBS" ${ARGN})
  set(sources "")
  foreach(dir ${M_DIRS})
    file(GLOB_RECURSE found CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/${dir}/*.cpp")
    list(APPEND sources ${found})
  endforeach()
  if(sources)
    add_library(zd_${name} STATIC ${sources})
    target_include_directories(zd_${name} PUBLIC ${CMAKE_SOURCE_DIR})
    target_link_libraries(zd_${name} PUBLIC ${M_LIBS})
    set_property(GLOBAL APPEND PROPERTY ZENDARA_MODULES zd_${name})
  else()
    add_library(zd_${name} INTERFACE)
    target_include_directories(zd_${name} INTERFACE ${CMAKE_SOURCE_DIR})
    target_link_libraries(zd_${name} INTERFACE ${M_LIBS})
  endif()
endfunction()

function(zendara_core_library)
  get_property(mods GLOBAL PROPERTY ZENDARA_MODULES)
  set(objects "")
  foreach(m ${mods})
    list(APPEND objects $<TARGET_OBJECTS:${m}>)
  endforeach()
  add_library(zendara_core STATIC ${objects})
  set_target_properties(zendara_core PROPERTIES LINKER_LANGUAGE CXX)
  target_include_directories(zendara_core PUBLIC ${CMAKE_SOURCE_DIR} ${JNI_INCLUDE_DIRS} ${GLES2_INCLUDE_DIR})
  target_link_libraries(zendara_core PUBLIC Freetype::Freetype PNG::PNG ${GLESV2_LIBRARY})
endfunction()

# zendara_test(name LIBS lib...): one test program of every .cpp in tests/<name>/,
# each test registered with ctest.
include(GoogleTest)
function(zendara_test name)
  cmake_parse_arguments(T "" "" "LIBS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/tests/${name}/*.cpp")
  if(NOT sources)
    return()
  endif()
  add_executable(${name}_tests ${sources})
  target_link_libraries(${name}_tests PRIVATE ${T_LIBS} zd_harness GTest::gtest GTest::gtest_main GTest::gmock)
  target_compile_definitions(${name}_tests PRIVATE ZENDARA_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
                             ZENDARA_BINARY_DIR="${CMAKE_BINARY_DIR}")
  gtest_discover_tests(${name}_tests DISCOVERY_TIMEOUT 120
                       PROPERTIES ENVIRONMENT "ZENDARA_ASSETS=${ZENDARA_ASSETS_DIR}")
endfunction()

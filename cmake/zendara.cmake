# The layers and the rules that keep them apart.
#
# zendara_module(name DIRS dir... [LIBS lib...] [JNI] [HEADERS] [APART]): a
# static library zd_<name> of every .cpp file in the folders but those listed
# in ZENDARA_SKIP_SOURCES (HEADERS: a folder of headers only, an interface library
# that passes its folder on to the modules that link it; APART: not part of
# zendara_core, such as the host that desktop and web share). Its sources see
# only its own
# folders and those of the zd_ modules it links (directly or through them),
# through a view of symbolic links in the build tree: engine/ cannot include a
# game header, game/ cannot include the title. Above the engine no module sees
# GL, EGL, SDL, FreeType or libpng: forbidden headers stand in for them and
# stop the compile with a message. Only modules marked JNI (the bridge and the
# entry points, which talk to the Java host) see jni.h, and only in a build
# with ZENDARA_JNI on; without it (the web page) no module sees jni.h.
set_property(GLOBAL PROPERTY ZENDARA_MODULES "")

# The desktop build and the web build (a project of its own) share these rules.
if(NOT ZENDARA_ROOT)
  set(ZENDARA_ROOT "${CMAKE_SOURCE_DIR}")
endif()
if(NOT DEFINED ZENDARA_JNI)
  set(ZENDARA_JNI ON)
endif()

set(ZENDARA_FORBIDDEN_NATIVE "${ZENDARA_ROOT}/cmake/forbidden/native")
set(ZENDARA_FORBIDDEN_JNI "${ZENDARA_ROOT}/cmake/forbidden/jni")

# The whole tree, for what sits above the layers: platforms, tools, tests.
add_library(zd_source_root INTERFACE)
target_include_directories(zd_source_root INTERFACE ${ZENDARA_ROOT})

# jni.h for the modules that call into Java, and the platforms.
add_library(zd_jni INTERFACE)
if(ZENDARA_JNI)
  target_include_directories(zd_jni INTERFACE ${JNI_INCLUDE_DIRS})
endif()

function(zendara_module name)
  cmake_parse_arguments(M "ENGINE;JNI;HEADERS;APART" "" "DIRS;LIBS" ${ARGN})
  set(sources "")
  foreach(dir ${M_DIRS})
    file(GLOB_RECURSE found CONFIGURE_DEPENDS "${ZENDARA_ROOT}/${dir}/*.cpp")
    list(APPEND sources ${found})
  endforeach()
  foreach(file ${ZENDARA_SKIP_SOURCES})
    list(REMOVE_ITEM sources "${ZENDARA_ROOT}/${file}")
  endforeach()
  if(M_HEADERS AND sources)
    message(FATAL_ERROR "zendara_module(${name}): HEADERS, but sources in ${M_DIRS}")
  elseif(NOT M_HEADERS AND NOT sources)
    message(FATAL_ERROR "zendara_module(${name}): no sources in ${M_DIRS}")
  endif()

  # The folders this module may include: its own and its modules' views.
  # Kept as a global property: an interface library may not carry our own
  # properties before CMake 3.19.
  set(visible ${M_DIRS})
  foreach(lib ${M_LIBS})
    get_property(theirs GLOBAL PROPERTY ZENDARA_VISIBLE_DIRS_${lib})
    if(theirs)
      list(APPEND visible ${theirs})
    endif()
  endforeach()
  list(REMOVE_DUPLICATES visible)
  set_property(GLOBAL PROPERTY ZENDARA_VISIBLE_DIRS_zd_${name} "${visible}")

  if(M_HEADERS)
    # Nothing to compile: the modules that link it see its folder.
    add_library(zd_${name} INTERFACE)
    target_link_libraries(zd_${name} INTERFACE ${M_LIBS})
    return()
  endif()
  add_library(zd_${name} STATIC ${sources})
  target_link_libraries(zd_${name} PUBLIC ${M_LIBS})

  set(view "${CMAKE_BINARY_DIR}/layer_views/${name}")
  file(REMOVE_RECURSE "${view}")
  foreach(dir ${visible})
    get_filename_component(parent "${view}/${dir}" DIRECTORY)
    file(MAKE_DIRECTORY "${parent}")
    file(CREATE_LINK "${ZENDARA_ROOT}/${dir}" "${view}/${dir}" SYMBOLIC)
  endforeach()
  target_include_directories(zd_${name} PRIVATE "${view}")
  if(NOT M_ENGINE)
    target_include_directories(zd_${name} BEFORE PRIVATE "${ZENDARA_FORBIDDEN_NATIVE}")
    if(M_JNI AND ZENDARA_JNI)
      target_link_libraries(zd_${name} PRIVATE zd_jni)
    else()
      target_include_directories(zd_${name} BEFORE PRIVATE "${ZENDARA_FORBIDDEN_JNI}")
    endif()
  endif()
  if(NOT M_APART)
    set_property(GLOBAL APPEND PROPERTY ZENDARA_MODULES zd_${name})
  endif()
  if(M_ENGINE AND NOT ZENDARA_JNI)
    target_include_directories(zd_${name} BEFORE PRIVATE "${ZENDARA_FORBIDDEN_JNI}")
  endif()
endfunction()

# The one static library that holds the engine and the game: the desktop
# program and, on Android, libzendara.so link it.
function(zendara_core_library)
  get_property(mods GLOBAL PROPERTY ZENDARA_MODULES)
  set(objects "")
  foreach(m ${mods})
    list(APPEND objects $<TARGET_OBJECTS:${m}>)
  endforeach()
  add_library(zendara_core STATIC ${objects})
  set_target_properties(zendara_core PROPERTIES LINKER_LANGUAGE CXX)
  target_link_libraries(zendara_core PUBLIC zd_source_root zd_jni Freetype::Freetype PNG::PNG
                        ${GLESV2_LIBRARY})
endfunction()

# zendara_layer_probe(name MODULE module FILE probe.cpp EXPECT regex): a test
# that compiles the probe with the module's include rules and passes only when
# the compile fails with the expected message.
function(zendara_layer_probe name)
  cmake_parse_arguments(P "" "MODULE;FILE;EXPECT" "" ${ARGN})
  set(includes "$<TARGET_PROPERTY:zd_${P_MODULE},INCLUDE_DIRECTORIES>")
  add_test(NAME layer_probe_${name}
           COMMAND ${CMAKE_CXX_COMPILER} -std=c++17 -fsyntax-only
                   "$<$<BOOL:${includes}>:-I$<JOIN:${includes},;-I>>" "${P_FILE}"
           COMMAND_EXPAND_LISTS)
  if(P_EXPECT)
    set_tests_properties(layer_probe_${name} PROPERTIES PASS_REGULAR_EXPRESSION "${P_EXPECT}")
  endif()
endfunction()

# zendara_test(name LIBS lib... [LABELS label...] [GROUPS labels filter ...]):
# one test program of every .cpp in tests/<name>/, each test registered with
# ctest and labelled LABELS. GROUPS pairs give some of its tests more labels:
# comma-separated labels, then a gtest filter ("Suite.*:Other.Case"). The
# quick loop leaves the tests labelled slow out (ctest -LE slow).
include(GoogleTest)
function(zendara_test name)
  cmake_parse_arguments(T "" "" "LIBS;LABELS;GROUPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${ZENDARA_ROOT}/tests/${name}/*.cpp")
  if(NOT sources)
    message(FATAL_ERROR "zendara_test(${name}): no sources in tests/${name}")
  endif()
  add_executable(${name}_tests ${sources})
  target_link_libraries(${name}_tests PRIVATE ${T_LIBS} zd_harness zd_source_root zd_jni
                        GTest::gtest GTest::gtest_main GTest::gmock)
  target_compile_definitions(${name}_tests PRIVATE ZENDARA_SOURCE_DIR="${ZENDARA_ROOT}"
                             ZENDARA_BINARY_DIR="${CMAKE_BINARY_DIR}")
  # Tests are held to -Wall -Wextra; -Wconversion is for the shipped code.
  target_compile_options(${name}_tests PRIVATE -Wno-conversion -Wno-sign-conversion)
  set(env "ZENDARA_ASSETS=${ZENDARA_ASSETS_DIR}")
  # Labels go on by name once the tests are discovered: a list of labels does
  # not survive gtest_discover_tests' own PROPERTIES.
  set(labels_file "${CMAKE_CURRENT_BINARY_DIR}/${name}_tests_labels.cmake")
  set(labels_text "")
  set(grouped "")
  list(LENGTH T_GROUPS n)
  if(n GREATER 0)
    math(EXPR last "${n} - 1")
    foreach(i RANGE 0 ${last} 2)
      math(EXPR j "${i} + 1")
      list(GET T_GROUPS ${i} labels)
      list(GET T_GROUPS ${j} filter)
      string(REPLACE "," ";" labels "${labels}")
      list(APPEND labels ${T_LABELS})
      # Slow tests start first, so a long one does not end a parallel run alone.
      set(cost "")
      if("slow" IN_LIST labels)
        set(cost " COST 100")
      endif()
      gtest_discover_tests(${name}_tests DISCOVERY_TIMEOUT 120 TEST_FILTER "${filter}"
                           TEST_LIST zd_${name}_group${i} PROPERTIES ENVIRONMENT "${env}")
      string(APPEND labels_text "if(zd_${name}_group${i})\n"
             "  set_tests_properties(\${zd_${name}_group${i}} PROPERTIES LABELS \"${labels}\"${cost})\n"
             "endif()\n")
      list(APPEND grouped "${filter}")
    endforeach()
  endif()
  set(rest_filter "")
  if(grouped)
    list(JOIN grouped ":" rest)
    set(rest_filter "-${rest}")
  endif()
  gtest_discover_tests(${name}_tests DISCOVERY_TIMEOUT 120 TEST_FILTER "${rest_filter}"
                       TEST_LIST zd_${name}_rest PROPERTIES ENVIRONMENT "${env}")
  if(T_LABELS)
    string(APPEND labels_text "if(zd_${name}_rest)\n"
           "  set_tests_properties(\${zd_${name}_rest} PROPERTIES LABELS \"${T_LABELS}\")\n"
           "endif()\n")
  endif()
  if(labels_text)
    file(WRITE "${labels_file}" "${labels_text}")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${labels_file}")
  endif()
endfunction()

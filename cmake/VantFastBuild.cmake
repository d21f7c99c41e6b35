# A fast first build. Included at the end of the top CMakeLists.txt, once
# every target exists; a target that this build does not make is skipped.
#
# Precompiled headers: about a third of a translation unit's time went into
# parsing the same Qt, nlohmann/json and GoogleTest headers again. One target
# of each family compiles the family's header set once, and the others reuse
# that file. A precompiled header serves only units compiled with the same
# options (so a family holds only libraries or only programs), in which every
# macro it was made with has the same value (so its owner links the fewest
# modules: clang refuses a QT_TESTCASE_BUILDDIR of another test, gcc a
# missing QT_SVG_LIB). -Winvalid-pch says when gcc could not use it and parsed
# the headers after all.

set(vant_pch_std <algorithm> <functional> <map> <memory> <optional> <stdexcept> <string> <utility> <vector>)
set(vant_pch_core ${vant_pch_std} <QByteArray> <QHash> <QObject> <QPointer> <QString> <QStringList> <QVariant>)
set(vant_pch_json ${vant_pch_core} <nlohmann/json.hpp>)
set(vant_pch_quick ${vant_pch_core} <QColor> <QImage> <QPainter> <QQmlEngine> <QQuickItem> <QQuickWindow>)

# Unity builds: the units of a target are compiled six at a time, as one
# file, so the templates they share (JSON, Qt's containers, GoogleTest's
# assertions) are instantiated and optimised once per six instead of once per
# unit. Six keeps a rebuild after a change to one file short.
set(vant_unity_batch 6)

# vant_precompile(OWNER HEADERS... [USERS targets...]): OWNER compiles the
# headers; each of USERS reuses what it compiled. All of them are unity
# builds.
function(vant_precompile owner)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "USERS")
  if(NOT TARGET ${owner})
    return()
  endif()
  target_precompile_headers(${owner} PRIVATE ${arg_UNPARSED_ARGUMENTS})
  set(targets ${owner})
  foreach(user IN LISTS arg_USERS)
    if(TARGET ${user})
      target_precompile_headers(${user} REUSE_FROM ${owner})
      list(APPEND targets ${user})
    endif()
  endforeach()
  set_target_properties(${targets} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${vant_unity_batch})
  # In a unity file every unit is an included file, so gcc would take each
  # test fixture in an anonymous namespace for a header's mistake.
  foreach(target IN LISTS targets)
    target_compile_options(${target} PRIVATE "$<$<CXX_COMPILER_ID:GNU>:-Winvalid-pch;-Wno-subobject-linkage>")
  endforeach()
  # ccache caches a unit that uses a precompiled header only when told that
  # the header's macros and __TIME__ may be taken as they are, and, for gcc,
  # when the unit names the header in its preprocessed form.
  if(CMAKE_CXX_COMPILER_LAUNCHER MATCHES "ccache")
    set_target_properties(${targets} PROPERTIES CXX_COMPILER_LAUNCHER
      "${CMAKE_COMMAND};-E;env;CCACHE_SLOPPINESS=pch_defines,time_macros;${CMAKE_CXX_COMPILER_LAUNCHER}")
    foreach(target IN LISTS targets)
      target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-fpch-preprocess>)
    endforeach()
  endif()
endfunction()

# The libraries of the programs.
vant_precompile(vant_log ${vant_pch_core} USERS vant_json vant_platform vant_net)
vant_precompile(vant_engine ${vant_pch_json} USERS vant_host vant_selfplay vant_server_process)
vant_precompile(vant_cards ${vant_pch_quick} USERS vant_app vant_e2e_fixture)
# The test programs.
vant_precompile(test_engine ${vant_pch_json} <gtest/gtest.h> USERS test_server test_channels test_log test_net)
vant_precompile(test_res ${vant_pch_quick} <gtest/gtest.h> USERS test_app test_cards test_e2e)

# The tests' own code is glue around the libraries under test: without -O2
# it compiles in two thirds of the time, and the libraries it tests keep the
# options they ship with.
foreach(test test_app test_cards test_channels test_e2e test_engine test_log test_motion test_net test_res
    test_server)
  if(TARGET ${test})
    target_compile_options(${test} PRIVATE $<$<CONFIG:RelWithDebInfo,Release>:-O1>)
  endif()
endforeach()

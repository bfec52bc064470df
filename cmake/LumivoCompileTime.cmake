# What keeps a build from scratch short: most of a source file's compile time is spent reading
# Qt's, the standard library's and GoogleTest's headers, so the libraries read them once per
# family (precompiled headers), and the tests are compiled several files at a time (unity
# builds; a test file whose helpers clash with another's is marked SKIP_UNITY_BUILD_INCLUSION).
# A batch of tests reads its headers once already: a precompiled header saved it nothing.

option(LUMIVO_PCH "Precompile the Qt and standard headers most library sources include" ON)
option(LUMIVO_UNITY "Compile the tests several files at a time" ON)
set(LUMIVO_UNITY_BATCH_SIZE 8 CACHE STRING "Test files compiled together")
option(LUMIVO_WERROR "Fail the build on a warning in the project's own code" OFF)

# A warning in the libraries or the program fails the build (the tests still have a few).
function(lumivo_fail_on_warnings target)
  if(LUMIVO_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
    # g++ 12 warns of overlapping copies inside the standard library's own string
    # concatenation ("a" + std::string(...)) at -O2; it stays a warning.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
      target_compile_options(${target} PRIVATE -Wno-error=restrict)
    endif()
  endif()
endfunction()

# A precompiled header is only used by a compile whose macros and options match the one that
# made it; ccache only caches such compiles when told that the header's time stamps may differ.
if(CCACHE_PROGRAM AND LUMIVO_PCH)
  find_program(ENV_PROGRAM env)
  if(ENV_PROGRAM)
    set(launcher "${ENV_PROGRAM}"
      "CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime"
      "${CCACHE_PROGRAM}")
    set(CMAKE_C_COMPILER_LAUNCHER "${launcher}")
    set(CMAKE_CXX_COMPILER_LAUNCHER "${launcher}")
  endif()
endif()

# The headers most of the libraries' sources include. A precompiled header is read whole by every
# compile that uses it, so the lower layers, which draw no widgets, get one without the widgets.
set(LUMIVO_PCH_HEADERS
  <algorithm> <array> <cmath> <cstdint> <functional> <map> <memory> <optional> <set>
  <utility> <vector>
  <QByteArray> <QColor> <QDateTime> <QDir> <QFile> <QFileInfo> <QHash> <QImage>
  <QJsonArray> <QJsonDocument> <QJsonObject>
  <QLoggingCategory> <QObject> <QPainter> <QPainterPath> <QPointF> <QPointer> <QRectF>
  <QSet> <QSizeF> <QString> <QStringList> <QTimer> <QUuid>)
set(LUMIVO_WIDGETS_PCH_HEADERS ${LUMIVO_PCH_HEADERS}
  <QWidget> <QLabel> <QHBoxLayout> <QVBoxLayout> <QMouseEvent> <QKeyEvent>)

# The layers below the widgets share the precompiled header of the lowest, lumivo_platform; the
# widgets and the application that of lumivo_ui.
function(lumivo_use_library_pch target)
  if(NOT LUMIVO_PCH)
    return()
  endif()
  if(target STREQUAL "lumivo_platform")
    target_precompile_headers(${target} PRIVATE ${LUMIVO_PCH_HEADERS})
  elseif(target STREQUAL "lumivo_ui")
    target_precompile_headers(${target} PRIVATE ${LUMIVO_WIDGETS_PCH_HEADERS})
  elseif(target MATCHES "^lumivo_(core|services)$")
    target_precompile_headers(${target} REUSE_FROM lumivo_platform)
  else()
    target_precompile_headers(${target} REUSE_FROM lumivo_ui)
  endif()
endfunction()

# Compiles the target's sources in batches.
function(lumivo_use_unity target)
  if(LUMIVO_UNITY)
    set_target_properties(${target} PROPERTIES
      UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${LUMIVO_UNITY_BATCH_SIZE})
    # g++ takes a test file included into a batch for a header, and a test's fixture in an
    # unnamed namespace for a type a header should not hide.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
      target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
    endif()
  endif()
endfunction()

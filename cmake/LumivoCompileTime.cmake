# What keeps a build from scratch short: most of a source file's compile time is spent reading
# headers (Qt's, the standard library's, GoogleTest's and the project's own), so the libraries
# read the outside ones once per family (precompiled headers), and the libraries and the tests
# are compiled several files at a time (unity builds, a third of the time file by file; a file
# whose own helpers share a name with another's is left out of the batches: LUMIVO_UNITY_SKIP).
# A batch of tests reads its headers once already: a precompiled header saved it nothing.

option(LUMIVO_PCH "Precompile the Qt and standard headers most library sources include" ON)
option(LUMIVO_UNITY "Compile the libraries and the tests several files at a time" ON)
set(LUMIVO_UNITY_BATCH_SIZE 8 CACHE STRING "Files compiled together")
option(LUMIVO_WERROR "Fail the build on a warning in the project's own code" OFF)
# Unoptimised, the tests and the benchmarks compile in half the time; a quick local round may
# turn it off. CI keeps it on: some faults of a test (dead memory read, undefined behaviour)
# show only at -O2. A benchmark timed by hand wants the default.
option(LUMIVO_OPTIMIZE_CHECKS "Optimise the tests and the benchmarks as the program" ON)

# lumivo_checks_optimization(): called in the tests' and the benchmarks' folders.
macro(lumivo_checks_optimization)
  if(NOT LUMIVO_OPTIMIZE_CHECKS)
    add_compile_options(-O0)
  endif()
endmacro()

# A warning anywhere in the project's own code (the libraries, the program, the tests and the
# benchmarks) fails the build. g++ 12 warns of overlapping copies inside the standard library's
# own string concatenation ("a" + std::string(...)) at -O2; that one stays a warning.
if(LUMIVO_WERROR)
  list(APPEND LUMIVO_WARNINGS -Werror)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    list(APPEND LUMIVO_WARNINGS -Wno-error=restrict)
  endif()
endif()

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

# The sources (under src/) compiled alone: their file-local helpers share names with another
# file's, which a batch would hold twice.
set(LUMIVO_UNITY_SKIP
  appstate/StatePersistence_BoardData.cpp
  commands/Commands_ColorConversion.cpp commands/SketchLayers.cpp
  commands/ValueCommands_Style.cpp commands/ValueCommands_Transform.cpp
  commands/ValueCommands_Zoom.cpp
  platform/FileReading.cpp platform/SwayPointerScreen.cpp platform/X11WindowSystem.cpp
  store/SelectionGeometry_AxisResize.cpp store/ItemDuplication.cpp store/SelectionValueSetters.cpp
  store/LegacyItemRepair.cpp store/SelectionGeometry_Rotation.cpp
  store/BoardManager_Folders.cpp store/BoardManager_Move.cpp store/BoardManager_Rename.cpp
  ui/canvas/AnnotationView.cpp ui/combos/CommandSearchView.cpp ui/combos/IconField.cpp
  ui/combos/NewComboRow.cpp ui/inspector/ZoomSection.cpp ui/palette/PaletteSearchRow.cpp
  utils/EllipseOutline.cpp utils/MarqueeHitTest.cpp utils/TextOutline.cpp)

# Leaves the sources of LUMIVO_UNITY_SKIP out of the batches of targets made in the calling
# folder.
function(lumivo_skip_unity_sources)
  set(files ${LUMIVO_UNITY_SKIP})
  list(TRANSFORM files PREPEND "${PROJECT_SOURCE_DIR}/src/")
  set_source_files_properties(${files} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
endfunction()

# Compiles the target's sources in batches.
function(lumivo_use_unity target)
  if(LUMIVO_UNITY)
    set_target_properties(${target} PROPERTIES
      UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${LUMIVO_UNITY_BATCH_SIZE})
    # AUTOMOC's file of moc outputs is compiled alone: CMake 3.31 puts it into the first batch,
    # which shifts every later batch by a file, so that which files meet in a batch would depend
    # on the version of CMake.
    set_source_files_properties("${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/mocs_compilation.cpp"
      PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    # g++ takes a file included into a batch for a header, and a type in an unnamed namespace
    # for one a header should not hide.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
      target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
    endif()
  endif()
endfunction()

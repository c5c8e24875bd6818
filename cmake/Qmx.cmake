# Helpers that keep every library and test target alike.
#
# qmx_add_library(<folder> QT <Qt modules...> DEPS <qmx libraries...> LIBS <other libraries...>
#                 [EXCLUDE <files of the folder built into a library of their own...>])
#   One static library per folder of src/: qmx_<folder>, built from every source in src/<folder>/
#   (sub-folders included). Headers are included as "<folder>/Name.h".
# qmx_add_test(<folder> [PROGRAM <target>] [LIBS ...])
#   One GoogleTest executable per library, tests/<folder>/*.cpp, registered with CTest. With
#   PROGRAM the tests start that program (built first) instead of linking a library qmx_<folder>.

set(QMX_PCH_CORE
  <QtCore/QObject> <QtCore/QString> <QtCore/QStringList> <QtCore/QVariant> <QtCore/QVariantMap>
  <QtCore/QList> <QtCore/QMap> <QtCore/QHash> <QtCore/QPointer> <QtCore/QTimer> <QtCore/QDateTime>
  <QtCore/QDir> <QtCore/QFile> <QtCore/QFileInfo> <QtCore/QByteArray> <QtCore/QDebug>
  <functional> <memory> <vector>)
set(QMX_PCH_GUI <QtGui/QPainter> <QtGui/QPixmap> <QtGui/QImage> <QtGui/QColor> <QtGui/QFont>)
set(QMX_PCH_WIDGETS <QtWidgets/QWidget> <QtWidgets/QLabel> <QtWidgets/QPushButton>
  <QtWidgets/QApplication>)

function(qmx_pch target)
  set(pch ${QMX_PCH_CORE})
  get_target_property(libs ${target} LINK_LIBRARIES)
  if("Qt6::Gui" IN_LIST libs OR "Qt6::Widgets" IN_LIST libs)
    list(APPEND pch ${QMX_PCH_GUI})
  endif()
  if("Qt6::Widgets" IN_LIST libs)
    list(APPEND pch ${QMX_PCH_WIDGETS})
  endif()
  target_precompile_headers(${target} PRIVATE ${pch})
endfunction()

# moc runs again only when a file it already knew changed; a header added later (found by the glob
# at re-configure) must be named as a dependency so that its Q_OBJECT is seen.
function(qmx_autogen_deps target sources)
  set(headers ${sources})
  list(FILTER headers INCLUDE REGEX "\\.h$")
  if(headers)
    set_property(TARGET ${target} APPEND PROPERTY AUTOGEN_TARGET_DEPENDS ${headers})
  endif()
  # With Ninja, autogen's own depfile knows only the files moc saw last time, so a header added
  # to an existing build directory would stay un-mocced (undefined vtables at link time). When the
  # glob finds a different list, autogen's stamp goes, and it runs again.
  string(REPLACE ";" "\n" listing "${sources}")
  set(list_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_sources.txt)
  set(previous "")
  if(EXISTS ${list_file})
    file(READ ${list_file} previous)
  endif()
  if(NOT previous STREQUAL "${listing}\n")
    file(REMOVE ${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/timestamp)
    file(WRITE ${list_file} "${listing}\n")
  endif()
endfunction()

function(qmx_add_library folder)
  cmake_parse_arguments(ARG "" "" "QT;DEPS;LIBS;EXCLUDE" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
    ${PROJECT_SOURCE_DIR}/src/${folder}/*.cpp
    ${PROJECT_SOURCE_DIR}/src/${folder}/*.h
    ${PROJECT_SOURCE_DIR}/src/${folder}/*.qrc)
  foreach(f ${ARG_EXCLUDE})
    list(REMOVE_ITEM sources ${PROJECT_SOURCE_DIR}/src/${folder}/${f})
  endforeach()
  if(NOT sources)
    return()  # a folder whose first sources have not been written yet
  endif()
  set(target qmx_${folder})
  add_library(${target} STATIC ${sources})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  set(qtlibs)
  foreach(m ${ARG_QT})
    list(APPEND qtlibs Qt6::${m})
  endforeach()
  set(deps)
  foreach(d ${ARG_DEPS})
    list(APPEND deps qmx_${d})
  endforeach()
  target_link_libraries(${target} PUBLIC ${deps} ${qtlibs} ${ARG_LIBS})
  qmx_pch(${target})
  qmx_autogen_deps(${target} "${sources}")
endfunction()

function(qmx_add_test folder)
  cmake_parse_arguments(ARG "" "PROGRAM" "LIBS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
    ${PROJECT_SOURCE_DIR}/tests/${folder}/*.cpp
    ${PROJECT_SOURCE_DIR}/tests/${folder}/*.h
    ${PROJECT_SOURCE_DIR}/tests/${folder}/*.qrc)
  if(ARG_PROGRAM)
    set(lib)
    if(NOT TARGET ${ARG_PROGRAM})
      return()
    endif()
  else()
    set(lib qmx_${folder})
  endif()
  if(NOT sources OR (lib AND NOT TARGET ${lib}))
    return()
  endif()
  set(target test_${folder})
  add_executable(${target} ${sources})
  target_link_libraries(${target} PRIVATE qmx_test_support ${lib} ${ARG_LIBS})
  if(ARG_PROGRAM)
    add_dependencies(${target} ${ARG_PROGRAM})
  endif()
  qmx_pch(${target})
  qmx_autogen_deps(${target} "${sources}")
  # Each test case runs in a process of its own (fresh home folder, parallel ctest).
  gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
    PROPERTIES TIMEOUT 120)
endfunction()

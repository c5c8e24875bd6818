# Helpers that keep every library and test target alike.
#
# qmx_add_library(<folder> QT <Qt modules...> DEPS <qmx libraries...> LIBS <other libraries...>
#                 [EXCLUDE <files of the folder built into a library of their own...>])
#   One static library per folder of src/: qmx_<folder>, built from every source in src/<folder>/
#   (sub-folders included). Headers are included as "<folder>/Name.h".
# qmx_add_test(<folder> [PROGRAM <target>] [LIBS ...] [SHARDS <n>] [TIMEOUT <seconds>])
#   One GoogleTest executable per library, tests/<folder>/*.cpp, registered with CTest. With
#   PROGRAM the tests start that program (built first) instead of linking a library qmx_<folder>.
#   CTest runs the program as SHARDS tests (default QMX_TEST_SHARDS), each a share of its cases in
#   one process, each within TIMEOUT seconds (default QMX_TEST_TIMEOUT).

set(QMX_PCH_CORE
  <QtCore/QObject> <QtCore/QString> <QtCore/QStringList> <QtCore/QVariant> <QtCore/QVariantMap>
  <QtCore/QList> <QtCore/QMap> <QtCore/QHash> <QtCore/QPointer> <QtCore/QTimer> <QtCore/QDateTime>
  <QtCore/QDir> <QtCore/QFile> <QtCore/QFileInfo> <QtCore/QByteArray> <QtCore/QDebug>
  <functional> <memory> <vector>)
set(QMX_PCH_GUI <QtGui/QPainter> <QtGui/QPixmap> <QtGui/QImage> <QtGui/QColor> <QtGui/QFont>)
set(QMX_PCH_WIDGETS <QtWidgets/QWidget> <QtWidgets/QLabel> <QtWidgets/QPushButton>
  <QtWidgets/QApplication>)

# Targets compiled alike share one precompiled header: building one costs as much as compiling a
# few sources (and it is about 160 MB to write). With gcc the first library of each header set
# builds it and later libraries reuse it; the test programs (own flags) share one of their own.
# clang refuses a header made under other -D options (the Qt module macros differ), so each target
# keeps its own there.
function(qmx_pch target)
  cmake_parse_arguments(ARG "TEST" "" "" ${ARGN})
  set(pch ${QMX_PCH_CORE})
  set(kind core)
  get_target_property(libs ${target} LINK_LIBRARIES)
  if("Qt6::Gui" IN_LIST libs OR "Qt6::Widgets" IN_LIST libs)
    list(APPEND pch ${QMX_PCH_GUI})
    set(kind gui)
  endif()
  if("Qt6::Widgets" IN_LIST libs)
    list(APPEND pch ${QMX_PCH_WIDGETS})
    set(kind widgets)
  endif()
  if(ARG_TEST)
    set(kind test_${kind})
  endif()
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    get_property(owner GLOBAL PROPERTY QMX_PCH_OWNER_${kind})
    if(owner)
      target_precompile_headers(${target} REUSE_FROM ${owner})
      return()
    endif()
    set_property(GLOBAL PROPERTY QMX_PCH_OWNER_${kind} ${target})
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

# Sources compiled in batches (QMX_UNITY): one generated file per batch includes its sources by
# their path under the project, so that the batch reads the same in every clone and the compiler
# cache still matches a build made in another folder. QMX_UNITY_SKIP lists project paths of
# sources that must stay on their own.
# Every batch compiles again the inline functions and templates (Qt's containers, strings, signal
# connections) its sources use, about half of its code: 64 puts each library in one batch, which
# takes a fifth off the batches' compile time against 16.
set(QMX_UNITY_BATCH_SIZE 64 CACHE STRING "Sources per batch when QMX_UNITY is on")
# Sources whose file-local names (anonymous namespaces, statics) repeat another source's of the
# same target and cannot differ: each builds on its own. Any other such name is made distinct (or
# shared through a header of the library) rather than listed here.
set(QMX_UNITY_SKIP
  # Stand-in screens named as the real ones (the router finds screens by class name).
  # Its MyStockListController and the other quote screens meet the real ones that the other market
  # tests include (MyStockListTest).
  tests/market/QuotationSkipTest.cpp
  # Its QAndARoomViewController would hide the real one from QuizRoomsTest.
  tests/quiz/PlayingScreenTest.cpp
  # Its StockViewController and WelcomeViewController are the base screen and root controller
  # tests' stand-ins too (a test reads the class name): this one file stays apart.
  tests/core/AppDelegateTest.cpp)
function(qmx_unity target sources)
  if(NOT QMX_UNITY)
    return()
  endif()
  set(cpps ${sources})
  list(FILTER cpps INCLUDE REGEX "\\.cpp$")
  list(SORT cpps)
  set(dir ${CMAKE_CURRENT_BINARY_DIR}/${target}_unity)
  set(batched)
  set(batches)
  set(text "")
  set(count 0)
  set(index 0)
  # The target's moc output (AUTOMOC's mocs_compilation.cpp) is compiled in the last batch: on its
  # own it read the target's headers and Qt's again, a few seconds for every target.
  get_target_property(automoc ${target} AUTOMOC)
  set(mocs)
  set(mocs_batched OFF)
  if(automoc)
    set(mocs ${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/mocs_compilation.cpp)
  endif()
  foreach(f ${cpps} END)
    if(f STREQUAL "END" AND mocs AND (count GREATER 0 OR batches))
      string(APPEND text "#include \"../${target}_autogen/mocs_compilation.cpp\"\n")
      set(mocs_batched ON)
      math(EXPR count "${count} + 1")
    endif()
    if(NOT f STREQUAL "END")
      file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${f})
      if(rel IN_LIST QMX_UNITY_SKIP)
        continue()
      endif()
      string(APPEND text "#include \"${rel}\"\n")
      list(APPEND batched ${f})
      math(EXPR count "${count} + 1")
    endif()
    if(count GREATER 0 AND (count EQUAL QMX_UNITY_BATCH_SIZE OR f STREQUAL "END"))
      set(out ${dir}/batch_${index}.cpp)
      file(CONFIGURE OUTPUT ${out} CONTENT "${text}" @ONLY)
      list(APPEND batches ${out})
      math(EXPR index "${index} + 1")
      set(text "")
      set(count 0)
    endif()
  endforeach()
  # A batch left over from a longer list would otherwise stay in the folder, unused.
  file(GLOB stale ${dir}/batch_*.cpp)
  list(REMOVE_ITEM stale ${batches})
  if(stale)
    file(REMOVE ${stale})
  endif()
  if(NOT batches)
    return()
  endif()
  # The originals stay in the target (moc still reads them) but are compiled through their batch.
  set_source_files_properties(${batched} PROPERTIES HEADER_FILE_ONLY ON)
  if(mocs_batched)
    set_source_files_properties(${mocs} PROPERTIES HEADER_FILE_ONLY ON GENERATED ON)
  endif()
  target_sources(${target} PRIVATE ${batches})
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR})
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # Fixtures in a file's anonymous namespace are fine in their own file; in a batch gcc notes
    # that a test class derives from one.
    set_source_files_properties(${batches} PROPERTIES COMPILE_OPTIONS -Wno-subobject-linkage)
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
  qmx_unity(${target} "${sources}")
endfunction()

# A process start costs about half a second under the sanitizers, so a test program runs its cases
# in a few processes rather than one each; the shards of all programs share CTest's jobs.
set(QMX_TEST_SHARDS 3 CACHE STRING "CTest tests (processes) per test program")
set(QMX_TEST_TIMEOUT 900 CACHE STRING "Seconds one shard of a test program may take")

function(qmx_add_test folder)
  cmake_parse_arguments(ARG "" "PROGRAM;SHARDS;TIMEOUT;COST" "LIBS" ${ARGN})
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
  # Test code is compiled without optimisation: it runs briefly, and -O1 costs a third more
  # compile time; the libraries under test keep the configuration's flags.
  if(CMAKE_BUILD_TYPE STREQUAL "Debug")
    target_compile_options(${target} PRIVATE -O0)
  endif()
  if(QMX_SANITIZE)
    # The undefined-behaviour checks and the guards around globals stay on the code under test.
    # In test code the checks add a record per member access (as much data again as code, which
    # every test process maps and the leak checker scans at exit), and every string literal would
    # be a guarded global registered at start-up.
    target_compile_options(${target} PRIVATE -fno-sanitize=undefined --param=asan-globals=0)
  endif()
  qmx_pch(${target} TEST)
  qmx_autogen_deps(${target} "${sources}")
  qmx_unity(${target} "${sources}")
  qmx_register_test_shards(${target} "${ARG_SHARDS}" "${ARG_TIMEOUT}" "${ARG_COST}")
endfunction()

# CTest tests <target>.<i> of <n>: GoogleTest's sharding picks each one's cases (every case starts
# from a clean state, see tests/support/TestEnvironment.h). cmake/run-test-shard.sh applies the
# time limit itself, a little before CTest would, and names the failing and unfinished cases.
# COST (optional) puts the shards of a long-running program ahead of the others when CTest has no
# times of an earlier run (a fresh clone): started last, one long shard would run on alone.
function(qmx_register_test_shards target shards timeout cost)
  if(NOT shards)
    set(shards ${QMX_TEST_SHARDS})
  endif()
  if(NOT timeout)
    set(timeout ${QMX_TEST_TIMEOUT})
  endif()
  math(EXPR last "${shards} - 1")
  math(EXPR ctest_timeout "${timeout} + 30")
  foreach(i RANGE ${last})
    add_test(NAME ${target}.${i}
      COMMAND bash ${PROJECT_SOURCE_DIR}/cmake/run-test-shard.sh ${timeout} $<TARGET_FILE:${target}>)
    set_tests_properties(${target}.${i} PROPERTIES TIMEOUT ${ctest_timeout}
      ENVIRONMENT "GTEST_TOTAL_SHARDS=${shards};GTEST_SHARD_INDEX=${i};GTEST_COLOR=no")
    if(cost)
      set_tests_properties(${target}.${i} PROPERTIES COST ${cost})
    endif()
  endforeach()
endfunction()

# Pictures ("<name>@2x.png") and sounds ("<name>.mp3") that a build-time tool makes into a folder,
# compiled into the library qmx_<folder> under ":/bundle/<folder>/"; the resource is named NAME
# (the library registers it with Q_INIT_RESOURCE(NAME)).
#   qmx_add_made_media(arena NAME arena_media TOOL qmx_make_arena_media COMMENT "..." PICTURES a b SOUNDS c)
function(qmx_add_made_media folder)
  cmake_parse_arguments(ARG "" "NAME;TOOL;COMMENT" "PICTURES;SOUNDS" ${ARGN})
  set(dir ${CMAKE_CURRENT_BINARY_DIR}/${ARG_NAME})
  set(files)
  set(entries)
  foreach(name ${ARG_PICTURES})
    list(APPEND files ${dir}/${name}@2x.png)
    string(APPEND entries "    <file alias=\"${folder}/${name}@2x.png\">${ARG_NAME}/${name}@2x.png</file>\n")
  endforeach()
  foreach(name ${ARG_SOUNDS})
    list(APPEND files ${dir}/${name}.mp3)
    string(APPEND entries "    <file alias=\"${folder}/${name}.mp3\">${ARG_NAME}/${name}.mp3</file>\n")
  endforeach()
  add_custom_command(OUTPUT ${files}
    COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0 QT_QPA_PLATFORM=offscreen
            $<TARGET_FILE:${ARG_TOOL}> ${dir}
    DEPENDS ${ARG_TOOL}
    COMMENT "${ARG_COMMENT}"
    VERBATIM)
  set(qrc ${CMAKE_CURRENT_BINARY_DIR}/${ARG_NAME}.qrc)
  file(CONFIGURE OUTPUT ${qrc}
    CONTENT "<RCC>\n  <qresource prefix=\"/bundle\">\n${entries}  </qresource>\n</RCC>\n")
  set_source_files_properties(${files} PROPERTIES GENERATED TRUE)
  qt6_add_resources(rcc ${qrc})
  target_sources(qmx_${folder} PRIVATE ${rcc})
endfunction()

# Gives every target that runs moc the wrapper of cmake/moc.sh.in (project include folders only).
# Called once, at the end of the top-level CMakeLists.txt, when every target exists.
function(qmx_project_moc)
  get_target_property(real_moc Qt6::moc LOCATION)
  if(NOT real_moc)
    return()
  endif()
  set(QMX_REAL_MOC ${real_moc})
  set(src "\"${PROJECT_SOURCE_DIR}\"")
  set(bin "\"${PROJECT_BINARY_DIR}\"")
  set(QMX_MOC_KEEP_CASE "${src}|${src}/*|${bin}|${bin}/*")
  set(wrapper ${PROJECT_BINARY_DIR}/qmx-moc.sh)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/moc.sh.in ${wrapper} @ONLY
    FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  set(dirs ${PROJECT_SOURCE_DIR})
  while(dirs)
    list(POP_FRONT dirs dir)
    get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    list(APPEND dirs ${subdirs})
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(t ${targets})
      get_target_property(automoc ${t} AUTOMOC)
      if(automoc)
        set_property(TARGET ${t} PROPERTY AUTOMOC_EXECUTABLE ${wrapper})
      endif()
    endforeach()
  endwhile()
endfunction()

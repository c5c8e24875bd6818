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

# moc and rcc run by rules of our own, one for each header of a target (and each source that
# includes its "Name.moc") and each resource file, depending on that file and what the tool read
# with it, and on nothing else. AUTOMOC's and AUTORCC's steps for a target waited until every
# library the target links was archived, so each floor of libraries (platform, core, net, toolkit
# ... app) compiled only once the floor below had finished, and a cold build kept a few of the cores
# busy. The rules belong to a target of their own, <target>_codegen, which depends on nothing; the
# target's sources include what they make (a rule whose output were a source of the target itself
# would wait for the target's libraries again). A header without Q_OBJECT, Q_GADGET or Q_NAMESPACE
# gets an empty file (the wrapper, cmake/moc.sh.in, looks before it starts moc), so a class added
# to a header later is seen by the next build without a new configuration.
set(QMX_MOC_WRAPPER ${PROJECT_BINARY_DIR}/qmx-moc.sh)
# What the compiler defines of its own (__cplusplus, __GNUC__ ...), which moc does not know.
set(QMX_MOC_PREDEFS ${PROJECT_BINARY_DIR}/qmx_moc_predefs.h)
execute_process(COMMAND ${CMAKE_CXX_COMPILER} ${CMAKE_CXX20_STANDARD_COMPILE_OPTION} -dM -E -x c++ /dev/null
  OUTPUT_VARIABLE qmx_predefs RESULT_VARIABLE qmx_predefs_failed)
if(qmx_predefs_failed)
  set(qmx_predefs "")
endif()
file(CONFIGURE OUTPUT ${QMX_MOC_PREDEFS} CONTENT "${qmx_predefs}")
get_target_property(QMX_REAL_MOC Qt6::moc LOCATION)
get_target_property(QMX_RCC Qt6::rcc LOCATION)
set(qmx_src "\"${PROJECT_SOURCE_DIR}\"")
set(qmx_bin "\"${PROJECT_BINARY_DIR}\"")
set(QMX_MOC_KEEP_CASE "${qmx_src}|${qmx_src}/*|${qmx_bin}|${qmx_bin}/*")
configure_file(${PROJECT_SOURCE_DIR}/cmake/moc.sh.in ${QMX_MOC_WRAPPER} @ONLY
  FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# qmx_rcc(<target> <qrc> <name> [DEPENDS <files made by other rules>...]): the resources of <qrc>,
# registered as Q_INIT_RESOURCE(<name>), compiled into <target>.
function(qmx_rcc target qrc name)
  cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})
  set(dir ${CMAKE_CURRENT_BINARY_DIR}/${target}_codegen)
  set(out ${dir}/qrc_${name}.cpp)
  file(RELATIVE_PATH shown ${PROJECT_BINARY_DIR} ${out})
  add_custom_command(OUTPUT ${out}
    COMMAND ${QMX_RCC} --name ${name} --depfile ${out}.d --output ${out} ${qrc}
    DEPENDS ${qrc} ${ARG_DEPENDS}
    DEPFILE ${out}.d
    COMMENT "rcc ${shown}"
    VERBATIM)
  add_custom_target(${target}_rcc_${name} DEPENDS ${out})
  add_dependencies(${target} ${target}_rcc_${name})
  file(CONFIGURE OUTPUT ${dir}/resources_${name}.cpp CONTENT "#include \"qrc_${name}.cpp\"\n")
  target_sources(${target} PRIVATE ${dir}/resources_${name}.cpp)
endfunction()

# qmx_codegen(<target>): the moc rules of every header and "Name.moc" source of the target and the
# rcc rules of its .qrc files, in <binary dir>/<target>_codegen/. The header mocs are compiled
# through <target>_codegen/mocs.cpp, or, when the target is batched (qmx_unity), each right after the
# source of the same name (the header is read there already), the rest in the last batch. Sets
# QMX_MOC_HEADERS / QMX_MOC_OUTPUTS (pairs) on the target for qmx_unity.
function(qmx_codegen target)
  get_target_property(sources ${target} SOURCES)
  get_target_property(source_dir ${target} SOURCE_DIR)
  set(dir ${CMAKE_CURRENT_BINARY_DIR}/${target}_codegen)
  set(headers)
  set(outputs)
  set(all)
  set(compilation "")
  foreach(f ${sources})
    if(NOT IS_ABSOLUTE ${f})
      set(f ${source_dir}/${f})
    endif()
    get_filename_component(name ${f} NAME_WE)
    if(f MATCHES "\\.qrc$")
      qmx_rcc(${target} ${f} ${name})
      continue()
    elseif(f MATCHES "\\.h$")
      file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${f})
      string(REGEX REPLACE "[^A-Za-z0-9_]" "_" mangled "${rel}")
      set(out ${dir}/moc_${mangled}.cpp)
      list(APPEND headers ${f})
      list(APPEND outputs ${out})
      string(APPEND compilation "#include \"moc_${mangled}.cpp\"\n")
    elseif(f MATCHES "\\.cpp$" AND EXISTS ${f})
      file(STRINGS ${f} includes_moc REGEX "^[ \t]*#[ \t]*include[ \t]*\"${name}\\.moc\"")
      if(NOT includes_moc)
        continue()
      endif()
      set(out ${dir}/${name}.moc)
    else()
      continue()
    endif()
    file(RELATIVE_PATH shown ${PROJECT_BINARY_DIR} ${out})
    add_custom_command(OUTPUT ${out}
      COMMAND ${QMX_MOC_WRAPPER} --skip-plain
              "$<$<BOOL:$<TARGET_PROPERTY:${target},COMPILE_DEFINITIONS>>:-D$<JOIN:$<TARGET_PROPERTY:${target},COMPILE_DEFINITIONS>,;-D>>"
              "$<$<BOOL:$<TARGET_PROPERTY:${target},INCLUDE_DIRECTORIES>>:-I$<JOIN:$<TARGET_PROPERTY:${target},INCLUDE_DIRECTORIES>,;-I>>"
              --include ${QMX_MOC_PREDEFS} -nn --output-dep-file --dep-file-path ${out}.d -o ${out} ${f}
      DEPENDS ${f} ${QMX_MOC_WRAPPER}
      DEPFILE ${out}.d
      COMMENT "moc ${shown}"
      COMMAND_EXPAND_LISTS VERBATIM)
    list(APPEND all ${out})
  endforeach()
  set_target_properties(${target} PROPERTIES AUTOMOC OFF AUTORCC OFF QMX_CODEGEN_DIR ${dir}
    QMX_MOC_HEADERS "${headers}" QMX_MOC_OUTPUTS "${outputs}")
  if(NOT all)
    return()
  endif()
  add_custom_target(${target}_codegen DEPENDS ${all})
  add_dependencies(${target} ${target}_codegen)
  # "Name.moc" is included by its source, from this folder.
  target_include_directories(${target} PRIVATE ${dir})
  if(compilation)
    # Rewritten only when its text changes, so that a configuration does not force a compile.
    file(CONFIGURE OUTPUT ${dir}/mocs.cpp CONTENT "${compilation}")
    target_sources(${target} PRIVATE ${dir}/mocs.cpp)
  endif()
endfunction()

# Sources compiled in batches (QMX_UNITY): one generated file per batch includes its sources by
# their path under the project, so that the batch reads the same in every clone and the compiler
# cache still matches a build made in another folder. QMX_UNITY_SKIP lists project paths of
# sources that must stay on their own.
# Every batch compiles again the inline functions and templates (Qt's containers, strings, signal
# connections) its sources use, so fewer, larger batches cost less in all; but one batch is one
# compile, which nothing can share among the cores, and a batch of a whole library stood alone on
# the cold build's critical path (the stand-in's 64 sources took 466 s, 846 s sanitized). Batches are
# therefore cut by the size of their sources: a batch takes sources until the next would bring it
# past QMX_UNITY_BATCH_BYTES (a source larger than that is a batch of its own). A one-file edit
# compiles its batch again, about a minute at the most.
set(QMX_UNITY_BATCH_BYTES 150000 CACHE STRING "Bytes of sources per batch when QMX_UNITY is on")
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
  # The target's header mocs (qmx_codegen): each right after the source of its own name, the others in
  # the last batch.
  get_target_property(moc_headers ${target} QMX_MOC_HEADERS)
  get_target_property(moc_outputs ${target} QMX_MOC_OUTPUTS)
  if(NOT moc_headers)
    set(moc_headers)
    set(moc_outputs)
  endif()
  set(moc_left ${moc_outputs})
  # The sources to batch and their sizes; the batches share them out evenly, as many as the budget
  # asks for.
  set(kept)
  set(total 0)
  foreach(f ${cpps})
    file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${f})
    if(NOT rel IN_LIST QMX_UNITY_SKIP)
      list(APPEND kept ${f})
      file(SIZE ${f} size)
      math(EXPR total "${total} + ${size}")
    endif()
  endforeach()
  set(cpps ${kept})
  math(EXPR count "(${total} + ${QMX_UNITY_BATCH_BYTES} - 1) / ${QMX_UNITY_BATCH_BYTES}")
  if(count LESS 1)
    set(count 1)
  endif()
  math(EXPR share "${total} / ${count}")
  set(batched)
  set(batches)
  set(text "")
  set(bytes 0)
  set(index 0)
  foreach(f ${cpps} END)
    if(NOT f STREQUAL "END")
      file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${f})
      file(SIZE ${f} size)
      if(bytes GREATER 0)
        # The next source goes into a new batch when this one holds its share already, or when the
        # source would bring it further past its share than it lies short of it.
        math(EXPR together "${bytes} + ${size}")
        math(EXPR over "${together} - ${share}")
        math(EXPR short "${share} - ${bytes}")
        if(bytes GREATER_EQUAL share OR over GREATER short)
          set(out ${dir}/batch_${index}.cpp)
          file(CONFIGURE OUTPUT ${out} CONTENT "${text}" @ONLY)
          list(APPEND batches ${out})
          math(EXPR index "${index} + 1")
          set(text "")
          set(bytes 0)
        endif()
      endif()
      string(APPEND text "#include \"${rel}\"\n")
      string(REGEX REPLACE "\\.cpp$" ".h" header ${f})
      list(FIND moc_headers ${header} at)
      if(at GREATER -1)
        list(GET moc_outputs ${at} moc)
        file(RELATIVE_PATH moc_rel ${dir} ${moc})
        string(APPEND text "#include \"${moc_rel}\"\n")
        list(REMOVE_ITEM moc_left ${moc})
      endif()
      list(APPEND batched ${f})
      math(EXPR bytes "${bytes} + ${size}")
    else()
      if(bytes EQUAL 0 AND NOT batches)
        break()
      endif()
      foreach(moc ${moc_left})
        file(RELATIVE_PATH moc_rel ${dir} ${moc})
        string(APPEND text "#include \"${moc_rel}\"\n")
      endforeach()
      set(out ${dir}/batch_${index}.cpp)
      file(CONFIGURE OUTPUT ${out} CONTENT "${text}" @ONLY)
      list(APPEND batches ${out})
    endif()
  endforeach()
  # A batch left over from a longer list would otherwise stay in the folder, unused.
  file(GLOB stale ${dir}/batch_*.cpp)
  if(batches)
    list(REMOVE_ITEM stale ${batches})
  endif()
  if(stale)
    file(REMOVE ${stale})
  endif()
  if(NOT batches)
    return()
  endif()
  # The originals stay in the target (the moc rules read the headers) but are compiled through
  # their batch, and so are the header mocs.
  set_source_files_properties(${batched} PROPERTIES HEADER_FILE_ONLY ON)
  get_target_property(moc_dir ${target} QMX_CODEGEN_DIR)
  if(moc_outputs)
    set_source_files_properties(${moc_dir}/mocs.cpp PROPERTIES HEADER_FILE_ONLY ON)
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
  qmx_codegen(${target})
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
  qmx_codegen(${target})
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
  qmx_rcc(qmx_${folder} ${qrc} ${ARG_NAME} DEPENDS ${files})
endfunction()

# Called once, at the end of the top-level CMakeLists.txt, when every target exists: a target whose
# sources hold a Q_OBJECT, Q_GADGET or Q_NAMESPACE class must have its moc rules (qmx_codegen), or it
# would fail to link with the meta-objects missing.
function(qmx_check_codegen)
  set(dirs ${PROJECT_SOURCE_DIR})
  while(dirs)
    list(POP_FRONT dirs dir)
    get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    list(APPEND dirs ${subdirs})
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(t ${targets})
      get_target_property(moc_dir ${t} QMX_CODEGEN_DIR)
      get_target_property(type ${t} TYPE)
      if(moc_dir OR type STREQUAL "UTILITY" OR type STREQUAL "INTERFACE_LIBRARY")
        continue()
      endif()
      get_target_property(sources ${t} SOURCES)
      get_target_property(source_dir ${t} SOURCE_DIR)
      foreach(f ${sources})
        if(NOT IS_ABSOLUTE ${f})
          set(f ${source_dir}/${f})
        endif()
        if(f MATCHES "\\.qrc$")
          message(FATAL_ERROR "${t} has the resources ${f}: call qmx_codegen(${t}) after creating it")
        elseif(f MATCHES "\\.(h|cpp)$" AND EXISTS ${f})
          file(STRINGS ${f} macro REGEX "^[ \t]*Q_(OBJECT|GADGET|NAMESPACE)")
          if(macro)
            message(FATAL_ERROR "${t} has a class for moc in ${f}: call qmx_codegen(${t}) after creating it")
          endif()
        endif()
      endforeach()
    endforeach()
  endwhile()
endfunction()

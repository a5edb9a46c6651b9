# The sample issue: the reader's built-in tables generated from issue/issue.manifest, and
# the issue directory ${CMAKE_BINARY_DIR}/issue with the seven data files.
#
# qdr-issue makes tables that the program is compiled from, so it must not link the
# program: it has only its own sources, the program's table headers and the machine's file
# formats.

set(QDR_ISSUE_DIR ${CMAKE_SOURCE_DIR}/issue)
set(QDR_MANIFEST ${QDR_ISSUE_DIR}/issue.manifest)
set(QDR_ISSUE_OUT ${CMAKE_BINARY_DIR}/issue)

# A cross build (the browser's) runs the qdr-issue of a native build: QDR_HOST_TOOLS.
if(CMAKE_CROSSCOMPILING)
  set(QDR_ISSUE_TOOL ${QDR_HOST_TOOLS}/qdr-issue)
  if(NOT EXISTS ${QDR_ISSUE_TOOL})
    message(FATAL_ERROR "A cross build needs QDR_HOST_TOOLS, a native build with qdr-issue")
  endif()
else()
  # Its work, apart from the command line, is a library of its own: the fuzz targets call it.
  file(GLOB QDR_ISSUE_TOOL_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tools/qdr-issue/*.cpp)
  list(FILTER QDR_ISSUE_TOOL_SOURCES EXCLUDE REGEX ".*/main\\.cpp$")
  add_library(qdr_issue_tool STATIC ${QDR_ISSUE_TOOL_SOURCES} ${CMAKE_SOURCE_DIR}/tools/sauce/sauce.cpp)
  target_include_directories(qdr_issue_tool PUBLIC ${CMAKE_SOURCE_DIR}/tools)
  target_link_libraries(qdr_issue_tool PUBLIC qdr_machine_formats)
  add_executable(qdr-issue ${CMAKE_SOURCE_DIR}/tools/qdr-issue/main.cpp)
  target_link_libraries(qdr-issue PRIVATE qdr_issue_tool)
  qdr_own_runtime(qdr-issue)
  target_compile_definitions(qdr-issue PRIVATE QDR_DEFAULT_MANIFEST="${QDR_MANIFEST}" QDR_VERSION="${PROJECT_VERSION}")
  set(QDR_ISSUE_TOOL qdr-issue)
endif()

# The files the manifest names (the last field of its article, scrolltext, picture, scene,
# viewer and screen entries), so that the build reruns when any of them changes.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${QDR_MANIFEST})
file(STRINGS ${QDR_MANIFEST} manifest_entries
  REGEX "^[ \t]*(article|scrolltext|picture|scene|viewer|screen)[ \t]*\\|")
set(QDR_ISSUE_INPUTS)
set(QDR_SCREEN_INPUTS)
set(QDR_ISSUE_MISSING)
foreach(entry ${manifest_entries})
  string(REGEX REPLACE "^.*\\|[ \t]*([^|]*[^| \t])[ \t]*$" "\\1" input "${entry}")
  set(input ${QDR_ISSUE_DIR}/${input})
  list(APPEND QDR_ISSUE_INPUTS ${input})
  if(NOT EXISTS ${input})
    list(APPEND QDR_ISSUE_MISSING ${input})
  endif()
  if(entry MATCHES "^[ \t]*scrolltext")
    set(QDR_SCROLL_TEXT ${input})
  endif()
  if(entry MATCHES "^[ \t]*screen")
    list(APPEND QDR_SCREEN_INPUTS ${input})
  endif()
endforeach()
# New files in the content folders make CMake look again.
file(GLOB unused CONFIGURE_DEPENDS ${QDR_ISSUE_DIR}/articles/* ${QDR_ISSUE_DIR}/scenes/*
  ${QDR_ISSUE_DIR}/pictures/* ${QDR_ISSUE_DIR}/screens/* ${QDR_ISSUE_DIR}/*.txt)

if(QDR_ISSUE_MISSING)
  list(JOIN QDR_ISSUE_MISSING "\n  " missing)
  message(FATAL_ERROR "The sample issue names files that are not there:\n  ${missing}")
endif()

# ---------------------------------------------------------------- the built-in tables
# One file for each folder that owns tables, compiled into that folder's library.
add_custom_command(
  OUTPUT ${QDR_GEN}/shell_tables.cpp ${QDR_GEN}/reader_tables.cpp ${QDR_GEN}/launch_tables.cpp
         ${QDR_GEN}/textscreen_tables.cpp
  COMMAND ${QDR_ISSUE_TOOL} tables ${QDR_MANIFEST} -o ${QDR_GEN}
  DEPENDS ${QDR_ISSUE_TOOL} ${QDR_MANIFEST} ${QDR_SCROLL_TEXT} ${QDR_SCREEN_INPUTS}
  COMMENT "Generating the reader's tables from the issue manifest")
foreach(folder shell reader launch textscreen)
  target_sources(qdr_${folder} PRIVATE ${QDR_GEN}/${folder}_tables.cpp)
endforeach()

# ---------------------------------------------------------------- the issue directory
set(QDR_ISSUE_FILES)
foreach(n 1 2 3 4 5 6 7)
  list(APPEND QDR_ISSUE_FILES ${QDR_ISSUE_OUT}/QDR${n}.DAT)
endforeach()
add_custom_command(
  OUTPUT ${QDR_ISSUE_FILES}
  COMMAND ${QDR_ISSUE_TOOL} build ${QDR_MANIFEST} -o ${QDR_ISSUE_OUT}
  DEPENDS ${QDR_ISSUE_TOOL} ${QDR_MANIFEST} ${QDR_ISSUE_INPUTS}
  COMMENT "Laying out the sample issue in ${QDR_ISSUE_OUT}")
add_custom_target(qdr_issue_files ALL DEPENDS ${QDR_ISSUE_FILES})

# The program's folders are layered: each may include only itself and the folders below it
#   machine <- textscreen <- rip <- ui <- reader, launch <- shell <- app
# with ripterm (qdr-rip's second interpreter) on rip beside them, and the frontends on the
# machine only. A back edge stops the configure with the file named.

set(QDR_LAYERS_machine machine)
set(QDR_LAYERS_textscreen machine textscreen)
set(QDR_LAYERS_rip machine textscreen rip)
set(QDR_LAYERS_ripterm machine textscreen rip ripterm)
set(QDR_LAYERS_ui machine textscreen rip ui)
set(QDR_LAYERS_reader machine textscreen rip ui reader)
set(QDR_LAYERS_launch machine textscreen rip ui launch)
set(QDR_LAYERS_shell machine textscreen rip ui reader launch shell)
set(QDR_LAYERS_frontend machine frontend)
set(QDR_LAYERS_app machine textscreen rip ui reader launch shell frontend app)

function(qdr_check_layering folder)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${QDR_SRC}/${folder}/*.cpp ${QDR_SRC}/${folder}/*.h)
  foreach(source ${sources})
    file(STRINGS ${source} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"/]+/")
    foreach(line ${includes})
      string(REGEX REPLACE "^[^\"]*\"([^\"/]+)/.*$" "\\1" target "${line}")
      if(NOT target IN_LIST QDR_LAYERS_${folder})
        file(RELATIVE_PATH shown ${CMAKE_SOURCE_DIR} ${source})
        list(JOIN QDR_LAYERS_${folder} ", " allowed)
        message(FATAL_ERROR "${shown} includes \"${target}/...\": src/${folder} may use only "
                            "${allowed}")
      endif()
    endforeach()
  endforeach()
endfunction()

foreach(folder machine frontend app)
  qdr_check_layering(${folder})
endforeach()

# qdr_program_library(folder links...): the folder's sources as the library qdr_<folder>.
function(qdr_program_library folder)
  qdr_check_layering(${folder})
  file(GLOB sources CONFIGURE_DEPENDS ${QDR_SRC}/${folder}/*.cpp)
  add_library(qdr_${folder} STATIC ${sources})
  target_link_libraries(qdr_${folder} PUBLIC ${ARGN})
endfunction()

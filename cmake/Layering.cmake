# The program's folders are layered: each may include only itself and the folders below it
#   machine <- textscreen <- rip <- ui <- reader, launch <- shell <- app
# with ripterm (qdr-rip's second interpreter) on rip beside them, and the frontends on the
# machine only. The machine has three parts that the check tells apart by path:
# machine/graphics is the program's graphics library, above the machine and for the program
# only; machine/host is what only a host calls (frontends, the launcher, tools, tests);
# machine/private is the machine's own wiring. A back edge stops the configure with the
# file named.

# Folders inside another one that are layers of their own (a file or include belongs to the
# longest that its path starts with; any other path to its first folder).
set(QDR_SUBLAYERS machine/graphics machine/host machine/private)

set(QDR_LAYERS_machine machine machine/host machine/private)
set(QDR_LAYERS_machine/host machine machine/host)
set(QDR_LAYERS_machine/private machine machine/host machine/private)
set(QDR_LAYERS_machine/graphics machine machine/graphics)
set(QDR_LAYERS_textscreen machine textscreen)
set(QDR_LAYERS_rip machine machine/graphics textscreen rip)
set(QDR_LAYERS_ripterm machine machine/graphics textscreen rip ripterm)
set(QDR_LAYERS_ui machine machine/graphics textscreen rip ui)
set(QDR_LAYERS_reader machine machine/graphics textscreen rip ui reader)
set(QDR_LAYERS_launch machine machine/graphics textscreen rip ui launch)
set(QDR_LAYERS_shell machine machine/graphics textscreen rip ui reader launch shell)
set(QDR_LAYERS_frontend machine machine/host frontend)
set(QDR_LAYERS_app machine machine/host textscreen rip ui reader launch shell frontend app)

# qdr_layer_of(path out): the layer a path below src/ (a source or an include) belongs to.
function(qdr_layer_of path out)
  foreach(layer ${QDR_SUBLAYERS})
    string(FIND "${path}" "${layer}/" at)
    if(at EQUAL 0)
      set(${out} ${layer} PARENT_SCOPE)
      return()
    endif()
  endforeach()
  string(REGEX REPLACE "/.*$" "" first "${path}")
  set(${out} ${first} PARENT_SCOPE)
endfunction()

function(qdr_check_layering folder)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${QDR_SRC}/${folder}/*.cpp ${QDR_SRC}/${folder}/*.h)
  foreach(source ${sources})
    file(RELATIVE_PATH below ${QDR_SRC} ${source})
    qdr_layer_of(${below} layer)
    file(STRINGS ${source} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"/]+/")
    foreach(line ${includes})
      string(REGEX REPLACE "^[^\"]*\"([^\"]+)\".*$" "\\1" included "${line}")
      qdr_layer_of(${included} target)
      if(NOT target IN_LIST QDR_LAYERS_${layer})
        file(RELATIVE_PATH shown ${CMAKE_SOURCE_DIR} ${source})
        list(JOIN QDR_LAYERS_${layer} ", " allowed)
        message(FATAL_ERROR "${shown} includes \"${included}\": src/${layer} may use only "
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

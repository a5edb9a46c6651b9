# The browser build (emscripten): the reader as quandrelle.js and quandrelle.wasm, and the
# static site around it in QDR_WEB_SITE: the page from web/, the program and the sample issue.
#
# The program runs on the page's main thread; ASYNCIFY lets its waits hand control back to
# the page. Exceptions are JavaScript's (-fwasm-exceptions does not combine with ASYNCIFY in
# this toolchain). PNG and GIF output are native only: the page makes its own pictures.

set(QDR_WEB_SITE ${CMAKE_BINARY_DIR}/site CACHE PATH "Where the static site is written")

# The frontend core the browser needs: the monitor's raster, the PC keyboard and its key names.
foreach(core monitor shown_state pc_keyboard key_names host_text frame_observer)
  list(APPEND QDR_WEB_CORE ${QDR_SRC}/frontend/${core}.cpp)
endforeach()
file(GLOB QDR_BROWSER_SOURCES CONFIGURE_DEPENDS ${QDR_SRC}/frontend/browser/*.cpp)
add_library(qdr_browser STATIC ${QDR_WEB_CORE} ${QDR_SRC}/frontend/headless/scripted.cpp
  ${QDR_BROWSER_SOURCES})
target_link_libraries(qdr_browser PUBLIC qdr_machine)

set(QDR_PAGE_LIBRARY ${QDR_SRC}/frontend/browser/browser_page.js)
add_executable(quandrelle ${QDR_SRC}/app/browser/main.cpp ${QDR_SRC}/app/options.cpp)
target_link_libraries(quandrelle PRIVATE qdr_shell qdr_browser)
set_target_properties(quandrelle PROPERTIES SUFFIX ".js" LINK_DEPENDS ${QDR_PAGE_LIBRARY})
target_link_options(quandrelle PRIVATE
  -sASYNCIFY -sASYNCIFY_IMPORTS=['QdrPageWait'] -sASYNCIFY_STACK_SIZE=65536
  -sMODULARIZE -sEXPORT_ES6 -sEXPORT_NAME=createQuandrelle -sENVIRONMENT=web
  -sALLOW_MEMORY_GROWTH
  -sEXPORTED_FUNCTIONS=['_QdrRun','_QdrKey','_QdrSnapshot']
  -sEXPORTED_RUNTIME_METHODS=['ccall','FS','stringToUTF8','lengthBytesUTF8']
  -sINCOMING_MODULE_JS_API=['qdrPage','locateFile','print','printErr']
  --js-library ${QDR_PAGE_LIBRARY})

# ---------------------------------------------------------------- the site
file(GLOB QDR_WEB_PAGE CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/web/*)
set(QDR_SITE_FILES)
foreach(file ${QDR_WEB_PAGE})
  get_filename_component(name ${file} NAME)
  list(APPEND QDR_SITE_FILES ${QDR_WEB_SITE}/${name})
  add_custom_command(OUTPUT ${QDR_WEB_SITE}/${name}
    COMMAND ${CMAKE_COMMAND} -E copy ${file} ${QDR_WEB_SITE}/${name} DEPENDS ${file})
endforeach()
foreach(part quandrelle.js quandrelle.wasm)
  list(APPEND QDR_SITE_FILES ${QDR_WEB_SITE}/${part})
  add_custom_command(OUTPUT ${QDR_WEB_SITE}/${part}
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_BINARY_DIR}/${part} ${QDR_WEB_SITE}/${part}
    DEPENDS quandrelle)
endforeach()
foreach(file ${QDR_ISSUE_FILES})
  get_filename_component(name ${file} NAME)
  list(APPEND QDR_SITE_FILES ${QDR_WEB_SITE}/issue/${name})
  add_custom_command(OUTPUT ${QDR_WEB_SITE}/issue/${name}
    COMMAND ${CMAKE_COMMAND} -E copy ${file} ${QDR_WEB_SITE}/issue/${name} DEPENDS ${file})
endforeach()
add_custom_target(site ALL DEPENDS ${QDR_SITE_FILES})

# Run as the project is installed: the launcher's page with the installation's own folders
# in it, written straight to its place. Takes QDR_MAN_SOURCE, QDR_DATADIR, QDR_LIBDIR and
# QDR_MANDIR (as configured: relative to the prefix unless absolute); CMAKE_INSTALL_PREFIX is
# the prefix installed to, a --prefix given to cmake --install included.
foreach(dir DATADIR LIBDIR MANDIR)
  if(IS_ABSOLUTE "${QDR_${dir}}")
    set(QDR_MAN_${dir} "${QDR_${dir}}")
  else()
    set(QDR_MAN_${dir} "${CMAKE_INSTALL_PREFIX}/${QDR_${dir}}")
  endif()
endforeach()
set(page "$ENV{DESTDIR}${QDR_MAN_MANDIR}/man1/quandrelle.1")
message(STATUS "Installing: ${page}")
configure_file("${QDR_MAN_SOURCE}" "${page}" @ONLY)
list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${page}")

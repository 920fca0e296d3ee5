# Run by CPack on the staged files of the Debian package, as Debian's policy lays a package
# out: a package of section games keeps its programs in /usr/games (installs by hand keep
# PREFIX/bin), and manual pages and the changelog are compressed.
set(staged "${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}")
if(IS_DIRECTORY "${staged}/bin")
  file(MAKE_DIRECTORY "${staged}/games")
  file(GLOB programs "${staged}/bin/*")
  foreach(program ${programs})
    get_filename_component(name "${program}" NAME)
    file(RENAME "${program}" "${staged}/games/${name}")
  endforeach()
  file(REMOVE_RECURSE "${staged}/bin")
endif()
file(GLOB plain "${staged}/share/man/man6/*.6" "${staged}/share/doc/korvane/changelog")
foreach(file ${plain})
  # -n: no name or time stamp in the compressed file, so that the package builds the same.
  execute_process(COMMAND gzip -9nf "${file}" RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "cannot compress ${file}")
  endif()
endforeach()

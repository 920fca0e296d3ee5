# What a cross build needs from the build host: Wine to run the Windows programs it builds (the
# tests, and CMake's own runs of them), in a prefix of its own inside the build folder.
if(WIN32)
  find_program(KORVANE_WINE NAMES wine64 wine PATHS /usr/lib/wine /usr/lib/wine-stable NO_CACHE)
  if(KORVANE_WINE)
    set(KORVANE_WINE_PREFIX ${CMAKE_BINARY_DIR}/wine-prefix)
    configure_file(${CMAKE_CURRENT_LIST_DIR}/wine-run.sh.in ${CMAKE_BINARY_DIR}/wine-run
                   FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                    WORLD_READ WORLD_EXECUTE @ONLY)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_BINARY_DIR}/wine-run)
  else()
    message(WARNING "No Wine found: the Windows programs are built, but no test runs")
  endif()
endif()

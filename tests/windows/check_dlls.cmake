# Fails when a program imports a DLL that Windows itself does not have: a program that needs the
# compiler's runtime (libstdc++-6.dll, libgcc_s_seh-1.dll, libwinpthread-1.dll) would not start
# on a machine without the toolchain.
set(SYSTEM_DLLS
  advapi32 bcrypt comctl32 comdlg32 gdi32 gdiplus imm32 kernel32 msimg32 msvcrt ntdll ole32
  oleaut32 shell32 shlwapi user32 uxtheme version winmm windowscodecs ws2_32)
set(problems "")
foreach(program ${PROGRAMS})
  execute_process(COMMAND ${OBJDUMP} -p ${program} OUTPUT_VARIABLE dump RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "objdump cannot read ${program}")
  endif()
  string(REGEX MATCHALL "DLL Name: [^\r\n]+" names "${dump}")
  if(NOT names)
    string(APPEND problems "\n  ${program}: no imports found")
  endif()
  foreach(line ${names})
    string(REGEX REPLACE "DLL Name: ([^ ]+).*" "\\1" dll "${line}")
    string(TOLOWER "${dll}" dll)
    string(REGEX REPLACE "\\.dll$" "" base "${dll}")
    if(base MATCHES "^api-ms-win-")
      continue()  # the system's own API sets
    endif()
    list(FIND SYSTEM_DLLS "${base}" at)
    if(at EQUAL -1)
      string(APPEND problems "\n  ${program}: ${dll}")
    endif()
  endforeach()
endforeach()
if(problems)
  message(FATAL_ERROR "DLLs that Windows does not have:${problems}")
endif()
message(STATUS "Only Windows' own DLLs")

# Each program carries its version resource (Explorer's file properties: the description and
# the version), and those in ICON_PROGRAMS their icon too.
cmake_minimum_required(VERSION 3.20)
set(problems "")
foreach(program ${PROGRAMS})
  execute_process(COMMAND ${OBJDUMP} -p ${program} OUTPUT_VARIABLE dump RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "objdump cannot read ${program}")
  endif()
  # The resource types: the top level of the resource directory.
  string(REGEX MATCHALL "\n[0-9a-f]+   Entry: ID: 0x[0-9a-f]+" types "${dump}")
  string(REGEX REPLACE "\n[0-9a-f]+   Entry: ID: 0x0*" "" types "${types}")
  set(wanted 10)  # RT_VERSION
  get_filename_component(name ${program} NAME)
  if(name IN_LIST ICON_PROGRAMS)
    list(APPEND wanted 3 e)  # RT_ICON, RT_GROUP_ICON
  endif()
  foreach(type ${wanted})
    if(NOT type IN_LIST types)
      string(APPEND problems "\n  ${program}: no resource of type 0x${type} (has: ${types})")
    endif()
  endforeach()
  execute_process(COMMAND ${STRINGS} -el ${program} OUTPUT_VARIABLE texts)  # UTF-16 texts
  string(REPLACE "\n" ";" texts "${texts}")
  foreach(text "Korvane" "${VERSION}")
    if(NOT text IN_LIST texts)
      string(APPEND problems "\n  ${program}: the version resource does not say \"${text}\"")
    endif()
  endforeach()
endforeach()
if(problems)
  message(FATAL_ERROR "Resources missing:${problems}")
endif()
message(STATUS "Every program carries its resources")

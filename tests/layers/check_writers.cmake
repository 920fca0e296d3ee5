# Fails when a file under ROOT/src writes a field of a shared struct outside its owner: an
# assignment, a compound assignment, ++ or --, a memset/memcpy/memmove or a std algorithm that
# rearranges or fills a range starting in the field, an assignment to the whole instance, or a
# reference to it. The owner's own folder may write; other units call the
# owner's operations (the struct's comment names them). Run as:
#   cmake -DROOT=<repository> -P check_writers.cmake
# With -DMARK=<word> it checks itself instead: it passes when the writes it reports are
# exactly the lines that end in the comment `// <word>`.
cmake_minimum_required(VERSION 3.20)
if(NOT ROOT)
  message(FATAL_ERROR "usage: cmake -DROOT=<repository> -P check_writers.cmake")
endif()

# Each rule: instance | fields (a regex alternative, or any field) | paths under src/ that may
# write them (prefixes, separated by commas).
set(any "[A-Za-z_][A-Za-z_0-9]*")
set(rules
    "presentation|${any}|ui/"
    "search|${any}|search/"
    "driver|${any}|search/"
    # korvane-uci's root of several lines, its move listing and its static evaluation set the
    # root's and the first child's window, depth and hints as the driver does.
    "search|Alpha|Beta|Depth|ExtensionCount|PvTable|CaptureKillers|QuietKillers|RootMoveBonus|KbnFlag|uci/uci_search.cpp,uci/uci.cpp"
    "game|EngineIdle|engine/game_state.h"
    "game|EnPassantDone|engine/game_state.h,engine/game_move.cpp")

# A rule string splits at every "|": the instance first, the allowed paths last, the fields
# between.
function(parse_rule rule out_instance out_fields out_allowed)
  string(REPLACE "|" ";" parts "${rule}")
  list(POP_FRONT parts instance)
  list(POP_BACK parts allowed)
  list(JOIN parts "|" fields)
  string(REPLACE "," ";" allowed "${allowed}")
  set(${out_instance} "${instance}" PARENT_SCOPE)
  set(${out_fields} "${fields}" PARENT_SCOPE)
  set(${out_allowed} "${allowed}" PARENT_SCOPE)
endfunction()

# True in ${out} when `code` writes `instance`.`fields`.
function(writes code instance fields out)
  set(field "(^|[^A-Za-z_0-9.>])${instance}\\.(${fields})(\\[[^]]*\\])*")
  set(result FALSE)
  if(code MATCHES "${field}[ \t]*([-+*/|&^]?=[^=]|\\+\\+|--)"
     OR code MATCHES "(\\+\\+|--)[ \t]*${instance}\\.(${fields})([^A-Za-z_0-9]|$)"
     OR code MATCHES "(mem(set|cpy|move)|std::(fill|fill_n|rotate|reverse|sort|swap))\\([ \t]*&?${instance}\\.(${fields})([^A-Za-z_0-9]|$)")
    set(result TRUE)
  endif()
  # A reference to the whole instance, or a statement assigning it, writes any field (a
  # local of the same name is declared with its type before it).
  if("${fields}" STREQUAL "${any}"
     AND (code MATCHES "&[ \t]*[A-Za-z_][A-Za-z_0-9]*[ \t]*=[ \t]*${instance}[ \t]*;"
          OR code MATCHES "(^|[;{])[ \t]*${instance}[ \t]*=[^=]"))
    set(result TRUE)
  endif()
  set(${out} ${result} PARENT_SCOPE)
endfunction()

set(instances "")
foreach(rule IN LISTS rules)
  parse_rule("${rule}" instance fields allowed)
  list(APPEND instances ${instance})
endforeach()
list(REMOVE_DUPLICATES instances)

file(GLOB_RECURSE files RELATIVE ${ROOT}/src ${ROOT}/src/*.h ${ROOT}/src/*.cpp)
list(SORT files)
set(violations 0)
set(reported "")
set(marked "")
foreach(file IN LISTS files)
  file(STRINGS ${ROOT}/src/${file} lines)
  set(number 0)
  foreach(line IN LISTS lines)
    math(EXPR number "${number} + 1")
    if(MARK AND line MATCHES "// ${MARK}[ \t]*$")
      list(APPEND marked "src/${file}:${number}")
    endif()
    string(REGEX REPLACE "//.*" "" code "${line}")
    if(code STREQUAL "")
      continue()
    endif()
    # A write is allowed when a rule whose fields it writes lets this file write them, and
    # reported when some rule's fields match it and none lets the file.
    foreach(instance IN LISTS instances)
      set(written FALSE)
      set(permitted FALSE)
      foreach(rule IN LISTS rules)
        parse_rule("${rule}" rule_instance fields allowed)
        if(NOT rule_instance STREQUAL instance)
          continue()
        endif()
        writes("${code}" ${instance} "${fields}" hit)
        if(NOT hit)
          continue()
        endif()
        set(written TRUE)
        foreach(prefix IN LISTS allowed)
          string(FIND "${file}" "${prefix}" at)
          if(at EQUAL 0)
            set(permitted TRUE)
          endif()
        endforeach()
      endforeach()
      if(written AND NOT permitted)
        string(STRIP "${line}" shown)
        list(APPEND reported "src/${file}:${number}")
        if(MARK)
          continue()
        endif()
        message(SEND_ERROR "src/${file}:${number}: writes ${instance} other than through its owner: ${shown}")
        math(EXPR violations "${violations} + 1")
      endif()
    endforeach()
  endforeach()
endforeach()

if(MARK)
  set(missed ${marked})
  list(REMOVE_ITEM missed ${reported})
  set(extra ${reported})
  list(REMOVE_ITEM extra ${marked})
  if(missed OR extra OR NOT marked)
    message(FATAL_ERROR "marked writes not reported: ${missed}; reported writes not marked: ${extra}")
  endif()
  list(LENGTH marked count)
  message(STATUS "exactly the ${count} marked writes are reported")
  return()
endif()
if(violations GREATER 0)
  message(FATAL_ERROR "${violations} writes other than through their owners")
endif()
message(STATUS "every shared field in ${ROOT}/src is written by its owner or through its operations")

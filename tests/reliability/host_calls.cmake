# reliability_use_host_calls(<target>): <target> may include "kit_host_calls.h", which defines
# MODS_KIT_HOST_CALLS as an initializer list of reliability::KitHostCall, one per line of
# tests/mods/<mod>/host_calls.txt of every mod of cmake/ModList.cmake that has that file (the
# mods made with scripts/new-mod).
set(kit_host_calls "")
foreach(mod ${MODS_ALL})
  set(file ${PROJECT_SOURCE_DIR}/tests/mods/${mod}/host_calls.txt)
  if(NOT EXISTS ${file})
    continue()
  endif()
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${file})
  file(STRINGS ${file} lines REGEX "^[^#]")
  foreach(line IN LISTS lines)
    set(number "(0x[0-9A-Fa-f]+|[0-9]+)")
    if(NOT line MATCHES "^game(( +${number})+) *\\| *host(( +${number})+| +none) *\\| *answer +(host|${number}) *$")
      message(FATAL_ERROR "${file}: not \"game WORDS | host WORDS|none | answer host|WORD\":\n  ${line}")
    endif()
    set(game "${CMAKE_MATCH_1}")
    set(host "${CMAKE_MATCH_4}")
    string(STRIP "${CMAKE_MATCH_7}" answer)
    string(STRIP "${game}" game)
    string(STRIP "${host}" host)
    separate_arguments(game)
    list(POP_FRONT game game_receiver)
    list(JOIN game "u, " game_words)
    if(game_words)
      set(game_words "${game_words}u")
    endif()
    set(host_called true)
    set(host_receiver 0)
    set(host_words "")
    if(host STREQUAL "none")
      set(host_called false)
    else()
      separate_arguments(host)
      list(POP_FRONT host host_receiver)
      list(JOIN host "u, " host_words)
      if(host_words)
        set(host_words "${host_words}u")
      endif()
    endif()
    set(host_answer false)
    set(answer_word 0)
    if(answer STREQUAL "host")
      set(host_answer true)
    else()
      set(answer_word ${answer})
    endif()
    string(APPEND kit_host_calls
      "{\"${mod}\", ${game_receiver}u, {${game_words}}, ${host_called}, ${host_receiver}u, "
      "{${host_words}}, ${host_answer}, ${answer_word}u}, ")
  endforeach()
endforeach()
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/generated/kit_host_calls.h CONTENT
"// What the host must get from the game's calls of each kit mod's routine while the mod runs:
// tests/mods/<mod>/host_calls.txt, by tests/reliability/host_calls.cmake.
#pragma once

#define MODS_KIT_HOST_CALLS {${kit_host_calls}}
")
function(reliability_use_host_calls target)
  target_include_directories(${target} PRIVATE ${CMAKE_BINARY_DIR}/generated)
endfunction()

# mods_default_linker_script(<out> <what for>)
# Sets <out> to the text of ld's default linker script, for a script derived from it; stops the
# configuration, naming <what for>, where there is no linker or no script in its answer.
function(mods_default_linker_script out what)
  if(NOT CMAKE_LINKER)
    message(FATAL_ERROR "${what}: no linker found to derive the linker script from")
  endif()
  execute_process(COMMAND ${CMAKE_LINKER} --verbose OUTPUT_VARIABLE verbose
                  RESULT_VARIABLE result)
  if(result OR NOT verbose MATCHES "=====+\n(.*)\n=====+")
    message(FATAL_ERROR "${what}: ${CMAKE_LINKER} --verbose shows no default linker script")
  endif()
  set(${out} "${CMAKE_MATCH_1}" PARENT_SCOPE)
endfunction()

# Warnings for the project's own code (not for GoogleTest).
function(mods_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Werror)
endfunction()

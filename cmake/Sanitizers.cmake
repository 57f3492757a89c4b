# Sanitizer flags for the linux32-asan preset, applied to everything the build compiles and
# links (the mods, the stand-ins, the tests and GoogleTest). Read by the toolchain file, so the
# flags are in place before the first compiler check.
set(MODS_SANITIZER_FLAGS
    "-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer")
foreach(lang C CXX)
  string(APPEND CMAKE_${lang}_FLAGS_INIT " ${MODS_SANITIZER_FLAGS}")
endforeach()
foreach(kind EXE SHARED MODULE)
  string(APPEND CMAKE_${kind}_LINKER_FLAGS_INIT " -fsanitize=address,undefined")
endforeach()

# Warnings and sanitizers for every target of the project.
add_compile_options(-Wall -Wextra -Wshadow -Wold-style-cast -Wpedantic -Wnon-virtual-dtor -Woverloaded-virtual -Wcast-qual)
if(VELTRO_WERROR)
  add_compile_options(-Werror)
endif()

if(VELTRO_SANITIZE AND VELTRO_TSAN)
  message(FATAL_ERROR "VELTRO_SANITIZE and VELTRO_TSAN cannot be combined")
endif()

if(VELTRO_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined)
endif()

if(VELTRO_TSAN)
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()

# Fuzzing instruments every library (coverage feedback and ASan/UBSan); only the fuzz targets link libFuzzer's main.
if(VELTRO_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "VELTRO_FUZZ needs clang (CC=clang CXX=clang++)")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

# veltro_add_test(<name> SOURCES <files...> LIBS <targets...> [LABELS <labels...>] [TIMEOUT <s>] [TSAN])
#
# Builds a Qt Test executable and registers it with CTest. Every test runs through tests/isolated, which gives it a
# fresh working folder, config folder and runtime folder and the offscreen platform, so no test sees another's settings.
# TSAN marks a test whose code runs on several threads: CI builds and runs it once more under ThreadSanitizer.
function(veltro_add_test name)
  cmake_parse_arguments(T "TSAN" "TIMEOUT" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE Qt6::Test ${T_LIBS})
  add_test(NAME ${name} COMMAND ${PROJECT_SOURCE_DIR}/tests/isolated $<TARGET_FILE:${name}>)
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 120)
  endif()
  set_tests_properties(${name} PROPERTIES TIMEOUT ${T_TIMEOUT})
  if(T_TSAN)
    set_property(GLOBAL APPEND PROPERTY VELTRO_TSAN_TESTS ${name})
    list(APPEND T_LABELS tsan)
  endif()
  if(T_LABELS)
    set_tests_properties(${name} PROPERTIES LABELS "${T_LABELS}")
  endif()
endfunction()

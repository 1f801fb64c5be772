# arcavo_fuzz_target(NAME SOURCES ... LIBS ...): one fuzz target, whose source
# defines LLVMFuzzerTestOneInput (and, if it needs one, LLVMFuzzerInitialize).
#
# With ARCAVO_FUZZ (clang, scripts/fuzz) it becomes the libFuzzer program
# fuzz_NAME, part of the target arcavo_fuzz. Otherwise, with the tests, it
# becomes arcavo_semillas_NAME, which runs the same function over every file
# of tests/fuzz/NAME, registered in CTest as fuzz_semillas_NAME; so a new
# reader adds one call here and its seed files.
option(ARCAVO_FUZZ "Build the libFuzzer programs (clang only)" OFF)

if(ARCAVO_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "ARCAVO_FUZZ needs clang")
  endif()
  # Coverage for every library of ours; the fuzzer's main is linked below.
  add_compile_options(-fsanitize=fuzzer-no-link)
  add_custom_target(arcavo_fuzz)
endif()

function(arcavo_fuzz_target NAME)
  cmake_parse_arguments(PARSE_ARGV 1 ARG "" "" "SOURCES;LIBS")
  if(ARCAVO_FUZZ)
    add_executable(fuzz_${NAME} ${ARG_SOURCES})
    target_link_libraries(fuzz_${NAME} PRIVATE ${ARG_LIBS})
    target_link_options(fuzz_${NAME} PRIVATE -fsanitize=fuzzer)
    set_target_properties(fuzz_${NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
    add_dependencies(arcavo_fuzz fuzz_${NAME})
  elseif(ARCAVO_TESTS)
    add_executable(arcavo_semillas_${NAME} ${ARG_SOURCES} ${PROJECT_SOURCE_DIR}/fuzz/semillas_main.cpp)
    target_link_libraries(arcavo_semillas_${NAME} PRIVATE ${ARG_LIBS})
    add_test(NAME fuzz_semillas_${NAME}
             COMMAND arcavo_semillas_${NAME} ${PROJECT_SOURCE_DIR}/tests/fuzz/${NAME})
    set_tests_properties(fuzz_semillas_${NAME} PROPERTIES ENVIRONMENT QT_QPA_PLATFORM=offscreen)
  endif()
endfunction()

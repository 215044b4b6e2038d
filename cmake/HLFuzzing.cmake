# The fuzz build (-DHL_FUZZ=ON with clang, in its own build folder; scripts/fuzz sets it up). It builds only
# the parsers that read outside input, each under a small libFuzzer program, instrumented with AddressSanitizer
# and UndefinedBehaviorSanitizer. Every program is also a CTest smoke test: its seed corpus, then
# HL_FUZZ_SMOKE_SECONDS of mutation.
if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "HL_FUZZ needs clang (libFuzzer): configure with CC=clang CXX=clang++")
endif()
set(HL_FUZZ_SMOKE_SECONDS 30 CACHE STRING "Seconds of mutation each target gets in the smoke test")
set(HL_FUZZ_SANITIZERS -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
# Everything compiled here carries the fuzzer's coverage hooks; only the programs link its main.
add_compile_options(${HL_FUZZ_SANITIZERS} -fsanitize=fuzzer-no-link)
add_link_options(${HL_FUZZ_SANITIZERS})
set(HL_FUZZ_MANIFEST ${CMAKE_BINARY_DIR}/fuzz-targets.txt)
file(WRITE ${HL_FUZZ_MANIFEST} "")

# hl_add_fuzz_library(<name> SOURCES <files...> [LIBS <targets...>]): parser sources several targets share.
function(hl_add_fuzz_library name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_library(${name} STATIC ${ARG_SOURCES})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARG_LIBS})
endfunction()

# hl_add_fuzzer(<name> SOURCES <files...> [LIBS <targets...>] [DICT <file>] [MAX_LEN <bytes>])
# The seeds are the files of corpus/<name>/ beside the CMakeLists.txt; inputs a run finds interesting go to
# <build>/fuzz-corpus/<name>/, crashes to <build>/fuzz-artifacts/<name>/.
function(hl_add_fuzzer name)
    cmake_parse_arguments(ARG "" "DICT;MAX_LEN" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS})
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    set(seeds ${CMAKE_CURRENT_SOURCE_DIR}/corpus/${name})
    set(work ${CMAKE_BINARY_DIR}/fuzz-corpus/${name})
    set(artifacts ${CMAKE_BINARY_DIR}/fuzz-artifacts/${name}/)
    file(MAKE_DIRECTORY ${work} ${artifacts})
    set(options -timeout=10 -rss_limit_mb=2048 -artifact_prefix=${artifacts} -print_final_stats=1)
    if(ARG_DICT)
        list(APPEND options -dict=${CMAKE_CURRENT_SOURCE_DIR}/${ARG_DICT})
    endif()
    if(ARG_MAX_LEN)
        list(APPEND options -max_len=${ARG_MAX_LEN})
    endif()
    # scripts/fuzz reads this: name, program, work corpus, seeds, then the options.
    string(JOIN " " words ${name} ${CMAKE_CURRENT_BINARY_DIR}/${name} ${work} ${seeds} ${options})
    file(APPEND ${HL_FUZZ_MANIFEST} "${words}\n")
    # The smoke run repeats one mutation sequence (a fixed seed), and on a crowded machine an input gets a
    # minute before it counts as a hang: the test suite must not turn red by chance.
    set(smoke_options ${options})
    list(TRANSFORM smoke_options REPLACE "^-timeout=10$" "-timeout=60")
    add_test(NAME fuzz-smoke.${name}
        COMMAND ${name} ${smoke_options} -seed=1 -max_total_time=${HL_FUZZ_SMOKE_SECONDS} ${work} ${seeds})
    set_tests_properties(fuzz-smoke.${name} PROPERTIES LABELS fuzz TIMEOUT 600)
endfunction()

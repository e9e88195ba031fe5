# SPDX-License-Identifier: MIT
# Replays the seed corpora and the saved regression inputs of every fuzz
# target through ctest, in any build and with any compiler: the target's
# LLVMFuzzerTestOneInput is linked to replay_main.cpp instead of libFuzzer.
# Included from tests/CMakeLists.txt; tests/fuzz/CMakeLists.txt includes it too.
include_guard(GLOBAL)
include(${CMAKE_CURRENT_LIST_DIR}/targets.cmake)

set(RUNKELVO_FUZZ_DIR ${CMAKE_CURRENT_LIST_DIR})

# The runner is compiled once for all the targets.
add_library(runkelvo-fuzz-replay OBJECT ${RUNKELVO_FUZZ_DIR}/replay_main.cpp)
foreach(t IN LISTS RUNKELVO_FUZZ_TARGETS)
    add_executable(fuzz_replay_${t} ${RUNKELVO_FUZZ_DIR}/fuzz_${t}.cpp)
    target_include_directories(fuzz_replay_${t} PRIVATE ${RUNKELVO_FUZZ_DIR})
    target_link_libraries(fuzz_replay_${t} PRIVATE runkelvo-fuzz-replay ${RUNKELVO_FUZZ_LIBS_${t}})
    add_test(NAME fuzz_replay_${t}
             COMMAND fuzz_replay_${t}
                     ${RUNKELVO_FUZZ_DIR}/corpus/fuzz_${t}
                     ${RUNKELVO_FUZZ_DIR}/regressions/fuzz_${t})
    set_tests_properties(fuzz_replay_${t} PROPERTIES TIMEOUT 120 LABELS fuzz)
endforeach()

# Rewrites the seed corpora: fuzz_seeds tests/fuzz/corpus
add_executable(fuzz_seeds EXCLUDE_FROM_ALL ${RUNKELVO_FUZZ_DIR}/make_seeds.cpp)
target_include_directories(fuzz_seeds PRIVATE ${RUNKELVO_FUZZ_DIR})
target_link_libraries(fuzz_seeds PRIVATE runkelvo-core)

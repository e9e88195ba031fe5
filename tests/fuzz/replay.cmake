# SPDX-License-Identifier: MIT
# Replays the seed corpora and the saved regression inputs of every fuzz
# target through ctest, in any build and with any compiler: the target's
# LLVMFuzzerTestOneInput is called by replay_main.cpp instead of libFuzzer.
# Included from tests/CMakeLists.txt; tests/fuzz/CMakeLists.txt includes it too.
include_guard(GLOBAL)
include(${CMAKE_CURRENT_LIST_DIR}/targets.cmake)

set(RUNKELVO_FUZZ_DIR ${CMAKE_CURRENT_LIST_DIR})

# One program replays every target's inputs: `fuzz_replay TARGET INPUT...`.
# Each target's source is compiled into it through a wrapper written here,
# which renames the target's LLVMFuzzerTestOneInput and records it under the
# target's name; the sources compile a few to a unit.
set(replay_dir ${CMAKE_CURRENT_BINARY_DIR}/fuzz_replay_targets)
set(replay_sources ${RUNKELVO_FUZZ_DIR}/replay_main.cpp)
set(replay_libs)
foreach(t IN LISTS RUNKELVO_FUZZ_TARGETS)
    file(CONFIGURE OUTPUT ${replay_dir}/replay_${t}.cpp @ONLY CONTENT
"// Written by tests/fuzz/replay.cmake: fuzz_@t@.cpp as the replay program's target \"@t@\".
#include \"ReplayTargets.h\"
#define LLVMFuzzerTestOneInput FuzzTarget_@t@
#include \"fuzz_@t@.cpp\"
#undef LLVMFuzzerTestOneInput
[[maybe_unused]] static const int FuzzTarget_@t@_registered = TReplayTargets::Add(\"@t@\", FuzzTarget_@t@);
")
    list(APPEND replay_sources ${replay_dir}/replay_${t}.cpp)
    list(APPEND replay_libs ${RUNKELVO_FUZZ_LIBS_${t}})
    add_test(NAME fuzz_replay_${t}
             COMMAND fuzz_replay ${t}
                     ${RUNKELVO_FUZZ_DIR}/corpus/fuzz_${t}
                     ${RUNKELVO_FUZZ_DIR}/regressions/fuzz_${t})
    set_tests_properties(fuzz_replay_${t} PROPERTIES TIMEOUT 120 LABELS fuzz)
endforeach()
list(REMOVE_DUPLICATES replay_libs)
add_executable(fuzz_replay ${replay_sources})
target_include_directories(fuzz_replay PRIVATE ${RUNKELVO_FUZZ_DIR} ${RUNKELVO_FUZZ_DIR}/..)
target_link_libraries(fuzz_replay PRIVATE ${replay_libs})
set_target_properties(fuzz_replay PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 5)

# Rewrites the seed corpora: fuzz_seeds tests/fuzz/corpus
add_executable(fuzz_seeds EXCLUDE_FROM_ALL ${RUNKELVO_FUZZ_DIR}/make_seeds.cpp)
target_include_directories(fuzz_seeds PRIVATE ${RUNKELVO_FUZZ_DIR})
target_link_libraries(fuzz_seeds PRIVATE runkelvo-core)

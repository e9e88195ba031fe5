# SPDX-License-Identifier: MIT
# The fuzz targets and the libraries each links. Every target <t> is built
# from fuzz_<t>.cpp; its inputs live in corpus/fuzz_<t>/ and regressions/fuzz_<t>/.
# Shared by CMakeLists.txt (libFuzzer builds) and replay.cmake (every build);
# it only sets variables, so each directory that needs them includes it.

set(RUNKELVO_FUZZ_TARGETS record progress cp1252 cluewrap fullpuzzle)
set(RUNKELVO_FUZZ_LIBS_record runkelvo-core)
set(RUNKELVO_FUZZ_LIBS_progress runkelvo-core)
set(RUNKELVO_FUZZ_LIBS_cp1252 runkelvo-core)
set(RUNKELVO_FUZZ_LIBS_cluewrap runkelvo-core)
set(RUNKELVO_FUZZ_LIBS_fullpuzzle runkelvo-core)

# The importers of src/import: the text puzzle parser and builder, and the text
# form it dumps of any record.
if(TARGET runkelvo-import)
    list(APPEND RUNKELVO_FUZZ_TARGETS textpuzzle dump)
    set(RUNKELVO_FUZZ_LIBS_textpuzzle runkelvo-import runkelvo-core)
    set(RUNKELVO_FUZZ_LIBS_dump runkelvo-import runkelvo-core)
endif()

# The .puz and ipuz readers.
if(TARGET runkelvo-import)
    get_target_property(import_sources runkelvo-import SOURCES)
    if("PuzFile.cpp" IN_LIST import_sources AND "IpuzFile.cpp" IN_LIST import_sources)
        list(APPEND RUNKELVO_FUZZ_TARGETS puz ipuz)
        set(RUNKELVO_FUZZ_LIBS_puz runkelvo-import runkelvo-core)
        set(RUNKELVO_FUZZ_LIBS_ipuz runkelvo-import runkelvo-core)
    endif()
endif()

# The .jpz, .xd and Across Lite text readers.
if(TARGET runkelvo-import)
    get_target_property(import_sources runkelvo-import SOURCES)
    if("JpzFile.cpp" IN_LIST import_sources)
        list(APPEND RUNKELVO_FUZZ_TARGETS jpz xd acrosslite)
        set(RUNKELVO_FUZZ_LIBS_jpz runkelvo-import runkelvo-core)
        set(RUNKELVO_FUZZ_LIBS_xd runkelvo-import runkelvo-core)
        set(RUNKELVO_FUZZ_LIBS_acrosslite runkelvo-import runkelvo-core)
    endif()
endif()

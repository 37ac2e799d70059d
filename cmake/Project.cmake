# Compiler options and the small functions every folder uses to declare its targets.

if(CMAKE_SYSTEM_NAME STREQUAL "Windows")
    set(KG_WIN32 ON)
else()
    set(KG_WIN32 OFF)
endif()

add_library(kg_options INTERFACE)
target_compile_options(kg_options INTERFACE -Wall -Wextra)
# Checked indexing of the standard containers in every build: a cheap guard on the parsers.
target_compile_definitions(kg_options INTERFACE _GLIBCXX_ASSERTIONS)

if(KG_WIN32)
    target_compile_definitions(kg_options INTERFACE _WIN32_WINNT=0x0601 WINVER=0x0601 STRICT NOMINMAX)
    # Wine's backtraces show function names only with DWARF 4.
    target_compile_options(kg_options INTERFACE -gdwarf-4)
    target_link_options(kg_options INTERFACE -static -static-libgcc -static-libstdc++)
    # Sections on page boundaries in the file, so that Wine maps an executable as Windows does,
    # a page when it is touched, instead of reading it whole: the debug information alone is
    # about 60 MiB of the program's, and would otherwise be memory of its own.
    target_link_options(kg_options INTERFACE -Wl,--file-alignment=4096)
    set(KG_BIN_DIR ${CMAKE_BINARY_DIR}/bin)
    set(KG_TEST_BIN_DIR ${CMAKE_BINARY_DIR}/test-bin)
    # Tests see the source tree through Wine's Z: drive.
    set(KG_FIXTURE_DIR "Z:${PROJECT_SOURCE_DIR}/tests/fixtures")
    set(KG_PROGRAM_DIR "Z:${KG_BIN_DIR}")
    # CTest runs every Win32 executable through Wine, in the build tree's own headless prefix.
    # The wine command picks the 32-bit loader whenever wine32 is installed, so the 64-bit
    # tree calls the loader of the wine64 package itself.
    set(KG_WINEPREFIX ${CMAKE_BINARY_DIR}/wineprefix)
    if(CMAKE_SIZEOF_VOID_P EQUAL 8)
        find_program(KG_WINE_LOADER wine64 PATHS /usr/lib/wine /usr/lib64/wine NO_DEFAULT_PATH)
        if(NOT KG_WINE_LOADER)
            set(KG_WINE_LOADER /usr/lib/wine/wine64)
        endif()
        # A pointer or handle squeezed into a 32-bit integer is an error here.
        target_compile_options(kg_options INTERFACE -Werror=int-to-pointer-cast
                               $<$<COMPILE_LANGUAGE:C>:-Werror=pointer-to-int-cast>)
    else()
        set(KG_WINE_LOADER wine)
        # One arithmetic in every build: float and double in SSE2 registers, as the 64-bit and
        # native builds compute them, not in the x87 unit's extended precision.
        target_compile_options(kg_options INTERFACE -msse2 -mfpmath=sse)
    endif()
    configure_file(${PROJECT_SOURCE_DIR}/scripts/wine-run.sh.in ${CMAKE_BINARY_DIR}/wine-run.sh @ONLY
                   FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                   WORLD_READ WORLD_EXECUTE)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_BINARY_DIR}/wine-run.sh)
else()
    set(KG_SANITIZE -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
    if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
        list(APPEND KG_SANITIZE -fsanitize=fuzzer-no-link)
        set(KG_CAN_FUZZ ON)
    endif()
    target_compile_options(kg_options INTERFACE ${KG_SANITIZE})
    target_link_options(kg_options INTERFACE -fsanitize=address,undefined)
    set(KG_BIN_DIR ${CMAKE_BINARY_DIR}/bin)
    set(KG_TEST_BIN_DIR ${CMAKE_BINARY_DIR}/test-bin)
    set(KG_FIXTURE_DIR "${PROJECT_SOURCE_DIR}/tests/fixtures")
    set(KG_PROGRAM_DIR "${KG_BIN_DIR}")
endif()

set(GTEST_SRC /usr/src/googletest CACHE PATH "GoogleTest sources")
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
add_subdirectory(${GTEST_SRC} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)

# kg_library(<name> DIRS <folders> [WIN32_ONLY] [DEPS <libs>])
# A static library of every .cpp in the folders; the window descriptions and other
# resources (*.rc) of the folders go into <name>_res, which executables link as objects.
# kg_resource_depends(<rc> <include dir>): the resource compiler writes no dependency file, so
# the files a script names in quotes (window descriptions, icons, pictures) are made its
# dependencies here; an edit of the script itself reconfigures.
function(kg_resource_depends rc base)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${rc})
    file(STRINGS ${rc} lines REGEX "\"[^\"]+\"")
    set(named)
    foreach(line ${lines})
        string(REGEX MATCHALL "\"[^\"]+\"" quoted "${line}")
        foreach(q ${quoted})
            string(REPLACE "\"" "" f "${q}")
            if(EXISTS ${base}/${f})
                list(APPEND named ${base}/${f})
            endif()
        endforeach()
    endforeach()
    if(named)
        set_property(SOURCE ${rc} APPEND PROPERTY OBJECT_DEPENDS ${named})
    endif()
endfunction()

function(kg_library name)
    cmake_parse_arguments(A "WIN32_ONLY" "" "DIRS;DEPS" ${ARGN})
    if(A_WIN32_ONLY AND NOT KG_WIN32)
        return()
    endif()
    set(srcs)
    set(rcs)
    foreach(d ${A_DIRS})
        file(GLOB s CONFIGURE_DEPENDS ${d}/*.cpp)
        list(APPEND srcs ${s})
        if(KG_WIN32)
            file(GLOB r CONFIGURE_DEPENDS ${d}/*.rc)
            list(APPEND rcs ${r})
            foreach(rc ${r})
                kg_resource_depends(${rc} ${PROJECT_SOURCE_DIR}/src)
            endforeach()
        endif()
    endforeach()
    if(NOT srcs)
        # Nothing built yet: an interface library keeps the dependents linking.
        add_library(${name} INTERFACE)
        target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
        target_link_libraries(${name} INTERFACE kg_options ${A_DEPS})
        return()
    endif()
    add_library(${name} STATIC ${srcs})
    set_property(GLOBAL APPEND PROPERTY KG_PROGRAM_TARGETS ${name})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC kg_options ${A_DEPS})
    if(rcs)
        add_library(${name}_res OBJECT ${rcs})
        target_include_directories(${name}_res PRIVATE ${PROJECT_SOURCE_DIR}/src)
        target_link_libraries(${name} INTERFACE ${name}_res $<TARGET_OBJECTS:${name}_res>)
    endif()
endfunction()

# kg_executable(<name> SOURCES <files> [WIN32_GUI] [DEPS <libs>])
function(kg_executable name)
    cmake_parse_arguments(A "WIN32_GUI" "" "SOURCES;DEPS" ${ARGN})
    if(A_WIN32_GUI)
        add_executable(${name} WIN32 ${A_SOURCES} ${PROJECT_SOURCE_DIR}/cmake/manifest.rc)
    else()
        add_executable(${name} ${A_SOURCES})
    endif()
    target_link_libraries(${name} PRIVATE kg_options ${A_DEPS})
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${KG_BIN_DIR})
    set_property(GLOBAL APPEND PROPERTY KG_PROGRAM_TARGETS ${name})
endfunction()

# How test executables are compiled. Their sources go to the compiler a few at a time, so the
# headers every test includes (GoogleTest, windows.h, the library's) are read once per batch,
# and the test code itself is optimised less than the code under test: most of a test build's
# time goes there, and a small machine builds every tree in each run. KG_UNITY=OFF compiles
# each source alone, which also shows a source that leans on another's includes.
option(KG_UNITY "Compile each test executable's sources in batches" ON)
set(KG_UNITY_BATCH 8 CACHE STRING "Test sources per batch when KG_UNITY is on")
set(KG_TEST_CODE_OPT -O1 CACHE STRING "Optimisation of the test executables' own sources")

# kg_test_compile(<target> [APART]): the above for one test executable; APART keeps its
# sources one per compiler run (their file-local helpers share names).
function(kg_test_compile target)
    cmake_parse_arguments(A "APART" "" "" ${ARGN})
    if(KG_UNITY AND NOT A_APART)
        set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${KG_UNITY_BATCH})
    endif()
    if(KG_TEST_CODE_OPT)
        target_compile_options(${target} PRIVATE ${KG_TEST_CODE_OPT})
    endif()
endfunction()

# kg_test(<name> DIRS <folders> [WIN32_ONLY] [APART] [DEPS <libs>])
# One GoogleTest executable of every .cpp in the folders, run by CTest (through Wine in the
# Win32 tree). Win32 test executables carry the common-controls manifest. APART: see
# kg_test_compile.
function(kg_test name)
    cmake_parse_arguments(A "WIN32_ONLY;APART" "" "DIRS;DEPS" ${ARGN})
    if(A_WIN32_ONLY AND NOT KG_WIN32)
        return()
    endif()
    set(srcs)
    foreach(d ${A_DIRS})
        file(GLOB s CONFIGURE_DEPENDS ${d}/*.cpp)
        list(APPEND srcs ${s})
    endforeach()
    if(NOT srcs)
        return()
    endif()
    if(KG_WIN32)
        list(APPEND srcs ${PROJECT_SOURCE_DIR}/cmake/manifest.rc)
    endif()
    add_executable(${name} ${srcs})
    if(A_APART)
        kg_test_compile(${name} APART)
    else()
        kg_test_compile(${name})
    endif()
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
    target_compile_definitions(${name} PRIVATE KG_FIXTURE_DIR="${KG_FIXTURE_DIR}"
                               KG_PROGRAM_DIR="${KG_PROGRAM_DIR}")
    target_link_libraries(${name} PRIVATE kg_options ${A_DEPS} gtest_main)
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${KG_TEST_BIN_DIR})
    add_test(NAME ${name} COMMAND ${name} WORKING_DIRECTORY ${KG_TEST_BIN_DIR})
    if(A_WIN32_ONLY)
        # Window tests share one desktop (focus, capture, the pointer): one at a time.
        set_tests_properties(${name} PROPERTIES RESOURCE_LOCK desktop)
    endif()
endfunction()

# kg_fuzzer(<name> SOURCE <file> [SECONDS n] [DEPS <libs>])
# A libFuzzer target; CTest runs it for a bounded time on its seed corpus (fuzz/corpus/<name>).
function(kg_fuzzer name)
    cmake_parse_arguments(A "" "SOURCE;SECONDS" "DEPS" ${ARGN})
    if(NOT KG_CAN_FUZZ)
        return()
    endif()
    if(NOT A_SECONDS)
        set(A_SECONDS 10)
    endif()
    add_executable(${name} ${A_SOURCE})
    target_link_libraries(${name} PRIVATE kg_options ${A_DEPS})
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
    set(work ${CMAKE_BINARY_DIR}/fuzz/corpus-${name})
    set(seeds ${PROJECT_SOURCE_DIR}/fuzz/corpus/${name})
    file(MAKE_DIRECTORY ${work} ${seeds})
    add_test(NAME ${name} COMMAND ${name} -max_total_time=${A_SECONDS} -rss_limit_mb=2048
             -malloc_limit_mb=512 -timeout=10 -print_final_stats=1 ${work} ${seeds})
endfunction()

# Adds every child folder that has a CMakeLists.txt; a folder without one is not built yet.
function(kg_add_subfolders)
    file(GLOB children LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
    foreach(child ${children})
        if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt)
            add_subdirectory(${child})
        endif()
    endforeach()
endfunction()

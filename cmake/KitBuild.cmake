# Shared compile settings and the helpers that register tests in either build.

if(KIT_WIN32)
  enable_language(RC)
  # ANSI only; XP-era API level is all the programs use.
  add_compile_definitions(WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0501 WINVER=0x0501 _WIN32_IE=0x0600)
  add_compile_options(-Wall -Wextra -Wno-unused-parameter -Wno-cast-function-type
                      -ffunction-sections -fdata-sections)
  # Each .exe runs on a plain Windows: no runtime DLLs.
  add_link_options(-static -static-libgcc -static-libstdc++ -Wl,--gc-sections)
  set(CMAKE_CXX_FLAGS_RELEASE "-Os -DNDEBUG")
  set(CMAKE_C_FLAGS_RELEASE "-Os -DNDEBUG")
  # GoogleTest from the source Debian ships, cross-built for the target.
  set(KIT_GTEST_SOURCE "/usr/src/googletest" CACHE PATH "googletest source tree")
  set(gtest_force_shared_crt OFF CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  add_subdirectory(${KIT_GTEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  # googletest's own warnings are not ours to fix.
  foreach(t gtest gtest_main)
    target_compile_options(${t} PRIVATE -w)
  endforeach()
else()
  add_compile_options(-Wall -Wextra -Wno-unused-parameter)
  option(KIT_SANITIZE "Build host code with AddressSanitizer and UBSan" ON)
  if(KIT_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined)
  endif()
  find_package(GTest REQUIRED)
endif()

# kit_test(NAME name SOURCES ... LIBS ...)
# One CTest test per test program. In the win32 build it runs under Wine
# through tests/wine-run.sh (the emulator), in a throw-away prefix.
function(kit_test)
  cmake_parse_arguments(T "" "NAME;TIMEOUT" "SOURCES;LIBS;ARGS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  if(KIT_WIN32)
    target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} gtest gtest_main)
  else()
    target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main)
  endif()
  add_test(NAME ${T_NAME} COMMAND ${T_NAME} ${T_ARGS})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  set_tests_properties(${T_NAME} PROPERTIES TIMEOUT ${T_TIMEOUT})
  kit_wine_timeout(${T_NAME} ${T_TIMEOUT})
endfunction()

# Bounds the Wine run of a test below its CTest timeout, so that
# tests/wine-run.sh, not CTest's kill, ends a hung program and cleans up.
function(kit_wine_timeout test timeout)
  if(KIT_WIN32)
    math(EXPR wine_limit "${timeout} - 20")
    set_tests_properties(${test} PROPERTIES ENVIRONMENT "KIT_WINE_TIMEOUT=${wine_limit}")
  endif()
endfunction()

# Embeds text form files as RCDATA named after their class in upper case.
# kit_forms(target FORM_DIR dir FORMS TMainForm.dfm ...)
function(kit_windows_gui target)
  if(KIT_WIN32)
    target_link_options(${target} PRIVATE -mwindows)
    if(CMAKE_BUILD_TYPE STREQUAL "Release" OR CMAKE_BUILD_TYPE STREQUAL "MinSizeRel")
      target_link_options(${target} PRIVATE -s)
    endif()
  endif()
endfunction()

# kit_lto_twin(<library>): <library>_lto, the library's own sources built as
# GCC's intermediate code, for a program optimized as a whole when it is
# linked (INTERPROCEDURAL_OPTIMIZATION): only what the program reaches is
# compiled into it. The twin has the library's include directories,
# definitions and options, and links the twins of the static libraries the
# library links; every other program and test keeps the library as it is.
function(kit_lto_twin lib)
  if(TARGET ${lib}_lto)
    return()
  endif()
  get_target_property(deps ${lib} LINK_LIBRARIES)
  if(NOT deps)
    set(deps)
  endif()
  set(twin_deps)
  foreach(dep IN LISTS deps)
    if(TARGET ${dep})
      get_target_property(type ${dep} TYPE)
      get_target_property(imported ${dep} IMPORTED)
      if(type STREQUAL "STATIC_LIBRARY" AND NOT imported)
        kit_lto_twin(${dep})
        set(dep ${dep}_lto)
      endif()
    endif()
    list(APPEND twin_deps ${dep})
  endforeach()
  get_target_property(dir ${lib} SOURCE_DIR)
  get_target_property(sources ${lib} SOURCES)
  set(absolute)
  foreach(s IN LISTS sources)
    cmake_path(ABSOLUTE_PATH s BASE_DIRECTORY ${dir})
    list(APPEND absolute ${s})
  endforeach()
  add_library(${lib}_lto STATIC ${absolute})
  foreach(kind INCLUDE_DIRECTORIES COMPILE_DEFINITIONS COMPILE_OPTIONS)
    set_target_properties(${lib}_lto PROPERTIES
      ${kind} "$<TARGET_PROPERTY:${lib},${kind}>"
      INTERFACE_${kind} "$<TARGET_PROPERTY:${lib},INTERFACE_${kind}>")
  endforeach()
  set_target_properties(${lib}_lto PROPERTIES INTERPROCEDURAL_OPTIMIZATION ON)
  target_link_libraries(${lib}_lto PUBLIC ${twin_deps})
endfunction()

# kit_package_file(<LocMode 0-5> <name in the package> <target>): puts a
# built program or library into the shipped kit's package.
function(kit_package_file mode name target)
  set_property(GLOBAL APPEND PROPERTY KIT_PACKAGE_FILES "${mode}|${name}|${target}")
endfunction()

# libjpeg-turbo for the target: Debian's source package, cross-built once as
# a static library (with its SIMD code where nasm builds it) into a cache
# folder beside the build folders, so that a new build folder reuses it.
# Gives the imported target kit_libjpeg and KIT_LIBJPEG_VERSION.
get_filename_component(kit_cache_default "${CMAKE_BINARY_DIR}/../cache" ABSOLUTE)
set(KIT_CACHE_DIR "${kit_cache_default}" CACHE PATH "Third-party libraries built for the target, kept across builds")
set(KIT_LIBJPEG_DIR "${KIT_CACHE_DIR}/libjpeg-turbo-i686")

if(NOT EXISTS "${KIT_LIBJPEG_DIR}/lib/libjpeg.a" OR NOT EXISTS "${KIT_LIBJPEG_DIR}/VERSION")
  message(STATUS "Building libjpeg-turbo for the target into ${KIT_LIBJPEG_DIR}")
  execute_process(
    COMMAND bash "${CMAKE_CURRENT_LIST_DIR}/build-libjpeg.sh" "${KIT_LIBJPEG_DIR}"
            "${CMAKE_CURRENT_LIST_DIR}/toolchain-i686-mingw32.cmake"
    RESULT_VARIABLE kit_libjpeg_result)
  if(NOT kit_libjpeg_result EQUAL 0)
    message(FATAL_ERROR "Cross-building libjpeg-turbo failed (scripts/deps.sh installs what it needs)")
  endif()
endif()

file(STRINGS "${KIT_LIBJPEG_DIR}/VERSION" KIT_LIBJPEG_VERSION LIMIT_COUNT 1)
message(STATUS "JPEG library: ${KIT_LIBJPEG_VERSION}")
add_library(kit_libjpeg STATIC IMPORTED GLOBAL)
set_target_properties(kit_libjpeg PROPERTIES
  IMPORTED_LOCATION "${KIT_LIBJPEG_DIR}/lib/libjpeg.a"
  INTERFACE_INCLUDE_DIRECTORIES "${KIT_LIBJPEG_DIR}/include")

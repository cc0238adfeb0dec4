# The text form parser: Win32-free, so it builds in both builds and its tests
# run on the host under the sanitizers as well as under Wine.
add_library(classlib_formtext STATIC ${CMAKE_CURRENT_LIST_DIR}/FormText.cpp)
target_link_libraries(classlib_formtext PUBLIC classlib_rtl)
kit_test(NAME formtext_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/FormText_test.cpp LIBS classlib_formtext)

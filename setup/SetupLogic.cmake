# setup's Win32-free logic: the PCI list reading rules, the jumper tables,
# the card descriptions and the hot spots' naming and placement rules. Builds
# in both builds; tested on the host.
add_library(setup_logic STATIC ${CMAKE_CURRENT_LIST_DIR}/PciList.cpp ${CMAKE_CURRENT_LIST_DIR}/BoardSettings.cpp
            ${CMAKE_CURRENT_LIST_DIR}/HotSpotRules.cpp)
target_include_directories(setup_logic PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(setup_logic PUBLIC classlib_rtl)
if(NOT KIT_WIN32)
  kit_test(NAME setup_logic_test
           SOURCES ${CMAKE_CURRENT_LIST_DIR}/PciList_test.cpp ${CMAKE_CURRENT_LIST_DIR}/BoardSettings_test.cpp
                   ${CMAKE_CURRENT_LIST_DIR}/HotSpotRules_test.cpp
           LIBS setup_logic)
endif()

# Win32 only: the uninstaller's disk and registry work, its tests under Wine,
# and Dropsweep.exe, which goes into the kit's package for the Windows folder.
add_library(uninstall_core STATIC ScrubFiles.cpp)
target_link_libraries(uninstall_core PUBLIC uninstall_rules classlib_rtl advapi32)
kit_test(NAME uninstall_win_test SOURCES ScrubFiles_win_test.cpp LIBS uninstall_core TIMEOUT 120)

if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/ScrubUnit.cpp)
  add_executable(dropsweep_exe WIN32 Dropsweep.cpp ScrubUnit.cpp Dropsweep.rc)
  set_target_properties(dropsweep_exe PROPERTIES OUTPUT_NAME Dropsweep)
  target_link_libraries(dropsweep_exe PRIVATE classlib_ui uninstall_core)
  set_source_files_properties(Dropsweep.rc PROPERTIES OBJECT_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/ScrubUnit.dfm)
  kit_windows_gui(dropsweep_exe)
  kit_package_file(1 "ORVEXDropsweep.exe" dropsweep_exe)
endif()

# install.exe: the installer window over the class library. ("install" is a
# reserved target name in CMake, hence install_exe.)
add_executable(install_exe WIN32 install.cpp MainUnit.cpp ChangeDestFormu.cpp InstallRun.cpp Links.cpp TintProgresses.cpp install.rc)
set_target_properties(install_exe PROPERTIES OUTPUT_NAME install)
target_link_libraries(install_exe PRIVATE classlib_ui install_rules ole32 shell32)
set_source_files_properties(install.rc PROPERTIES OBJECT_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/MainUnit.dfm;${CMAKE_CURRENT_SOURCE_DIR}/ChangeDestFormu.dfm")
kit_windows_gui(install_exe)
# Linked by lld, whose garbage collection leaves a smaller image.
set_target_properties(install_exe PROPERTIES CXX_LINKER_LAUNCHER
                      "python3;${PROJECT_SOURCE_DIR}/cmake/link-with-lld.py")

# The progress bar drawn into a memory bitmap, pixel by pixel.
kit_test(NAME install_win_test SOURCES TintProgresses_win_test.cpp InstallRun_win_test.cpp TintProgresses.cpp
         InstallRun.cpp Links.cpp LIBS classlib_ui install_rules ole32 shell32)

# The records an installation leaves, through the run and the uninstaller's removal.
kit_test(NAME install_records_win_test SOURCES InstallRecords_win_test.cpp InstallRun.cpp Links.cpp
         LIBS classlib_ui install_rules uninstall_core ole32 shell32)

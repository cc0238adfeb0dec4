# install.exe: the installer window over the class library. ("install" is a
# reserved target name in CMake, hence install_exe.)
add_executable(install_exe WIN32 install.cpp MainUnit.cpp ChangeDestFormu.cpp InstallRun.cpp Links.cpp TintProgresses.cpp install.rc)
set_target_properties(install_exe PROPERTIES OUTPUT_NAME install)
# The package is attached right behind the image, so the image is kept small:
# the program and the libraries' twins are optimized as one at the link, which
# leaves out what the installer never reaches. One partition: the program is
# small, and GCC 12 stops with an internal error on std::function code split
# across partitions.
kit_lto_twin(classlib_ui)
kit_lto_twin(install_rules)
target_link_libraries(install_exe PRIVATE classlib_ui_lto install_rules_lto ole32 shell32)
set_target_properties(install_exe PROPERTIES INTERPROCEDURAL_OPTIMIZATION ON)
target_link_options(install_exe PRIVATE -flto-partition=one)
set_source_files_properties(install.rc PROPERTIES OBJECT_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/MainUnit.dfm;${CMAKE_CURRENT_SOURCE_DIR}/ChangeDestFormu.dfm")
kit_windows_gui(install_exe)

# The progress bar drawn into a memory bitmap, pixel by pixel.
kit_test(NAME install_win_test SOURCES TintProgresses_win_test.cpp InstallRun_win_test.cpp TintProgresses.cpp
         InstallRun.cpp Links.cpp LIBS classlib_ui install_rules ole32 shell32)

# The records an installation leaves, through the run and the uninstaller's removal.
kit_test(NAME install_records_win_test SOURCES InstallRecords_win_test.cpp InstallRun.cpp Links.cpp
         LIBS classlib_ui install_rules uninstall_core ole32 shell32)

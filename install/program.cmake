# install.exe: the installer window over the class library. ("install" is a
# reserved target name in CMake, hence install_exe.)
add_executable(install_exe WIN32 install.cpp MainUnit.cpp install.rc)
set_target_properties(install_exe PROPERTIES OUTPUT_NAME install)
target_link_libraries(install_exe PRIVATE classlib_ui install_package)
set_source_files_properties(install.rc PROPERTIES OBJECT_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/MainUnit.dfm)
kit_windows_gui(install_exe)

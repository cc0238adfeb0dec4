# The installation run end to end: install.exe with fixture packages, under
# Wine, checked through files, registry and Start menu of the same prefix.
kit_test(NAME install_run_test SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/install_run_test.cpp LIBS e2e_support ole32 uuid shell32
         ARGS $<TARGET_FILE:install_exe> TIMEOUT 240)
add_dependencies(install_run_test install_exe)

# The installation run end to end: install.exe with fixture packages, under
# Wine, checked through files, registry and Start menu of the same prefix.
kit_e2e_test(NAME install_run SOURCE install_run_test.cpp LIBS ole32 uuid shell32 psapi
             ARGS $<TARGET_FILE:install_exe> DEPENDS install_exe TIMEOUT 240)

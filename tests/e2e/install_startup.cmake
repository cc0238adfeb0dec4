# The installer's start-up: load errors and the ready window.
kit_e2e_test(NAME install_startup SOURCE install_startup_test.cpp
             ARGS $<TARGET_FILE:install_exe> DEPENDS install_exe TIMEOUT 240)

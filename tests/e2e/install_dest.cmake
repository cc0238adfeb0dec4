# End-to-end tests of the installer's destination dialog.
kit_e2e_test(NAME install_dest SOURCE install_dest_test.cpp
             ARGS $<TARGET_FILE:install_exe> DEPENDS install_exe TIMEOUT 240)

# End-to-end tests of the installer's destination dialog.
kit_test(NAME install_dest_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/install_dest_test.cpp LIBS e2e_support
         ARGS $<TARGET_FILE:install_exe> TIMEOUT 240)
add_dependencies(install_dest_test install_exe)

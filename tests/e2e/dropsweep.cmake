# End-to-end tests of the uninstaller: packages installed by the real
# install.exe, removed by the real Dropsweep.exe started from the uninstall
# entry. Three runs of one program keep each Wine run short; a package at
# the drive root has a run, and so a prefix, of its own.
kit_e2e_test(NAME dropsweep SOURCE dropsweep_test.cpp LIBS shell32
             ARGS $<TARGET_FILE:install_exe> $<TARGET_FILE:dropsweep_exe>
             DEPENDS install_exe dropsweep_exe TIMEOUT 180
             PARTS roundtrip "*RoundTrip*:*VendorWord*"
                   guards "*Survivors*:*Guarded*"
                   root "*DriveRoot*")

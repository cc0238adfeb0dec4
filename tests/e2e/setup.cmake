# End-to-end tests of Setup.exe: the PCI list from a registry prepared with
# reg.exe, the support windows, menus and jumpers, the hot spots under the
# real pointer.
if(TARGET setup_exe)
  kit_e2e_test(NAME setup SOURCE setup_test.cpp ARGS $<TARGET_FILE:setup_exe> DEPENDS setup_exe TIMEOUT 240
               PARTS pcilist "SetupPciList.*"
                     window "SetupHelp.*:SetupWindow.*"
                     hotspots "SetupHotSpots.*")
endif()

# The shipped kit: install, Setup.exe from its Start-menu link, uninstall.
if(TARGET setup_exe AND KIT_PACKER)
  kit_e2e_test(NAME kit_roundtrip SOURCE kit_roundtrip_test.cpp LIBS ole32 uuid shell32
               ARGS ${CMAKE_BINARY_DIR}/kit/install.exe DEPENDS kit TIMEOUT 240)
endif()

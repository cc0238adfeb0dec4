# End-to-end tests of the uninstaller: packages installed by the real
# install.exe, removed by the real Dropsweep.exe started from the uninstall
# entry. Two programs from one source keep each Wine run short.
foreach(part roundtrip guards)
  if(part STREQUAL "roundtrip")
    set(filter "--gtest_filter=*RoundTrip*:*VendorWord*")
  else()
    set(filter "--gtest_filter=*Survivors*:*Guarded*")
  endif()
  kit_test(NAME dropsweep_${part}_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/dropsweep_test.cpp LIBS e2e_support shell32
           ARGS $<TARGET_FILE:install_exe> $<TARGET_FILE:dropsweep_exe> ${filter} TIMEOUT 180)
  add_dependencies(dropsweep_${part}_test install_exe dropsweep_exe)
endforeach()

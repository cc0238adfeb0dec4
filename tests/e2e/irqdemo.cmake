# End-to-end tests of Irqdemo over the stand-in card libraries, split into
# programs that each stay well under a minute and a half.
set(irq_e2e_args $<TARGET_FILE:irqdemo_exe> $<TARGET_FILE:standin_qzvwdm> $<TARGET_FILE:standin_orvex32>)
foreach(part cards detect watchdog)
  if(part STREQUAL "cards")
    set(filter "IrqdemoStart.*:IrqdemoCards.*")
  elseif(part STREQUAL "detect")
    set(filter "IrqdemoDetect.*")
  else()
    set(filter "IrqdemoWatchdog.*")
  endif()
  kit_test(NAME irqdemo_${part}_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/irqdemo_test.cpp
           LIBS e2e_support standin_sim ARGS ${irq_e2e_args} --gtest_filter=${filter} TIMEOUT 180)
  add_dependencies(irqdemo_${part}_test irqdemo_exe standin_qzvwdm standin_orvex32)
endforeach()

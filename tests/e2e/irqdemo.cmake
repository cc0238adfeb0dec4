# End-to-end tests of Irqdemo over the stand-in card libraries, split into
# runs that each stay well under a minute and a half.
kit_e2e_test(NAME irqdemo SOURCE irqdemo_test.cpp LIBS standin_sim
             ARGS $<TARGET_FILE:irqdemo_exe> $<TARGET_FILE:standin_qzvwdm> $<TARGET_FILE:standin_orvex32>
             DEPENDS irqdemo_exe standin_qzvwdm standin_orvex32 TIMEOUT 180
             PARTS cards "IrqdemoStart.*:IrqdemoCards.*"
                   detect "IrqdemoDetect.*"
                   watchdog "IrqdemoWatchdog.*")

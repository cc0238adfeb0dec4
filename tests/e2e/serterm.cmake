# Serterm end to end: the test program runs under Wine inside serial_peer.py,
# which gives it a pseudo-terminal peer on COM5 of the test's prefix.
if(KIT_WIN32 AND TARGET Serterm)
  find_program(KIT_PYTHON3 NAMES python3 PATHS /usr/bin NO_DEFAULT_PATH REQUIRED)
  add_library(serial_peer_client STATIC ${CMAKE_CURRENT_LIST_DIR}/SerialPeer.cpp)
  target_include_directories(serial_peer_client PUBLIC ${CMAKE_CURRENT_LIST_DIR})
  target_link_libraries(serial_peer_client PUBLIC e2e_support ws2_32)

  add_executable(serterm_test ${CMAKE_CURRENT_LIST_DIR}/serterm_test.cpp)
  target_link_libraries(serterm_test PRIVATE serial_peer_client gtest gtest_main)
  add_dependencies(serterm_test Serterm)
  add_test(NAME serterm_test
           COMMAND ${KIT_PYTHON3} ${CMAKE_CURRENT_LIST_DIR}/serial_peer.py --
                   ${CMAKE_SOURCE_DIR}/tests/wine-run.sh $<TARGET_FILE:serterm_test> $<TARGET_FILE:Serterm>)
  set_tests_properties(serterm_test PROPERTIES TIMEOUT 180)
endif()

# The throughput benchmark's driver (bench/serial_throughput.sh runs it).
if(KIT_WIN32 AND TARGET Serterm)
  add_executable(serial_throughput ${CMAKE_SOURCE_DIR}/bench/serial_throughput.cpp)
  target_link_libraries(serial_throughput PRIVATE serial_peer_client)
  add_dependencies(serial_throughput Serterm)
endif()

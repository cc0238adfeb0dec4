# Serterm end to end: the test program runs under Wine inside serial_peer.py,
# which gives it a pseudo-terminal peer on COM5 of the test's prefix.
if(TARGET Serterm)
  find_program(KIT_PYTHON3 NAMES python3 PATHS /usr/bin NO_DEFAULT_PATH REQUIRED)
  add_library(serial_peer_client STATIC ${CMAKE_CURRENT_LIST_DIR}/SerialPeer.cpp)
  target_include_directories(serial_peer_client PUBLIC ${CMAKE_CURRENT_LIST_DIR})
  target_link_libraries(serial_peer_client PUBLIC e2e_support ws2_32)

  kit_e2e_test(NAME serterm SOURCE serterm_test.cpp LIBS serial_peer_client serterm_lines
               ARGS $<TARGET_FILE:Serterm> DEPENDS Serterm TIMEOUT 180
               LAUNCHER ${KIT_PYTHON3} ${CMAKE_CURRENT_LIST_DIR}/serial_peer.py --)

  # The throughput benchmark's driver (bench/serial_throughput.sh runs it).
  add_executable(serial_throughput ${CMAKE_SOURCE_DIR}/bench/serial_throughput.cpp)
  target_link_libraries(serial_throughput PRIVATE serial_peer_client)
  add_dependencies(serial_throughput Serterm)
endif()

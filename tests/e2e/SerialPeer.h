// The test's side of the serial peer's control channel (tests/e2e/serial_peer.py):
// a TCP connection to 127.0.0.1 on the port the peer puts in SERIAL_PEER_PORT,
// one command line out and one answer line back, each with a bound. Used by
// the Serterm end-to-end tests and the throughput benchmark.
#pragma once

#include <winsock2.h>

#include <string>
#include <string_view>

namespace e2e {

class SerialPeer {
public:
    // Connects; DriveError when the variable is missing or nobody answers.
    SerialPeer();
    ~SerialPeer();
    SerialPeer(const SerialPeer&) = delete;
    SerialPeer& operator=(const SerialPeer&) = delete;

    // Sends one command and returns what follows "ok " (empty for a bare
    // "ok"); an "err" answer or a timeout is a DriveError naming the command.
    std::string Command(const std::string& command, int timeoutMs = 15000);

    // A new pseudo-terminal pair whose program end is the COM port number of
    // this Wine prefix.
    void Pair(int comNumber);
    void Send(std::string_view bytes);
    // Everything received within the bound once count bytes are there (or
    // what came when the bound passed).
    std::string Receive(size_t count, int timeoutMs);
    int Baud();
    void HangUp();

private:
    SOCKET m_socket = INVALID_SOCKET;
    std::string m_buffer;
};

std::string Hex(std::string_view bytes);
std::string Unhex(std::string_view hex);

}  // namespace e2e

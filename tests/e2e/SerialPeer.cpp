/*
 * Drives a serial peer from a test by exchanging text lines over a loopback TCP connection. The
 * constructor connects, and each later operation goes through Command, which sends one line and
 * blocks until a full answer line is in m_buffer. Payload bytes cross as hex, so a newline or zero
 * byte in the data cannot break the line framing. Failures surface as DriveError.
 */
#include "SerialPeer.h"

#include <ws2tcpip.h>

#include <cstdlib>

#include "Driver.h"

namespace e2e {

using autodrive::DriveError;

std::string Hex(std::string_view bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    // The unsigned type keeps bytes from 0x80 up from giving a negative index.
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

std::string Unhex(std::string_view hex) {
    // Setting bit 0x20 folds upper case to lower, so "4F" gives 4 * 16 + 15 = 79. Only hex digits
    // are valid input; an odd last digit is dropped.
    auto value = [](char c) { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; };
    std::string out;
    for (size_t i = 0; i + 1 < hex.size(); i += 2) out += char(value(hex[i]) * 16 + value(hex[i + 1]));
    return out;
}

SerialPeer::SerialPeer() {
    char port[16] = {};
    if (!GetEnvironmentVariableA("SERIAL_PEER_PORT", port, sizeof port))
        throw DriveError("SERIAL_PEER_PORT is not set: run the test through tests/e2e/serial_peer.py");
    WSADATA wsa;
    if (WSAStartup(MAKEWORD(2, 2), &wsa) != 0) throw DriveError("WSAStartup failed");
    m_socket = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (m_socket == INVALID_SOCKET) throw DriveError("socket failed");
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(u_short(std::atoi(port)));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(m_socket, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0)
        throw DriveError("cannot reach the serial peer on port " + std::string(port));
}

SerialPeer::~SerialPeer() {
    if (m_socket != INVALID_SOCKET) closesocket(m_socket);
    WSACleanup();
}

std::string SerialPeer::Command(const std::string& command, int timeoutMs) {
    std::string line = command + "\n";
    if (send(m_socket, line.data(), int(line.size()), 0) != int(line.size()))
        throw DriveError("sending \"" + command.substr(0, 60) + "\" to the serial peer failed");
    DWORD ms = DWORD(timeoutMs);
    // Winsock takes this timeout as a DWORD of milliseconds. It bounds each recv, so an answer
    // arriving in pieces restarts the wait.
    setsockopt(m_socket, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&ms), sizeof ms);
    size_t nl;
    while ((nl = m_buffer.find('\n')) == std::string::npos) {
        char chunk[65536];
        int n = recv(m_socket, chunk, sizeof chunk, 0);
        if (n <= 0) throw DriveError("no answer from the serial peer to \"" + command.substr(0, 60) + "\"");
        m_buffer.append(chunk, size_t(n));
    }
    std::string answer = m_buffer.substr(0, nl);
    // Bytes after the newline stay buffered for the next call.
    m_buffer.erase(0, nl + 1);
    if (answer == "ok") return {};
    // "ok 9600" returns "9600".
    if (answer.rfind("ok ", 0) == 0) return answer.substr(3);
    throw DriveError("serial peer: \"" + command.substr(0, 60) + "\": " + answer);
}

void SerialPeer::Pair(int comNumber) {
    char prefix[MAX_PATH] = {};
    if (!GetEnvironmentVariableA("WINEPREFIX", prefix, sizeof prefix))
        throw DriveError("WINEPREFIX is not set in the test's environment");
    Command("pair " + std::string(prefix) + "/dosdevices/com" + std::to_string(comNumber));
}

void SerialPeer::Send(std::string_view bytes) { Command("send " + Hex(bytes)); }

std::string SerialPeer::Receive(size_t count, int timeoutMs) {
    // The socket waits 10 seconds longer than the time passed to the peer, leaving room for its
    // answer to arrive.
    return Unhex(Command("recv " + std::to_string(count) + " " + std::to_string(timeoutMs), timeoutMs + 10000));
}

int SerialPeer::Baud() { return std::atoi(Command("baud").c_str()); }

void SerialPeer::HangUp() { Command("hangup"); }

}  // namespace e2e

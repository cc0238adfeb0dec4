// The named-pipe control channel of the stand-in libraries; see ControlChannel.h.
#include "ControlChannel.h"

#include <stdexcept>

namespace {

// Refuses clients from other machines. A system that does not know the flag
// rejects it, and then no channel is opened: it never listens beyond this
// machine.
constexpr DWORD kRejectRemoteClients = 0x00000008;  // PIPE_REJECT_REMOTE_CLIENTS
constexpr DWORD kBufferSize = 64 * 1024;

// Both the server and ControlCall build the path here, so a name such as x becomes \\.\pipe\x on
// either side.
std::string PipePath(std::string_view name) { return "\\\\.\\pipe\\" + std::string(name); }

// One whole message; false when the other end went away.
bool ReadMessage(HANDLE pipe, std::string& out) {
    out.clear();
    char buffer[4096];
    for (;;) {
        DWORD got = 0;
        const BOOL ok = ReadFile(pipe, buffer, sizeof buffer, &got, nullptr);
        // Appended before the result is checked, since a call that ends in ERROR_MORE_DATA has
        // still filled the buffer: a message of 10000 bytes arrives as 4096, 4096 and 1808.
        out.append(buffer, got);
        if (ok) return true;
        if (GetLastError() != ERROR_MORE_DATA) return false;
    }
}

}  // namespace

ControlChannel::ControlChannel(std::string_view name, Handler handler, PipeMaker makePipe)
    : m_path(PipePath(name)), m_handler(std::move(handler)) {
    if (!makePipe) makePipe = ::CreateNamedPipeA;
    const DWORD mode = PIPE_TYPE_MESSAGE | PIPE_READMODE_MESSAGE | PIPE_WAIT;
    // One instance means one client at a time; a second one gets ERROR_PIPE_BUSY, which
    // ControlCall waits out.
    m_pipe.Reset(makePipe(m_path.c_str(), PIPE_ACCESS_DUPLEX, mode | kRejectRemoteClients, 1, kBufferSize,
                          kBufferSize, 0, nullptr));
    if (!m_pipe) {
        const DWORD error = GetLastError();
        throw std::runtime_error("cannot create " + m_path + " with remote clients refused (error " +
                                 std::to_string(error) + ")");
    }
    DWORD id = 0;
    // Started last, because Serve uses the pipe and the handler at once.
    m_thread.Reset(CreateThread(nullptr, 0, ThreadMain, this, 0, &id));
    if (!m_thread) throw std::runtime_error("cannot start the thread of " + m_path);
}

ControlChannel::~ControlChannel() {
    // Set before the wake-up connection, so that Serve, returning from ConnectNamedPipe, sees it
    // and leaves instead of waiting for a command.
    m_stop = true;
    // A connection of our own wakes the thread from ConnectNamedPipe.
    TFileHandle wake(
        CreateFileA(m_path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    WaitForSingleObject(m_thread.Get(), 5000);
    wake.Reset();
    WaitForSingleObject(m_thread.Get(), 5000);
}

DWORD WINAPI ControlChannel::ThreadMain(void* self) noexcept {
    static_cast<ControlChannel*>(self)->Serve();
    return 0;
}

void ControlChannel::Serve() noexcept {
    while (!m_stop) {
        // ERROR_PIPE_CONNECTED means a client came in before this call; the connection is good and
        // is served as usual.
        if (!ConnectNamedPipe(m_pipe.Get(), nullptr) && GetLastError() != ERROR_PIPE_CONNECTED) {
            Sleep(10);
            continue;
        }
        if (m_stop) break;
        std::string command;
        if (ReadMessage(m_pipe.Get(), command)) {
            std::string answer;
            try {
                // Serve is noexcept, so an exception leaving the handler would end the process; it
                // goes to the client as an answer instead.
                answer = m_handler(command);
            } catch (const std::exception& e) {
                answer = std::string("error: ") + e.what();
            } catch (...) {
                answer = "error: unknown failure";
            }
            DWORD written = 0;
            WriteFile(m_pipe.Get(), answer.data(), DWORD(answer.size()), &written, nullptr);
            // The client closes after reading; the read then fails, and only
            // then is it safe to disconnect without losing the answer.
            std::string rest;
            while (ReadMessage(m_pipe.Get(), rest)) {
            }
        }
        // Frees the only pipe instance for the next client; the handle itself is kept for the next
        // ConnectNamedPipe.
        DisconnectNamedPipe(m_pipe.Get());
    }
}

std::string ControlCall(std::string_view name, std::string_view command, std::chrono::milliseconds timeout) {
    const std::string path = PipePath(name);
    const DWORD start = GetTickCount();
    // Unsigned subtraction survives the wrap of the tick count: from 0xFFFFFFF0 to 0x10 gives 32
    // ms.
    auto late = [&] { return GetTickCount() - start >= DWORD(timeout.count()); };
    TFileHandle pipe;
    for (;;) {
        pipe.Reset(CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr));
        if (pipe) break;
        const DWORD e = GetLastError();
        if (late())
            throw std::runtime_error("control channel " + path + " not reachable for \"" + std::string(command) +
                                     "\" (error " + std::to_string(e) + ")");
        // WaitNamedPipeA returns at once when no such pipe exists, so that case sleeps instead of
        // spinning.
        if (e == ERROR_PIPE_BUSY) WaitNamedPipeA(path.c_str(), 100);
        else Sleep(20);
    }
    DWORD mode = PIPE_READMODE_MESSAGE;
    // A client handle starts in byte mode, where ReadMessage would take the first piece of a long
    // answer, at most 4096 bytes, for the whole.
    SetNamedPipeHandleState(pipe.Get(), &mode, nullptr, nullptr);
    DWORD written = 0;
    std::string answer;
    const bool ok = WriteFile(pipe.Get(), command.data(), DWORD(command.size()), &written, nullptr) &&
                    ReadMessage(pipe.Get(), answer);
    // Closed before either outcome, as Serve keeps reading until this end goes away.
    pipe.Reset();
    if (!ok) throw std::runtime_error("control channel " + path + " failed on \"" + std::string(command) + "\"");
    return answer;
}

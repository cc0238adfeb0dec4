// The test control channel of the stand-in libraries: a named pipe
// \\.\pipe\<name> on this machine only (remote clients are refused), served
// by one thread, one command per connection: the client writes a line, reads
// the answer and closes. It exists only when QZVWDM.ini names it; the shipped
// kit's libraries never open it.
#pragma once

#include <windows.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <string_view>

#include "rtl/Handles.h"

class ControlChannel {
public:
    using Handler = std::function<std::string(std::string_view command)>;
    // Makes the pipe, with CreateNamedPipeA's arguments and result. A test
    // passes its own to see what the channel asks of the system and to play
    // a system that refuses it.
    using PipeMaker = std::function<HANDLE(LPCSTR path, DWORD openMode, DWORD pipeMode, DWORD instances,
                                           DWORD outSize, DWORD inSize, DWORD timeoutMs,
                                           LPSECURITY_ATTRIBUTES security)>;
    // Starts serving at once; throws std::runtime_error when the pipe cannot
    // be made with remote clients refused. No maker: CreateNamedPipeA.
    ControlChannel(std::string_view name, Handler handler, PipeMaker makePipe = {});
    // Stops the serving thread and waits for it (never call under the loader lock).
    ~ControlChannel();
    ControlChannel(const ControlChannel&) = delete;
    ControlChannel& operator=(const ControlChannel&) = delete;

private:
    static DWORD WINAPI ThreadMain(void* self) noexcept;
    void Serve() noexcept;

    std::string m_path;
    Handler m_handler;
    TFileHandle m_pipe;
    TKernelHandle m_thread;
    std::atomic<bool> m_stop{false};
};

// The client side, for tests: sends one command and returns the answer.
// Retries while the pipe is busy or not there yet, up to the bound; throws
// std::runtime_error naming the command when the bound passes.
[[nodiscard]] std::string ControlCall(std::string_view name, std::string_view command,
                                      std::chrono::milliseconds timeout = std::chrono::milliseconds(10000));

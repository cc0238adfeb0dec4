// Listens to what programs write with OutputDebugString, the way a
// debug-output viewer does (the shared "DBWIN_BUFFER" and its two events),
// and notes when each line arrived. The start-up benchmark uses it to time a
// program's start-up phases from the program's own marks without a
// debugger attached and without Wine's trace channels.
//
// A writer waits for the listener to take each line before it goes on, so
// the time stamp is the moment the line was written, give or take one
// thread switch. Only one listener can hold the buffer in a Windows session
// (a Wine prefix); a second one is refused.
#pragma once

#include "Driver.h"

#include <windows.h>

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace autodrive {

struct DebugLine {
    DWORD pid = 0;
    std::string text;
    int64_t counter = 0;  // QueryPerformanceCounter at arrival
};

class DebugOutputMonitor {
public:
    // Takes the buffer; DriveError when another listener holds it.
    DebugOutputMonitor();
    ~DebugOutputMonitor();
    DebugOutputMonitor(const DebugOutputMonitor&) = delete;
    DebugOutputMonitor& operator=(const DebugOutputMonitor&) = delete;

    // The lines of that process that arrived so far, oldest first.
    [[nodiscard]] std::vector<DebugLine> Lines(DWORD pid) const;
    // Waits until the process has written exactly `text` and returns that
    // line. DriveError when the bound passes first or the process ends
    // without writing it.
    DebugLine WaitFor(const Process& process, std::string_view text, Ms timeout) const;

private:
    void Listen() noexcept;

    HANDLE m_buffer = nullptr;
    HANDLE m_bufferReady = nullptr;
    HANDLE m_dataReady = nullptr;
    HANDLE m_stop = nullptr;
    const char* m_view = nullptr;
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_arrived;
    std::vector<DebugLine> m_lines;
    std::thread m_thread;
};

}  // namespace autodrive

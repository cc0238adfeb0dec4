// The debug-output listener; see DebugOutput.h.
#include "DebugOutput.h"

#include <chrono>
#include <cstring>

namespace autodrive {
namespace {

// The buffer's layout: the writer's process id, then its text and a zero.
constexpr DWORD kBufferSize = 4096;
// The process id takes 4 bytes, which leaves 4092 of the 4096 for the text and its zero.
constexpr std::size_t kTextOffset = sizeof(DWORD);

// Reads the error code before building the message, because the work on the strings may change it.
// Call it directly after the Win32 call that failed.
[[noreturn]] void Fail(const std::string& what) {
    const DWORD code = GetLastError();
    throw DriveError(what + ": " + SystemErrorText(code));
}

// Skips handles that were never created, so the constructor can use it however far it got.
void CloseIfSet(HANDLE& h) noexcept {
    if (h) CloseHandle(h);
    h = nullptr;
}

}  // namespace

DebugOutputMonitor::DebugOutputMonitor() {
    try {
        m_buffer = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, kBufferSize, "DBWIN_BUFFER");
        if (!m_buffer) Fail("Creating the debug output buffer");
        // CreateFileMappingA also succeeds when the name exists and then returns a handle to the
        // existing object. Only the last error tells the difference, so it is asked before any
        // other Win32 call.
        if (GetLastError() == ERROR_ALREADY_EXISTS)
            throw DriveError("Another program already listens to the debug output");
        // Both DBWIN events reset themselves: each signal releases one waiter, so one "ready"
        // admits one writer.
        m_bufferReady = CreateEventA(nullptr, FALSE, FALSE, "DBWIN_BUFFER_READY");
        if (!m_bufferReady) Fail("Creating the debug output's buffer-ready event");
        m_dataReady = CreateEventA(nullptr, FALSE, FALSE, "DBWIN_DATA_READY");
        if (!m_dataReady) Fail("Creating the debug output's data-ready event");
        // A manual-reset event: once set, it stays set until the listener sees it.
        m_stop = CreateEventA(nullptr, TRUE, FALSE, nullptr);
        if (!m_stop) Fail("Creating the listener's stop event");
        m_view = static_cast<const char*>(MapViewOfFile(m_buffer, FILE_MAP_READ, 0, 0, kBufferSize));
        if (!m_view) Fail("Mapping the debug output buffer");
        // Started last, because Listen uses the view and the three events from its first moment.
        m_thread = std::thread([this] { Listen(); });
    } catch (...) {
        // The destructor does not run for an object whose constructor throws, so whatever exists
        // by now is released here.
        if (m_view) UnmapViewOfFile(m_view);
        for (HANDLE* h : {&m_stop, &m_dataReady, &m_bufferReady, &m_buffer}) CloseIfSet(*h);
        throw;
    }
}

DebugOutputMonitor::~DebugOutputMonitor() {
    SetEvent(m_stop);
    // The thread must have ended before the view and the handles go, since Listen still uses them.
    m_thread.join();
    UnmapViewOfFile(m_view);
    for (HANDLE* h : {&m_stop, &m_dataReady, &m_bufferReady, &m_buffer}) CloseIfSet(*h);
}

void DebugOutputMonitor::Listen() noexcept {
    // The stop event comes first because the lowest signalled index wins: with both set, the
    // listener ends.
    const HANDLE waits[] = {m_stop, m_dataReady};
    for (;;) {
        // The buffer is free: the next writer may fill it.
        SetEvent(m_bufferReady);
        if (WaitForMultipleObjects(2, waits, FALSE, INFINITE) != WAIT_OBJECT_0 + 1) return;
        LARGE_INTEGER now;
        // Taken before the copy and before the lock, so a reader holding the mutex does not delay
        // the time stamp.
        QueryPerformanceCounter(&now);
        DWORD pid;
        std::memcpy(&pid, m_view, sizeof pid);
        const char* text = m_view + kTextOffset;
        try {
            // The length is bounded by the buffer, so a text without a zero ends after 4092 bytes.
            DebugLine line{pid, std::string(text, strnlen(text, kBufferSize - kTextOffset)), now.QuadPart};
            while (!line.text.empty() && (line.text.back() == '\n' || line.text.back() == '\r')) line.text.pop_back();
            std::lock_guard<std::mutex> lock(m_mutex);
            m_lines.push_back(std::move(line));
        } catch (...) {
            // Out of memory: the line is lost, the writer is not kept waiting.
        }
        m_arrived.notify_all();
    }
}

std::vector<DebugLine> DebugOutputMonitor::Lines(DWORD pid) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<DebugLine> lines;
    for (const DebugLine& l : m_lines)
        if (l.pid == pid) lines.push_back(l);
    return lines;
}

DebugLine DebugOutputMonitor::WaitFor(const Process& process, std::string_view text, Ms timeout) const {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    std::unique_lock<std::mutex> lock(m_mutex);
    // An index, not an iterator: the listener may grow the vector while the lock is released.
    // Starting at 0 also finds lines that arrived before this call.
    std::size_t seen = 0;
    std::optional<DWORD> exitCode;
    for (;;) {
        for (; seen < m_lines.size(); ++seen)
            if (m_lines[seen].pid == process.Id() && m_lines[seen].text == text) return m_lines[seen];
        // A line written just before the end may still be on its way: the
        // end counts only when a further wait brought nothing.
        if (exitCode)
            throw DriveError("process " + std::to_string(process.Id()) + " exited with code " +
                             std::to_string(*exitCode) + " without writing \"" + std::string(text) + "\"");
        // Checked after the scan, so even a timeout of zero finds a line that is already there.
        if (std::chrono::steady_clock::now() >= deadline)
            throw DriveError("timed out after " + std::to_string(timeout.count()) + " ms waiting for process " +
                             std::to_string(process.Id()) + " to write \"" + std::string(text) + "\"");
        // Woken by each line, and every so often to see whether the process
        // has ended meanwhile.
        if (!m_arrived.wait_for(lock, Ms(50), [&] { return seen < m_lines.size(); })) {
            // The listener needs this mutex to store a line, and writers wait for the listener, so
            // it is not held while the process is queried.
            lock.unlock();
            exitCode = process.ExitCode();
            lock.lock();
            // Allows 200 ms for a last line after the exit; the loop then scans once more before
            // it reports the end.
            if (exitCode) m_arrived.wait_for(lock, Ms(200), [&] { return seen < m_lines.size(); });
        }
    }
}

}  // namespace autodrive

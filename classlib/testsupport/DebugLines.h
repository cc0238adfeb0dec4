// The lines this process writes with OutputDebugString while a DebugLines
// lives, for the Win32 tests of what the class library reports there. Each
// line raises DBG_PRINTEXCEPTION_C, which a vectored handler sees first. Lines
// are kept as the main thread writes them.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>
#include <vector>

class DebugLines {
public:
    DebugLines() : m_handler(AddVectoredExceptionHandler(1, Seen)) { s_lines = &m_lines; }
    ~DebugLines() {
        RemoveVectoredExceptionHandler(m_handler);
        s_lines = nullptr;
    }
    DebugLines(const DebugLines&) = delete;
    DebugLines& operator=(const DebugLines&) = delete;
    const std::vector<std::string>& Lines() const { return m_lines; }
    // How many lines hold text.
    int Count(std::string_view text) const {
        int n = 0;
        for (const std::string& l : m_lines)
            if (l.find(text) != std::string::npos) ++n;
        return n;
    }

private:
    static LONG CALLBACK Seen(EXCEPTION_POINTERS* e) {
        const EXCEPTION_RECORD* r = e->ExceptionRecord;
        if (r->ExceptionCode == DBG_PRINTEXCEPTION_C && r->NumberParameters >= 2 && s_lines)
            s_lines->push_back(reinterpret_cast<const char*>(r->ExceptionInformation[1]));
        return EXCEPTION_CONTINUE_SEARCH;
    }
    static inline std::vector<std::string>* s_lines = nullptr;  // the main thread writes them
    void* m_handler;
    std::vector<std::string> m_lines;
};

// See ComLines.h.
#include "ComLines.h"

void TLineBuffer::Append(std::string_view bytes) { m_text.append(bytes); }

void TLineBuffer::Compact() {
    // Only outside delivery: a nested Append must never see offsets move.
    if (m_start == 0) return;
    m_text.erase(0, m_start);
    m_start = 0;
}

void TLineBuffer::Deliver(const TLineProc& deliver) {
    if (m_delivering) return;
    struct Guard {
        TLineBuffer& b;
        ~Guard() {
            b.m_delivering = false;
            b.Compact();
        }
    } guard{*this};
    m_delivering = true;
    for (;;) {
        std::size_t cr = m_text.find('\r', m_start + m_scanned);
        if (cr == std::string::npos) {
            m_scanned = m_text.size() - m_start;
            return;
        }
        std::string line = m_text.substr(m_start, cr - m_start);
        // The line goes before its handler runs, so a handler that throws
        // cannot have it delivered twice.
        m_start = cr + 1;
        m_scanned = 0;
        if (deliver) deliver(line);
    }
}

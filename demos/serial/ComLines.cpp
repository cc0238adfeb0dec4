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
        // Only the first kMaxLine + 1 characters can hold the carriage return
        // of the next line: one further on comes after a cut.
        const std::string_view rest = std::string_view(m_text).substr(m_start);
        const std::size_t cr = rest.substr(0, kMaxLine + 1).find('\r', m_scanned);
        std::size_t length;
        if (cr != std::string_view::npos) {
            length = cr;
        } else if (rest.size() > kMaxLine) {
            length = kMaxLine;
        } else {
            m_scanned = rest.size();
            return;
        }
        std::string line(rest.substr(0, length));
        // The line goes before its handler runs, so a handler that throws
        // cannot have it delivered twice.
        m_start += cr != std::string_view::npos ? length + 1 : length;
        m_scanned = 0;
        if (deliver) deliver(line);
    }
}

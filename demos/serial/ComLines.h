// The received text of the serial port object, cut into lines.
//
// A line is the text before a carriage return; a line feed is ordinary text.
// Text arrives in pieces of any size (a read ends where the line goes quiet,
// not where a line ends), so whatever follows the last carriage return waits
// here for the rest of its line. Win32-free, so the rules are tested on the
// host.
//
// A line is at most kMaxLine characters: a sender that ends its lines with
// line feeds alone, or sends raw data, would otherwise grow the waiting text
// without end and show nothing. Once the text grows past the bound without a
// carriage return, its first kMaxLine characters go out as a line and the
// rest follows; nothing is dropped. The cut falls at the same place however
// the text was split into reads.
//
// Cost: delivered lines are skipped by an offset and the consumed front is
// dropped once per delivery, and the search for the next carriage return
// starts where the last one ended, so a long run of text without one is not
// searched again on every poll.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

class TLineBuffer {
public:
    using TLineProc = std::function<void(const std::string& line)>;

    static constexpr std::size_t kMaxLine = 32 * 1024;

    // Adds received bytes at the end. Allowed while Deliver runs (from a
    // nested message loop inside the handler): text is only ever added at the
    // end, so the line being delivered stays where it is.
    void Append(std::string_view bytes);

    // Hands every complete line, in order and without its carriage return,
    // to deliver (more than kMaxLine characters without one complete a line
    // too, so at most kMaxLine characters wait afterwards). A line is removed
    // even when deliver throws; the exception then leaves Deliver and later
    // lines wait for the next call. With no deliver the complete lines are
    // dropped. A call made while another is still delivering (a nested
    // message loop) returns at once.
    void Deliver(const TLineProc& deliver);

    // The text not yet handed out (a partial line, or lines still waiting).
    [[nodiscard]] std::string_view Pending() const noexcept { return std::string_view(m_text).substr(m_start); }
    [[nodiscard]] bool Delivering() const noexcept { return m_delivering; }

private:
    void Compact();

    std::string m_text;
    std::size_t m_start = 0;    // first byte not yet handed out
    std::size_t m_scanned = 0;  // bytes from m_start known to hold no carriage return
    bool m_delivering = false;
};

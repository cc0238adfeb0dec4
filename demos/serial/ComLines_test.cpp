// The rules by which received text becomes lines.
#include "ComLines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Puts each line in its own brackets, so an empty line stays visible in a failure message: {"a",
// ""} prints as [a][]. Carriage returns and line feeds come out as escapes, which keeps the output
// on one row.
std::string Show(const std::vector<std::string>& v) {
    std::string out;
    for (const std::string& s : v) {
        out += '[';
        // Building a string of one character keeps a NUL in the output; appended as a C string it
        // would add nothing.
        for (char c : s) out += c == '\n' ? std::string("\\n") : c == '\r' ? std::string("\\r") : std::string(1, c);
        out += ']';
    }
    return out;
}

// One scripted run of a buffer. The pieces go into the same buffer in turn, so a row also checks
// what is carried from one Deliver to the next.
struct Case {
    const char* what;
    std::vector<std::string> pieces;  // one Append each, a Deliver after each
    std::vector<std::string> lines;   // everything delivered, in order
    std::string pending;              // what waits afterwards
};

// The NUL row gives its lengths explicitly, because a string built from the bare literal would
// stop at the NUL. In the three-read row the search finds nothing in "he" and "hell", then resumes
// at offset 4 and meets the carriage return at 5.
const Case kCases[] = {
    {"three letters, later the carriage return", {"abc", "\r"}, {"abc"}, ""},
    {"a word, CR LF, a second word, CR", {"one\r\ntwo\r"}, {"one", "\ntwo"}, ""},
    {"two carriage returns in a row", {"\r\r"}, {"", ""}, ""},
    {"a line split across three reads", {"he", "ll", "o\r"}, {"hello"}, ""},
    {"carriage return at a read's end, next line in the next read", {"a\r", "b\r"}, {"a", "b"}, ""},
    {"text after the last carriage return waits", {"a\rb"}, {"a"}, "b"},
    {"line feeds alone end no line", {"x\ny\n"}, {}, "x\ny\n"},
    {"many lines in one read", {"1\r2\r3\r4\r5\r"}, {"1", "2", "3", "4", "5"}, ""},
    {"bytes above 127 and NUL pass unchanged", {std::string("\xE9\x00z\r", 4)}, {std::string("\xE9\x00z", 3)}, ""},
    {"nothing received", {}, {}, ""},
};

// A new buffer for each row keeps waiting text from leaking into the next. The row without pieces
// calls neither Append nor Deliver and so checks the initial state.
TEST(LineBuffer, CutsReceivedTextIntoLinesAtCarriageReturnsOnly) {
    for (const Case& c : kCases) {
        TLineBuffer b;
        std::vector<std::string> got;
        for (const std::string& p : c.pieces) {
            b.Append(p);
            b.Deliver([&](const std::string& line) { got.push_back(line); });
        }
        EXPECT_EQ(got, c.lines) << c.what << ": got " << Show(got);
        EXPECT_EQ(std::string(b.Pending()), c.pending) << c.what;
    }
}

// The second Deliver has no new text and must change nothing. The search then resumes at offset 3,
// exactly where the carriage return lands; a resume point one too far would miss it.
TEST(LineBuffer, NothingIsDeliveredUntilTheCarriageReturnComes) {
    TLineBuffer b;
    int calls = 0;
    auto count = [&](const std::string&) { ++calls; };
    b.Append("abc");
    b.Deliver(count);
    b.Deliver(count);
    EXPECT_EQ(calls, 0);
    b.Append("\r");
    b.Deliver(count);
    EXPECT_EQ(calls, 1);
}

// A null handler becomes an empty std::function, which Deliver skips while still moving past the
// line. Here the start goes to 7, then 14, and "kept" is what remains after compaction.
TEST(LineBuffer, WithoutAHandlerCompleteLinesAreDroppedAndThePartialLineKept) {
    TLineBuffer b;
    b.Append("lost 1\rlost 2\rkept");
    b.Deliver(nullptr);
    EXPECT_EQ(b.Pending(), "kept");
    std::vector<std::string> got;
    b.Append("\r");
    b.Deliver([&](const std::string& line) { got.push_back(line); });
    EXPECT_EQ(got, std::vector<std::string>{"kept"});
}

// The start has already moved past "bad\r", to offset 4, when the handler throws. The guard in
// Deliver then clears the delivering flag during unwinding; were it left set, the second call
// would return at once and "good" would never come.
TEST(LineBuffer, AThrowingHandlerLosesOnlyItsOwnLineAndLaterLinesComeNextTime) {
    TLineBuffer b;
    b.Append("bad\rgood\r");
    std::vector<std::string> got;
    auto handler = [&](const std::string& line) {
        got.push_back(line);
        if (line == "bad") throw std::runtime_error("handler failed");
    };
    EXPECT_THROW(b.Deliver(handler), std::runtime_error);
    EXPECT_FALSE(b.Delivering()) << "delivery must be over after the exception";
    EXPECT_EQ(b.Pending(), "good\r");
    b.Deliver(handler);
    EXPECT_EQ(got, (std::vector<std::string>{"bad", "good"}));
    EXPECT_EQ(b.Pending(), "");
}

// The outer loop takes a fresh view of the text on each pass, so "third", added from inside the
// handler, is delivered by that same outer call without another Deliver.
TEST(LineBuffer, ANestedDeliveryReturnsAtOnceWhileTextAddedMeanwhileComesOutInOrder) {
    // A message box inside the handler runs a nested loop: the timer then
    // collects more text and asks for delivery again.
    TLineBuffer b;
    b.Append("first\rsecond\r");
    std::vector<std::string> got;
    // Declared as std::function because the lambda passes itself on by name, which an auto
    // variable could not do in its own initializer.
    std::function<void(const std::string&)> handler = [&](const std::string& line) {
        got.push_back(line);
        if (line == "first") {
            b.Append("third\r");
            b.Deliver(handler);  // nested: must not deliver "second" early or twice
            EXPECT_EQ(got.size(), 1u) << "nested delivery ran";
        }
    };
    b.Deliver(handler);
    EXPECT_EQ(got, (std::vector<std::string>{"first", "second", "third"}));
}

// The run is 5000 * 255 = 1,275,000 characters: 38 lines of 32,768 and a rest of 29,816. Since 255
// does not divide the bound, cuts fall inside pieces; the first comes after piece 129, with 127
// characters left waiting.
TEST(LineBuffer, ALongRunWithoutCarriageReturnComesOutWholeInPiecesOfTheBound) {
    TLineBuffer b;
    std::string run;
    std::string got;
    std::vector<size_t> lengths;
    auto take = [&](const std::string& line) {
        got += line;
        lengths.push_back(line.size());
    };
    for (int i = 0; i < 5000; ++i) {
        // The letter changes from piece to piece, so text delivered out of order would differ from
        // the run and not merely match it in length.
        std::string piece(255, char('a' + i % 26));
        run += piece;
        b.Append(piece);
        b.Deliver(take);
        ASSERT_LE(b.Pending().size(), TLineBuffer::kMaxLine) << "after piece " << i;
        ASSERT_EQ(got.size() + b.Pending().size(), run.size()) << "nothing is dropped, after piece " << i;
    }
    b.Append("\r");
    b.Deliver(take);
    EXPECT_EQ(got, run);
    ASSERT_EQ(lengths.size(), run.size() / TLineBuffer::kMaxLine + 1);
    for (size_t i = 0; i + 1 < lengths.size(); ++i) EXPECT_EQ(lengths[i], TLineBuffer::kMaxLine) << "line " << i;
    EXPECT_EQ(lengths.back(), run.size() % TLineBuffer::kMaxLine);
}

// Exactly kMaxLine characters must wait, since a carriage return at offset kMaxLine still
// completes a line of full length. One more ordinary character settles it and forces the cut.
TEST(LineBuffer, TheBoundCutsAtTheSamePlaceHoweverTheTextIsSplitIntoReads) {
    const size_t max = TLineBuffer::kMaxLine;
    const std::string full(max, 'x');
    struct BoundCase {
        const char* what;
        std::string text;
        std::vector<size_t> lengths;  // of the lines delivered
        size_t pending;
    };
    const BoundCase cases[] = {
        {"one character short of the bound waits", std::string(max - 1, 'x'), {}, max - 1},
        {"the bound itself waits: its carriage return may come next", full, {}, max},
        {"a line of the bound and its carriage return is one line", full + "\r", {max}, 0},
        {"one past the bound is cut", full + "y", {max}, 1},
        {"one past the bound and a carriage return: the cut, then the rest", full + "y\r", {max, 1}, 0},
        {"a line feed does not end a line, the bound does", std::string(max / 2, 'a') + "\n" + std::string(max, 'b'),
         {max}, max / 2 + 1},
        {"two bounds and a bit", std::string(2 * max + 10, 'z'), {max, max}, 10},
        {"after a cut the next carriage return ends the rest", full + "ab\rcd", {max, 2}, 2},
    };
    for (const BoundCase& c : cases) {
        // Neither 1000 nor 255 divides the bound, so it is crossed in the middle of a read; the
        // last size hands over the whole text at once. No text is empty, so the loop always
        // advances.
        for (size_t read : {size_t(1000), size_t(255), c.text.size()}) {
            TLineBuffer b;
            std::vector<size_t> lengths;
            std::string got;
            for (size_t at = 0; at < c.text.size(); at += read) {
                b.Append(std::string_view(c.text).substr(at, read));
                b.Deliver([&](const std::string& line) {
                    lengths.push_back(line.size());
                    got += line;
                });
            }
            EXPECT_EQ(lengths, c.lengths) << c.what << ", reads of " << read;
            EXPECT_EQ(b.Pending().size(), c.pending) << c.what << ", reads of " << read;
            std::string kept = c.text;
            // Carriage returns are the one thing Deliver removes, so the source without them must
            // equal the delivered lines followed by the waiting text.
            kept.erase(std::remove(kept.begin(), kept.end(), '\r'), kept.end());
            EXPECT_EQ(got + std::string(b.Pending()), kept) << c.what << ": nothing dropped, reads of " << read;
        }
    }
}

}  // namespace

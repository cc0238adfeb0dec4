// libFuzzer target for the text form parser. Any input must either parse or
// throw EParserError with a "<resource>(<line>): " message naming a line that
// exists; anything else (a crash, a sanitizer report, another exception, a
// tree with impossible lines) is a bug.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "rtl/Exception.h"
#include "ui/FormText.h"

namespace {

void Check(bool ok) {
    if (!ok) std::abort();
}

void CheckLines(const std::vector<FormProperty>& properties, int lines);

void CheckValue(const FormValue& value, int lines) {
    Check(value.line >= 1 && value.line <= lines);
    for (const auto& item : value.collection) CheckLines(item, lines);
}

void CheckLines(const std::vector<FormProperty>& properties, int lines) {
    for (const FormProperty& p : properties) {
        Check(p.line >= 1 && p.line <= lines && p.value.line >= p.line);
        Check(!p.name.empty());
        CheckValue(p.value, lines);
    }
}

void CheckNode(const FormNode& node, int lines) {
    Check(node.line >= 1 && node.line <= lines);
    Check(!node.name.empty() && !node.className.empty());
    CheckLines(node.properties, lines);
    for (const FormNode& child : node.children) {
        Check(child.line >= node.line);
        CheckNode(child, lines);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    int lines = 1;
    for (char c : text) lines += c == '\n';
    try {
        CheckNode(ParseFormText(text, "FUZZ"), lines);
    } catch (const EParserError& e) {
        const std::string& m = e.Message();
        Check(m.rfind("FUZZ(", 0) == 0);
        const int line = std::atoi(m.c_str() + 5);
        Check(line >= 1 && line <= lines);
        Check(m.find("): ") != std::string::npos);
    }
    return 0;
}

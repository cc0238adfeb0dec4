// The packer's manifest (what goes into a package, one tab-separated line per
// file) and the file reading it needs. Every error names "<file>:<line>" so a
// broken manifest is fixed at the right line.
#include "Packer.h"

#include <sys/stat.h>

#include <fstream>
#include <iterator>

namespace packer {
namespace {

// Turns a tab-separated manifest and the content files it lists into the in-memory package that
// the builder encodes. ParseManifest checks the form of each line and keeps its number;
// LoadManifest and LoadRawManifest pass the result to LoadFiles, which reads contents, converts
// stamps and hands each file to a callback. The strict path checks modes and names before that
// pass and the whole package after it, while the raw path goes straight to LoadFiles. Helpers
// throw plain messages, and callers put the file and line in front.
[[noreturn]] void Fail(std::string why) { throw PackerError(std::move(why)); }

std::string At(const std::string& fileName, int line) { return fileName + ":" + std::to_string(line) + ": "; }

// Empty fields are kept, so the count shows exactly how many tabs the line had: "a<TAB><TAB>b"
// gives three fields and "a<TAB>" gives two. Even an empty line yields one field, so f[0] exists
// for the caller.
std::vector<std::string> SplitTabs(std::string_view line) {
    std::vector<std::string> fields;
    size_t start = 0;
    for (;;) {
        const size_t tab = line.find('\t', start);
        fields.emplace_back(line.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start));
        if (tab == std::string_view::npos) return fields;
        start = tab + 1;
    }
}

bool IsBlank(std::string_view line) { return line.find_first_not_of(" \t") == std::string_view::npos; }

// Keeps the trailing slash, so the result can be joined directly: "kits/a.manifest" gives "kits/".
// A bare file name gives "", which leaves content paths relative to the current folder.
std::string FolderOf(const std::string& path) {
    const size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Accepts Windows forms on every host. A drive prefix alone is enough, so "C:x" also counts as
// absolute and is not joined to the manifest's folder.
bool IsAbsolute(const std::string& path) {
    return (!path.empty() && (path[0] == '/' || path[0] == '\\')) || (path.size() > 1 && path[1] == ':');
}

int64_t FileMTime(const std::string& path) {
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) Fail("Cannot read the time of \"" + path + "\".");
    return static_cast<int64_t>(st.st_mtime);
}

// Reads every content file and converts every stamp; the line is prefixed
// to any error.
template <class Each>
void LoadFiles(const Manifest& m, const std::string& path, Each each) {
    for (const ManifestFile& f : m.files) {
        const std::string where = At(path, f.line);
        const std::string content = IsAbsolute(f.contentPath) ? f.contentPath : FolderOf(path) + f.contentPath;
        try {
            // Content is read before the stamp is worked out, so an entry with both a missing file
            // and a bad stamp reports the file.
            Bytes data = ReadFileBytes(content);
            const int32_t stamp = f.stamp == "mtime" ? DosStampFromUnixTime(FileMTime(content)) : ParseDosStamp(f.stamp);
            each(f, std::move(data), stamp);
        } catch (const Exception& e) {
            // An exception of the callback passes through here too and gets the same line prefix.
            Fail(where + e.Message());
        }
    }
}

}  // namespace

Bytes ReadFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) Fail("Cannot open \"" + path + "\" for reading.");
    // The extra parentheses around the first iterator stop this from being parsed as a function
    // declaration. An empty file gives an empty vector, not an error.
    Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) Fail("Cannot read \"" + path + "\".");
    return bytes;
}

void WriteFileBytes(const std::string& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) Fail("Cannot create \"" + path + "\".");
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the buffer, so the check after it also catches a write that fails only at
    // that point, such as on a full disk.
    out.close();
    if (!out) Fail("Cannot write \"" + path + "\".");
}

Manifest ParseManifest(std::string_view text, const std::string& fileName) {
    Manifest m;
    bool haveVendor = false, havePackage = false;
    int lineNo = 0;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        // A final line without a newline sets start past the end, and a final newline sets it to
        // the end; both stop the loop without counting an extra line.
        start = end + 1;
        ++lineNo;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        // IsBlank must come first: it is true for an empty line, on which front() would be
        // undefined. A "#" starts a comment only in the first column.
        if (IsBlank(line) || line.front() == '#') continue;
        const std::vector<std::string> f = SplitTabs(line);
        const std::string where = At(fileName, lineNo);
        // n counts the keyword as well, so the message subtracts one from both the wanted and the
        // found number.
        const auto expect = [&](size_t n, const char* shape) {
            if (f.size() != n)
                Fail(where + "\"" + f[0] + "\" takes " + std::to_string(n - 1) + " tab-separated field(s): " + shape +
                     "; found " + std::to_string(f.size() - 1) + ".");
        };
        if (f[0] == "vendor" || f[0] == "package") {
            expect(2, f[0] == "vendor" ? "vendor<TAB>word" : "package<TAB>name");
            // Flags are used rather than a test for an empty string, so a line with an empty value
            // still counts as present and a second one is still refused.
            bool& seen = f[0] == "vendor" ? haveVendor : havePackage;
            if (seen) Fail(where + "a second \"" + f[0] + "\" line.");
            seen = true;
            (f[0] == "vendor" ? m.vendor : m.packageName) = f[1];
        } else if (f[0] == "file") {
            expect(6, "file<TAB>locmode<TAB>name<TAB>content path<TAB>source<TAB>stamp");
            const std::string& mode = f[1];
            // The length and digit tests run before stoi, so it can neither throw nor overflow.
            // Leading zeros pass, so "007" is mode 7. Modes 6 to 255 pass here because the raw
            // path needs them.
            if (mode.empty() || mode.size() > 3 || mode.find_first_not_of("0123456789") != std::string::npos ||
                std::stoi(mode) > 255)
                Fail(where + "the location mode \"" + mode + "\" is not a number from 0 to 5.");
            if (f[3].empty()) Fail(where + "the content path is empty.");
            m.files.push_back({lineNo, static_cast<unsigned>(std::stoi(mode)), f[2], f[3], f[4], f[5]});
        } else {
            Fail(where + "unknown line \"" + f[0] + "\"; expected vendor, package or file.");
        }
    }
    if (!haveVendor) Fail(fileName + ": no \"vendor\" line.");
    if (!havePackage) Fail(fileName + ": no \"package\" line.");
    return m;
}

PackageContents LoadManifest(const std::string& path) {
    const Bytes text = ReadFileBytes(path);
    // The view borrows from text, but the parsed manifest holds its own strings.
    const Manifest m = ParseManifest(std::string_view(reinterpret_cast<const char*>(text.data()), text.size()), path);
    PackageContents contents{m.vendor, m.packageName, {}};
    // Names are checked before any content is read, so a typo fails fast
    // and names its line.
    for (const ManifestFile& f : m.files) {
        const std::string where = At(path, f.line);
        // The range is checked before the cast below, so ValidateRecordName receives a real
        // TLocMode.
        if (f.locMode > kLastLocMode)
            Fail(where + "the location mode " + std::to_string(f.locMode) + " is invalid; it must be 0 to 5.");
        try {
            ValidateRecordName(static_cast<TLocMode>(f.locMode), f.name);
        } catch (const PackageError& e) {
            Fail(where + e.Message());
        }
    }
    LoadFiles(m, path, [&](const ManifestFile& f, Bytes data, int32_t stamp) {
        contents.files.push_back({static_cast<uint8_t>(f.locMode), f.name, std::move(data), f.source, stamp});
    });
    try {
        // Covers what the per-line loop did not: the header names, the source paths and the total
        // size. These errors carry the manifest's path without a line number.
        ValidatePackage(contents);
    } catch (const PackerError& e) {
        Fail(path + ": " + e.Message());
    }
    return contents;
}

RawPackage LoadRawManifest(const std::string& path) {
    const Bytes text = ReadFileBytes(path);
    const Manifest m = ParseManifest(std::string_view(reinterpret_cast<const char*>(text.data()), text.size()), path);
    RawPackage raw;
    raw.vendor = m.vendor;
    raw.packageName = m.packageName;
    // The length and count overrides of the raw package stay unset, so the builder will write true
    // lengths around whatever mode and name the manifest gave.
    LoadFiles(m, path, [&](const ManifestFile& f, Bytes data, int32_t stamp) {
        RawRecord r;
        // The parser's limit of 255 means this cast loses nothing.
        r.locMode = static_cast<uint8_t>(f.locMode);
        r.name = f.name;
        r.data.assign(data.begin(), data.end());
        r.source = f.source;
        r.stamp = stamp;
        raw.records.push_back(std::move(r));
    });
    return raw;
}

}  // namespace packer

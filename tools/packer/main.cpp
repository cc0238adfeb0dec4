// The `packer` host tool: packs a manifest's files into install.exe, builds
// malformed installers for tests (`raw`), and prints what an installer
// carries (`info`). Exit codes: 0 done, 1 failed, 2 wrong command line.
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

#include "Packer.h"

using namespace packer;

namespace {

// Each command turns its arguments into a map of option text, or a single path for `info`, and
// hands the file work to the packer library. `pack` and `raw` both read an image and a manifest
// and write one output file, but `raw` lets options override individual fields of the package and
// of how it is attached. `info` goes the other way, from the tag in a finished file to the package
// header and its records. Problems travel as exceptions to main, which turns them into exit codes;
// `info` also returns 1 itself when it cannot locate a package.
constexpr const char* kUsage =
    "usage:\n"
    "  packer pack --image install.exe --manifest kit.manifest --out out.exe\n"
    "  packer raw  --image install.exe --manifest m --out out.exe [--tag XXXX | --tag-offset N]\n"
    "              [--len N] [--count N] [--no-pad] [--cut-last-record N] [--trailing N] [--cut N]\n"
    "  packer info file.exe\n"
    "manifest lines (tab-separated): vendor W | package P |\n"
    "  file <locmode 0-5> <name> <content path> <source> <YYYY-MM-DD HH:MM:SS | mtime>\n";

// A mistake in the command line, as opposed to a failure of the work. It has no base class, so
// only main's own handler for it catches it, and that handler adds the usage text.
struct UsageError {
    std::string why;
};

// --name value pairs; `flags` are options without a value.
std::map<std::string, std::string> ParseOptions(int argc, char** argv, int first, std::initializer_list<const char*> valued,
                                                std::initializer_list<const char*> flags) {
    // Keys keep their leading dashes. A repeated option overwrites the earlier value, so the last
    // one wins.
    std::map<std::string, std::string> opts;
    for (int i = first; i < argc; ++i) {
        const std::string a = argv[i];
        bool known = false;
        for (const char* f : flags)
            if (a == f) opts[a] = "1", known = true;
        for (const char* v : valued)
            if (a == v) {
                if (i + 1 >= argc) throw UsageError{a + " needs a value"};
                // Advancing i here consumes the value, so it is never matched as an option itself:
                // `--tag --no-pad` stores "--no-pad" as the tag.
                opts[a] = argv[++i];
                known = true;
            }
        if (!known) throw UsageError{"unknown argument \"" + a + "\""};
    }
    return opts;
}

const std::string& Need(const std::map<std::string, std::string>& o, const char* name) {
    const auto it = o.find(name);
    if (it == o.end()) throw UsageError{std::string(name) + " is required"};
    return it->second;
}

// The option must be present, since at() throws otherwise; callers test count() first.
int64_t Number(const std::map<std::string, std::string>& o, const char* name) {
    const std::string& text = o.at(name);
    char* end = nullptr;
    // Base 0 lets the prefix choose the radix: "16" and "0x10" both give 16, while "010" gives 8.
    const long long v = std::strtoll(text.c_str(), &end, 0);
    // The whole text must be used up, so "12k" is refused. Empty text needs its own test because
    // end then already points at the terminator.
    if (text.empty() || *end) throw UsageError{std::string(name) + " takes a number, not \"" + text + "\""};
    return v;
}

int Pack(int argc, char** argv) {
    const auto o = ParseOptions(argc, argv, 2, {"--image", "--manifest", "--out"}, {});
    const Bytes image = ReadFileBytes(Need(o, "--image"));
    const PackageContents contents = LoadManifest(Need(o, "--manifest"));
    const Bytes out = PackInstaller(image, contents);
    WriteFileBytes(Need(o, "--out"), out);
    std::printf("%s: %zu files, package at offset %zu, %zu bytes in all\n", Need(o, "--out").c_str(),
                contents.files.size(), image.size(), out.size());
    return 0;
}

int Raw(int argc, char** argv) {
    const auto o = ParseOptions(argc, argv, 2,
                                {"--image", "--manifest", "--out", "--tag", "--tag-offset", "--len", "--count",
                                 "--cut-last-record", "--trailing", "--cut"},
                                {"--no-pad"});
    const Bytes image = ReadFileBytes(Need(o, "--image"));
    RawPackage raw = LoadRawManifest(Need(o, "--manifest"));
    RawAttach attach;
    // An absent option leaves the field as LoadRawManifest or RawAttach set it, so only what is
    // named on the command line is distorted.
    if (o.count("--tag")) attach.tagMiddle = o.at("--tag");
    if (o.count("--tag-offset")) attach.tagOffset = static_cast<int32_t>(Number(o, "--tag-offset"));
    if (o.count("--len")) raw.lenField = static_cast<int32_t>(Number(o, "--len"));
    if (o.count("--count")) raw.fileCount = static_cast<int32_t>(Number(o, "--count"));
    if (o.count("--cut-last-record")) raw.lastRecordBytes = static_cast<size_t>(Number(o, "--cut-last-record"));
    if (o.count("--trailing")) attach.trailingBytes = static_cast<size_t>(Number(o, "--trailing"));
    if (o.count("--cut")) attach.cutTo = static_cast<size_t>(Number(o, "--cut"));
    // Unlike the fields above, this one is assigned on every run: padding is on unless `--no-pad`
    // is given.
    raw.pad = !o.count("--no-pad");
    WriteFileBytes(Need(o, "--out"), BuildRawInstaller(image, raw, attach));
    return 0;
}

int Info(int argc, char** argv) {
    if (argc != 3) throw UsageError{"info takes one file"};
    Bytes file = ReadFileBytes(argv[2]);
    const std::vector<size_t> tags = FindAllTags(file);
    std::printf("file: %s, %zu bytes, %zu tag(s)\n", argv[2], file.size(), tags.size());
    // The steps below need one unambiguous tag. With none or several, the count just printed is
    // the whole report.
    if (tags.size() != 1) return 1;
    // Skips the tag's first four bytes and copies the next four: for a tag at 500, bytes 504 to
    // 507. The copy must come before the move below, which gives the file's bytes to the stream.
    const std::string middle(reinterpret_cast<const char*>(file.data()) + tags[0] + 4, 4);
    TMemoryStream stream(std::move(file));
    const TPackageLocation where = LocatePackage(middle, stream);
    std::printf("tag at %zu, package offset %d\n", tags[0], TagOffset(middle));
    if (where.error) {
        const TLoadErrorText& e = LoadErrorText(*where.error);
        std::printf("%s: %s\n", e.caption, e.text);
        return 1;
    }
    auto body = LoadPackageBody(stream, where);
    const PackageHeader h = ReadPackageHeader(*body);
    std::printf("Len %d, %lld bytes after the package\nvendor: %s\npackage: %s\nfiles: %d\n", where.length,
                static_cast<long long>(stream.Size() - where.offset - where.length), h.vendor.c_str(),
                h.packageName.c_str(), h.fileCount);
    // Record numbers start at 1. The bound is RecordCount(), while the line above prints the
    // header's fileCount field.
    for (int32_t i = 1; i <= h.RecordCount(); ++i) {
        const FileRecord r = ReadFileRecord(*body, i);
        // Name and source are printed with an explicit length, so they need no terminating zero.
        std::printf("%4d  mode %u  %-40.*s %9zu  %s  %.*s\n", i, r.locMode, static_cast<int>(r.name.size()),
                    r.name.data(), r.data.size(), FormatDosStamp(r.stamp).c_str(), static_cast<int>(r.source.size()),
                    r.source.data());
    }
    std::printf("%lld bytes left in the body\n", static_cast<long long>(body->Size() - body->Position()));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // Without arguments the command is empty, matches nothing below and ends as the "no command"
    // usage error.
    const std::string command = argc > 1 ? argv[1] : "";
    try {
        if (command == "pack") return Pack(argc, argv);
        if (command == "raw") return Raw(argc, argv);
        if (command == "info") return Info(argc, argv);
        if (command == "help" || command == "--help") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        throw UsageError{command.empty() ? "no command" : "unknown command \"" + command + "\""};
    } catch (const UsageError& e) {
        std::fprintf(stderr, "packer: %s\n%s", e.why.c_str(), kUsage);
        return 2;
    } catch (const Exception& e) {
        std::fprintf(stderr, "packer: %s: %s\n", e.ClassName(), e.Message().c_str());
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "packer: %s\n", e.what());
        return 1;
    }
}

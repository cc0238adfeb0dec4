// libFuzzer target for the install package reader. The input is a whole
// installer file: the first "zxcv" .. "vbnm" run in it stands for the tag
// the installer holds in its own image. It runs the start-up checks, reads
// the header and every record, and validates every name, as install does.
// Only the reader's own errors (EReadError, PackageError) are expected; any
// other exception, sanitizer report or broken invariant is a crash.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "Package.h"

namespace {

// A broken invariant of the reader; abort so libFuzzer keeps the input.
void Require(bool ok) {
    if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view file(reinterpret_cast<const char*>(data), size);
    size_t tag = file.find(package::kTagHead);
    while (tag != std::string_view::npos &&
           (tag + package::kTagSize > size || file.substr(tag + 8, 4) != package::kTagTail))
        tag = tag + package::kTagSize > size ? std::string_view::npos : file.find(package::kTagHead, tag + 1);
    if (tag == std::string_view::npos) return 0;
    const std::string_view middle = file.substr(tag + package::kTagMiddleOffset, 4);

    TMemoryStream stream(std::vector<uint8_t>(data, data + size));
    try {
        const TPackageLocation where = LocatePackage(middle, stream);
        if (where.error) {
            Require(LoadErrorText(*where.error).caption != nullptr);
            return 0;
        }
        // The checks passed, so the whole package lies inside the file.
        Require(int64_t{where.offset} + where.length <= static_cast<int64_t>(size));
        auto body = LoadPackageBody(stream, where);
        Require(body->Size() == where.length - 4);
        const PackageHeader header = ReadPackageHeader(*body);
        Require(header.packageName.find(',') == std::string::npos);
        for (int32_t i = 1; i <= header.RecordCount(); ++i) {
            const FileRecord record = ReadFileRecord(*body, i);
            Require(IsValidLocMode(record.locMode));
            Require(body->Position() <= body->Size());
            try {
                ValidateRecordName(static_cast<TLocMode>(record.locMode), record.name);
                // What install then writes stays inside its folder.
                Require(!record.name.empty() && record.name.front() != '\\' &&
                        record.name.find(':') == std::string::npos && record.name.find('/') == std::string::npos);
            } catch (const PackageError&) {
                // An unsafe name: install stops before writing; so do we.
                return 0;
            }
        }
    } catch (const EReadError&) {
    } catch (const PackageError&) {
    }
    return 0;
}

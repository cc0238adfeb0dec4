// libFuzzer target for the install package reader and the installation
// run's record loop. The input is a whole installer file: the first
// "zxcv" .. "vbnm" run in it stands for the tag the installer holds in its
// own image. It runs the start-up checks, reads the header, checks every
// record as start-up does (ValidatePackageRecords), then reads every record
// and plans its destination and log entry (PlanRecord), as the run does
// before it writes anything: a record start-up let through is never refused
// half-way. One byte of the input picks the platform family and which
// oemN.inf names are taken.
// Only the reader's own errors (EReadError, PackageError) are expected; any
// other exception, sanitizer report or broken invariant is a crash.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "InstallRules.h"
#include "Package.h"
#include "rtl/IniFile.h"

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
        const int64_t first = body->Position();
        ValidatePackageRecords(*body, header);
        Require(body->Position() == first);
        const uint8_t flags = size > 0 ? data[size - 1] : 0;
        const TDestFolders folders{(flags & 1) != 0, "C:\\Target\\", "C:\\WINDOWS\\", "C:\\WINDOWS\\SYSTEM32\\",
                                   (flags & 1) ? "C:\\WINDOWS\\SYSTEM32\\Drivers\\" : "C:\\WINDOWS\\SYSTEM32\\"};
        const auto taken = [flags](const std::string& path) {
            // oem0.inf .. oem<flags/2 % 8 - 1>.inf exist.
            const std::string prefix = "C:\\WINDOWS\\INF\\oem";
            if (path.rfind(prefix, 0) != 0) return false;
            return std::atoi(path.c_str() + prefix.size()) < (flags >> 1) % 8;
        };
        for (int32_t i = 1; i <= header.RecordCount(); ++i) {
            const int64_t before = body->Position();
            const FileRecord record = ReadFileRecord(*body, i);
            Require(IsValidLocMode(record.locMode));
            Require(body->Position() > before && body->Position() <= body->Size());
            // The views lie inside the body.
            const char* start = static_cast<const char*>(body->Memory());
            for (std::string_view v : {record.name, record.data, record.source})
                Require(v.empty() || (v.data() >= start && v.data() + v.size() <= start + body->Size()));
            std::optional<std::string> dest;
            try {
                dest = PlanRecord(record, i, folders, taken);
            } catch (const PackageError&) {
                Require(false);  // start-up let it through: the run must not stop on it
            }
            // What install then writes stays inside its folder, and its log key reads back.
            Require(!record.name.empty() && record.name.front() != '\\' &&
                    record.name.find(':') == std::string::npos && record.name.find('/') == std::string::npos);
            if (!dest) {
                Require(record.locMode == lmVxd && folders.isNT);
                continue;
            }
            Require(IsStorableIniKey(record.source));
            if (record.locMode == lmInf && folders.isNT) {
                Require(!taken(*dest) && dest->ends_with(".inf"));
            } else {
                Require(dest->ends_with(record.name));
                Require(dest->rfind(record.locMode == lmTarget ? folders.target : "C:\\WINDOWS\\", 0) == 0);
            }
        }
    } catch (const EReadError&) {
    } catch (const PackageError&) {
    }
    return 0;
}

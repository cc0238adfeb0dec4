// Writes the fuzz target's seed corpus: a few small, valid installer files
// made with the packer's core (a 4092-byte stand-in image, so the package
// sits at the lowest offset install accepts).
#include <cstdio>
#include <string>

#include "Packer.h"

using namespace packer;

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_seeds <folder>\n");
        return 2;
    }
    const std::string dir = argv[1];
    Bytes image(4092, 0);
    const std::string tag = std::string(package::kTagHead) + std::string(package::kTagUnattached) +
                            std::string(package::kTagTail);
    std::copy(tag.begin(), tag.end(), image.begin() + 16);

    const auto bytes = [](std::string_view s) { return Bytes(s.begin(), s.end()); };
    const PackageContents packages[] = {
        {"ORVEX", "BRDPK8", {}},
        {"ORVEX", "BRDPK8",
         {{lmTarget, "Setup.exe", bytes("MZ"), "C:\\kit\\Setup.exe", 0x586F6DAF},
          {lmTarget, "WIN32\\Irq\\Irqdemo.exe", bytes("MZ\x90"), "C:\\kit\\Irqdemo.exe", 1},
          {lmWindows, "ORVEXDropsweep.exe", {}, "C:\\kit\\Dropsweep.exe", 2},
          {lmSystem, "ORVEX32.dll", bytes("dll"), "C:\\kit\\ORVEX32.dll", 3},
          {lmVxd, "QZVWDM.vxd", {}, "v", 4},
          {lmDriver, "QZVWDM.sys", {}, "d", 5},
          {lmInf, "oem.inf", bytes("[Version]"), "i", 6}}},
        {"V", "P", {{lmTarget, "a", Bytes(200, 'x'), "", 0}}},
    };
    int n = 0;
    try {
        for (const PackageContents& contents : packages)
            WriteFileBytes(dir + "/seed" + std::to_string(++n), PackInstaller(image, contents));
    } catch (const Exception& e) {
        std::fprintf(stderr, "make_seeds: %s: %s\n", e.ClassName(), e.Message().c_str());
        return 1;
    }
    return 0;
}

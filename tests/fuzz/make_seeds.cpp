// Writes the fuzz targets' seed corpora.
//   make_seeds <folder>        a few small, valid installer files made with
//                              the packer's core (a 4092-byte stand-in image,
//                              so the package sits at the lowest offset
//                              install accepts)
//   make_seeds jpeg <folder>   small pictures with the board picture's
//                              features: progressive, 4:2:0 chroma, colours of
//                              the board; each twice, once for each colour
//                              path (first byte 0: 24-bit, 1: 236 colours)
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <jpeglib.h>

#include "Packer.h"

using namespace packer;

namespace {

int PackageSeeds(const std::string& dir) {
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

// A few parts of a board in its colours: solder mask, a chip, tin pads, a
// black shunt on a header, a silk-screen line; enough colours for the
// quantizer to choose among and edges for the chroma to blur.
std::vector<uint8_t> DrawBoard(int w, int h) {
    std::vector<uint8_t> rgb(size_t(w) * h * 3);
    const auto fill = [&](int x1, int y1, int x2, int y2, uint8_t r, uint8_t g, uint8_t b) {
        for (int y = y1; y < y2 && y < h; ++y)
            for (int x = x1; x < x2 && x < w; ++x) {
                uint8_t* p = &rgb[(size_t(y) * w + x) * 3];
                p[0] = r, p[1] = g, p[2] = b;
            }
    };
    fill(0, 0, w, h, 28, 104, 62);
    fill(w / 8, h / 4, w / 2, h * 3 / 4, 34, 34, 38);
    for (int x = w / 8; x < w / 2; x += 3) fill(x, h / 4 - 2, x + 1, h / 4, 196, 200, 204);
    fill(w * 5 / 8, h / 3, w * 7 / 8, h / 2, 24, 24, 26);
    fill(w * 5 / 8 + 1, h / 3 + 1, w * 3 / 4, h / 2 - 1, 12, 12, 12);
    fill(0, h - 2, w, h - 1, 232, 238, 232);
    for (int x = 0; x < w; ++x) fill(x, h * 7 / 8, x + 1, h * 7 / 8 + 1, uint8_t(150 + x % 60), 104, 64);
    return rgb;
}

// The board picture's settings: quality 90, YCbCr with both colour
// components at half size each way (4:2:0), progressive scans.
std::vector<uint8_t> CompressLikeTheBoard(int w, int h) {
    const std::vector<uint8_t> pixels = DrawBoard(w, h);
    jpeg_compress_struct cinfo;
    jpeg_error_mgr jerr;
    cinfo.err = jpeg_std_error(&jerr);  // a host tool may exit on error
    jpeg_create_compress(&cinfo);
    unsigned char* out = nullptr;
    unsigned long outSize = 0;
    jpeg_mem_dest(&cinfo, &out, &outSize);
    cinfo.image_width = JDIMENSION(w);
    cinfo.image_height = JDIMENSION(h);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    cinfo.comp_info[0].h_samp_factor = 2;
    cinfo.comp_info[0].v_samp_factor = 2;
    jpeg_set_quality(&cinfo, 90, TRUE);
    jpeg_simple_progression(&cinfo);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(&pixels[size_t(cinfo.next_scanline) * w * 3]);
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    std::vector<uint8_t> jpeg(out, out + outSize);
    jpeg_destroy_compress(&cinfo);
    std::free(out);
    return jpeg;
}

int JpegSeeds(const std::string& dir) {
    // Whole and partial 16 x 16 blocks (4:2:0's unit), and the board's
    // proportions at a tenth of its size.
    const struct {
        int w, h;
    } sizes[] = {{16, 16}, {17, 9}, {33, 31}, {60, 26}};
    for (const auto& s : sizes) {
        const std::vector<uint8_t> jpeg = CompressLikeTheBoard(s.w, s.h);
        for (uint8_t path : {0, 1}) {
            Bytes seed(1, path);
            seed.insert(seed.end(), jpeg.begin(), jpeg.end());
            const std::string name = dir + "/board-" + std::to_string(s.w) + "x" + std::to_string(s.h) +
                                     (path ? "-palette" : "-true");
            try {
                WriteFileBytes(name, seed);
            } catch (const Exception& e) {
                std::fprintf(stderr, "make_seeds: %s: %s\n", e.ClassName(), e.Message().c_str());
                return 1;
            }
        }
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2) return PackageSeeds(argv[1]);
    if (argc == 3 && std::string(argv[1]) == "jpeg") return JpegSeeds(argv[2]);
    std::fprintf(stderr, "usage: make_seeds <folder> | make_seeds jpeg <folder>\n");
    return 2;
}

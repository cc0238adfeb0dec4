// Fuzz target: the JPEG decoder's C layer (classlib/ui/JpegDecode.c), the code
// the setup assistant decodes its board picture with, built on the host
// against the host's libjpeg-turbo. Every input must end in a decoded picture
// or an error with a message: no crash, no exit, no leak. The first byte
// picks true colour or the 236-colour palette path.
//
// The program meets the board picture (600 x 264) and nothing much larger. A
// header that claims more than a few times the board's size ends the input
// at the header: such a picture would cost the fuzzer the time of hundreds
// of small ones and reach no code the small ones do not, but for the
// decoder's own bound on its memory (256 MB), which the setup tests meet
// with a header of gigapixels instead.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "jpeg_header.h"
#include "ui/JpegDecode.h"

namespace {
constexpr long kMaxPixels = 4L * 600 * 264;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const int colors = (data[0] & 1) ? 236 : 0;
    long claimedWidth = 0, claimedHeight = 0;
    if (fuzz_jpeg_header_size(data + 1, size - 1, &claimedWidth, &claimedHeight) == 0 &&
        claimedWidth * claimedHeight > kMaxPixels)
        return 0;
    kit_jpeg* j = kit_jpeg_create();
    if (!j) return 0;
    if (kit_jpeg_start(j, data + 1, size - 1, colors) == 0) {
        const long w = kit_jpeg_width(j), h = kit_jpeg_height(j);
        if (w * h > kMaxPixels) {  // the same bound, should the two header reads ever differ
            kit_jpeg_destroy(j);
            return 0;
        }
        const long stride = colors ? (w + 3) & ~3L : (w * 3 + 3) & ~3L;
        std::vector<unsigned char> rows(size_t(stride) * size_t(h));
        if (kit_jpeg_read(j, rows.data(), stride) != 0 && std::strlen(kit_jpeg_message(j)) == 0) __builtin_trap();
        for (int i = 0; i < kit_jpeg_colors(j); ++i) {
            unsigned char rgb[3];
            kit_jpeg_colormap(j, i, rgb);
        }
    } else if (std::strlen(kit_jpeg_message(j)) == 0) {
        __builtin_trap();  // an error must say what it was
    }
    kit_jpeg_destroy(j);
    return 0;
}

// Draws the setup assistant's board picture, our own drawing of a four-port
// serial board (600 x 264), and writes it as a progressive JPEG with 4:2:0
// chroma: boardpic <out.jpg>
//
// The main window's hot spots point at three places of this drawing: the
// 1X/8X clock jumper beside the crystal (box at 486,88, 32 x 26), the tall
// column of termination and mode jumpers beside the port connector (98,3,
// 24 x 190) and the block of mode jumpers (518,92, 51 x 97). The drawing keeps
// clear of the hot spots' own colours (gold, yellow, blue, red): metal parts
// are silver and tin, the shunts black.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <jpeglib.h>

namespace {

constexpr int kWidth = 600, kHeight = 264;

struct Rgb {
    uint8_t r, g, b;
};

constexpr Rgb kWhite{255, 255, 255};
constexpr Rgb kBoard{28, 104, 62};         // solder mask
constexpr Rgb kBoardEdge{20, 78, 46};
constexpr Rgb kTrace{52, 138, 86};
constexpr Rgb kSilk{232, 238, 232};        // silk-screen lines
constexpr Rgb kChip{34, 34, 38};
constexpr Rgb kChipMark{90, 90, 96};
constexpr Rgb kTin{196, 200, 204};         // leads, pads, pins
constexpr Rgb kSteel{150, 156, 162};       // bracket and connector shell
constexpr Rgb kSteelDark{104, 110, 118};
constexpr Rgb kHeader{24, 24, 26};         // plastic base of a pin header
constexpr Rgb kShunt{12, 12, 12};
constexpr Rgb kCrystal{214, 218, 222};
constexpr Rgb kCap{150, 104, 64};          // brown capacitor body
constexpr Rgb kResistor{70, 60, 52};

class Canvas {
public:
    Canvas() : m_pixels(size_t(kWidth) * kHeight, kWhite) {}

    void Pixel(int x, int y, Rgb c) {
        if (x >= 0 && y >= 0 && x < kWidth && y < kHeight) m_pixels[size_t(y) * kWidth + x] = c;
    }
    // Box rule: (x1, y1) inside, (x2, y2) outside.
    void Fill(int x1, int y1, int x2, int y2, Rgb c) {
        for (int y = y1; y < y2; ++y)
            for (int x = x1; x < x2; ++x) Pixel(x, y, c);
    }
    void Frame(int x1, int y1, int x2, int y2, Rgb c) {
        Fill(x1, y1, x2, y1 + 1, c);
        Fill(x1, y2 - 1, x2, y2, c);
        Fill(x1, y1, x1 + 1, y2, c);
        Fill(x2 - 1, y1, x2, y2, c);
    }
    void Disc(int cx, int cy, int r, Rgb c) {
        for (int y = -r; y <= r; ++y)
            for (int x = -r; x <= r; ++x)
                if (x * x + y * y <= r * r) Pixel(cx + x, cy + y, c);
    }
    // An oval box with round ends (a crystal can, a capacitor).
    void Oval(int x1, int y1, int x2, int y2, Rgb c) {
        const int r = (y2 - y1) / 2;
        Fill(x1 + r, y1, x2 - r, y2, c);
        Disc(x1 + r, y1 + r, r, c);
        Disc(x2 - r - 1, y1 + r, r, c);
    }
    const std::vector<Rgb>& Pixels() const { return m_pixels; }

private:
    std::vector<Rgb> m_pixels;
};

// A two-pin header standing at (x, y): pins one above the other when
// vertical, side by side otherwise; closed with a shunt over both.
void Jumper(Canvas& c, int x, int y, bool vertical, bool shunt) {
    const int w = vertical ? 10 : 20, h = vertical ? 20 : 10;
    c.Fill(x, y, x + w, y + h, kHeader);
    if (shunt) {
        c.Fill(x + 1, y + 1, x + w - 1, y + h - 1, kShunt);
        c.Frame(x + 1, y + 1, x + w - 1, y + h - 1, kSteelDark);
        return;
    }
    for (int i = 0; i < 2; ++i) {
        const int px = vertical ? x + 3 : x + 3 + 10 * i, py = vertical ? y + 3 + 10 * i : y + 3;
        c.Fill(px, py, px + 4, py + 4, kTin);
    }
}

// A chip in a dual in-line package with its leads above and below.
void Chip(Canvas& c, int x, int y, int w, int h) {
    for (int lx = x + 3; lx + 3 <= x + w - 2; lx += 7) {
        c.Fill(lx, y - 4, lx + 3, y, kTin);
        c.Fill(lx, y + h, lx + 3, y + h + 4, kTin);
    }
    c.Fill(x, y, x + w, y + h, kChip);
    c.Disc(x + 5, y + 5, 2, kChipMark);
}

void DrawBoard(Canvas& c) {
    // The board with its card-edge connector and a bevelled outline.
    c.Fill(36, 0, 600, 232, kBoard);
    c.Frame(36, 0, 600, 232, kBoardEdge);
    c.Fill(300, 232, 560, 252, kBoard);
    for (int x = 306; x + 4 <= 554; x += 7) c.Fill(x, 234, x + 4, 250, kTin);

    // Traces.
    for (int i = 0; i < 10; ++i) {
        const int y = 20 + 19 * i;
        c.Fill(126, y, 300 + 12 * i, y + 2, kTrace);
        c.Fill(300 + 12 * i, y, 302 + 12 * i, 226, kTrace);
    }
    for (int i = 0; i < 6; ++i) c.Fill(330 + 30 * i, 60, 332 + 30 * i, 232, kTrace);

    // The mounting bracket and the port connector to the left of the jumper
    // column: a tall shell with two rows of pins.
    c.Fill(0, 0, 30, 264, kSteel);
    c.Fill(4, 12, 8, 30, kSteelDark);
    c.Fill(30, 6, 96, 196, kSteelDark);
    c.Fill(38, 12, 90, 190, kSteel);
    c.Frame(38, 12, 90, 190, kSteelDark);
    for (int i = 0; i < 19; ++i) {
        c.Disc(54, 20 + 9 * i, 2, kHeader);
        c.Disc(72, 24 + 9 * i, 2, kHeader);
    }
    c.Disc(64, 8, 3, kTin);
    c.Disc(64, 193, 3, kTin);

    // The column of termination and mode jumpers (98,3 24 x 190): eight
    // headers, one above the other, every second one closed.
    c.Frame(99, 3, 121, 193, kSilk);
    for (int i = 0; i < 8; ++i) Jumper(c, 105, 6 + 23 * i, true, i % 2 == 0);

    // Line drivers and the quad UART.
    for (int i = 0; i < 4; ++i) Chip(c, 140, 12 + 46 * i, 56, 26);
    Chip(c, 230, 40, 120, 64);
    c.Frame(228, 38, 352, 106, kSilk);
    Chip(c, 230, 140, 90, 48);
    Chip(c, 380, 150, 90, 40);

    // Capacitors and resistors.
    for (int i = 0; i < 5; ++i) c.Oval(210, 120 + 18 * i, 226, 130 + 18 * i, kCap);
    for (int i = 0; i < 6; ++i) {
        c.Fill(370 + 18 * i, 20, 380 + 18 * i, 44, kResistor);
        c.Fill(373 + 18 * i, 16, 377 + 18 * i, 20, kTin);
        c.Fill(373 + 18 * i, 44, 377 + 18 * i, 48, kTin);
    }

    // The crystal, and beside it the 1X/8X clock jumper (486,88 32 x 26).
    c.Oval(436, 90, 480, 112, kCrystal);
    c.Frame(436, 90, 480, 112, kSteelDark);
    c.Fill(446, 112, 449, 118, kTin);
    c.Fill(467, 112, 470, 118, kTin);
    c.Frame(486, 88, 518, 114, kSilk);
    Jumper(c, 492, 96, false, false);

    // The block of mode jumpers (518,92 51 x 97): three columns of four
    // headers.
    c.Frame(518, 92, 569, 189, kSilk);
    for (int col = 0; col < 3; ++col)
        for (int row = 0; row < 4; ++row) Jumper(c, 522 + 16 * col, 96 + 23 * row, true, (col + row) % 3 == 0);

    // Silk-screen marks: two small squares by each group.
    c.Fill(490, 80, 494, 84, kSilk);
    c.Fill(510, 80, 514, 84, kSilk);
    c.Fill(124, 4, 128, 8, kSilk);
    c.Fill(540, 194, 546, 198, kSilk);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: boardpic <out.jpg>\n");
        return 2;
    }
    Canvas canvas;
    DrawBoard(canvas);

    FILE* out = std::fopen(argv[1], "wb");
    if (!out) {
        std::perror(argv[1]);
        return 1;
    }
    jpeg_compress_struct cinfo;
    jpeg_error_mgr jerr;
    cinfo.err = jpeg_std_error(&jerr);  // a host tool may exit on error
    jpeg_create_compress(&cinfo);
    jpeg_stdio_dest(&cinfo, out);
    cinfo.image_width = kWidth;
    cinfo.image_height = kHeight;
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);  // YCbCr with both colour components at half size: 4:2:0
    cinfo.comp_info[0].h_samp_factor = 2;
    cinfo.comp_info[0].v_samp_factor = 2;
    cinfo.density_unit = 1;  // dots per inch
    cinfo.X_density = 72;
    cinfo.Y_density = 72;
    jpeg_set_quality(&cinfo, 90, TRUE);
    jpeg_simple_progression(&cinfo);
    jpeg_start_compress(&cinfo, TRUE);
    const std::vector<Rgb>& pixels = canvas.Pixels();
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(reinterpret_cast<const JSAMPLE*>(&pixels[size_t(cinfo.next_scanline) * kWidth]));
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    if (std::fclose(out) != 0) {
        std::perror(argv[1]);
        return 1;
    }
    return 0;
}

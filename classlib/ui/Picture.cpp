// Graphics, bitmaps and pictures; see Graphics.h.
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "rtl/SysUtils.h"
#include "ui/Graphics.h"

// ---------------------------------------------------------------------------
// TGraphic

void TGraphic::Changed() {
    if (OnChange) {
        auto handler = OnChange;  // the handler may replace itself
        handler();
    }
}

void TGraphic::SetTransparent(bool v) {
    if (v == m_transparent) return;
    m_transparent = v;
    Changed();
}

// ---------------------------------------------------------------------------
// TBitmap

TBitmap::~TBitmap() { Release(); }

// A bitmap still selected into a device context cannot be deleted, so the old palette and bitmap
// go back into the context before it is deleted, and only then are the objects freed. The width,
// height and format stay as they were; MakeDib sets them afterwards.
void TBitmap::Release() noexcept {
    if (m_dc) {
        if (m_oldPalette) SelectPalette(m_dc, HPALETTE(m_oldPalette), FALSE);
        SelectObject(m_dc, m_oldBitmap);
        // The canvas outlives the context, so it must let go of the handle before DeleteDC makes
        // that handle stale.
        if (m_canvas) m_canvas->SetHandle(nullptr);
        DeleteDC(m_dc);
        m_dc = nullptr;
        m_oldBitmap = m_oldPalette = nullptr;
    }
    if (m_bitmap) DeleteObject(m_bitmap);
    if (m_palette) DeleteObject(m_palette);
    m_bitmap = nullptr;
    m_palette = nullptr;
    m_bits = nullptr;
}

// Rows of a DIB are padded to whole 32-bit units. Five pixels at 24 bits are 120 bits: (120 + 31)
// / 32 gives 4 units, so 16 bytes for 15 bytes of pixels.
int TBitmap::RowBytes() const noexcept {
    int bits = m_format == pf8bit ? 8 : m_format == pf24bit ? 24 : 32;
    return ((m_width * bits + 31) / 32) * 4;
}

// Builds the new section and palette first and only then replaces the old ones, so a failed
// CreateDIBSection throws with the bitmap unchanged. It never calls Changed(); callers report once
// their own work is done. The rgb table holds red, green, blue triples, while RGBQUAD stores blue
// first.
void TBitmap::MakeDib(int width, int height, TPixelFormat format, const unsigned char* rgb, int colors) {
    struct {
        BITMAPINFOHEADER h;
        RGBQUAD table[256];
    } info{};
    info.h.biSize = sizeof info.h;
    info.h.biWidth = width;
    info.h.biHeight = -height;  // top-down: row 0 is the top
    info.h.biPlanes = 1;
    info.h.biBitCount = WORD(format == pf8bit ? 8 : format == pf24bit ? 24 : 32);
    info.h.biCompression = BI_RGB;
    if (format == pf8bit) {
        if (colors < 0 || colors > 256) colors = 256;
        info.h.biClrUsed = DWORD(colors);
        for (int i = 0; i < colors && rgb; ++i)
            info.table[i] = RGBQUAD{rgb[3 * i + 2], rgb[3 * i + 1], rgb[3 * i], 0};
    }
    void* bits = nullptr;
    HBITMAP bmp = nullptr;
    // A zero width or height makes no section, and the bitmap then ends up empty at 0 x 0.
    if (width > 0 && height > 0) {
        bmp = CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, &bits, nullptr, 0);
        if (!bmp) throw EOutOfResources("Out of system resources");
    }
    HPALETTE pal = nullptr;
    if (format == pf8bit && rgb && colors > 0) {
        struct {
            WORD version, count;
            PALETTEENTRY entries[256];
        } lp{0x300, WORD(colors), {}};
        for (int i = 0; i < colors; ++i) lp.entries[i] = PALETTEENTRY{rgb[3 * i], rgb[3 * i + 1], rgb[3 * i + 2], 0};
        pal = CreatePalette(reinterpret_cast<LOGPALETTE*>(&lp));
    }
    // Keep what both sizes cover.
    if (bmp && m_bitmap && m_format == format) {
        // GDI may still hold batched drawing for the old section; it has to land before the bits
        // are read directly.
        GdiFlush();
        // RowBytes() works from the old width and format, so it must be called before those
        // members change below.
        const int oldRow = RowBytes();
        const int copyRows = std::min(height, m_height);
        const int bytesPerPixel = format == pf8bit ? 1 : format == pf24bit ? 3 : 4;
        const int newRow = ((width * bytesPerPixel * 8 + 31) / 32) * 4;
        // Old and new rows can differ in padding, so rows are copied one by one. Going from 5 to 6
        // pixels at 24 bits, oldRow is 16, newRow is 20 and 15 bytes are copied.
        const int copyBytes = std::min(width, m_width) * bytesPerPixel;
        for (int y = 0; y < copyRows; ++y)
            std::memcpy(static_cast<unsigned char*>(bits) + size_t(y) * newRow, m_bits + size_t(y) * oldRow, size_t(copyBytes));
    }
    // The same TCanvas object is carried across, so a reference obtained from Canvas() earlier
    // still names the bitmap's canvas. Canvas() below gives it the new context.
    std::unique_ptr<TCanvas> canvas = std::move(m_canvas);
    Release();
    m_bitmap = bmp;
    m_bits = static_cast<unsigned char*>(bits);
    m_palette = pal;
    m_width = bmp ? width : 0;
    m_height = bmp ? height : 0;
    m_format = format;
    m_canvas = std::move(canvas);
    if (m_canvas) Canvas();  // the canvas keeps drawing into the new bitmap
}

void TBitmap::Create(int width, int height, TPixelFormat format, const unsigned char* rgb, int colors) {
    MakeDib(width, height, format, rgb, colors);
    m_paletteModified = m_palette != nullptr;
    Changed();
}

// Negative sizes count as zero. The format stays the same, so MakeDib keeps the area that the old
// and new sizes share.
void TBitmap::SetSize(int width, int height) {
    if (width < 0) width = 0;
    if (height < 0) height = 0;
    if (width == m_width && height == m_height) return;
    MakeDib(width, height, m_format, nullptr, 0);
    Changed();
}

void TBitmap::SetPixelFormat(TPixelFormat f) {
    if (f == m_format) return;
    int w = m_width, h = m_height;
    m_format = f;
    m_width = m_height = 0;
    Release();
    MakeDib(w, h, f, nullptr, 0);
    Changed();
}

// The memory context is made on first use and kept until Release(). What was selected before is
// remembered, because Release() has to put it back.
TCanvas& TBitmap::Canvas() {
    if (!m_canvas) m_canvas = std::make_unique<TCanvas>();
    if (!m_dc) {
        m_dc = CreateCompatibleDC(nullptr);
        if (!m_dc) throw EOutOfResources("Out of system resources");
        // An empty bitmap still has a canvas; it draws into a 1 x 1 stock bitmap.
        m_oldBitmap = m_bitmap ? SelectObject(m_dc, m_bitmap) : nullptr;
        if (m_palette) {
            m_oldPalette = SelectPalette(m_dc, m_palette, FALSE);
            RealizePalette(m_dc);
        }
    }
    m_canvas->SetHandle(m_dc);
    return *m_canvas;
}

// The caller reads and writes the section's memory directly, hence the flush first. The pointer
// holds only until the bitmap is resized, reloaded or released.
unsigned char* TBitmap::ScanLine(int row) {
    if (!m_bits || row < 0 || row >= m_height) throw EInvalidGraphic("Scan line index out of range");
    GdiFlush();
    return m_bits + size_t(row) * size_t(RowBytes());
}

void TBitmap::Draw(TCanvas& canvas, const RECT& r) {
    if (!m_bitmap) return;
    TCanvas& source = Canvas();
    HDC dst = canvas.Handle();
    HPALETTE oldPal = nullptr;
    if (m_palette) {
        // The palette is selected as a background palette for the copy, and the previous one is
        // put back afterwards, since the context belongs to the caller's canvas.
        oldPal = SelectPalette(dst, m_palette, TRUE);
        RealizePalette(dst);
    }
    canvas.CopyRect(r, source, RECT{0, 0, m_width, m_height});
    if (oldPal) SelectPalette(dst, oldPal, TRUE);
}

// The copy gets its own section and palette, but not the OnChange handler. Width and format are
// equal, so the row sizes are too, and one memcpy moves all the rows.
std::unique_ptr<TGraphic> TBitmap::Clone() const {
    auto copy = std::make_unique<TBitmap>();
    std::vector<unsigned char> rgb;
    int colors = 0;
    if (m_palette) {
        PALETTEENTRY entries[256];
        colors = int(GetPaletteEntries(m_palette, 0, 256, entries));
        for (int i = 0; i < colors; ++i) rgb.insert(rgb.end(), {entries[i].peRed, entries[i].peGreen, entries[i].peBlue});
    }
    copy->MakeDib(m_width, m_height, m_format, rgb.empty() ? nullptr : rgb.data(), colors);
    if (m_bits && copy->m_bits) {
        GdiFlush();
        std::memcpy(copy->m_bits, m_bits, size_t(RowBytes()) * size_t(m_height));
    }
    copy->m_transparent = m_transparent;
    copy->m_paletteModified = copy->m_palette != nullptr;
    return copy;
}

// The data is a 4-byte length followed by a bitmap file image. Every check runs before MakeDib, so
// rejected data leaves the current picture in place.
void TBitmap::ReadData(std::string_view data) {
    auto bad = [] { throw EInvalidGraphic("Bitmap image is not valid"); };
    if (data.size() < 4) bad();
    uint32_t length;
    std::memcpy(&length, data.data(), 4);
    data.remove_prefix(4);
    // The stored length must match the bytes present before anything is read.
    if (length != data.size() || length < sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER)) bad();
    BITMAPFILEHEADER fh;
    BITMAPINFOHEADER ih;
    std::memcpy(&fh, data.data(), sizeof fh);
    std::memcpy(&ih, data.data() + sizeof fh, sizeof ih);
    if (fh.bfType != 0x4D42 || ih.biSize < sizeof ih || ih.biCompression != BI_RGB || ih.biPlanes != 1) bad();
    // These limits also keep the size arithmetic below within 32 bits: the widest 32-bit row is
    // 131068 bytes, and 32767 such rows come to 4294705156.
    if (ih.biWidth <= 0 || ih.biHeight == 0 || ih.biWidth > 32767 || ih.biHeight > 32767 || ih.biHeight < -32767) bad();
    if (ih.biBitCount != 8 && ih.biBitCount != 24 && ih.biBitCount != 32) bad();
    const int width = ih.biWidth, height = ih.biHeight < 0 ? -ih.biHeight : ih.biHeight;
    const TPixelFormat format = ih.biBitCount == 8 ? pf8bit : ih.biBitCount == 24 ? pf24bit : pf32bit;
    const size_t tableAt = sizeof fh + ih.biSize;
    int colors = 0;
    std::vector<unsigned char> rgb;
    if (format == pf8bit) {
        // A count of zero in the header stands for the full table of 256 colours.
        colors = ih.biClrUsed ? int(ih.biClrUsed) : 256;
        if (colors > 256 || tableAt + size_t(colors) * 4 > data.size()) bad();
        for (int i = 0; i < colors; ++i) {
            const unsigned char* q = reinterpret_cast<const unsigned char*>(data.data()) + tableAt + 4 * i;
            rgb.insert(rgb.end(), {q[2], q[1], q[0]});
        }
    }
    // This is the same rounding as RowBytes(), so a row of the file, padding included, fits a row
    // of the section exactly.
    const size_t row = ((size_t(width) * ih.biBitCount + 31) / 32) * 4;
    // The offset is tested first, because the subtraction would wrap around if it lay beyond the
    // data.
    if (fh.bfOffBits > data.size() || row * size_t(height) > data.size() - fh.bfOffBits) bad();
    MakeDib(width, height, format, rgb.empty() ? nullptr : rgb.data(), colors);
    for (int y = 0; y < height; ++y) {
        // With three bottom-up rows, y = 0 reads file row 2 and y = 2 reads file row 0.
        const int from = ih.biHeight > 0 ? height - 1 - y : y;  // bottom-up rows in the file
        std::memcpy(m_bits + size_t(y) * row, data.data() + fh.bfOffBits + size_t(from) * row, row);
    }
    m_paletteModified = m_palette != nullptr;
    Changed();
}

// ---------------------------------------------------------------------------
// TPicture

namespace {

// The map is built on the first call, so a class can be registered before this file's own statics
// would have been set up. Keys are in upper case.
std::map<std::string, TGraphicFactory, std::less<>>& GraphicClasses() {
    static std::map<std::string, TGraphicFactory, std::less<>> classes{
        {"TBITMAP", []() -> std::unique_ptr<TGraphic> { return std::make_unique<TBitmap>(); }}};
    return classes;
}

}  // namespace

// Registering a name again replaces its factory.
void RegisterGraphicClass(const char* className, TGraphicFactory factory) { GraphicClasses()[UpperCase(className)] = factory; }

void TPicture::Changed() {
    if (OnChange) {
        auto handler = OnChange;
        handler();
    }
}

// The handler captures this picture, so the graphic must not report changes after the picture is
// gone or has moved. A null graphic empties the picture and is reported as well.
void TPicture::SetGraphic(std::unique_ptr<TGraphic> graphic) {
    m_graphic = std::move(graphic);
    if (m_graphic) m_graphic->OnChange = [this] { Changed(); };
    Changed();
}

// The clone is hooked to this picture, so later changes to the other picture's graphic do not show
// here.
void TPicture::Assign(const TPicture& other) {
    if (&other == this) return;
    SetGraphic(other.m_graphic ? other.m_graphic->Clone() : nullptr);
}

// The data is a length byte, the class name and then the graphic's own data. With the name TBitmap
// the byte is 7 and the graphic's data starts at offset 8.
void TPicture::LoadFromData(std::string_view data) {
    if (data.empty()) throw EInvalidGraphic("Picture data is empty");
    // Plain char may be signed; without the cast a length above 127 would turn into a huge size_t.
    const size_t nameLength = static_cast<unsigned char>(data[0]);
    if (nameLength == 0 || nameLength + 1 > data.size()) throw EInvalidGraphic("Picture data is not valid");
    std::string_view name = data.substr(1, nameLength);
    auto& classes = GraphicClasses();
    auto it = classes.find(UpperCase(name));
    if (it == classes.end()) throw EInvalidGraphic("Unknown picture format " + std::string(name));
    std::unique_ptr<TGraphic> graphic = it->second();
    // Reading comes before SetGraphic, so a throw keeps the old graphic. The new one has no
    // handler yet, which leaves SetGraphic to report the load once.
    graphic->ReadData(data.substr(1 + nameLength));
    SetGraphic(std::move(graphic));
}

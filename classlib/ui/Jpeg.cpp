// The JPEG picture class; see Jpeg.h. libjpeg itself is called only from
// JpegDecode.c.
#include "ui/Jpeg.h"

#include <cstdint>
#include <cstring>

#include "ui/JpegDecode.h"

namespace {

// Owns a kit_jpeg decoder.
struct Decoder {
    kit_jpeg* j = kit_jpeg_create();
    Decoder() {
        if (!j) throw EOutOfMemory("Out of memory");
    }
    ~Decoder() { kit_jpeg_destroy(j); }
    Decoder(const Decoder&) = delete;
    Decoder& operator=(const Decoder&) = delete;
    [[noreturn]] void Fail() const { throw EInvalidGraphic(kit_jpeg_message(j)); }
};

}  // namespace

int TJPEGImage::DisplayBits() {
    TClientDC screen(nullptr);
    if (!screen) return 24;
    return GetDeviceCaps(screen.Get(), BITSPIXEL) * GetDeviceCaps(screen.Get(), PLANES);
}

void TJPEGImage::LoadFromBytes(std::string_view jpeg, int displayBits) {
    std::string bytes(jpeg);
    Decoder d;
    const int colors = displayBits <= 8 ? kPaletteColors : 0;
    if (kit_jpeg_start(d.j, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), colors) != 0) d.Fail();
    const int w = kit_jpeg_width(d.j), h = kit_jpeg_height(d.j);
    auto bitmap = std::make_unique<TBitmap>();
    if (colors > 0) {
        const int n = kit_jpeg_colors(d.j);
        std::string rgb(size_t(n) * 3, '\0');
        for (int i = 0; i < n; ++i) kit_jpeg_colormap(d.j, i, reinterpret_cast<unsigned char*>(rgb.data()) + 3 * i);
        bitmap->Create(w, h, pf8bit, reinterpret_cast<const unsigned char*>(rgb.data()), n);
    } else {
        bitmap->Create(w, h, pf24bit);
    }
    // Rows go straight into the bitmap's memory.
    if (kit_jpeg_read(d.j, bitmap->ScanLine(0), bitmap->RowBytes()) != 0) d.Fail();
    m_bytes = std::move(bytes);
    m_screenCopy.Reset();
    m_bitmap = std::move(bitmap);
    m_paletteModified = m_bitmap->Palette() != nullptr;
    Changed();
}

bool TJPEGImage::MakeScreenCopy() {
    if (m_screenCopy) return true;
    // A palette picture, or a screen of fewer colours: the screen's format
    // would not hold the picture's colours exactly.
    if (m_bitmap->Palette() || DisplayBits() < 24) return false;
    TClientDC screen(nullptr);
    if (!screen.Get()) return false;
    HDC picture = m_bitmap->Canvas().Handle();
    TGdiObject copy(CreateCompatibleBitmap(screen.Get(), m_bitmap->Width(), m_bitmap->Height()));
    TMemoryDC mem(copy ? CreateCompatibleDC(screen.Get()) : nullptr);
    if (!mem) return false;
    BOOL done;
    {
        DcState keep(mem.Get());  // the copy goes out of the DC before it is kept
        SelectObject(mem.Get(), copy.Get());
        done = BitBlt(mem.Get(), 0, 0, m_bitmap->Width(), m_bitmap->Height(), picture, 0, 0, SRCCOPY);
    }
    if (!done) return false;
    m_screenCopy = std::move(copy);
    return true;
}

void TJPEGImage::Draw(TCanvas& canvas, const RECT& r) {
    if (!m_bitmap) return;
    TMemoryDC src(MakeScreenCopy() ? CreateCompatibleDC(canvas.Handle()) : nullptr);
    if (!src) {
        m_bitmap->Draw(canvas, r);
        return;
    }
    DcState keep(src.Get());
    SelectObject(src.Get(), m_screenCopy.Get());
    TCanvas copy(src.Get());
    canvas.CopyRect(r, copy, RECT{0, 0, Width(), Height()});
}

void TJPEGImage::ReadData(std::string_view data) {
    if (data.size() < 4) throw EInvalidGraphic("JPEG image is truncated");
    uint32_t length;
    std::memcpy(&length, data.data(), 4);
    data.remove_prefix(4);
    // The stored length is checked against the bytes present before anything
    // is decoded.
    if (length > data.size()) throw EInvalidGraphic("JPEG image is truncated");
    if (length < data.size()) throw EInvalidGraphic("JPEG image data is longer than its stored length");
    LoadFromBytes(data, DisplayBits());
}

std::unique_ptr<TGraphic> TJPEGImage::Clone() const {
    auto copy = std::make_unique<TJPEGImage>();
    if (m_bitmap) {
        copy->m_bytes = m_bytes;
        copy->m_bitmap = std::unique_ptr<TBitmap>(static_cast<TBitmap*>(m_bitmap->Clone().release()));
    }
    copy->m_transparent = m_transparent;
    copy->m_paletteModified = copy->Palette() != nullptr;
    return copy;
}

void RegisterJPEGImage() {
    RegisterGraphicClass("TJPEGImage", []() -> std::unique_ptr<TGraphic> { return std::make_unique<TJPEGImage>(); });
}

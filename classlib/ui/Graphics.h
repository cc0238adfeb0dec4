// Fonts, the canvas and pictures.
//
// TFont keeps its properties and makes its HFONT on demand; a change of its
// shape drops the handle (a change of colour keeps it) and tells its owner.
// TCanvas only borrows a device context: whoever made the DC (BeginPaint,
// GetDC, CreateCompatibleDC) releases it, a TCanvasLease lends it for a
// paint, and a DcState guard restores whatever the canvas selected into it.
// Shapes follow the Windows box rule: (x1, y1) inside, (x2, y2) outside.
//
// Pictures: TGraphic is what a picture holds (a bitmap here; the JPEG image in
// Jpeg.h), TBitmap a device-independent bitmap with a canvas of its own, and
// TPicture the owner of one graphic, read from a form's Picture.Data (class
// name, then the graphic's own data).
#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "rtl/Exception.h"
#include "rtl/Object.h"
#include "ui/Colors.h"

// A picture that cannot be read or drawn; carries the decoder's message.
CL_DECLARE_EXCEPTION(EInvalidGraphic, Exception);

class TGraphic;

enum TPenStyle { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear };
enum TBrushStyle { bsSolid, bsClear };

// Resolves system colours to RGB.
COLORREF ColorToRGB(TColor color) noexcept;

enum TFontStyle { fsBold, fsItalic, fsUnderline, fsStrikeOut };
using TFontStyles = unsigned;  // bit per TFontStyle

class TFont {
public:
    TFont() = default;
    TFont(const TFont&) = delete;
    TFont& operator=(const TFont&) = delete;
    ~TFont();

    void Assign(const TFont& other);

    const std::string& Name() const noexcept { return m_name; }
    void SetName(std::string_view name);
    int Height() const noexcept { return m_height; }
    void SetHeight(int height);
    // Points at 96 pixels per inch, as the class library derives it.
    int Size() const noexcept;
    void SetSize(int points);
    TFontStyles Style() const noexcept { return m_style; }
    void SetStyle(TFontStyles style);
    TColor Color() const noexcept { return m_color; }
    void SetColor(TColor color);
    int Charset() const noexcept { return m_charset; }
    void SetCharset(int charset);

    HFONT Handle() const;
    std::function<void()> OnChange;

private:
    // Tells OnChange; a new shape also drops the handle, made again on demand.
    void Changed(bool shapeChanged);

    std::string m_name = "MS Sans Serif";
    int m_height = -11;
    TFontStyles m_style = 0;
    TColor m_color = clWindowText;
    int m_charset = DEFAULT_CHARSET;
    mutable HFONT m_handle = nullptr;
};

// Restores a DC's selected objects and modes when it leaves scope.
class DcState {
public:
    explicit DcState(HDC dc) noexcept : m_dc(dc), m_saved(SaveDC(dc)) {}
    DcState(const DcState&) = delete;
    DcState& operator=(const DcState&) = delete;
    ~DcState() {
        if (m_saved) RestoreDC(m_dc, m_saved);
    }

private:
    HDC m_dc;
    int m_saved;
};

class TCanvas;

// Lends a DC to a canvas for one paint: saves the DC's state and gives the
// canvas the DC; however the paint ends (by an exception too) the canvas lets
// go of it and the state comes back, so nothing the paint selected stays
// selected and the canvas never holds a DC that was given back.
class TCanvasLease {
public:
    TCanvasLease(TCanvas& canvas, HDC dc) noexcept;
    ~TCanvasLease();
    TCanvasLease(const TCanvasLease&) = delete;
    TCanvasLease& operator=(const TCanvasLease&) = delete;

private:
    TCanvas& m_canvas;
    DcState m_state;
};

class TCanvas {
public:
    TCanvas() = default;
    explicit TCanvas(HDC dc) noexcept : m_dc(dc) {}
    TCanvas(const TCanvas&) = delete;
    TCanvas& operator=(const TCanvas&) = delete;

    HDC Handle() const noexcept { return m_dc; }
    void SetHandle(HDC dc) noexcept { m_dc = dc; }

    TFont& Font() noexcept { return m_font; }
    TColor BrushColor() const noexcept { return m_brushColor; }
    void SetBrushColor(TColor c) noexcept { m_brushColor = c; }
    TBrushStyle BrushStyle() const noexcept { return m_brushClear ? bsClear : bsSolid; }
    void SetBrushStyle(TBrushStyle s) noexcept { m_brushClear = s == bsClear; }
    bool BrushClear() const noexcept { return m_brushClear; }
    void SetBrushClear(bool clear) noexcept { m_brushClear = clear; }
    TColor PenColor() const noexcept { return m_penColor; }
    void SetPenColor(TColor c) noexcept { m_penColor = c; }
    int PenWidth() const noexcept { return m_penWidth; }
    void SetPenWidth(int w) noexcept { m_penWidth = w < 1 ? 1 : w; }
    TPenStyle PenStyle() const noexcept { return m_penStyle; }
    void SetPenStyle(TPenStyle s) noexcept { m_penStyle = s; }

    // Outlined with the pen, filled with the brush.
    void Rectangle(int x1, int y1, int x2, int y2);
    void Ellipse(int x1, int y1, int x2, int y2);
    // Corners are ellipses w wide and h high.
    void RoundRect(int x1, int y1, int x2, int y2, int w, int h);
    // Copies (stretching if the sizes differ) a part of another canvas.
    void CopyRect(const RECT& dest, TCanvas& source, const RECT& sourceRect);
    void Draw(int x, int y, TGraphic& graphic);
    void StretchDraw(const RECT& r, TGraphic& graphic);
    TColor Pixel(int x, int y) const;

    void FillRect(const RECT& r);
    void FrameRect(const RECT& r, TColor color);
    void MoveTo(int x, int y);
    void LineTo(int x, int y);
    void SetPixel(int x, int y, TColor color);
    // Draws text with DrawTextA flags; with DT_CALCRECT it only measures.
    int DrawText(std::string_view text, RECT& r, UINT flags);
    SIZE TextExtent(std::string_view text);

private:
    // Runs draw with the font selected (and its colour set), then selects
    // the old font back: the font is never left selected where a change of
    // it would delete it.
    template <class F>
    auto WithFont(F draw);
    // Runs draw with the pen and brush selected, then selects the old ones back.
    template <class F>
    void WithPenAndBrush(F draw);

    HDC m_dc = nullptr;
    TFont m_font;
    TColor m_brushColor = clWhite;
    bool m_brushClear = false;
    TColor m_penColor = clBlack;
    int m_penWidth = 1;
    TPenStyle m_penStyle = psSolid;
};

// What a picture holds. Draw stretches the graphic into a rectangle.
class TGraphic : public TObject {
public:
    TGraphic() = default;
    const char* ClassName() const noexcept override { return "TGraphic"; }
    virtual int Width() const = 0;
    virtual int Height() const = 0;
    bool Empty() const { return Width() <= 0 || Height() <= 0; }
    virtual void Draw(TCanvas& canvas, const RECT& r) = 0;
    bool Transparent() const noexcept { return m_transparent; }
    virtual void SetTransparent(bool v);
    // The palette the graphic draws with on a display of 256 colours or
    // fewer; none for a graphic of true colours.
    virtual HPALETTE Palette() const { return nullptr; }
    // Set when the palette changed and the form has not realised it yet.
    bool PaletteModified() const noexcept { return m_paletteModified; }
    void SetPaletteModified(bool v) noexcept { m_paletteModified = v; }
    // Reads the graphic from what a form stores after the class name.
    virtual void ReadData(std::string_view data) = 0;
    virtual std::unique_ptr<TGraphic> Clone() const = 0;
    std::function<void()> OnChange;

protected:
    void Changed();
    bool m_transparent = false;
    bool m_paletteModified = false;
};

enum TPixelFormat { pf8bit, pf24bit, pf32bit };

// A device-independent bitmap (top-down rows) with a canvas of its own. A
// new bitmap is empty and 32 bits per pixel. Resizing keeps what both sizes
// cover.
class TBitmap : public TGraphic {
public:
    TBitmap() = default;
    ~TBitmap() override;
    const char* ClassName() const noexcept override { return "TBitmap"; }

    int Width() const override { return m_width; }
    int Height() const override { return m_height; }
    void SetSize(int width, int height);
    void SetWidth(int w) { SetSize(w, m_height); }
    void SetHeight(int h) { SetSize(m_width, h); }
    TPixelFormat PixelFormat() const noexcept { return m_format; }
    void SetPixelFormat(TPixelFormat f);

    // The canvas draws into the bitmap; made on first use.
    TCanvas& Canvas();
    HBITMAP Handle() const noexcept { return m_bitmap; }
    // A row of pixels (0 is the top); 4 bytes a pixel (B, G, R, 0) at 32
    // bits, 3 at 24, one palette index at 8. Pending drawing is flushed first.
    unsigned char* ScanLine(int row);
    int RowBytes() const noexcept;

    HPALETTE Palette() const override { return m_palette; }
    void Draw(TCanvas& canvas, const RECT& r) override;
    // Data: a 32-bit length, then a bitmap file of that length.
    void ReadData(std::string_view data) override;
    std::unique_ptr<TGraphic> Clone() const override;

    // Makes an empty bitmap of the size and format; an 8-bit one gets the
    // colours as its colour table and a palette of them (rgb: 3 bytes each).
    void Create(int width, int height, TPixelFormat format, const unsigned char* rgb = nullptr, int colors = 0);

private:
    void Release() noexcept;
    void MakeDib(int width, int height, TPixelFormat format, const unsigned char* rgb, int colors);

    int m_width = 0, m_height = 0;
    TPixelFormat m_format = pf32bit;
    HBITMAP m_bitmap = nullptr;
    unsigned char* m_bits = nullptr;
    HPALETTE m_palette = nullptr;
    HDC m_dc = nullptr;
    HGDIOBJ m_oldBitmap = nullptr;
    HGDIOBJ m_oldPalette = nullptr;
    std::unique_ptr<TCanvas> m_canvas;
};

// Owns one graphic (or none) and tells OnChange when it changes.
class TPicture {
public:
    TPicture() = default;
    TPicture(const TPicture&) = delete;
    TPicture& operator=(const TPicture&) = delete;

    TGraphic* Graphic() const noexcept { return m_graphic.get(); }
    void SetGraphic(std::unique_ptr<TGraphic> graphic);
    // A copy of the other picture's graphic.
    void Assign(const TPicture& other);
    int Width() const { return m_graphic ? m_graphic->Width() : 0; }
    int Height() const { return m_graphic ? m_graphic->Height() : 0; }
    // Reads Picture.Data: a length byte and the graphic's class name, then
    // the graphic's own data; an unknown class is an EInvalidGraphic.
    void LoadFromData(std::string_view data);

    std::function<void()> OnChange;

private:
    void Changed();
    std::unique_ptr<TGraphic> m_graphic;
};

// The graphic classes a picture can read by name. TBitmap is known already.
using TGraphicFactory = std::unique_ptr<TGraphic> (*)();
void RegisterGraphicClass(const char* className, TGraphicFactory factory);

// Draws a 3-D frame `width` pixels wide just inside r (top and left edges in
// topColor, bottom and right in bottomColor) and shrinks r by it on every
// side, as the class library's Frame3D does.
void Frame3D(TCanvas& canvas, RECT& r, TColor topColor, TColor bottomColor, int width);

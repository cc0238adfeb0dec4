// Fonts and the canvas.
//
// TFont keeps its properties and makes its HFONT on demand; a change drops the
// handle and tells its owner. TCanvas only borrows a device context: whoever
// made the DC (BeginPaint, GetDC, CreateCompatibleDC) releases it, and a
// DcState guard restores whatever the canvas selected into it.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <string_view>

#include "ui/Colors.h"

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
    void Changed();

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
    bool BrushClear() const noexcept { return m_brushClear; }
    void SetBrushClear(bool clear) noexcept { m_brushClear = clear; }
    TColor PenColor() const noexcept { return m_penColor; }
    void SetPenColor(TColor c) noexcept { m_penColor = c; }

    void FillRect(const RECT& r);
    void FrameRect(const RECT& r, TColor color);
    void MoveTo(int x, int y);
    void LineTo(int x, int y);
    void SetPixel(int x, int y, TColor color);
    // Draws text with DrawTextA flags; with DT_CALCRECT it only measures.
    int DrawText(std::string_view text, RECT& r, UINT flags);
    SIZE TextExtent(std::string_view text);

private:
    void SelectFont();

    HDC m_dc = nullptr;
    TFont m_font;
    TColor m_brushColor = clWhite;
    bool m_brushClear = false;
    TColor m_penColor = clBlack;
};

// Draws a 3-D frame (top-left in topColor, bottom-right in bottomColor) of
// width one pixel and shrinks r by it, as the class library's Frame3D does.
void Frame3D(TCanvas& canvas, RECT& r, TColor topColor, TColor bottomColor, int width);

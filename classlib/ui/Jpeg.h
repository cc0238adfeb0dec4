// The JPEG picture class. It decodes its picture once, when it is read, into
// a bitmap that it keeps and draws from: 24 bits per pixel, or, on a display
// of 8 bits per pixel or fewer, 236 colours chosen for the picture (two-pass
// quantization) with a palette of them. Every libjpeg error, a corrupt or
// cut picture among them, is an EInvalidGraphic with libjpeg's message.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "rtl/Handles.h"
#include "ui/Graphics.h"

class TJPEGImage : public TGraphic {
public:
    // Colours on a display of 8 bits per pixel or fewer: the 20 that Windows
    // keeps for itself are left out of 256.
    static constexpr int kPaletteColors = 236;

    TJPEGImage() = default;
    const char* ClassName() const noexcept override { return "TJPEGImage"; }

    int Width() const override { return m_bitmap ? m_bitmap->Width() : 0; }
    int Height() const override { return m_bitmap ? m_bitmap->Height() : 0; }
    void Draw(TCanvas& canvas, const RECT& r) override;
    HPALETTE Palette() const override { return m_bitmap ? m_bitmap->Palette() : nullptr; }
    // Data: a 32-bit length, then the JPEG file of that length.
    void ReadData(std::string_view data) override;
    std::unique_ptr<TGraphic> Clone() const override;

    // Decodes a JPEG file, quantizing to a palette when asked (displayBits 8
    // or fewer) and to true colours otherwise.
    void LoadFromBytes(std::string_view jpeg, int displayBits);
    // Bits per pixel of the screen (planes times bits).
    static int DisplayBits();

    // The decoded picture; null before anything was read. What is drawn into
    // it shows from the next Draw on.
    TBitmap* Bitmap() const noexcept {
        m_screenCopy.Reset();
        return m_bitmap.get();
    }
    const std::string& Bytes() const noexcept { return m_bytes; }

private:
    std::string m_bytes;  // the JPEG file, kept for copies
    std::unique_ptr<TBitmap> m_bitmap;
    // The true-colour picture in the screen's own format, made at the first
    // Draw: converting the 24-bit rows at every paint costs several times a
    // plain block copy.
    bool MakeScreenCopy();
    mutable TGdiObject m_screenCopy;
};

// Lets pictures read "TJPEGImage" data.
void RegisterJPEGImage();

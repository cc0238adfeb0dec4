// Win32 tests of the canvas, run under Wine: a paint that throws gives its
// DC back whoever lent it (a windowless control's parent, a painted window,
// a double-buffered window's memory DC), a paint leaves the DC as it found it
// for what is painted after it, and a canvas's font is never left selected in
// a DC nor remade for a change of colour.
#include <windows.h>

#include <gtest/gtest.h>

#include "ui/testdata/ApplicationTest.h"

#include <memory>
#include <string>

#include "rtl/Exception.h"
#include "rtl/Handles.h"
#include "testsupport/Pump.h"
#include "ui/Forms.h"

namespace {

using CanvasTest = ApplicationTest;

// Controls whose painting fails, each noting the DC it was given.
template <class Base>
class TFailingPaint : public Base {
public:
    using Base::Base;
    int paints = 0;
    HDC paintedOn = nullptr;
    void Paint() override {
        ++paints;
        paintedOn = this->Canvas().Handle();
        throw EInvalidOperation("Cannot draw the gauge");
    }
};

TEST_F(CanvasTest, APaintThatThrowsLeavesNoCanvasHoldingTheDcItWasLent) {
    struct Case {
        const char* control;
        bool windowed;
        bool doubleBuffered;
    } cases[] = {
        {"windowless control", false, false},
        {"painted window", true, false},
        {"double-buffered window", true, true},
    };
    for (const Case& c : cases) {
        shown.clear();
        TForm form(nullptr, TCustomForm::CreateNewTag{});
        form.SetBounds(100, 100, 200, 120);
        TControl* control;
        TCanvas* canvas;
        const int* paints;
        HDC* paintedOn;
        if (c.windowed) {
            auto* w = new TFailingPaint<TCustomControl>(&form);
            w->SetDoubleBuffered(c.doubleBuffered);
            control = w;
            canvas = &w->Canvas();
            paints = &w->paints;
            paintedOn = &w->paintedOn;
        } else {
            auto* g = new TFailingPaint<TGraphicControl>(&form);
            control = g;
            canvas = &g->Canvas();
            paints = &g->paints;
            paintedOn = &g->paintedOn;
        }
        control->SetBounds(10, 10, 50, 20);
        control->SetParent(&form);
        form.Show();
        // Pumped by hand and bounded: a region left invalid would bring
        // WM_PAINT back at every turn.
        DispatchWaiting(200);
        EXPECT_EQ(*paints, 1) << c.control;
        ASSERT_EQ(shown.size(), 1u) << c.control;
        EXPECT_EQ(shown[0], "EInvalidOperation: Cannot draw the gauge") << c.control;
        EXPECT_NE(*paintedOn, nullptr) << c.control;
        EXPECT_EQ(canvas->Handle(), nullptr) << c.control << ": the canvas still holds the DC it gave back";
        HWND painted = c.windowed ? static_cast<TWinControl*>(control)->WindowHandle() : form.WindowHandle();
        EXPECT_FALSE(GetUpdateRect(painted, nullptr, FALSE)) << c.control << ": asked to paint again";
    }
}

// What a paint may change in a DC and leave changed: the pen, brush and font
// selected, the text colour and the background mode.
struct DcLook {
    HGDIOBJ pen, brush, font;
    COLORREF text;
    int backMode;
};

DcLook LookOf(HDC dc) {
    return {GetCurrentObject(dc, OBJ_PEN), GetCurrentObject(dc, OBJ_BRUSH), GetCurrentObject(dc, OBJ_FONT),
            GetTextColor(dc), GetBkMode(dc)};
}

// A windowed control whose paint changes its DC and ends without putting it
// back, and a windowless child painted on that DC after it.
class TMessyPaint : public TCustomControl {
public:
    using TCustomControl::TCustomControl;
    void (*mess)(TCanvas&) = nullptr;
    DcLook found{};
    void Paint() override {
        found = LookOf(Canvas().Handle());
        mess(Canvas());
    }
};

class TLookRecorder : public TGraphicControl {
public:
    using TGraphicControl::TGraphicControl;
    int paints = 0;
    DcLook seen{};
    void Paint() override {
        ++paints;
        seen = LookOf(Canvas().Handle());
    }
};

TEST_F(CanvasTest, APaintLeavesTheDcAsItFoundItForWhatIsPaintedAfterIt) {
    struct Case {
        const char* paint;
        void (*mess)(TCanvas&);
    } cases[] = {
        {"selects a pen", [](TCanvas& c) { SelectObject(c.Handle(), GetStockObject(WHITE_PEN)); }},
        {"selects a brush", [](TCanvas& c) { SelectObject(c.Handle(), GetStockObject(GRAY_BRUSH)); }},
        {"selects a font", [](TCanvas& c) { SelectObject(c.Handle(), GetStockObject(ANSI_FIXED_FONT)); }},
        {"draws text", [](TCanvas& c) {  // the canvas sets the text colour and a clear background
             c.Font().SetColor(clRed);
             RECT r{0, 0, 50, 20};
             c.DrawText("Gauge", r, DT_LEFT);
         }},
    };
    for (const Case& c : cases) {
        TForm form(nullptr, TCustomForm::CreateNewTag{});
        form.SetBounds(100, 100, 200, 120);
        auto* messy = new TMessyPaint(&form);
        messy->mess = c.mess;
        messy->SetBounds(10, 10, 120, 60);
        messy->SetParent(&form);
        auto* after = new TLookRecorder(&form);
        after->SetBounds(5, 5, 20, 20);
        after->SetParent(messy);
        form.Show();
        DispatchWaiting(200);
        ASSERT_EQ(after->paints, 1) << c.paint;
        ASSERT_NE(messy->found.pen, nullptr) << c.paint;
        const DcLook& was = messy->found;
        const DcLook& seen = after->seen;
        EXPECT_EQ(seen.pen, was.pen) << c.paint;
        EXPECT_EQ(seen.brush, was.brush) << c.paint;
        EXPECT_EQ(seen.font, was.font) << c.paint;
        EXPECT_EQ(seen.text, was.text) << c.paint;
        EXPECT_EQ(seen.backMode, was.backMode) << c.paint;
    }
}

TEST_F(CanvasTest, TextLeavesTheDcsOwnFontSelected) {
    TMemoryDC dc(CreateCompatibleDC(nullptr));
    ASSERT_TRUE(dc);
    const HGDIOBJ own = GetCurrentObject(dc.Get(), OBJ_FONT);
    TCanvas canvas(dc.Get());
    canvas.Font().SetHeight(-20);
    RECT r{0, 0, 100, 40};
    canvas.DrawText("Gauge", r, DT_LEFT);
    EXPECT_EQ(GetCurrentObject(dc.Get(), OBJ_FONT), own) << "DrawText";
    const SIZE size = canvas.TextExtent("Gauge");
    EXPECT_GT(size.cy, 15) << "measured in the canvas's font";
    EXPECT_EQ(GetCurrentObject(dc.Get(), OBJ_FONT), own) << "TextExtent";
    canvas.SetHandle(nullptr);
}

TEST_F(CanvasTest, AColourChangeKeepsTheFontHandle) {
    // A disabled label changes the colour of its canvas's font mid-paint.
    TFont font;
    int changes = 0;
    font.OnChange = [&] { ++changes; };
    const HFONT before = font.Handle();
    font.SetColor(clGrayText);
    EXPECT_EQ(changes, 1) << "the owner still hears of it";
    EXPECT_EQ(font.Handle(), before);
    EXPECT_EQ(GetObjectType(before), DWORD(OBJ_FONT)) << "the font was deleted";
    // Taking another font's look that differs only in colour keeps it too.
    TFont red;
    red.SetColor(clRed);
    font.Assign(red);
    EXPECT_EQ(font.Handle(), before);
    EXPECT_EQ(font.Color(), clRed);
}

}  // namespace

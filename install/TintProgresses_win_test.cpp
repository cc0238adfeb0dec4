// TTintProgress drawn into a memory bitmap: frame, background, fill width and
// the row colours, read back pixel by pixel; and which setters repaint.
#include "TintProgresses.h"
#include "ui/FormReader.h"
#include "ui/Forms.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

// A 24-bit bitmap selected into a memory DC.
class Bitmap {
public:
    Bitmap(int w, int h) : m_dc(CreateCompatibleDC(nullptr)), m_w(w), m_h(h) {
        BITMAPINFO bi{};
        bi.bmiHeader.biSize = sizeof bi.bmiHeader;
        bi.bmiHeader.biWidth = w;
        bi.bmiHeader.biHeight = -h;
        bi.bmiHeader.biPlanes = 1;
        bi.bmiHeader.biBitCount = 24;
        void* bits = nullptr;
        m_bmp = CreateDIBSection(m_dc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
        m_old = SelectObject(m_dc, m_bmp);
        RECT r{0, 0, w, h};
        HBRUSH b = CreateSolidBrush(RGB(1, 2, 3));  // a colour nothing draws
        FillRect(m_dc, &r, b);
        DeleteObject(b);
    }
    ~Bitmap() {
        SelectObject(m_dc, m_old);
        DeleteObject(m_bmp);
        DeleteDC(m_dc);
    }
    HDC Dc() const { return m_dc; }
    COLORREF At(int x, int y) const { return GetPixel(m_dc, x, y); }

private:
    HDC m_dc;
    HBITMAP m_bmp;
    HGDIOBJ m_old;
    int m_w, m_h;
};

std::string Hex(COLORREF c) {
    std::ostringstream s;
    s << "$" << std::hex << std::uppercase << c;
    return s.str();
}

struct Drawn {
    TOwnedObject<TTintProgress> bar;
    std::unique_ptr<Bitmap> bmp;
};

Drawn Draw(int w, int h, int border, int32_t max, int32_t position) {
    Drawn d;
    d.bar.reset(new TTintProgress(nullptr));
    d.bar->SetBounds(0, 0, w, h);
    d.bar->SetBorderWidth(border);
    d.bar->SetColor(clBlack);
    d.bar->SetMax(max);
    d.bar->SetPosition(position);
    d.bmp = std::make_unique<Bitmap>(w, h);
    d.bar->PaintOn(d.bmp->Dc());
    return d;
}

// Filled columns of interior row y, from column x0.
int FilledColumns(const Bitmap& b, int x0, int x1, int y) {
    int n = 0;
    for (int x = x0; x < x1; ++x)
        if (b.At(x, y) != RGB(0, 0, 0)) ++n;
    return n;
}

TEST(TintProgress, CreatedWithTheDocumentedDefaults) {
    TTintProgress bar(nullptr);
    EXPECT_EQ(bar.Width(), 150);
    EXPECT_EQ(bar.Height(), GetSystemMetrics(SM_CYVSCROLL));
    EXPECT_EQ(bar.Min(), 0);
    EXPECT_EQ(bar.Max(), 100);
    EXPECT_EQ(bar.Position(), 0);
    EXPECT_EQ(bar.BorderWidth(), 1);
    EXPECT_EQ(bar.Orientation(), pbHorizontal);
    EXPECT_EQ(bar.Tint(), clBlue);
    EXPECT_EQ(bar.Stops(), (std::array<TColor, 5>{0xFF0000, 0xFFFFFF, 0xFF0000, 0xAA0000, 0x550000}));
}

TEST(TintProgress, FillWidthFollowsPositionOfMax) {
    struct Case {
        const char* what;
        int width, border;
        int32_t max, position;
        int filled;
    };
    const Case cases[] = {
        {"150 wide, half", 150, 1, 100, 50, 74},
        {"1 of 1000 shows one column", 150, 1, 1000, 1, 1},
        {"999 of 1000 is not full", 150, 1, 1000, 999, 147},
        {"1000 of 1000 is full", 150, 1, 1000, 1000, 148},
        {"1 of 2 on 5 columns", 7, 1, 2, 1, 2},
        {"at min: nothing", 150, 1, 100, 0, 0},
        {"no frame: from column 0", 150, 0, 100, 50, 75},
    };
    for (const Case& c : cases) {
        Drawn d = Draw(c.width, 17, c.border, c.max, c.position);
        const int x0 = c.border, x1 = c.width - c.border;
        EXPECT_EQ(FilledColumns(*d.bmp, x0, x1, c.border + 1), c.filled) << c.what;
        if (x0 + c.filled < x1) {
            EXPECT_EQ(d.bmp->At(x0 + c.filled, c.border + 1), RGB(0, 0, 0)) << c.what << ": background after the fill";
        }
    }
}

TEST(TintProgress, RowsOfANineRowInteriorAndTheSunkenFrame) {
    Drawn d = Draw(20, 11, 1, 10, 10);  // interior 18 x 9
    const COLORREF expected[9] = {0xFF0000, 0xFF8080, 0xFFFFFF, 0xFF8080, 0xFF0000,
                                  0xD40000, 0xAA0000, 0x800000, 0x550000};
    for (int i = 0; i < 9; ++i)
        for (int x : {1, 18}) EXPECT_EQ(Hex(d.bmp->At(x, 1 + i)), Hex(expected[i])) << "row " << i << " col " << x;
    const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW), light = GetSysColor(COLOR_BTNHIGHLIGHT),
                   face = GetSysColor(COLOR_BTNFACE);
    EXPECT_EQ(Hex(d.bmp->At(0, 0)), Hex(shadow));
    EXPECT_EQ(Hex(d.bmp->At(18, 0)), Hex(shadow));
    EXPECT_EQ(Hex(d.bmp->At(0, 9)), Hex(shadow));
    EXPECT_EQ(Hex(d.bmp->At(19, 1)), Hex(light));
    EXPECT_EQ(Hex(d.bmp->At(1, 10)), Hex(light));
    EXPECT_EQ(Hex(d.bmp->At(19, 10)), Hex(light));
    EXPECT_EQ(Hex(d.bmp->At(0, 10)), Hex(face)) << "corner bottom left";
    EXPECT_EQ(Hex(d.bmp->At(19, 0)), Hex(face)) << "corner top right";
}

TEST(TintProgress, AOneRowInteriorIsTheTintAndAVerticalBarIsNotFilled) {
    Drawn one = Draw(10, 3, 1, 10, 10);
    EXPECT_EQ(Hex(one.bmp->At(4, 1)), Hex(0xFF0000));

    TTintProgress bar(nullptr);
    bar.SetBounds(0, 0, 150, 17);
    bar.SetOrientation(pbVertical);
    EXPECT_EQ(bar.Width(), 17);
    EXPECT_EQ(bar.Height(), 150);
    bar.SetColor(clBlack);
    bar.SetPosition(100);
    Bitmap b(17, 150);
    bar.PaintOn(b.Dc());
    EXPECT_EQ(FilledColumns(b, 1, 16, 75), 0);
    bar.SetOrientation(pbHorizontal);
    EXPECT_EQ(bar.Width(), 150);
    EXPECT_EQ(bar.Height(), 17);
}

TEST(TintProgress, SettersClampAndSystemTintsResolve) {
    TTintProgress bar(nullptr);
    bar.SetPosition(500);
    EXPECT_EQ(bar.Position(), 100);
    bar.SetPosition(-5);
    EXPECT_EQ(bar.Position(), 0);
    bar.SetPosition(80);
    bar.SetMax(50);
    EXPECT_EQ(bar.Position(), 80) << "lowering Max keeps Position";
    bar.SetMin(200);
    bar.SetPosition(150);
    EXPECT_EQ(bar.Position(), 200) << "Min above Max: below Min gives Min";
    bar.SetPosition(300);
    EXPECT_EQ(bar.Position(), 50) << "Min above Max: others give Max";
    bar.SetTint(clBtnFace);
    EXPECT_EQ(bar.Tint(), TColor(GetSysColor(COLOR_BTNFACE)));
}

// Ranges without a scale (Max of 0 or below) show that something started:
// one column; the widest range still never draws a bar that is not full as
// full.
TEST(TintProgress, OddRangesDrawOneColumnOrTheRoundedFill) {
    struct Case {
        int32_t min, max, position;
        int filled;  // of the 28 interior columns
    };
    const Case cases[] = {{-10, 0, -5, 1},
                          {-100, -50, -60, 1},
                          {INT32_MIN, INT32_MAX, INT32_MAX - 1, 27},
                          {INT32_MIN, INT32_MAX, INT32_MAX, 28},
                          {0, 0, 0, 0},
                          {5, 0, 3, 0}};
    for (const Case& c : cases) {
        TTintProgress bar(nullptr);
        bar.SetBounds(0, 0, 30, 17);
        bar.SetColor(clBlack);
        bar.SetMin(c.min);
        bar.SetMax(c.max);
        bar.SetPosition(c.position);
        Bitmap b(30, 17);
        bar.PaintOn(b.Dc());
        for (int row : {1, 8, 15}) {
            EXPECT_EQ(FilledColumns(b, 1, 29, row), c.filled) << c.min << " " << c.max << " " << c.position;
            // The fill starts at the first interior column, in the row's colour.
            if (c.filled > 0) {
                EXPECT_EQ(Hex(b.At(1, row)), Hex(b.At(c.filled, row))) << "row " << row;
            }
        }
        EXPECT_EQ(Hex(b.At(1, 1)), Hex(c.filled > 0 ? 0xFF0000 : 0)) << c.min << " " << c.max << " " << c.position;
    }
}

}  // namespace

namespace {

struct CountingBar : TTintProgress {
    using TTintProgress::TTintProgress;
    int paints = 0;
    void Paint() override {
        ++paints;
        TTintProgress::Paint();
    }
};

// The application and a shown form for a bar to draw on.
struct ShownForm {
    TApplication app{nullptr};
    TForm form{nullptr, TCustomForm::CreateNewTag{}};
    ShownForm() {
        form.SetBounds(0, 0, 300, 100);
        form.Show();
    }
};

}  // namespace

// The copy loop asks for a drawing after every file; only a step that moves
// the filled edge may cost one.
TEST(TintProgress, PaintIfChangedDrawsOnlyWhenTheFillMoves) {
    ShownForm onScreen;
    TForm& form = onScreen.form;
    CountingBar bar(nullptr);
    bar.SetParent(&form);
    bar.SetBounds(0, 0, 102, 10);  // 100 inner columns
    bar.SetMax(1000);
    bar.PaintIfChanged();
    EXPECT_EQ(bar.paints, 1) << "the first call draws";
    int expected = 1;
    for (int pos = 1; pos <= 1000; ++pos) {
        bar.SetPosition(pos);
        bar.PaintIfChanged();
        if (pos % 10 == 0) ++expected;  // one more column every 10 steps
        // Drawn through the form's own painting, which validates what it
        // drew: Wine puts a drawing on the screen when such painting ends,
        // while the copy loop never lets the message loop run.
        if (pos % 100 == 0) {
            EXPECT_FALSE(GetUpdateRect(form.Handle(), nullptr, FALSE)) << "position " << pos;
        }
    }
    EXPECT_EQ(bar.paints, expected);
    bar.SetParent(nullptr);
}

namespace {

// A frame of no rings (BorderWidth 0 or below) leaves the whole width to the
// fill: the moves that redraw are those of the fill as Paint draws it.
TEST(TintProgress, PaintIfChangedFollowsTheDrawnFillForEveryBorderWidth) {
    ShownForm onScreen;
    TForm& form = onScreen.form;
    struct Case {
        int border;
        int paints;  // the first drawing, then one per fill width from 1 column to the whole interior
    };
    const Case cases[] = {{-1, 1 + 150}, {-3, 1 + 150}, {0, 1 + 150}, {1, 1 + 148}, {2, 1 + 146}};
    for (const Case& c : cases) {
        CountingBar bar(nullptr);
        bar.SetParent(&form);
        bar.SetBounds(0, 0, 150, 17);
        bar.SetBorderWidth(c.border);
        bar.SetMax(1000);
        bar.PaintIfChanged();
        for (int pos = 1; pos <= 1000; ++pos) {
            bar.SetPosition(pos);
            bar.PaintIfChanged();
        }
        EXPECT_EQ(bar.paints, c.paints) << "BorderWidth " << c.border;
        bar.SetParent(nullptr);
    }
}

}  // namespace

// A run reports every record; the bar shows them at its drawings alone, with
// the count of records done then, and nothing marks it for drawing between.
TEST(BarPacer, DrawsTheRecordsDoneAtEachDrawingAndMarksNothingBetween) {
    ShownForm onScreen;
    TForm& form = onScreen.form;
    CountingBar bar(nullptr);
    bar.SetParent(&form);
    bar.SetBounds(0, 0, 102, 10);  // 100 inner columns: every record moves the fill
    bar.SetMax(100);
    UpdateWindow(form.Handle());
    ASSERT_EQ(bar.paints, 1);
    uint32_t now = 5000;
    TBarPacer pacer(bar, 100, 100, [&now] { return now; });
    int paints = 1;
    int32_t shown = 0;
    const auto expectShown = [&](int32_t records, const char* when) {
        EXPECT_EQ(bar.paints, paints) << when;
        EXPECT_EQ(bar.Position(), records) << when;
        EXPECT_FALSE(GetUpdateRect(form.Handle(), nullptr, FALSE)) << when;
    };
    // A record every 10 ms: the 11th, 21st, ... come 100 ms after a drawing.
    for (int32_t record = 1; record <= 45; ++record) {
        pacer.RecordDone(record);
        if (record % 10 == 1 && record > 1) {
            ++paints;
            shown = record;
        }
        expectShown(shown, ("record " + std::to_string(record)).c_str());
        now += 10;
    }
    // Before a long write, at once.
    pacer.Show();
    ++paints;
    expectShown(45, "asked");
    pacer.RecordDone(46);
    expectShown(45, "record 46, just after");
    // The last record, whenever it comes.
    pacer.RecordDone(100);
    ++paints;
    expectShown(100, "the last record");
    bar.SetParent(nullptr);
}

namespace {

class TBarForm : public TForm {
public:
    TBarForm() : TForm(nullptr) {}
    const char* ClassName() const noexcept override { return "TBarForm"; }
    const TPublished* Published() const noexcept override {
        static const TPublished p = TPublished().Field("Bar", &TBarForm::Bar);
        return &p;
    }
    TTintProgress* Bar = nullptr;
};

// A form resource may hold the bar: its own properties, the inherited ones it
// shows, and nothing it has no use for.
TEST(TintProgress, AFormResourceSetsItsPublishedPropertiesAndKeepsTheDefaults) {
    RegisterClass<TTintProgress>("TTintProgress");
    {
        TBarForm form;
        ReadComponentText(&form, "object BarForm: TBarForm\n object Bar: TTintProgress\n end\nend\n", "TBARFORM");
        ASSERT_NE(form.Bar, nullptr);
        EXPECT_EQ(form.Bar->Tint(), clBlue);
        EXPECT_EQ(form.Bar->Max(), 100);
        EXPECT_EQ(form.Bar->BorderWidth(), 1);
        EXPECT_EQ(form.Bar->Orientation(), pbHorizontal);
    }
    {
        TBarForm form;
        ReadComponentText(&form,
                          "object BarForm: TBarForm\n object Bar: TTintProgress\n  Left = 3\n  Top = 4\n"
                          "  Width = 120\n  Height = 20\n  Tint = clRed\n  Min = 2\n  Max = 40\n  Position = 9\n"
                          "  BorderWidth = 2\n  Orientation = pbVertical\n  Align = alBottom\n  Hint = 'h'\n"
                          "  Visible = False\n end\nend\n",
                          "TBARFORM");
        ASSERT_NE(form.Bar, nullptr);
        TTintProgress& bar = *form.Bar;
        EXPECT_EQ(bar.Tint(), clRed);
        EXPECT_EQ(bar.Stops()[4], TColor(0x000055));
        EXPECT_EQ(bar.Min(), 2);
        EXPECT_EQ(bar.Max(), 40);
        EXPECT_EQ(bar.Position(), 9);
        EXPECT_EQ(bar.BorderWidth(), 2);
        EXPECT_EQ(bar.Orientation(), pbVertical);
        EXPECT_EQ(bar.Align(), alBottom);
        EXPECT_FALSE(bar.Visible());
    }
    for (const char* refused : {"Caption = 'x'", "Font.Height = -11", "OnClick = Nothing", "Tint = clNoSuchColour"}) {
        TBarForm form;
        const std::string text =
            std::string("object BarForm: TBarForm\n object Bar: TTintProgress\n  ") + refused + "\n end\nend\n";
        EXPECT_THROW(ReadComponentText(&form, text, "TBARFORM"), EReadError) << refused;
    }
}

}  // namespace

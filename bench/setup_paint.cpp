// The setup assistant's drawing benchmarks (not tests), run under Wine:
//
//   bench_setup decode [N]   decodes the board picture N times through the
//                            class library's JPEG picture class and N times by
//                            plain libjpeg calls (memory source, accurate
//                            integer IDCT, 24-bit rows into new memory, as
//                            the picture class has them), interleaved; prints
//                            both medians and their ratio (aim <= 1.05)
//   bench_setup repaint [N]  a window holding the board picture and twenty
//                            jumpers: N full double-buffered repaints against
//                            N repaints of a window of the same size whose
//                            paint is one plain block copy of a bitmap; both
//                            through RedrawWindow, so that both pay what Wine
//                            costs a paint, in turns; medians and the
//                            median of the turns' ratios (aim <= 3)
//   bench_setup show         the same window with a jumper in each orientation
//                            and a radio panel, left open for a screenshot
//
// Times are QueryPerformanceCounter around the work only.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <jpeglib.h>

#include "SetupCtrls.h"
#include "ui/Jpeg.h"
#include "ui/StdCtrls.h"

namespace {

double NowMs() {
    static LARGE_INTEGER freq = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return f;
    }();
    LARGE_INTEGER t;
    QueryPerformanceCounter(&t);
    return double(t.QuadPart) * 1000.0 / double(freq.QuadPart);
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

std::string BoardJpeg() {
    HRSRC r = FindResourceA(nullptr, "BOARDJPEG", MAKEINTRESOURCEA(10));
    if (!r) return {};
    return std::string(static_cast<const char*>(LockResource(LoadResource(nullptr, r))), SizeofResource(nullptr, r));
}

// The same decode with nothing around it: libjpeg's own memory source and
// error handling, the rows into new memory, as a program that decodes a
// picture and keeps it would have them.
void PlainDecode(const std::string& jpeg, std::vector<unsigned char>& out) {
    jpeg_decompress_struct cinfo;
    jpeg_error_mgr jerr;
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char*>(jpeg.data()), (unsigned long)jpeg.size());
    jpeg_read_header(&cinfo, TRUE);
    cinfo.dct_method = JDCT_ISLOW;
    cinfo.out_color_space = JCS_EXT_BGR;
    jpeg_start_decompress(&cinfo);
    const size_t stride = (size_t(cinfo.output_width) * 3 + 3) & ~size_t(3);
    out = std::vector<unsigned char>(stride * cinfo.output_height);
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = out.data() + stride * cinfo.output_scanline;
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
}

int Decode(int n) {
    const std::string jpeg = BoardJpeg();
    if (jpeg.empty()) {
        std::fprintf(stderr, "bench_setup: no board picture resource\n");
        return 1;
    }
    std::vector<double> ours, plain;
    std::vector<unsigned char> buffer;
    for (int i = 0; i < n; ++i) {
        double t0 = NowMs();
        TJPEGImage image;
        image.LoadFromBytes(jpeg, 24);
        double t1 = NowMs();
        PlainDecode(jpeg, buffer);
        double t2 = NowMs();
        ours.push_back(t1 - t0);
        plain.push_back(t2 - t1);
    }
    const double a = Median(ours), b = Median(plain);
    std::printf("decode %d runs: TJPEGImage %.3f ms, plain libjpeg %.3f ms, ratio %.3f (aim <= 1.05)\n", n, a, b, a / b);
    return 0;
}

class TBenchForm : public TForm {
public:
    TBenchForm() : TForm(nullptr, CreateNewTag{}) {}
    const char* ClassName() const noexcept override { return "TBenchForm"; }
};

// A window with the board picture (600 x 264, not centred) and twenty
// jumpers on it in all four orientations, half of them closed.
TBenchForm* MakeWindow(bool withPanel) {
    auto* form = new TBenchForm();
    form->SetCaption("Board picture benchmark");
    form->SetColor(clWhite);
    form->SetBounds(0, 0, 640, withPanel ? 500 : 330);
    auto* board = new TBoardImage(form);
    board->SetCenterOnForm(false);
    board->SetAutoSize(false);
    board->SetStretch(true);
    board->SetBounds(8, 8, 600, 264);
    board->SetParent(form);
    const std::string jpeg = BoardJpeg();
    std::string data = "\x0ATJPEGImage";
    const uint32_t size = uint32_t(jpeg.size());
    data.append(reinterpret_cast<const char*>(&size), 4);
    data += jpeg;
    board->Picture().LoadFromData(data);
    for (int i = 0; i < 20; ++i) {
        auto* j = new TTwoJumper(board);
        const auto o = TOrientationType(i % 4);
        const bool turned = IsTurnedOrientation(o);
        j->SetBounds(140 + 44 * (i % 10), 150 + 44 * (i / 10), turned ? 18 : 34, turned ? 34 : 18);
        j->SetOrientation(o);
        j->SetClosed(i % 2 == 1);
        j->SetParent(board);
    }
    if (withPanel) {
        auto* panel = new TRadioPanel(form);
        panel->SetBounds(8, 290, 300, 120);
        panel->SetColor(clBtnFace);
        panel->SetRadioEnabled(true);
        panel->SetParent(form);
        const char* names[] = {"Up", "Down", "Left", "Right"};
        for (int i = 0; i < 4; ++i) {
            auto* j = new TTwoJumper(form);
            const auto o = TOrientationType(i);
            const bool turned = IsTurnedOrientation(o);
            j->SetBounds(16 + 70 * i, 16, turned ? 18 : 34, turned ? 34 : 18);
            j->SetOrientation(o);
            j->SetClosed(i == 2);
            j->SetParent(panel);
            auto* label = new TLabel(form);
            label->SetBounds(16 + 70 * i, 60, 60, 17);
            label->SetCaption(names[i]);
            label->SetParent(panel);
        }
        panel->SetVisible(true);
    }
    return form;
}

// The least a repaint can be: a window of the same size whose WM_PAINT is
// one block copy of a bitmap.
LRESULT CALLBACK PlainWindowProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_ERASEBKGND) return 1;
    if (msg == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(h, &ps);
        HDC src = reinterpret_cast<HDC>(GetWindowLongPtrA(h, GWLP_USERDATA));
        RECT r;
        GetClientRect(h, &r);
        BitBlt(dc, 0, 0, r.right, r.bottom, src, 0, 0, SRCCOPY);
        EndPaint(h, &ps);
        return 0;
    }
    return DefWindowProcA(h, msg, wp, lp);
}

// Shows one window of the two at their place, painted, and times one full
// repaint of it.
double TimeRepaint(HWND show, HWND hide) {
    ShowWindow(hide, SW_HIDE);
    ShowWindow(show, SW_SHOW);
    UpdateWindow(show);
    double t0 = NowMs();
    RedrawWindow(show, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    GdiFlush();
    return NowMs() - t0;
}

int Repaint(int n) {
    TBenchForm* form = MakeWindow(false);
    form->Show();
    TWinControl* board = static_cast<TWinControl*>(form->Controls(0));
    HWND h = board->Handle();
    RedrawWindow(h, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);  // first paint: images made

    // The plain window: beside the board, same size, same parent.
    WNDCLASSA wc{};
    wc.lpfnWndProc = PlainWindowProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "BenchPlainCopy";
    RegisterClassA(&wc);
    HWND plain = CreateWindowExA(0, "BenchPlainCopy", "", WS_CHILD | WS_VISIBLE, 8, 8, board->Width(), board->Height(),
                                 form->Handle(), nullptr, wc.hInstance, nullptr);
    HDC screen = GetDC(plain);
    HDC mem = CreateCompatibleDC(screen);
    HBITMAP bmp = CreateCompatibleBitmap(screen, board->Width(), board->Height());
    HGDIOBJ old = SelectObject(mem, bmp);
    PatBlt(mem, 0, 0, board->Width(), board->Height(), WHITENESS);
    SetWindowLongPtrA(plain, GWLP_USERDATA, LONG_PTR(mem));
    ShowWindow(h, SW_HIDE);  // the two windows take turns at the same place
    RedrawWindow(plain, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);

    std::vector<double> offscreen, full, copy, ratios;
    for (int i = 0; i < n; ++i) {
        double t = NowMs();
        board->PaintTo(mem, 0, 0);
        GdiFlush();
        offscreen.push_back(NowMs() - t);
    }
    // The two take turns, one repaint each a round, the first of them
    // changing from round to round, so that a busy spell of the machine
    // falls on both; the ratio is the median of the rounds' own ratios.
    for (int i = 0; i < n; ++i) {
        double ours, least;
        if (i % 2) {
            ours = TimeRepaint(h, plain);
            least = TimeRepaint(plain, h);
        } else {
            least = TimeRepaint(plain, h);
            ours = TimeRepaint(h, plain);
        }
        full.push_back(ours);
        copy.push_back(least);
        ratios.push_back(ours / least);
    }
    const double a = Median(full), b = Median(copy);

    DestroyWindow(plain);
    SelectObject(mem, old);
    DeleteObject(bmp);
    DeleteDC(mem);
    ReleaseDC(plain, screen);
    std::printf("repaint %d runs: picture + 20 jumpers double-buffered %.3f ms, plain block copy %.3f ms, ratio %.2f (aim <= 3)\n",
                n, a, b, Median(ratios));
    std::printf("  drawing off screen alone (no window): %.3f ms\n", Median(offscreen));
    FreeObject(form);
    return 0;
}

int Show() {
    TBenchForm* form = MakeWindow(true);
    form->Show();
    Application->Run();
    FreeObject(form);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    TApplication app(nullptr);
    RegisterSetupClasses();
    const std::string mode = argc > 1 ? argv[1] : "";
    const int n = argc > 2 ? std::max(1, std::atoi(argv[2])) : 200;
    try {
        if (mode == "decode") return Decode(n);
        if (mode == "repaint") return Repaint(n);
        if (mode == "show") return Show();
    } catch (const Exception& e) {
        std::fprintf(stderr, "bench_setup: %s: %s\n", e.ClassName(), e.Message().c_str());
        return 1;
    }
    std::fprintf(stderr, "usage: bench_setup decode|repaint|show [N]\n");
    return 2;
}

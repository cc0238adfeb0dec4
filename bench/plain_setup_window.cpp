// A second yardstick for the start-up benchmark: what Setup's main window
// asks of Wine when nothing else is done, in plain Win32 calls. A window
// shown maximized with a menu bar and one child window, which at its first
// paint moves to the centre of the window (left, then top), draws a
// 600 x 264 picture through an off-screen bitmap, has a group added to the
// menu bar and is painted once more. No form is read and no JPEG decoded.
// bench/startup.sh measures it against the bare window (what Wine asks for
// such a window) and, with --bare, Setup.exe against it (what Setup's own
// code costs on top).
#include <windows.h>

namespace {

HBITMAP g_picture = nullptr;
HWND g_main = nullptr;
bool g_firstPaint = true;

HMENU MakeBar(bool withSettings) {
    HMENU bar = CreateMenu();
    HMENU file = CreatePopupMenu();
    AppendMenuA(file, MF_STRING, 1, "&Exit");
    AppendMenuA(bar, MF_POPUP, UINT_PTR(file), "&File");
    if (withSettings) {
        HMENU settings = CreatePopupMenu();
        AppendMenuA(settings, MF_STRING, 3, "&Baud Multiplier");
        AppendMenuA(settings, MF_STRING, 4, "&Port Termination");
        AppendMenuA(bar, MF_POPUP, UINT_PTR(settings), "&Settings");
    }
    HMENU help = CreatePopupMenu();
    AppendMenuA(help, MF_STRING, 2, "H&ow to use this program");
    AppendMenuA(bar, MF_POPUP, UINT_PTR(help), "&Help");
    return bar;
}

LRESULT CALLBACK PictureProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_ERASEBKGND) return 1;  // the picture covers it
    if (msg != WM_PAINT) return DefWindowProcA(h, msg, wp, lp);
    if (g_firstPaint) {
        RECT outer, r;
        GetWindowRect(g_main, &outer);
        GetWindowRect(h, &r);
        MapWindowPoints(nullptr, g_main, reinterpret_cast<POINT*>(&r), 2);
        const int left = (outer.right - outer.left - 600) / 2, top = (outer.bottom - outer.top - 264) / 2;
        SetWindowPos(h, nullptr, left, r.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        SetWindowPos(h, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        InvalidateRect(h, nullptr, FALSE);
    }
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(h, &ps);
    HDC buffer = CreateCompatibleDC(dc);
    HBITMAP bits = CreateCompatibleBitmap(dc, 600, 264);
    HGDIOBJ oldBits = SelectObject(buffer, bits);
    HDC picture = CreateCompatibleDC(dc);
    HGDIOBJ oldPicture = SelectObject(picture, g_picture);
    BitBlt(buffer, 0, 0, 600, 264, picture, 0, 0, SRCCOPY);
    BitBlt(dc, 0, 0, 600, 264, buffer, 0, 0, SRCCOPY);
    SelectObject(picture, oldPicture);
    DeleteDC(picture);
    SelectObject(buffer, oldBits);
    DeleteObject(bits);
    DeleteDC(buffer);
    EndPaint(h, &ps);
    if (g_firstPaint) {
        g_firstPaint = false;
        HMENU old = GetMenu(g_main);
        SetMenu(g_main, MakeBar(true));
        DestroyMenu(old);
    }
    return 0;
}

LRESULT CALLBACK MainProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcA(h, msg, wp, lp);
}

}  // namespace

int WINAPI WinMain(HINSTANCE inst, HINSTANCE, LPSTR, int) {
    // The debug output lines the benchmark reads, as many before the first
    // idle moment as the class library writes.
    OutputDebugStringA("Application: starting");
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = 600;
    bi.bmiHeader.biHeight = -264;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    void* pixels = nullptr;
    g_picture = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &pixels, nullptr, 0);
    if (!g_picture) return 1;
    for (int i = 0; i < 600 * 264; ++i) static_cast<DWORD*>(pixels)[i] = 0x1E6B40 + DWORD(i % 600);
    OutputDebugStringA("PlainSetupWindow: picture made");
    WNDCLASSA wc{};
    wc.lpfnWndProc = MainProc;
    wc.hInstance = inst;
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    wc.lpszClassName = "PlainSetupWindow";
    WNDCLASSA pc{};
    pc.lpfnWndProc = PictureProc;
    pc.hInstance = inst;
    pc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    pc.lpszClassName = "PlainSetupPicture";
    if (!RegisterClassA(&wc) || !RegisterClassA(&pc)) return 2;
    g_main = CreateWindowExA(WS_EX_CONTROLPARENT, wc.lpszClassName, "Setup", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN,
                             224, 189, 831, 645, nullptr, MakeBar(false), inst, nullptr);
    if (!g_main) return 3;
    if (!CreateWindowExA(0, pc.lpszClassName, "", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, 166, 130, 600, 264, g_main,
                         nullptr, inst, nullptr))
        return 4;
    OutputDebugStringA("PlainSetupWindow: windows made");
    ShowWindow(g_main, SW_SHOWMAXIMIZED);
    OutputDebugStringA("PlainSetupWindow: shown");
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
        if (m.message == WM_QUIT) return static_cast<int>(m.wParam);
        TranslateMessage(&m);
        DispatchMessageA(&m);
    }
    OutputDebugStringA("Application: first idle");
    while (GetMessageA(&m, nullptr, 0, 0) > 0) {
        TranslateMessage(&m);
        DispatchMessageA(&m);
    }
    return static_cast<int>(m.wParam);
}

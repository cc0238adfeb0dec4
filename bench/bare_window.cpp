// The yardstick of the start-up benchmark: the least a Win32 program can do
// to put a window on the screen (register a class, create, show, pump).
// A program's start-up time is judged against this one's, measured the same
// way in the same Wine prefix.
#include <windows.h>

namespace {

LRESULT CALLBACK WindowProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcA(h, msg, wp, lp);
}

}  // namespace

int WINAPI WinMain(HINSTANCE inst, HINSTANCE, LPSTR, int show) {
    // Debug output lines at the points where the class library writes its
    // own (the application starting, a form read, its windows made and
    // shown, the first idle moment), as many as it writes before its first
    // idle in a program of one form: the benchmark reads both programs alike,
    // and both pay alike for the listener taking each line.
    OutputDebugStringA("Application: starting");
    WNDCLASSA wc{};
    wc.lpfnWndProc = WindowProc;
    wc.hInstance = inst;
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = "BareWindow";
    if (!RegisterClassA(&wc)) return 1;
    OutputDebugStringA("BareWindow: class registered");
    HWND h = CreateWindowExA(0, wc.lpszClassName, "Bare Window", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT,
                             400, 300, nullptr, nullptr, inst, nullptr);
    if (!h) return 2;
    OutputDebugStringA("BareWindow: windows made");
    ShowWindow(h, show);
    OutputDebugStringA("BareWindow: shown");
    UpdateWindow(h);
    // The first idle moment: shown, painted and every message the start
    // queued handled, the point at which the class library's message loop
    // writes the same line. The benchmark's clock stops here.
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

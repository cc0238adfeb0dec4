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
    // The debug output lines the class library writes at the same points,
    // so that the benchmark reads both programs alike.
    OutputDebugStringA("Application: starting");
    WNDCLASSA wc{};
    wc.lpfnWndProc = WindowProc;
    wc.hInstance = inst;
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = "BareWindow";
    if (!RegisterClassA(&wc)) return 1;
    HWND h = CreateWindowExA(0, wc.lpszClassName, "Bare Window", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT,
                             400, 300, nullptr, nullptr, inst, nullptr);
    if (!h) return 2;
    ShowWindow(h, show);
    UpdateWindow(h);
    // Shown and painted, about to wait for input: the benchmark's clock
    // stops here.
    OutputDebugStringA("Application: first idle");
    MSG m;
    while (GetMessageA(&m, nullptr, 0, 0) > 0) {
        TranslateMessage(&m);
        DispatchMessageA(&m);
    }
    return static_cast<int>(m.wParam);
}

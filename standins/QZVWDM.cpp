// QZVWDM.dll, the stand-in for the board maker's card and watchdog library:
// the exported C interface over the one simulation of this process, which is
// made at the first call from QZVWDM.ini beside this DLL (or the built-in card
// set). ORVEX32.dll reaches the simulated ports through SimInPortB and
// SimOutPortB, which the real library does not have.
#include <windows.h>

#include <memory>
#include <string>

#include "../demos/irq/CardLibraries.h"
#include "ControlChannel.h"
#include "Simulation.h"
#include "rtl/Handles.h"

extern "C" {
uint16_t __cdecl SimInPortB(uint32_t Port);
uint16_t __cdecl SimOutPortB(uint32_t Port, uint8_t Value);
}

namespace {

HMODULE g_module = nullptr;
CRITICAL_SECTION g_createLock;  // made in DllMain, guards the two below
// Made once and never freed: threads of the program may sit in a wait until
// the process ends, and the channel's thread must not be joined under the
// loader lock.
CardSimulation* g_sim = nullptr;
ControlChannel* g_channel = nullptr;

std::string ModuleFolder() {
    char path[MAX_PATH + 1] = {};
    const DWORD n = GetModuleFileNameA(g_module, path, MAX_PATH);
    std::string p(path, n);
    const size_t slash = p.find_last_of("\\/");
    return slash == std::string::npos ? std::string() : p.substr(0, slash + 1);
}

bool ReadWholeFile(const std::string& path, std::string& text) {
    TFileHandle f(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    if (!f) return false;
    char buffer[4096];
    DWORD got = 0;
    while (ReadFile(f.Get(), buffer, sizeof buffer, &got, nullptr) && got > 0) text.append(buffer, got);
    return true;
}

void Complain(const std::string& text) {
    MessageBoxA(nullptr, text.c_str(), "QZVWDM simulation", MB_OK | MB_ICONERROR);
}

CardSimulation& Sim() {
    TLock lock(g_createLock);
    if (!g_sim) {
        const std::string folder = ModuleFolder();
        SimConfig config = BuiltInConfig();
        std::string text;
        if (ReadWholeFile(folder + "QZVWDM.ini", text)) {
            try {
                config = ParseSimConfig(text);
            } catch (const ConfigError& e) {
                // A broken test set-up must show, not fall back quietly.
                Complain(folder + "QZVWDM.ini: " + e.message);
                config = SimConfig{};
            }
        }
        if (!config.journalFile.empty() && config.journalFile.find(':') == std::string::npos &&
            config.journalFile[0] != '\\')
            config.journalFile = folder + config.journalFile;
        g_sim = new CardSimulation(std::move(config));
        if (!g_sim->Config().controlPipe.empty()) {
            try {
                g_channel = new ControlChannel(g_sim->Config().controlPipe,
                                               [](std::string_view line) { return g_sim->Command(line); });
            } catch (const std::exception& e) {
                // The cards work without it; the journal says why it is missing.
                g_sim->Note("control channel not opened: " + std::string(e.what()));
            }
        }
    }
    return *g_sim;
}

}  // namespace

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) {
        g_module = instance;
        InitializeCriticalSection(&g_createLock);
        DisableThreadLibraryCalls(instance);
    }
    return TRUE;
}

// No C++ exception may leave an export: the caller is C.
#define GUARDED(expr, fallback)   \
    try {                         \
        return expr;              \
    } catch (...) {               \
        return fallback;          \
    }

extern "C" {

int32_t __cdecl GetNumCards(void) { GUARDED(Sim().GetNumCards(), 0) }

uint32_t __cdecl QueryCardInfo(int32_t CardNum, uint32_t* pDeviceID, uint32_t* pBase, uint32_t* pNameSize,
                               char* pName) {
    GUARDED(Sim().QueryCardInfo(CardNum, pDeviceID, pBase, pNameSize, pName), 0)
}

uint32_t __cdecl WaitForIRQ(int32_t CardNum) {
    DWORD error = ERROR_GEN_FAILURE;
    uint32_t r = 0;
    try {
        r = Sim().WaitForIRQ(CardNum, error);
    } catch (...) {
        r = 0;
    }
    SetLastError(error);  // last, so nothing after the wait overwrites it
    return r;
}

uint32_t __cdecl COSWaitForIRQ(int32_t CardNum, uint32_t PPIs, uint8_t* pData) {
    DWORD error = ERROR_GEN_FAILURE;
    uint32_t r = 0;
    try {
        r = Sim().COSWaitForIRQ(CardNum, PPIs, pData, error);
    } catch (...) {
        r = 0;
    }
    SetLastError(error);
    return r;
}

uint32_t __cdecl AbortRequest(int32_t CardNum) { GUARDED(Sim().AbortRequest(CardNum), 0) }
uint32_t __cdecl WDGInit(int32_t CardNum) { GUARDED(Sim().WDGInit(CardNum), 0) }
uint32_t __cdecl WDGHandleIRQ(int32_t CardNum, uint32_t Action) { GUARDED(Sim().WDGHandleIRQ(CardNum, Action), 0) }
double __cdecl WDGSetTimeout(int32_t CardNum, double Milliseconds, double MHzClockRate) {
    GUARDED(Sim().WDGSetTimeout(CardNum, Milliseconds, MHzClockRate), 0.0)
}
uint32_t __cdecl WDGStart(int32_t CardNum) { GUARDED(Sim().WDGStart(CardNum), 0) }
uint32_t __cdecl WDGStop(int32_t CardNum) { GUARDED(Sim().WDGStop(CardNum), 0) }
uint32_t __cdecl WDGPet(int32_t CardNum) { GUARDED(Sim().WDGPet(CardNum), 0) }
double __cdecl WDGReadTemp(int32_t CardNum) { GUARDED(Sim().WDGReadTemp(CardNum), 0.0) }
uint32_t __cdecl WDGReadStatus(int32_t CardNum) { GUARDED(Sim().WDGReadStatus(CardNum), 0) }
uint32_t __cdecl EmergencyReboot(void) { GUARDED(Sim().EmergencyReboot(), 0) }

uint16_t __cdecl SimInPortB(uint32_t Port) { GUARDED(Sim().InPortB(Port), PORT_DRIVER_MISSING) }
uint16_t __cdecl SimOutPortB(uint32_t Port, uint8_t Value) { GUARDED(Sim().OutPortB(Port, Value), 0) }

}  // extern "C"

// The two outside libraries of the board maker that Irqdemo reaches its cards
// through: QZVWDM.dll (cards, interrupt waits, watchdogs) and ORVEX32.dll
// (byte-wide port input and output). Both are bound at load time through
// import libraries made from QZVWDM.def and ORVEX32.def, so the program does
// not start without them. Every function uses the C calling convention;
// results the caller ignores are still declared with their real type, since
// a double result travels in the FPU register and must be popped.
#pragma once

#include <cstdint>

#ifndef CARDLIB_API
#define CARDLIB_API
#endif

// WDGHandleIRQ actions; WDG_ACTION_DISABLE is added to disable the watchdog too.
inline constexpr uint32_t WDG_ACTION_IGNORE = 0;
inline constexpr uint32_t WDG_ACTION_DISABLE = 1;
inline constexpr uint32_t WDG_ACTION_SOFT_RESTART = 2;
inline constexpr uint32_t WDG_ACTION_MOSTLY_SOFT_RESTART = 4;

// What InPortB answers when the port driver is not available.
inline constexpr uint16_t PORT_DRIVER_MISSING = 0xAA55;

extern "C" {

// ---- QZVWDM.dll ----
CARDLIB_API int32_t __cdecl GetNumCards(void);
// *pNameSize holds the buffer size on entry and the name's length plus its
// terminating NUL on return; nonzero = success.
CARDLIB_API uint32_t __cdecl QueryCardInfo(int32_t CardNum, uint32_t* pDeviceID, uint32_t* pBase,
                                           uint32_t* pNameSize, char* pName);
// Block until the card interrupts (nonzero) or the wait ends otherwise (0,
// with GetLastError 995 after AbortRequest, 1 when a request was already
// pending, anything else for a driver error).
CARDLIB_API uint32_t __cdecl WaitForIRQ(int32_t CardNum);
// As WaitForIRQ; on success pData holds ports A, B and C of each PPI.
CARDLIB_API uint32_t __cdecl COSWaitForIRQ(int32_t CardNum, uint32_t PPIs, uint8_t* pData);
// Cancels the card's pending wait or armed watchdog action; nonzero when
// something was pending.
CARDLIB_API uint32_t __cdecl AbortRequest(int32_t CardNum);
CARDLIB_API uint32_t __cdecl WDGInit(int32_t CardNum);
CARDLIB_API uint32_t __cdecl WDGHandleIRQ(int32_t CardNum, uint32_t Action);
CARDLIB_API double __cdecl WDGSetTimeout(int32_t CardNum, double Milliseconds, double MHzClockRate);
CARDLIB_API uint32_t __cdecl WDGStart(int32_t CardNum);
CARDLIB_API uint32_t __cdecl WDGStop(int32_t CardNum);
CARDLIB_API uint32_t __cdecl WDGPet(int32_t CardNum);
// Degrees Fahrenheit.
CARDLIB_API double __cdecl WDGReadTemp(int32_t CardNum);
CARDLIB_API uint32_t __cdecl WDGReadStatus(int32_t CardNum);
// Nonzero when a restart of the computer is under way.
CARDLIB_API uint32_t __cdecl EmergencyReboot(void);

// ---- ORVEX32.dll ----
// The low byte is the byte read; PORT_DRIVER_MISSING as a whole means no port driver.
CARDLIB_API uint16_t __cdecl InPortB(uint32_t Port);
CARDLIB_API uint16_t __cdecl OutPortB(uint32_t Port, uint8_t Value);

}  // extern "C"

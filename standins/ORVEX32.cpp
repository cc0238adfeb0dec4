// ORVEX32.dll, the stand-in for the board maker's port input and output
// library: the simulated ports live with the cards in QZVWDM.dll, so that a
// watchdog's expiry shows at its port.
#include <windows.h>

#include "../demos/irq/CardLibraries.h"

extern "C" {
uint16_t __cdecl SimInPortB(uint32_t Port);
uint16_t __cdecl SimOutPortB(uint32_t Port, uint8_t Value);

uint16_t __cdecl InPortB(uint32_t Port) { return SimInPortB(Port); }
uint16_t __cdecl OutPortB(uint32_t Port, uint8_t Value) { return SimOutPortB(Port, Value); }
}

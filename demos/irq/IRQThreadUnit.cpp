// The interrupt worker thread; see IRQThreadUnit.h.
#include "IRQThreadUnit.h"

#include <windows.h>

#include "CardLibraries.h"
#include "MainUnit.h"
#include "ui/Forms.h"

namespace {
// A report that fails shows the standard error box on the main thread and
// the worker goes on, as with any handler.
template <class F>
void Guarded(F report) {
    try {
        report();
    } catch (...) {
        Application->HandleException(nullptr);
    }
}
}  // namespace

uint32_t TIRQThread::WaitForIRQType() {
    if (COSPPIs != 0) return COSWaitForIRQ(CardNum, COSPPIs, reinterpret_cast<uint8_t*>(COSData.data()));
    return WaitForIRQ(CardNum);
}

void TIRQThread::Execute() {
    COSData.assign(COSPPIs, TCOSRecord{0, 0, 0});
    for (;;) {
        // An abort that came while this worker was between waits (or not yet
        // waiting) found nothing pending in the library; it is seen here.
        if (Terminated()) {
            LastError = ERROR_OPERATION_ABORTED;
            break;
        }
        if (WaitForIRQType() == 0) {
            LastError = GetLastError();  // read at once, before any other call
            break;
        }
        Synchronize([this] { Guarded([this] { ReportIRQ(); }); });
    }
    Synchronize([this] { Guarded([this] { ReportError(); }); });
}

void TIRQThread::ReportIRQ() {
    if (!MainForm) return;
    if (COSPPIs == 0) MainForm->ReceiveGenIRQ(CardNum);
    else MainForm->ReceiveCOSData(CardNum, COSData);
}

void TIRQThread::ReportError() {
    if (!MainForm) return;
    MainForm->AddLine(CardNum, WaitEndText(LastError));
}

// TIRQThread: one worker per detection request. It blocks in the card
// library's wait, hands each interrupt to the window through Synchronize (the
// main thread runs the report while the worker waits), and reports once why
// its waiting ended. It frees itself after its final report; the window keeps
// a list of the live ones so that an abort and the window's close reach them.
#pragma once

#include <cstdint>

#include "CardText.h"
#include "rtl/Thread.h"

class TIRQThread : public TThread {
public:
    using TThread::TThread;
    const char* ClassName() const noexcept override { return "TIRQThread"; }

    // Written before the thread is started, only read afterwards.
    uint32_t COSPPIs = 0;  // 0: count generic interrupts
    int32_t CardNum = 0;

protected:
    void Execute() override;

private:
    uint32_t WaitForIRQType();
    void ReportIRQ();    // main thread
    void ReportError();  // main thread

    // Filled by the library during the worker's wait; read on the main thread
    // only inside ReportIRQ, while the worker is blocked in Synchronize.
    TCOSData COSData;
    // Written by the worker before its final Synchronize.
    uint32_t LastError = 0;
};

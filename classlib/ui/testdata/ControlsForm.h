// The form of ControlsForm.dfm, one of every standard control, and the
// helpers the control tests share: the form read from its resource and a
// window's text.
#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "ui/Buttons.h"
#include "ui/CheckLst.h"
#include "ui/ComCtrls.h"
#include "ui/ExtCtrls.h"
#include "ui/Forms.h"
#include "ui/StdCtrls.h"

// Stands in for a form class in the control tests: it maps names to members and handlers, and its
// handlers record their calls for a test to read back. Published supplies the table that ties each
// name to a field or method, and ClassName answers with whatever name the constructor was given.
// Apart from the key and timer handlers, the handlers go through Log into one shared list, so the
// order of calls across different controls can be checked. LoadForm builds the form and then calls
// AfterConstruction, and WindowText reads what a window really holds.
class TControlsForm : public TForm {
public:
    // Keeps the pointer, not a copy of the text, so the string must outlive the form; a literal
    // such as the default does.
    explicit TControlsForm(const char* className = "TControlsForm") : TForm(nullptr), m_className(className) {}
    const char* ClassName() const noexcept override { return m_className; }
    const TPublished* Published() const noexcept override {
        // Built on the first call and shared by every instance. That works because it holds
        // pointers to members, not addresses inside one particular form.
        static const TPublished p = TPublished()
                                        .Field("PortEdit", &TControlsForm::PortEdit)
                                        .Field("LogMemo", &TControlsForm::LogMemo)
                                        .Field("BaudCombo", &TControlsForm::BaudCombo)
                                        .Field("NameCombo", &TControlsForm::NameCombo)
                                        .Field("CardList", &TControlsForm::CardList)
                                        .Field("LoadCheck", &TControlsForm::LoadCheck)
                                        .Field("SoftRadio", &TControlsForm::SoftRadio)
                                        .Field("HardRadio", &TControlsForm::HardRadio)
                                        .Field("NoRadio", &TControlsForm::NoRadio)
                                        .Field("Bar", &TControlsForm::Bar)
                                        .Field("OkBtn", &TControlsForm::OkBtn)
                                        .Field("CloseBtn", &TControlsForm::CloseBtn)
                                        .Field("InstallList", &TControlsForm::InstallList)
                                        .Field("PetTimer", &TControlsForm::PetTimer)
                                        .Method("EditChange", &TControlsForm::EditChange)
                                        .Method("EditKeyPress", &TControlsForm::EditKeyPress)
                                        .Method("ComboChange", &TControlsForm::ComboChange)
                                        .Method("ListClick", &TControlsForm::ListClick)
                                        .Method("CheckClick", &TControlsForm::CheckClick)
                                        .Method("RadioClick", &TControlsForm::RadioClick)
                                        .Method("CloseClick", &TControlsForm::CloseClick)
                                        .Method("ClickCheck", &TControlsForm::ClickCheck)
                                        .Method("TimerTick", &TControlsForm::TimerTick);
        return &p;
    }

    TEdit* PortEdit = nullptr;
    TMemo* LogMemo = nullptr;
    TComboBox* BaudCombo = nullptr;
    TComboBox* NameCombo = nullptr;
    TListBox* CardList = nullptr;
    TCheckBox* LoadCheck = nullptr;
    TRadioButton* SoftRadio = nullptr;
    TRadioButton* HardRadio = nullptr;
    TRadioButton* NoRadio = nullptr;
    TProgressBar* Bar = nullptr;
    TBitBtn* OkBtn = nullptr;
    TBitBtn* CloseBtn = nullptr;
    TCheckListBox* InstallList = nullptr;
    TTimer* PetTimer = nullptr;

    std::vector<std::string> events;  // "<handler>:<sender name>" in order
    std::vector<char> keys;           // characters EditKeyPress saw
    int ticks = 0;

    // A null sender, or one that is not a component, is logged as "?". A change in PortEdit gives
    // "EditChange:PortEdit".
    void Log(const char* what, TObject* sender) {
        auto* c = dynamic_cast<TComponent*>(sender);
        events.push_back(std::string(what) + ":" + (c ? c->Name() : "?"));
    }
    void EditChange(TObject* s) { Log("EditChange", s); }
    void EditKeyPress(TObject*, char& key) {
        // Recorded before the key can be cleared, so keys still shows '\r' for Enter although the
        // caller gets 0 back through the reference.
        keys.push_back(key);
        if (key == '\r') key = 0;  // Enter sends the line elsewhere; the edit keeps its text
    }
    void ComboChange(TObject* s) { Log("ComboChange", s); }
    void ListClick(TObject* s) { Log("ListClick", s); }
    void CheckClick(TObject* s) { Log("CheckClick", s); }
    void RadioClick(TObject* s) { Log("RadioClick", s); }
    void CloseClick(TObject* s) { Log("CloseClick", s); }
    void ClickCheck(TObject* s) { Log("ClickCheck", s); }
    // Counted apart from events, so timer ticks never mix with the logged order.
    void TimerTick(TObject*) { ++ticks; }

private:
    const char* m_className;
};

inline TOwnedObject<TControlsForm> LoadForm() {
    TOwnedObject<TControlsForm> form(new TControlsForm());
    // Called once the constructor has finished: while the base constructor runs, virtual calls
    // would not yet reach this class's ClassName and Published.
    form->AfterConstruction();
    return form;
}

inline std::string WindowText(HWND h) {
    // Holds up to 1023 characters and the closing null; longer text is cut. Zeroed first, so a
    // failed call gives an empty string.
    char buf[1024] = {};
    SendMessageA(h, WM_GETTEXT, sizeof buf, LPARAM(buf));
    return buf;
}


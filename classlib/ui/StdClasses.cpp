// Registers the standard classes (StdCtrls.h lists them) for form resources.
// In a file of its own: a program that registers only the classes its forms
// name then links none of the others.
#include "ui/Buttons.h"
#include "ui/CheckLst.h"
#include "ui/ComCtrls.h"
#include "ui/ExtCtrls.h"
#include "ui/FormReader.h"
#include "ui/Menus.h"
#include "ui/StdCtrls.h"

void RegisterStandardClasses() {
    RegisterMenuClasses();
    RegisterClass<TLabel>("TLabel");
    RegisterClass<TButton>("TButton");
    RegisterClass<TPanel>("TPanel");
    RegisterClass<TEdit>("TEdit");
    RegisterClass<TMemo>("TMemo");
    RegisterClass<TComboBox>("TComboBox");
    RegisterClass<TListBox>("TListBox");
    RegisterClass<TCheckBox>("TCheckBox");
    RegisterClass<TRadioButton>("TRadioButton");
    RegisterClass<TGroupBox>("TGroupBox");
    RegisterClass<TTimer>("TTimer");
    RegisterClass<TProgressBar>("TProgressBar");
    RegisterClass<TStatusBar>("TStatusBar");
    RegisterClass<TBitBtn>("TBitBtn");
    RegisterClass<TCheckListBox>("TCheckListBox");
}

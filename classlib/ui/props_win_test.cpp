// Win32 test of the controls' property tables, run under Wine: every kind of
// entry (setter, field, enum name, set of names, event, a part such as the
// font, code of its own) of every standard class's table, each read from a
// small form text and checked through the component's getter, so that a table
// entry that set another member, or read the value another way, shows. The
// tables of every registered class are walked, so an entry added without a
// case fails too.
#include <windows.h>

#include <gtest/gtest.h>

#include "ui/testdata/ApplicationTest.h"

#include <set>
#include <stdexcept>
#include <string>
#include <typeinfo>
#include <vector>

#include "rtl/Exception.h"
#include "ui/Buttons.h"
#include "ui/CheckLst.h"
#include "ui/ComCtrls.h"
#include "ui/ExtCtrls.h"
#include "ui/FileCtrl.h"
#include "ui/Forms.h"
#include "ui/Menus.h"
#include "ui/RichEdit.h"
#include "ui/StdCtrls.h"

namespace {

// The root of each case's form: a handler for every event signature, each
// noting its name and the sender's in `heard`.
class TPropForm : public TForm {
public:
    // No owner is passed, since each form in the tests is a local variable that ends with its loop
    // pass or with the test body.
    TPropForm() : TForm(nullptr) {}
    // FormText writes this same name as the class of the root object, so the two have to change
    // together.
    const char* ClassName() const noexcept override { return "TPropForm"; }
    const TPublished* Published() const noexcept override {
        // The strings are what a case's text writes after an event property, as in "OnClick =
        // Clicked". One entry can serve several events of the same signature: MouseDown also
        // answers OnMouseUp, and Clicked answers the events that pass only a sender. The table is
        // a function-local static, built on the first call and shared by all forms of this class,
        // so the returned pointer stays valid after a form is gone.
        static const TPublished p = TPublished()
                                        .Method("Clicked", &TPropForm::Clicked)
                                        .Method("MouseDown", &TPropForm::MouseDown)
                                        .Method("MouseMove", &TPropForm::MouseMove)
                                        .Method("KeyPress", &TPropForm::KeyPress)
                                        .Method("CloseQuery", &TPropForm::CloseQuery)
                                        .Method("Close", &TPropForm::Close);
        return &p;
    }

    // Public because the lambdas in kCases read it right after firing an event. Each note replaces
    // the one before it, and each case has a form of its own, so nothing heard in one case can
    // satisfy the next.
    std::string heard;

    // Builds the text that the event cases compare with: the handler, a colon, the sender's name,
    // then any arguments. Clicked sent by L gives "Clicked:L", and MouseDown at 3,4 gives
    // "MouseDown:L@3,4". A sender that is null or not a TComponent fails the cast and is written
    // as "?", so a wrong sender shows up as a mismatch instead of a crash.
    void Note(const char* what, TObject* sender, const std::string& more = "") {
        auto* c = dynamic_cast<TComponent*>(sender);
        heard = std::string(what) + ":" + (c ? c->Name() : "?") + more;
    }
    void Clicked(TObject* s) { Note("Clicked", s); }
    void MouseDown(TObject* s, TMouseButton, unsigned, int x, int y) { Note("MouseDown", s, At(x, y)); }
    void MouseMove(TObject* s, unsigned, int x, int y) { Note("MouseMove", s, At(x, y)); }
    // The key is noted before it is cleared; the other way round, the note would hold a zero
    // character. Clearing it lets the case check that the event passes the caller's variable by
    // reference and not a copy.
    void KeyPress(TObject* s, char& key) {
        Note("KeyPress", s, std::string(1, key));
        key = 0;
    }
    // Refuses the close, so that a caller that set `can` to true beforehand can see that the
    // handler's answer came back.
    void CloseQuery(TObject* s, bool& can) {
        Note("CloseQuery", s);
        can = false;
    }
    // Writes a value other than the caFree its case starts with, so the change is visible to the
    // caller.
    void Close(TObject* s, TCloseAction& action) {
        Note("Close", s);
        action = caHide;
    }

private:
    // Keeps x before y in the text. The cases pass two different numbers, so swapped coordinates
    // would change the result.
    static std::string At(int x, int y) { return "@" + std::to_string(x) + "," + std::to_string(y); }
};

// Casts a component to the class whose getter a case needs. It throws on a mismatch, and the test
// loop turns that into a failure of the one case, so a wrong class in a form text doesn't end the
// run. The component must not be null, because the message reads its ClassName(). The reference is
// good only as long as the component is.
template <class T>
T& As(TComponent* c) {
    auto* t = dynamic_cast<T*>(c);
    // The typeid name depends on the compiler and may be mangled; the component's own ClassName()
    // is the readable half of the message.
    if (!t) throw std::runtime_error(std::string("not a ") + typeid(T).name() + ": " + c->ClassName());
    return *t;
}
// Getter results are compared as text, so numbers and flags go through these two overloads. An
// unsigned argument would be ambiguous between int and bool, and a scoped enum converts to
// neither, which is why such values need an int(...) cast at the call.
std::string Str(int n) { return std::to_string(n); }
// A pointer converts to bool but not to int, so passing one here would compile and give "true"
// whatever it points to. Strings are therefore returned by the cases directly, without Str.
std::string Str(bool b) { return b ? "true" : "false"; }
// Joins the items with a bar between them and none at the end: 'one' and 'two' become "one|two".
// An empty list gives "", and so does a list of one empty string; an item with a bar in it would
// look like two, so the cases use plain words.
std::string Lines(const TStrings& s) {
    std::string out;
    for (int i = 0; i < s.Count(); ++i) {
        if (i) out += '|';
        out += s[i];
    }
    return out;
}

// One row is one property check. Its text is wrapped by FormText, read into a new TPropForm by
// Read, and the component called `name` is handed to `seen`, whose result must equal `want`. The
// coverage test uses the same rows to learn which table entry each one exercises.
struct Case {
    const char* what;
    // Whatever the checked property depends on has to come before it. The ItemIndex cases first
    // fill Items.Strings, then set the index, so there is an item 1 to select, and ItemIndex,
    // being last, is the entry that counts as covered. With the two swapped, the row would count
    // for Items.Strings instead.
    const char* text;  // objects and root properties inside the form
    const char* name;  // the component to look at; "" for the form
    // A plain function pointer, so the lambdas can't capture anything; the form is passed in for
    // the cases that read `heard` or the form's own getters. Event cases fire the event themselves
    // and then return what was heard.
    std::string (*seen)(TComponent* c, TPropForm& form);
    // Enum values are given as their number and sets as the sum of their bits: [akRight, akBottom]
    // is 4 + 8 = 12, and [fsBold, fsUnderline] is 1 + 4 = 5. Renumbering an enum therefore breaks
    // its cases too.
    const char* want;
};

// Some results are derived from the text. Font.Size 12 is seen as Height -16, which is -(12 * 96 /
// 72). Colors are Win32 values with red in the low byte, so clRed is 255 and clBlue is 255 * 65536
// = 16711680. The Constraints cases set a size outside the limit first and look at the size, not
// at the limit: width 50 with MinWidth 120 ends as 120, and with MaxWidth 30 as 30.
const Case kCases[] = {
    // TComponent
    {"Tag", "object L: TLabel\n Tag = 5\nend", "L", [](TComponent* c, TPropForm&) { return Str(c->Tag()); }, "5"},
    // TControl
    {"Left", "object L: TLabel\n Left = 7\nend", "L",
     [](TComponent* c, TPropForm&) { return Str(As<TControl>(c).Left()); }, "7"},
    {"Top", "object L: TLabel\n Top = 8\nend", "L",
     [](TComponent* c, TPropForm&) { return Str(As<TControl>(c).Top()); }, "8"},
    {"Width", "object L: TLabel\n AutoSize = False\n Width = 90\nend", "L",
     [](TComponent* c, TPropForm&) { return Str(As<TControl>(c).Width()); }, "90"},
    {"Height", "object L: TLabel\n AutoSize = False\n Height = 21\nend", "L",
     [](TComponent* c, TPropForm&) { return Str(As<TControl>(c).Height()); }, "21"},
    {"ClientWidth", "object P: TPanel\n ClientWidth = 70\nend", "P",
     [](TComponent* c, TPropForm&) { return Str(As<TControl>(c).ClientWidth()); }, "70"},
    {"ClientHeight", "object P: TPanel\n ClientHeight = 33\nend", "P",
     [](TComponent* c, TPropForm&) { return Str(As<TControl>(c).ClientHeight()); }, "33"},
    {"Align", "object P: TPanel\n Align = alBottom\nend", "P",
     [](TComponent* c, TPropForm&) { return Str(int(As<TControl>(c).Align())); }, "2"},
    {"Anchors", "object P: TPanel\n Anchors = [akRight, akBottom]\nend", "P",
     [](TComponent* c, TPropForm&) { return Str(int(As<TControl>(c).Anchors())); }, "12"},
    {"Caption", "object L: TLabel\n Caption = 'Hi'\nend", "L",
     [](TComponent* c, TPropForm&) { return As<TControl>(c).Caption(); }, "Hi"},
    {"Color", "object P: TPanel\n Color = clRed\nend", "P",
     [](TComponent* c, TPropForm&) { return Str(As<TControl>(c).Color()); }, "255"},
    {"ParentColor", "object E: TEdit\n ParentColor = True\nend", "E",
     [](TComponent* c, TPropForm&) { return Str(As<TControl>(c).ParentColor()); }, "true"},
    {"ParentFont", "object L: TLabel\n ParentFont = False\nend", "L",
     [](TComponent* c, TPropForm&) { return Str(As<TControl>(c).ParentFont()); }, "false"},
    {"Enabled", "object L: TLabel\n Enabled = False\nend", "L",
     [](TComponent* c, TPropForm&) { return Str(As<TControl>(c).Enabled()); }, "false"},
    {"Visible", "object L: TLabel\n Visible = False\nend", "L",
     [](TComponent* c, TPropForm&) { return Str(As<TControl>(c).Visible()); }, "false"},
    {"Hint", "object L: TLabel\n Hint = 'tip'\nend", "L",
     [](TComponent* c, TPropForm&) { return As<TControl>(c).Hint(); }, "tip"},
    {"Font.Name", "object L: TLabel\n Font.Name = 'Courier New'\nend", "L",
     [](TComponent* c, TPropForm&) { return As<TControl>(c).Font().Name(); }, "Courier New"},
    {"Font.Height", "object L: TLabel\n Font.Height = -15\nend", "L",
     [](TComponent* c, TPropForm&) { return Str(As<TControl>(c).Font().Height()); }, "-15"},
    {"Font.Size", "object L: TLabel\n Font.Size = 12\nend", "L",
     [](TComponent* c, TPropForm&) { return Str(As<TControl>(c).Font().Height()); }, "-16"},
    {"Font.Color", "object L: TLabel\n Font.Color = clBlue\nend", "L",
     [](TComponent* c, TPropForm&) { return Str(As<TControl>(c).Font().Color()); }, "16711680"},
    {"Font.Style", "object L: TLabel\n Font.Style = [fsBold, fsUnderline]\nend", "L",
     [](TComponent* c, TPropForm&) { return Str(int(As<TControl>(c).Font().Style())); }, "5"},
    {"Font.Charset by name", "object L: TLabel\n Font.Charset = OEM_CHARSET\nend", "L",
     [](TComponent* c, TPropForm&) { return Str(As<TControl>(c).Font().Charset()); }, "255"},
    {"Font.Charset by number", "object L: TLabel\n Font.Charset = 2\nend", "L",
     [](TComponent* c, TPropForm&) { return Str(As<TControl>(c).Font().Charset()); }, "2"},
    {"Constraints.MinWidth", "object P: TPanel\n Width = 50\n Constraints.MinWidth = 120\nend", "P",
     [](TComponent* c, TPropForm&) { return Str(As<TControl>(c).Width()); }, "120"},
    {"Constraints.MaxWidth", "object P: TPanel\n Width = 50\n Constraints.MaxWidth = 30\nend", "P",
     [](TComponent* c, TPropForm&) { return Str(As<TControl>(c).Width()); }, "30"},
    {"Constraints.MinHeight", "object P: TPanel\n Height = 20\n Constraints.MinHeight = 44\nend", "P",
     [](TComponent* c, TPropForm&) { return Str(As<TControl>(c).Height()); }, "44"},
    {"Constraints.MaxHeight", "object P: TPanel\n Height = 20\n Constraints.MaxHeight = 6\nend", "P",
     [](TComponent* c, TPropForm&) { return Str(As<TControl>(c).Height()); }, "6"},
    {"OnClick", "object L: TLabel\n OnClick = Clicked\nend", "L",
     [](TComponent* c, TPropForm& f) { As<TControl>(c).OnClick(c); return f.heard; }, "Clicked:L"},
    {"OnMouseDown", "object L: TLabel\n OnMouseDown = MouseDown\nend", "L",
     [](TComponent* c, TPropForm& f) {
         // The event is called directly, with no window message involved, so only the link from
         // the form text to the handler is checked. The numbers 3 and 4 come back as "@3,4".
         As<TControl>(c).OnMouseDown(c, mbLeft, 0, 3, 4);
         return f.heard;
     },
     "MouseDown:L@3,4"},
    {"OnMouseUp", "object L: TLabel\n OnMouseUp = MouseDown\nend", "L",
     [](TComponent* c, TPropForm& f) {
         // OnMouseUp has the same signature as OnMouseDown and borrows its handler, so the note
         // says MouseDown here too. What tells the cases apart is the event that is fired and the
         // coordinates, 5 and 6.
         As<TControl>(c).OnMouseUp(c, mbLeft, 0, 5, 6);
         return f.heard;
     },
     "MouseDown:L@5,6"},
    {"OnMouseMove", "object L: TLabel\n OnMouseMove = MouseMove\nend", "L",
     [](TComponent* c, TPropForm& f) { As<TControl>(c).OnMouseMove(c, 0, 7, 8); return f.heard; }, "MouseMove:L@7,8"},
    // TWinControl
    {"TabOrder", "object A: TEdit\nend\nobject B: TEdit\n TabOrder = 0\nend", "B",
     [](TComponent* c, TPropForm&) { return Str(As<TWinControl>(c).TabOrder()); }, "0"},
    {"TabStop", "object E: TEdit\n TabStop = False\nend", "E",
     [](TComponent* c, TPropForm&) { return Str(As<TWinControl>(c).TabStop()); }, "false"},
    // TCustomLabel
    {"label Alignment", "object L: TLabel\n Alignment = taCenter\nend", "L",
     [](TComponent* c, TPropForm&) { return Str(int(As<TCustomLabel>(c).Alignment())); }, "2"},
    {"label Layout", "object L: TLabel\n Layout = tlBottom\nend", "L",
     [](TComponent* c, TPropForm&) { return Str(int(As<TCustomLabel>(c).Layout())); }, "2"},
    {"label AutoSize", "object L: TLabel\n AutoSize = False\nend", "L",
     [](TComponent* c, TPropForm&) { return Str(As<TCustomLabel>(c).AutoSize()); }, "false"},
    {"label WordWrap", "object L: TLabel\n WordWrap = True\nend", "L",
     [](TComponent* c, TPropForm&) { return Str(As<TCustomLabel>(c).WordWrap()); }, "true"},
    {"label Transparent", "object L: TLabel\n Transparent = True\nend", "L",
     [](TComponent* c, TPropForm&) { return Str(As<TCustomLabel>(c).Transparent()); }, "true"},
    {"label ShowAccelChar", "object L: TLabel\n ShowAccelChar = False\nend", "L",
     [](TComponent* c, TPropForm&) { return Str(As<TCustomLabel>(c).ShowAccelChar()); }, "false"},
    // TButton, TBitBtn
    {"Default", "object B: TButton\n Default = True\nend", "B",
     [](TComponent* c, TPropForm&) { return Str(As<TButton>(c).Default()); }, "true"},
    {"Cancel", "object B: TButton\n Cancel = True\nend", "B",
     [](TComponent* c, TPropForm&) { return Str(As<TButton>(c).Cancel()); }, "true"},
    {"ModalResult by name", "object B: TButton\n ModalResult = mrCancel\nend", "B",
     [](TComponent* c, TPropForm&) { return Str(As<TButton>(c).ModalResult()); }, "2"},
    {"ModalResult by number", "object B: TButton\n ModalResult = 7\nend", "B",
     [](TComponent* c, TPropForm&) { return Str(As<TButton>(c).ModalResult()); }, "7"},
    {"Kind", "object B: TBitBtn\n Kind = bkClose\nend", "B",
     [](TComponent* c, TPropForm&) { return Str(int(As<TBitBtn>(c).Kind())); }, "6"},
    // TButtonControl
    {"Checked", "object K: TCheckBox\n Checked = True\nend", "K",
     [](TComponent* c, TPropForm&) { return Str(As<TButtonControl>(c).Checked()); }, "true"},
    {"check Alignment", "object K: TCheckBox\n Alignment = taLeftJustify\nend", "K",
     [](TComponent* c, TPropForm&) { return Str(int(As<TButtonControl>(c).Alignment())); }, "0"},
    // TCustomEdit, TCustomMemo
    {"Text", "object E: TEdit\n Text = 'COM3'\nend", "E",
     [](TComponent* c, TPropForm&) { return As<TCustomEdit>(c).Text(); }, "COM3"},
    {"MaxLength", "object E: TEdit\n MaxLength = 4\nend", "E",
     [](TComponent* c, TPropForm&) { return Str(As<TCustomEdit>(c).MaxLength()); }, "4"},
    {"ReadOnly", "object E: TEdit\n ReadOnly = True\nend", "E",
     [](TComponent* c, TPropForm&) { return Str(As<TCustomEdit>(c).ReadOnly()); }, "true"},
    {"edit OnChange", "object E: TEdit\n OnChange = Clicked\nend", "E",
     [](TComponent* c, TPropForm& f) { As<TCustomEdit>(c).OnChange(c); return f.heard; }, "Clicked:E"},
    {"edit OnKeyPress", "object E: TEdit\n OnKeyPress = KeyPress\nend", "E",
     [](TComponent* c, TPropForm& f) {
         // The wanted text is made of three parts: "KeyPress:E" for the sender, "a" for the key as
         // the handler received it, and "0" for the key after the handler cleared it. Had the
         // handler worked on a copy, the end would be 97, the code of 'a'.
         char key = 'a';
         As<TCustomEdit>(c).OnKeyPress(c, key);
         return f.heard + Str(int(key));
     },
     "KeyPress:Ea0"},
    {"Lines.Strings", "object M: TMemo\n Lines.Strings = (\n  'one'\n  'two')\nend", "M",
     [](TComponent* c, TPropForm&) { return Lines(As<TCustomMemo>(c).Lines()); }, "one|two"},
    {"memo ScrollBars", "object M: TMemo\n ScrollBars = ssVertical\nend", "M",
     [](TComponent* c, TPropForm&) { return Str(int(As<TCustomMemo>(c).ScrollBars())); }, "2"},
    {"memo WordWrap", "object M: TMemo\n WordWrap = False\nend", "M",
     [](TComponent* c, TPropForm&) { return Str(As<TCustomMemo>(c).WordWrap()); }, "false"},
    // TCustomComboBox, TCustomListBox, TCheckListBox
    {"combo Style", "object C: TComboBox\n Style = csDropDownList\nend", "C",
     [](TComponent* c, TPropForm&) { return Str(int(As<TCustomComboBox>(c).Style())); }, "2"},
    {"combo Items.Strings", "object C: TComboBox\n Items.Strings = (\n  'x'\n  'y')\nend", "C",
     [](TComponent* c, TPropForm&) { return Lines(As<TCustomComboBox>(c).Items()); }, "x|y"},
    {"combo ItemIndex", "object C: TComboBox\n Items.Strings = (\n  'x'\n  'y')\n ItemIndex = 1\nend", "C",
     [](TComponent* c, TPropForm&) { return Str(As<TCustomComboBox>(c).ItemIndex()); }, "1"},
    {"combo ItemHeight", "object C: TComboBox\n ItemHeight = 18\nend", "C",
     [](TComponent* c, TPropForm&) { return Str(As<TCustomComboBox>(c).ItemHeight()); }, "18"},
    {"combo DropDownCount", "object C: TComboBox\n DropDownCount = 4\nend", "C",
     [](TComponent* c, TPropForm&) { return Str(As<TCustomComboBox>(c).DropDownCount()); }, "4"},
    {"combo Text", "object C: TComboBox\n Text = 'typed'\nend", "C",
     [](TComponent* c, TPropForm&) { return As<TControl>(c).Text(); }, "typed"},
    {"combo OnChange", "object C: TComboBox\n OnChange = Clicked\nend", "C",
     [](TComponent* c, TPropForm& f) { As<TCustomComboBox>(c).OnChange(c); return f.heard; }, "Clicked:C"},
    {"list Items.Strings", "object X: TListBox\n Items.Strings = (\n  'p'\n  'q')\nend", "X",
     [](TComponent* c, TPropForm&) { return Lines(As<TCustomListBox>(c).Items()); }, "p|q"},
    {"list ItemIndex", "object X: TListBox\n Items.Strings = (\n  'p'\n  'q')\n ItemIndex = 1\nend", "X",
     [](TComponent* c, TPropForm&) { return Str(As<TCustomListBox>(c).ItemIndex()); }, "1"},
    {"list ItemHeight", "object X: TListBox\n ItemHeight = 19\nend", "X",
     [](TComponent* c, TPropForm&) { return Str(As<TCustomListBox>(c).ItemHeight()); }, "19"},
    {"OnClickCheck", "object X: TCheckListBox\n OnClickCheck = Clicked\nend", "X",
     [](TComponent* c, TPropForm& f) { As<TCheckListBox>(c).OnClickCheck(c); return f.heard; }, "Clicked:X"},
    // TCustomPanel
    {"panel Alignment", "object P: TPanel\n Alignment = taRightJustify\nend", "P",
     [](TComponent* c, TPropForm&) { return Str(int(As<TCustomPanel>(c).Alignment())); }, "1"},
    {"BevelInner", "object P: TPanel\n BevelInner = bvLowered\nend", "P",
     [](TComponent* c, TPropForm&) { return Str(int(As<TCustomPanel>(c).BevelInner())); }, "1"},
    {"BevelOuter", "object P: TPanel\n BevelOuter = bvSpace\nend", "P",
     [](TComponent* c, TPropForm&) { return Str(int(As<TCustomPanel>(c).BevelOuter())); }, "3"},
    {"BevelWidth", "object P: TPanel\n BevelWidth = 2\nend", "P",
     [](TComponent* c, TPropForm&) { return Str(As<TCustomPanel>(c).BevelWidth()); }, "2"},
    {"panel BorderWidth", "object P: TPanel\n BorderWidth = 3\nend", "P",
     [](TComponent* c, TPropForm&) { return Str(As<TCustomPanel>(c).BorderWidth()); }, "3"},
    // TTimer
    {"Interval", "object T: TTimer\n Interval = 250\nend", "T",
     [](TComponent* c, TPropForm&) { return Str(int(As<TTimer>(c).Interval())); }, "250"},
    {"timer Enabled", "object T: TTimer\n Enabled = False\nend", "T",
     [](TComponent* c, TPropForm&) { return Str(As<TTimer>(c).Enabled()); }, "false"},
    {"OnTimer", "object T: TTimer\n Enabled = False\n OnTimer = Clicked\nend", "T",
     [](TComponent* c, TPropForm& f) { As<TTimer>(c).OnTimer()(c); return f.heard; }, "Clicked:T"},
    {"timer Left", "object T: TTimer\n Left = 10\nend", "T",
     [](TComponent* c, TPropForm&) { return Str(As<TTimer>(c).DesignLeft); }, "10"},
    {"timer Top", "object T: TTimer\n Top = 11\nend", "T",
     [](TComponent* c, TPropForm&) { return Str(As<TTimer>(c).DesignTop); }, "11"},
    // TProgressBar, TStatusBar
    {"bar Min", "object B: TProgressBar\n Min = 1\nend", "B",
     [](TComponent* c, TPropForm&) { return Str(As<TProgressBar>(c).Min()); }, "1"},
    {"bar Max", "object B: TProgressBar\n Max = 5\nend", "B",
     [](TComponent* c, TPropForm&) { return Str(As<TProgressBar>(c).Max()); }, "5"},
    {"bar Position", "object B: TProgressBar\n Position = 40\nend", "B",
     [](TComponent* c, TPropForm&) { return Str(As<TProgressBar>(c).Position()); }, "40"},
    {"bar Step", "object B: TProgressBar\n Step = 2\nend", "B",
     [](TComponent* c, TPropForm&) { return Str(As<TProgressBar>(c).Step()); }, "2"},
    {"bar Smooth", "object B: TProgressBar\n Smooth = True\nend", "B",
     [](TComponent* c, TPropForm&) { return Str(As<TProgressBar>(c).Smooth()); }, "true"},
    {"bar Orientation", "object B: TProgressBar\n Orientation = pbVertical\nend", "B",
     [](TComponent* c, TPropForm&) { return Str(int(As<TProgressBar>(c).Orientation())); }, "1"},
    {"SimpleText", "object S: TStatusBar\n SimpleText = 's'\nend", "S",
     [](TComponent* c, TPropForm&) { return As<TStatusBar>(c).SimpleText(); }, "s"},
    {"SimplePanel", "object S: TStatusBar\n SimplePanel = True\nend", "S",
     [](TComponent* c, TPropForm&) { return Str(As<TStatusBar>(c).SimplePanel()); }, "true"},
    {"SizeGrip", "object S: TStatusBar\n SizeGrip = False\nend", "S",
     [](TComponent* c, TPropForm&) { return Str(As<TStatusBar>(c).SizeGrip()); }, "false"},
    // TRichEdit
    {"rich ScrollBars", "object R: TRichEdit\n ScrollBars = ssVertical\nend", "R",
     [](TComponent* c, TPropForm&) { return Str(int(As<TCustomRichEdit>(c).ScrollBars())); }, "2"},
    {"rich WordWrap", "object R: TRichEdit\n WordWrap = False\nend", "R",
     [](TComponent* c, TPropForm&) { return Str(As<TCustomRichEdit>(c).WordWrap()); }, "false"},
    // TDriveComboBox, TDirectoryListBox
    {"TextCase", "object C: TDriveComboBox\n TextCase = tcUpperCase\nend", "C",
     [](TComponent* c, TPropForm&) { return Str(int(As<TDriveComboBox>(c).TextCase())); }, "1"},
    {"DirList", "object D: TDirectoryListBox\nend\nobject C: TDriveComboBox\n DirList = D\nend", "C",
     [](TComponent* c, TPropForm&) {
         // The property's value is the name of another component, which has to end up as a pointer
         // to it. Here D stands before the combo box that refers to it; the form's Menu case has
         // the opposite order, naming M before its object appears. An unset reference gives "none"
         // instead of a null dereference.
         const TDirectoryListBox* list = As<TDriveComboBox>(c).DirList();
         return list ? list->Name() : "none";
     },
     "D"},
    {"folders ItemHeight", "object D: TDirectoryListBox\n ItemHeight = 20\nend", "D",
     [](TComponent* c, TPropForm&) { return Str(As<TDirectoryListBox>(c).ItemHeight()); }, "20"},
    {"folders IntegralHeight", "object D: TDirectoryListBox\n IntegralHeight = True\nend", "D",
     [](TComponent* c, TPropForm&) { return Str(As<TDirectoryListBox>(c).IntegralHeight()); }, "true"},
    {"folders OnChange", "object D: TDirectoryListBox\n OnChange = Clicked\nend", "D",
     [](TComponent* c, TPropForm& f) { As<TDirectoryListBox>(c).OnChange(c); return f.heard; }, "Clicked:D"},
    // TMainMenu, TMenuItem
    {"menu Left", "object M: TMainMenu\n Left = 12\nend", "M",
     [](TComponent* c, TPropForm&) { return Str(As<TMainMenu>(c).DesignLeft); }, "12"},
    {"menu Top", "object M: TMainMenu\n Top = 13\nend", "M",
     [](TComponent* c, TPropForm&) { return Str(As<TMainMenu>(c).DesignTop); }, "13"},
    {"item Caption", "object M: TMainMenu\n object I: TMenuItem\n  Caption = '&File'\n end\nend", "I",
     [](TComponent* c, TPropForm&) { return As<TMenuItem>(c).Caption(); }, "&File"},
    {"item Checked", "object M: TMainMenu\n object I: TMenuItem\n  Checked = True\n end\nend", "I",
     [](TComponent* c, TPropForm&) { return Str(As<TMenuItem>(c).Checked()); }, "true"},
    {"item Enabled", "object M: TMainMenu\n object I: TMenuItem\n  Enabled = False\n end\nend", "I",
     [](TComponent* c, TPropForm&) { return Str(As<TMenuItem>(c).Enabled()); }, "false"},
    {"item OnClick", "object M: TMainMenu\n object I: TMenuItem\n  OnClick = Clicked\n end\nend", "I",
     [](TComponent* c, TPropForm& f) { As<TMenuItem>(c).OnClick(c); return f.heard; }, "Clicked:I"},
    // TCustomForm, set on the form itself
    {"BorderStyle", "BorderStyle = bsDialog", "",
     [](TComponent* c, TPropForm& f) { return Str(int(f.BorderStyle())); }, "3"},
    {"Position", "Position = poScreenCenter", "",
     [](TComponent* c, TPropForm& f) { return Str(int(f.Position())); }, "4"},
    {"KeyPreview", "KeyPreview = True", "", [](TComponent* c, TPropForm& f) { return Str(f.KeyPreview()); }, "true"},
    {"WindowState", "WindowState = wsMaximized", "",
     [](TComponent* c, TPropForm& f) { return Str(int(f.WindowState())); }, "2"},
    {"PixelsPerInch", "PixelsPerInch = 120", "",
     [](TComponent* c, TPropForm& f) { return Str(f.PixelsPerInch); }, "120"},
    {"TextHeight", "TextHeight = 16", "", [](TComponent* c, TPropForm& f) { return Str(f.TextHeight); }, "16"},
    {"FormStyle", "FormStyle = fsStayOnTop", "",
     [](TComponent* c, TPropForm& f) { return Str(int(f.FormStyle())); }, "1"},
    {"Menu", "Menu = M\nobject M: TMainMenu\nend", "",
     [](TComponent* c, TPropForm& f) { return f.Menu() ? f.Menu()->Name() : "none"; }, "M"},
    {"OnCreate", "OnCreate = Clicked", "",
     [](TComponent* c, TPropForm& f) { f.OnCreate(&f); return f.heard; }, "Clicked:PropForm"},
    {"OnDestroy", "OnDestroy = Clicked", "",
     [](TComponent* c, TPropForm& f) { f.OnDestroy(&f); return f.heard; }, "Clicked:PropForm"},
    {"OnShow", "OnShow = Clicked", "",
     [](TComponent* c, TPropForm& f) { f.OnShow(&f); return f.heard; }, "Clicked:PropForm"},
    {"OnActivate", "OnActivate = Clicked", "",
     [](TComponent* c, TPropForm& f) { f.OnActivate(&f); return f.heard; }, "Clicked:PropForm"},
    {"OnDeactivate", "OnDeactivate = Clicked", "",
     [](TComponent* c, TPropForm& f) { f.OnDeactivate(&f); return f.heard; }, "Clicked:PropForm"},
    {"OnCloseQuery", "OnCloseQuery = CloseQuery", "",
     [](TComponent* c, TPropForm& f) {
         // Starts as true, the opposite of what the handler writes, so "false" at the end of the
         // result can only come from the handler.
         bool can = true;
         f.OnCloseQuery(&f, can);
         return f.heard + Str(can);
     },
     "CloseQuery:PropFormfalse"},
    {"OnClose", "OnClose = Close", "",
     [](TComponent* c, TPropForm& f) {
         // Starts as caFree and is expected back as 1, the number of the caHide that the handler
         // assigns.
         TCloseAction action = caFree;
         f.OnClose(&f, action);
         return f.heard + Str(int(action));
     },
     "Close:PropForm1"},
    {"form OnKeyPress", "OnKeyPress = KeyPress", "",
     [](TComponent* c, TPropForm& f) {
         // The same check as for the edit control, with the form as the sender: "k" as received,
         // then 0 after clearing.
         char key = 'k';
         f.OnKeyPress(&f, key);
         return f.heard + Str(int(key));
     },
     "KeyPress:PropFormk0"},
};

// Entries with no case, each with the reason (none today: every entry
// shows its effect through a getter).
struct LeftOut {
    // Compared with the class names of the components made in the coverage test. The form is one
    // of them, so TPropForm can be named here as well.
    const char* className;  // a registered class whose table has it
    const char* property;
    // Must not be empty; the coverage test fails a row that gives no reason.
    const char* why;
};
// A vector and not an array like kCases, because C++ has no arrays of zero elements and this list
// may be empty.
const std::vector<LeftOut> kLeftOut = {};

// Fixture for both tests. It prepares the registered classes once for the suite and supplies the
// helpers that turn a case into a form text and that text into live components.
class PropTableTest : public ApplicationTest {
protected:
    static void SetUpTestSuite() {
        // GoogleTest calls only the SetUpTestSuite that the fixture's name finds, and this one
        // hides the base's, so the base has to be called by hand. It goes first so that the
        // registrations below come on top of its setup.
        ApplicationTest::SetUpTestSuite();
        // The library's other classes, so that their tables are walked too.
        RegisterRichEdit();
        RegisterFileCtrlClasses();
    }

    // Puts the case's text inside the root object. The Tag case becomes a PropForm object holding
    // a label L with Tag = 5, each closed by its own "end". Because the text lands directly after
    // the root's header, a line such as "KeyPreview = True" becomes a property of the form. The
    // name PropForm is also what the form's event cases expect as the sender and what the coverage
    // test searches for.
    static std::string FormText(const Case& k) {
        return std::string("object PropForm: TPropForm\n") + k.text + "\nend\n";
    }

    // Reads the case's form; the component it looks at, or nullptr after a
    // failure is reported.
    static TComponent* Read(const Case& k, TPropForm& form) {
        // A text that can't be read is reported under the case's own name and ends only that case;
        // the caller sees nullptr and moves on to the next.
        try {
            ReadComponentText(&form, FormText(k), "TPROPFORM");
        } catch (const std::exception& e) {
            ADD_FAILURE() << k.what << ": " << e.what();
            return nullptr;
        }
        TComponent* c = *k.name ? form.FindComponent(k.name) : &form;
        if (!c) ADD_FAILURE() << k.what << ": no " << k.name;
        return c;
    }
};

// Each pass builds its own form, so a case can't lean on a value left by an earlier one and the
// rows may stand in any order. Failures are non-fatal, so one run lists all the rows that are
// wrong.
TEST_F(PropTableTest, EveryEntryOfTheStandardTablesSetsWhatTheFormTextSays) {
    for (const Case& k : kCases) {
        TPropForm form;
        TComponent* c = Read(k, form);
        if (!c) continue;
        // Catches what the getter lambda throws, above all the mismatch error from As, and ties it
        // to the case.
        try {
            EXPECT_EQ(k.seen(c, form), k.want) << k.what;
        } catch (const std::exception& e) {
            ADD_FAILURE() << k.what << ": " << e.what();
        }
    }
}

// Searches the parsed tree depth first, the node itself before its children, and returns the first
// exact match or nullptr. The pointer refers into the tree passed in, so that tree has to be a
// named object that outlives it, not a temporary.
const FormNode* FindNode(const FormNode& node, std::string_view name) {
    if (node.name == name) return &node;
    for (const FormNode& child : node.children)
        if (const FormNode* found = FindNode(child, name)) return found;
    return nullptr;
}

// A case is about the last property its text sets on the component it looks
// at; a new entry of any registered class's table, or of the form's, with no
// such case fails here until it gets one or a place in kLeftOut.
TEST_F(PropTableTest, EveryEntryOfTheRegisteredClassesTablesHasACaseOrIsLeftOutWithAReason) {
    // Entries are told apart by address, not by name, since names such as Alignment and ItemHeight
    // occur for several classes. It also means that one case covers an inherited entry for all
    // classes sharing that base table. This relies on a class's tables staying at the same
    // address: the ones collected here are compared after the forms they came from are destroyed.
    std::set<const TPropEntry*> covered;
    for (const Case& k : kCases) {
        TPropForm form;
        TComponent* c = Read(k, form);
        // Read has already reported the failure. The entry then stays uncovered, so unless another
        // case reaches it, the walk at the end names it too.
        if (!c) continue;
        // The text is parsed a second time because the finished component no longer tells in which
        // order its properties were set; the node keeps that order.
        const FormNode root = ParseFormText(FormText(k), "TPROPFORM");
        const FormNode* node = FindNode(root, *k.name ? k.name : "PropForm");
        // Fatal, unlike the other checks, because the next statement takes the last property of
        // this node. Only the node's own properties count: in the Menu case the form's last one is
        // Menu, although the object M follows it.
        ASSERT_TRUE(node && !node->properties.empty()) << k.what;
        const TPropEntry* e = c->Props().Find(node->properties.back().name);
        ASSERT_NE(e, nullptr) << k.what;
        covered.insert(e);
    }

    TPropForm form;
    // Starts with the form, so that the form's own chain of tables is walked along with those of
    // the registered classes.
    std::vector<TComponent*> components{&form};
    // Makes one instance of each registered class with the form as its owner. The vector only
    // borrows the pointers and deletes nothing, and the form must stay alive through the final
    // walk.
    for (TComponentFactory make : RegisteredComponentClasses()) components.push_back(make(&form));
    // Finds the entry for a class and property name by way of the first component of that class.
    // It gives nullptr both for a class that is not among the components and for a property its
    // table doesn't know; the caller reports the two alike.
    auto findEntry = [&](std::string_view className, std::string_view property) -> const TPropEntry* {
        for (TComponent* c : components)
            if (c->ClassNameIs(className)) return c->Props().Find(property);
        return nullptr;
    };
    std::set<const TPropEntry*> leftOut;
    for (const LeftOut& l : kLeftOut) {
        // A row that names an entry which has since been renamed or removed fails here, so the
        // list can't keep stale exceptions.
        const TPropEntry* e = findEntry(l.className, l.property);
        if (!e) {
            ADD_FAILURE() << l.className << "." << l.property << " is left out but no such entry exists";
            continue;
        }
        // An entry is either covered or left out, not both. As entries are compared by address, a
        // case on another class that shares the inherited entry also counts as covering it.
        EXPECT_EQ(covered.count(e), 0u) << l.className << "." << l.property << " has a case: take it off kLeftOut";
        EXPECT_STRNE(l.why, "") << l.className << "." << l.property;
        leftOut.insert(e);
    }
    // Goes from each class's own table up through Parent() to the last base. Shared base tables
    // are visited once for each class below them, so a single base entry without a case is
    // reported several times, each time under the class being walked. The entries must be taken by
    // reference, because the address of a copy would be in neither set.
    for (TComponent* c : components)
        for (const TPropTable* t = &c->Props(); t; t = t->Parent())
            for (const TPropEntry& e : t->Entries())
                EXPECT_TRUE(covered.count(&e) || leftOut.count(&e))
                    << c->ClassName() << "." << e.name << " has no case and is not left out";
}

}  // namespace

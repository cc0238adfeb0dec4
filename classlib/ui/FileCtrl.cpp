// The drive combo box and the directory list box; see FileCtrl.h.
#include "ui/FileCtrl.h"

#include <algorithm>
#include <iterator>

#include "rtl/Handles.h"
#include "rtl/SysUtils.h"
#include "ui/FolderChain.h"
#include "ui/Props.h"
#include "ui/StdCtrls.h"

namespace {

// Asking about a drive without a disk must fail quietly, not ask the user to
// insert one.
class QuietDriveErrors {
public:
    QuietDriveErrors() noexcept : m_old(SetErrorMode(SEM_FAILCRITICALERRORS)) {}
    ~QuietDriveErrors() { SetErrorMode(m_old); }
    QuietDriveErrors(const QuietDriveErrors&) = delete;
    QuietDriveErrors& operator=(const QuietDriveErrors&) = delete;

private:
    UINT m_old;
};

bool DriveExists(char letter) noexcept {
    if (letter < 'A' || letter > 'Z') return false;
    return (GetLogicalDrives() >> (letter - 'A')) & 1u;
}

[[noreturn]] void RaiseCannotEnter(const std::string& folder, DWORD code) {
    std::string text = "Cannot open the folder " + folder;
    if (code != 0) text += ": " + SysErrorMessage(code);
    throw EInOutError(text);
}

// The full path of a folder the way the system resolves it, without touching
// the process's current folder.
std::string FullPath(const std::string& path) {
    if (path.empty()) RaiseCannotEnter("\"\"", ERROR_PATH_NOT_FOUND);
    std::string buf(MAX_PATH, '\0');
    for (;;) {
        char* filePart = nullptr;
        DWORD n = GetFullPathNameA(path.c_str(), DWORD(buf.size()), buf.data(), &filePart);
        if (n == 0) RaiseCannotEnter(path, GetLastError());
        if (n < buf.size()) {
            buf.resize(n);
            return buf;
        }
        buf.resize(n + 1);
    }
}

}  // namespace

// ---------------------------------------------------------------------------
// TDriveComboBox

TDriveComboBox::TDriveComboBox(TComponent* owner) : TWinControl(owner) {
    m_width = 145;
    m_height = 22;
    m_tabStop = true;
    m_parentColor = false;
    m_color = clWindow;
    std::string cwd = GetCurrentDir();
    m_drive = cwd.size() >= 2 && cwd[1] == ':' ? UpCase(cwd[0]) : 0;
    // The drives are read when the window is made: asking every drive for
    // its label takes time, and a form file may still change the text case.
}

void TDriveComboBox::CreateParams(TCreateParams& p) {
    TWinControl::CreateParams(p);
    p.winClassName = "COMBOBOX";
    p.predefinedClass = true;
    p.style |= CBS_DROPDOWNLIST | WS_VSCROLL;
    // The height of a combo box window includes its dropped-down list.
    p.height = std::max(m_height, 200);
}

void TDriveComboBox::UpdateWindowBounds() {
    if (m_handle)
        SetWindowPos(m_handle, nullptr, m_left, m_top, m_width, std::max(m_height, 200), SWP_NOZORDER | SWP_NOACTIVATE);
}

void TDriveComboBox::InitializeWnd() {
    TWinControl::InitializeWnd();
    BuildList();
}

void TDriveComboBox::BuildList() {
    QuietDriveErrors quiet;
    m_items.clear();
    m_letters.clear();
    const DWORD drives = GetLogicalDrives();
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        if (!((drives >> (letter - 'A')) & 1u)) continue;
        std::string root = std::string(1, letter) + ":\\";
        std::string text = std::string(1, letter) + ":";
        // A removable drive is not asked for its label: that would spin it up.
        if (GetDriveTypeA(root.c_str()) != DRIVE_REMOVABLE) {
            char label[MAX_PATH + 1] = {};
            if (GetVolumeInformationA(root.c_str(), label, sizeof label, nullptr, nullptr, nullptr, nullptr, 0) &&
                label[0])
                text += std::string(" [") + label + "]";
        }
        m_items.push_back(m_textCase == tcUpperCase ? UpperCase(text) : LowerCase(text));
        m_letters.push_back(letter);
    }
    if (m_handle) {
        SendMessageA(m_handle, CB_RESETCONTENT, 0, 0);
        for (const std::string& item : m_items) SendMessageA(m_handle, CB_ADDSTRING, 0, LPARAM(item.c_str()));
    }
    ShowDrive();
}

int TDriveComboBox::IndexOfDrive(char drive) const noexcept {
    for (size_t i = 0; i < m_letters.size(); ++i)
        if (m_letters[i] == drive) return int(i);
    return -1;
}

void TDriveComboBox::ShowDrive() {
    int index = IndexOfDrive(m_drive);
    // The inspection dump shows the row as the user sees it.
    m_caption = index >= 0 ? m_items[size_t(index)] : std::string();
    if (m_handle) SendMessageA(m_handle, CB_SETCURSEL, WPARAM(index), 0);
}

void TDriveComboBox::SetDrive(char drive) {
    drive = UpCase(drive);
    if (!DriveExists(drive)) throw EInOutError("Drive " + std::string(1, drive) + ": does not exist");
    if (IndexOfDrive(drive) < 0) BuildList();  // a drive mapped since the list was read
    if (drive == m_drive) return;
    if (m_dirList) {
        // The list reports its new drive back through FollowList.
        m_dirList->SetDrive(drive);
    } else {
        m_drive = drive;
        ShowDrive();
    }
}

void TDriveComboBox::FollowList(char drive) {
    if (drive == 0 || drive == m_drive) return;
    m_drive = drive;
    if (IndexOfDrive(drive) < 0) BuildList();
    else ShowDrive();
}

void TDriveComboBox::SetDirList(TDirectoryListBox* list) {
    if (list == m_dirList) return;
    if (m_dirList) {
        m_dirList->m_driveCombo = nullptr;
        m_dirList->RemoveFreeNotification(this);
    }
    m_dirList = list;
    if (list) {
        if (list->m_driveCombo && list->m_driveCombo != this) list->m_driveCombo->m_dirList = nullptr;
        list->m_driveCombo = this;
        list->FreeNotification(this);
        FollowList(list->Drive());
    }
}

void TDriveComboBox::SetTextCase(TTextCase c) {
    if (c == m_textCase) return;
    m_textCase = c;
    if (m_handle) BuildList();
}

LRESULT TDriveComboBox::CNCommand(WORD code) {
    if (code != CBN_SELCHANGE) return 0;
    int index = int(SendMessageA(m_handle, CB_GETCURSEL, 0, 0));
    if (index < 0 || size_t(index) >= m_letters.size()) return 0;
    try {
        SetDrive(m_letters[size_t(index)]);
    } catch (...) {
        // The drive stays the one the list shows; the error box says why.
        ShowDrive();
        throw;
    }
    return 0;
}

void TDriveComboBox::Notification(TComponent* c, TOperation op) {
    TWinControl::Notification(c, op);
    if (op == opRemove && c == m_dirList) m_dirList = nullptr;
}

std::string TDriveComboBox::InspectExtra() const {
    std::string out;
    for (const std::string& item : m_items) {
        if (!out.empty()) out += '\n';
        out += item;
    }
    return out;
}

const TPropTable& TDriveComboBox::ClassProps() {
    using P = TProps<TDriveComboBox>;
    static constexpr TEnumName kTextCases[] = {{"tcLowerCase", tcLowerCase}, {"tcUpperCase", tcUpperCase}};
    static const TPropTable t(&TWinControl::ClassProps(), {
        {"TextCase", P::Enum<&TDriveComboBox::SetTextCase, kTextCases>},
        {"DirList", P::Code([](TDriveComboBox& combo, const FormValue& v, TReader& r) {
             r.Reference(v, [self = &combo, &r, v](TComponent* target) {
                 auto* list = dynamic_cast<TDirectoryListBox*>(target);
                 if (!list) r.Fail(v, std::string("DirList must be a TDirectoryListBox, not ") + target->ClassName());
                 self->SetDirList(list);
             });
         })},
    });
    return t;
}

// ---------------------------------------------------------------------------
// TDirectoryListBox

TDirectoryListBox::TDirectoryListBox(TComponent* owner) : TWinControl(owner) {
    m_width = 145;
    m_height = 97;
    m_tabStop = true;
    m_parentColor = false;
    m_color = clWindow;
    m_directory = FolderPathForm(GetCurrentDir());
    m_caption = m_directory;
    if (char d = Drive()) m_lastOnDrive[d] = m_directory;
    // The rows wait for RowsNeeded: a form made at a program's start and
    // shown later, if ever, would otherwise list the current folder, however
    // large, before the program's first window shows.
}

void TDirectoryListBox::RowsNeeded() const {
    if (m_rowsRead) return;
    m_rowsRead = true;
    // The starting folder can have vanished by now; then the list is empty.
    try {
        ReadRows(m_directory, m_rows, m_chainLength);
    } catch (const EInOutError&) {
        m_rows.clear();
        m_chainLength = 0;
    }
}

int TDirectoryListBox::ItemCount() const {
    RowsNeeded();
    return int(m_rows.size());
}

const std::string& TDirectoryListBox::Items(int i) const {
    RowsNeeded();
    return m_rows.at(size_t(i)).name;
}

int TDirectoryListBox::ItemIndex() const {
    RowsNeeded();
    return m_chainLength - 1;
}

char TDirectoryListBox::Drive() const noexcept {
    return m_directory.size() >= 2 && m_directory[1] == ':' ? UpCase(m_directory[0]) : 0;
}

void TDirectoryListBox::ReadRows(const std::string& folder, std::vector<Row>& rows, int& chainLength) const {
    QuietDriveErrors quiet;
    DWORD attr = GetFileAttributesA(folder.c_str());
    if (attr == INVALID_FILE_ATTRIBUTES) RaiseCannotEnter(folder, GetLastError());
    if (!(attr & FILE_ATTRIBUTE_DIRECTORY)) RaiseCannotEnter(folder, ERROR_DIRECTORY);

    std::vector<std::string> subfolders;
    WIN32_FIND_DATAA found;
    TFindHandle search(FindFirstFileA(SubfolderPath(folder, "*").c_str(), &found));
    if (!search) {
        // An empty root has no entries at all; anything else is a refusal.
        DWORD code = GetLastError();
        if (code != ERROR_FILE_NOT_FOUND && code != ERROR_NO_MORE_FILES) RaiseCannotEnter(folder, code);
    } else {
        do {
            std::string name = found.cFileName;
            if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || name == "." || name == "..") continue;
            if (found.dwFileAttributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)) continue;
            subfolders.push_back(std::move(name));
        } while (FindNextFileA(search.Get(), &found));
    }
    // The library's one order of names, the same in every locale.
    std::sort(subfolders.begin(), subfolders.end(),
              [](const std::string& a, const std::string& b) { return CompareText(a, b) < 0; });

    rows.clear();
    const std::vector<std::string> chain = SplitFolderChain(folder);
    for (size_t i = 0; i < chain.size(); ++i) rows.push_back({chain[i], int(i), true});
    chainLength = int(chain.size());
    for (std::string& name : subfolders) rows.push_back({std::move(name), chainLength, false});
}

void TDirectoryListBox::SetDirectory(const std::string& directory) {
    const std::string folder = FolderPathForm(FullPath(directory));
    std::vector<Row> rows;
    int chainLength = 0;
    ReadRows(folder, rows, chainLength);  // raises before anything changes
    const bool changed = folder != m_directory;
    m_directory = folder;
    m_caption = folder;  // what the inspection dump shows
    m_rows = std::move(rows);
    m_chainLength = chainLength;
    m_rowsRead = true;
    if (char d = Drive()) m_lastOnDrive[d] = m_directory;
    FillWindow();
    if (m_driveCombo) m_driveCombo->FollowList(Drive());
    if (changed) Change();
}

void TDirectoryListBox::SetDrive(char drive) {
    drive = UpCase(drive);
    if (!DriveExists(drive)) throw EInOutError("Drive " + std::string(1, drive) + ": does not exist");
    if (drive == Drive()) return;
    const std::string root = std::string(1, drive) + ":\\";
    auto last = m_lastOnDrive.find(drive);
    if (last != m_lastOnDrive.end()) {
        // The folder last shown there may be gone by now: then the root.
        try {
            SetDirectory(last->second);
            return;
        } catch (const EInOutError&) {
            m_lastOnDrive.erase(drive);
        }
    }
    SetDirectory(root);
}

void TDirectoryListBox::Change() {
    CallEvent(OnChange, this);
}

std::string TDirectoryListBox::ItemPath(int i) const {
    if (i < 0 || i >= ItemCount()) throw EListError("List index out of bounds (" + std::to_string(i) + ")");
    if (i < m_chainLength) {
        std::vector<std::string> chain;
        for (int k = 0; k < m_chainLength; ++k) chain.push_back(m_rows[size_t(k)].name);
        return FolderOfChainRow(chain, size_t(i));
    }
    return SubfolderPath(m_directory, m_rows[size_t(i)].name);
}

void TDirectoryListBox::OpenItem(int i) { SetDirectory(ItemPath(i)); }

void TDirectoryListBox::CreateParams(TCreateParams& p) {
    TWinControl::CreateParams(p);
    p.winClassName = "LISTBOX";
    p.predefinedClass = true;
    p.style |= LBS_NOTIFY | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | WS_VSCROLL;
    if (!m_integralHeight) p.style |= LBS_NOINTEGRALHEIGHT;
    p.exStyle |= WS_EX_CLIENTEDGE;
}

void TDirectoryListBox::InitializeWnd() {
    TWinControl::InitializeWnd();
    // The item height is set here because the parent, not the list, is asked
    // for it while the window is being made.
    SendMessageA(m_handle, LB_SETITEMHEIGHT, 0, MAKELPARAM(m_itemHeight, 0));
    if (m_integralHeight) SetWindowPos(m_handle, nullptr, 0, 0, m_width, m_height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    FillWindow();
}

void TDirectoryListBox::FillWindow() {
    if (!m_handle) return;
    RowsNeeded();
    TRedrawPause redraw;
    redraw.Pause(m_handle);
    SendMessageA(m_handle, LB_RESETCONTENT, 0, 0);
    for (const Row& row : m_rows) SendMessageA(m_handle, LB_ADDSTRING, 0, LPARAM(row.name.c_str()));
    SendMessageA(m_handle, LB_SETCURSEL, WPARAM(ItemIndex()), 0);
    redraw.Resume(*this);
}

void TDirectoryListBox::SetItemHeight(int h) {
    if (h <= 0 || h == m_itemHeight) return;
    m_itemHeight = h;
    if (m_handle) {
        SendMessageA(m_handle, LB_SETITEMHEIGHT, 0, MAKELPARAM(h, 0));
        InvalidateRect(m_handle, nullptr, TRUE);
    }
}

void TDirectoryListBox::SetIntegralHeight(bool v) {
    if (v == m_integralHeight) return;
    m_integralHeight = v;
    RecreateWnd();  // the style only takes effect on a new window
}

LRESULT TDirectoryListBox::CNCommand(WORD code) {
    if (code == LBN_DBLCLK) {
        int index = int(SendMessageA(m_handle, LB_GETCURSEL, 0, 0));
        if (index >= 0 && index < ItemCount()) OpenItem(index);
    }
    return 0;
}

void TDirectoryListBox::DrawFolderGlyph(HDC dc, int x, int y, bool open) const {
    // A 16 x 12 folder: a tab on the back, the body below; an open folder
    // shows its front flap tilted.
    TGdiObject pen(CreatePen(PS_SOLID, 1, RGB(128, 96, 0)));
    TGdiObject back(CreateSolidBrush(RGB(230, 190, 60)));
    TGdiObject front(CreateSolidBrush(RGB(255, 224, 110)));
    DcState keep(dc);
    SelectObject(dc, pen.Get());
    SelectObject(dc, back.Get());
    POINT tab[] = {{x, y + 2}, {x + 2, y}, {x + 6, y}, {x + 8, y + 2}, {x + 8, y + 3}, {x, y + 3}};
    Polygon(dc, tab, int(std::size(tab)));
    Rectangle(dc, x, y + 2, x + 15, y + 12);
    SelectObject(dc, front.Get());
    if (open) {
        POINT flap[] = {{x + 3, y + 5}, {x + 16, y + 5}, {x + 13, y + 11}, {x, y + 11}};
        Polygon(dc, flap, int(std::size(flap)));
    } else {
        Rectangle(dc, x, y + 4, x + 15, y + 12);
    }
}

bool TDirectoryListBox::CNDrawItem(DRAWITEMSTRUCT* item) {
    HDC dc = item->hDC;
    const RECT& r = item->rcItem;
    if (int(item->itemID) < 0 || int(item->itemID) >= ItemCount()) {
        // An empty list still shows where the focus is.
        if (item->itemAction & ODA_FOCUS) DrawFocusRect(dc, &r);
        return true;
    }
    const Row& row = m_rows[item->itemID];
    const bool selected = item->itemState & ODS_SELECTED;
    TGdiObject window(CreateSolidBrush(ColorToRGB(m_color)));
    TGdiObject highlight(CreateSolidBrush(GetSysColor(COLOR_HIGHLIGHT)));
    DcState keep(dc);
    FillRect(dc, &r, static_cast<HBRUSH>(window.Get()));

    const int indent = 8;
    int x = r.left + 2 + row.level * indent;
    int glyphTop = r.top + (r.bottom - r.top - 12) / 2;
    DrawFolderGlyph(dc, x, glyphTop, row.open);
    x += 20;

    SelectObject(dc, m_font.Handle());
    SIZE ext{};
    GetTextExtentPoint32A(dc, row.name.c_str(), int(row.name.size()), &ext);
    RECT text{x, r.top, x + ext.cx + 4, r.bottom};
    if (selected) {
        FillRect(dc, &text, static_cast<HBRUSH>(highlight.Get()));
        SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
    } else {
        SetTextColor(dc, ColorToRGB(m_font.Color()));
    }
    SetBkMode(dc, TRANSPARENT);
    RECT inner = text;
    inner.left += 2;
    DrawTextA(dc, row.name.c_str(), int(row.name.size()), &inner, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    if ((item->itemState & ODS_FOCUS)) DrawFocusRect(dc, &text);
    return true;
}

void TDirectoryListBox::Notification(TComponent* c, TOperation op) {
    TWinControl::Notification(c, op);
    if (op == opRemove && c == m_driveCombo) m_driveCombo = nullptr;
}

std::string TDirectoryListBox::InspectExtra() const {
    // One row per line, indented two blanks per level, the open folders
    // marked with '>' so a reader sees the tree as drawn.
    RowsNeeded();
    std::string out;
    for (const Row& row : m_rows) {
        if (!out.empty()) out += '\n';
        out += std::string(size_t(row.level) * 2, ' ');
        out += row.open ? "> " : "  ";
        out += row.name;
    }
    return out;
}

const TPropTable& TDirectoryListBox::ClassProps() {
    using P = TProps<TDirectoryListBox>;
    static const TPropTable t(&TWinControl::ClassProps(), {
        {"ItemHeight", P::Value<&TDirectoryListBox::SetItemHeight, &TReader::Integer>},
        {"IntegralHeight", P::Value<&TDirectoryListBox::SetIntegralHeight, &TReader::Boolean>},
        {"OnChange", P::Event<&TDirectoryListBox::OnChange>},
    });
    return t;
}

void RegisterFileCtrlClasses() {
    RegisterClass<TDriveComboBox>("TDriveComboBox");
    RegisterClass<TDirectoryListBox>("TDirectoryListBox");
}

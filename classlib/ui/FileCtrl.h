// The drive combo box and the directory list box: picking a folder by drive
// and by the folder tree.
//
// The list shows the chain of folders from the root down to its folder, then
// that folder's subfolders (FolderChain.h), owner-drawn with folder glyphs;
// a double-click opens a row's folder. Every change of its folder is reported
// through OnChange. The list keeps its folder itself and never changes the
// process's current folder: the installer copies failed files into the
// current folder and names it, so a folder looked at in a dialog must not
// move it. A folder that cannot be entered (missing, a file, not ready, no
// rights) is refused with EInOutError and the list stays where it was.
//
// A drive combo box linked to a list (DirList) moves the list to the drive the
// user picks, and follows the list when the list moves to another drive.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "ui/Controls.h"

class TDirectoryListBox;

enum TTextCase { tcLowerCase, tcUpperCase };

class TDriveComboBox : public TWinControl {
public:
    explicit TDriveComboBox(TComponent* owner);
    const char* ClassName() const noexcept override { return "TDriveComboBox"; }
    static const TPropTable& ClassProps();
    const TPropTable& Props() const override { return ClassProps(); }

    // The chosen drive letter, in upper case.
    char Drive() const noexcept { return m_drive; }
    // Chooses a drive (either case); a linked list moves to it. A letter that
    // names no drive, or a drive the list cannot enter, raises EInOutError
    // and leaves both as they were.
    void SetDrive(char drive);

    TDirectoryListBox* DirList() const noexcept { return m_dirList; }
    void SetDirList(TDirectoryListBox* list);
    TTextCase TextCase() const noexcept { return m_textCase; }
    void SetTextCase(TTextCase c);

    // The rows as shown, one per drive of the system: "C:", with the
    // volume label in brackets when it has one. Read when the window is made.
    const std::vector<std::string>& Items() const noexcept { return m_items; }
    // Reads the system's drives again.
    void BuildList();

    std::string InspectExtra() const override;

protected:
    void CreateParams(TCreateParams& params) override;
    void InitializeWnd() override;
    // The window's height includes the dropped-down list.
    void UpdateWindowBounds() override;
    LRESULT CNCommand(WORD code) override;
    void Notification(TComponent* c, TOperation op) override;

private:
    friend class TDirectoryListBox;
    // The list moved to another drive: show it without moving the list back.
    void FollowList(char drive);
    void ShowDrive();
    int IndexOfDrive(char drive) const noexcept;

    char m_drive = 0;
    TDirectoryListBox* m_dirList = nullptr;
    TTextCase m_textCase = tcLowerCase;
    std::vector<std::string> m_items;
    std::vector<char> m_letters;  // the drive of each row
};

class TDirectoryListBox : public TWinControl {
public:
    explicit TDirectoryListBox(TComponent* owner);
    const char* ClassName() const noexcept override { return "TDirectoryListBox"; }
    static const TPropTable& ClassProps();
    const TPropTable& Props() const override { return ClassProps(); }

    // The folder shown, as a full path without a trailing '\' (a root keeps
    // its own: "C:\"). Starts as the process's current folder, whose rows are
    // read when first needed (the window made, or a row asked for): a list
    // that is moved before it is shown never reads that folder at all.
    const std::string& Directory() const noexcept { return m_directory; }
    // Moves the list to a folder (relative paths are taken from the current
    // folder). Raises EInOutError when the folder cannot be entered. Fires
    // OnChange when the folder differs from the one shown.
    void SetDirectory(const std::string& directory);
    // The drive letter of the folder shown, in upper case; 0 for a share.
    char Drive() const noexcept;
    // Moves to the folder last shown on that drive, or to its root.
    void SetDrive(char drive);

    TDriveComboBox* DriveCombo() const noexcept { return m_driveCombo; }

    int ItemHeight() const noexcept { return m_itemHeight; }
    void SetItemHeight(int h);
    bool IntegralHeight() const noexcept { return m_integralHeight; }
    void SetIntegralHeight(bool v);

    // The rows: the chain of folders down to Directory(), then its
    // subfolders in name order.
    int ItemCount() const;
    const std::string& Items(int i) const;
    // The row of the folder shown.
    int ItemIndex() const;
    // The folder a row stands for.
    std::string ItemPath(int i) const;
    // Opens a row's folder, as a double-click on it does.
    void OpenItem(int i);

    TNotifyEvent OnChange;

    std::string InspectExtra() const override;

protected:
    void CreateParams(TCreateParams& params) override;
    void InitializeWnd() override;
    LRESULT CNCommand(WORD code) override;
    bool CNDrawItem(DRAWITEMSTRUCT* item) override;
    void Notification(TComponent* c, TOperation op) override;
    virtual void Change();

private:
    friend class TDriveComboBox;
    struct Row {
        std::string name;
        int level;  // indentation steps
        bool open;  // part of the chain (an open folder)
    };
    void ReadRows(const std::string& folder, std::vector<Row>& rows, int& chainLength) const;
    // Reads the rows of the starting folder if nothing has set them yet.
    void RowsNeeded() const;
    void FillWindow();
    void DrawFolderGlyph(HDC dc, int x, int y, bool open) const;

    std::string m_directory;
    // Read on first need (RowsNeeded), hence mutable.
    mutable std::vector<Row> m_rows;
    mutable int m_chainLength = 0;
    mutable bool m_rowsRead = false;
    std::map<char, std::string> m_lastOnDrive;
    TDriveComboBox* m_driveCombo = nullptr;
    int m_itemHeight = 16;
    bool m_integralHeight = false;
};

// Registers the drive combo box and the directory list box with the form
// reader.
void RegisterFileCtrlClasses();

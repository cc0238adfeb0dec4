// TMemIniFile: an INI file held in memory, read once and saved whole.
//
// The installer and the uninstaller meet through FileLog.ini, so the text
// rules are exact and shared by both, and the parser and writer are
// Win32-free (tested on the host); only loading and saving a named file
// lives in IniFile_win.cpp.
//
// Reading: empty lines and lines that begin with ";" are skipped; a line that
// begins with "[" and ends with "]" opens the section named between them;
// every other line is an entry of the section opened last (lines before the
// first section are dropped). A key is the text before the first "=", the
// value the text after it; nothing is trimmed. A line without "=" is kept as
// a key with an empty value. Lines end at CR LF, LF or a lone CR.
//
// Names compare without regard to ASCII letter case. Writing a key that
// exists replaces the value of its first entry where it stands; a new key goes
// to the end of its section, a new section after the last one. A section
// that appears twice in a file is read as one.
//
// Writing: per section "[name]", its entries "key=value", then an empty line,
// every line ending in CR LF.
//
// What cannot be written back and read again the same way is refused with
// EIniFileException (a CR or LF anywhere, a key with "=", a key that the
// reader would skip or take for a section), so a log never holds lines it
// did not mean to; so is an entry "[a" = "b]", which would read as a section.
#pragma once

#include <string>
#include <unordered_map>
#include <string_view>
#include <vector>

#include "rtl/Exception.h"

class TMemIniFile {
public:
    // An empty store, not tied to a file (host code and tests).
    TMemIniFile() = default;
#ifdef _WIN32
    // Loads fileName when it exists; a missing file is an empty store. A file
    // that exists but cannot be read raises EFOpenError / EReadError.
    explicit TMemIniFile(std::string fileName);
    // Writes the whole store to the file, replacing it. Failure raises
    // EFCreateError or EWriteError.
    void UpdateFile() const;
#endif
    const std::string& FileName() const noexcept { return m_fileName; }

    // Replaces the whole store by the parsed text / gives the text to save.
    void SetText(std::string_view text);
    [[nodiscard]] std::string Text() const;

    [[nodiscard]] std::string ReadString(std::string_view section, std::string_view key,
                                         std::string_view defaultValue) const;
    void WriteString(std::string_view section, std::string_view key, std::string_view value);

    [[nodiscard]] bool SectionExists(std::string_view section) const noexcept;
    [[nodiscard]] bool ValueExists(std::string_view section, std::string_view key) const noexcept;
    // Section names in file order.
    [[nodiscard]] std::vector<std::string> ReadSections() const;
    // The keys of a section in order (empty when it does not exist).
    [[nodiscard]] std::vector<std::string> ReadSection(std::string_view section) const;
    // Removes a section with all its entries; nothing when it does not exist.
    void EraseSection(std::string_view section);
    // Removes every entry of the key in the section.
    void DeleteKey(std::string_view section, std::string_view key);
    void Clear() noexcept { m_sections.clear(); }

private:
    struct Entry {
        std::string key;
        std::string value;
        bool hasEquals = true;  // written back as read
    };
    // Entries keep their order; the index finds a key's first entry without
    // a walk, because an installation writes thousands of keys to one section.
    struct Section {
        std::string name;
        std::vector<Entry> entries;
        std::unordered_map<std::string, size_t> index;  // upper-case key -> first entry
        const Entry* FindEntry(std::string_view key) const;
        void Add(Entry entry);
        void Reindex();
    };
    Section* Find(std::string_view section) noexcept;
    const Section* Find(std::string_view section) const noexcept;

    std::string m_fileName;
    std::vector<Section> m_sections;
};

// True when key=value lines with this key read back as this key.
[[nodiscard]] bool IsStorableIniKey(std::string_view key) noexcept;
// True when the text holds neither CR nor LF (section names and values).
[[nodiscard]] bool IsStorableIniText(std::string_view text) noexcept;

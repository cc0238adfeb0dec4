// TMemIniFile's text rules: parsing, lookup and writing (Win32-free).
#include "rtl/IniFile.h"

#include "rtl/SysUtils.h"

namespace {

std::string Quoted(std::string_view s) { return "\"" + std::string(s) + "\""; }

}  // namespace

// A CR or LF would end the line early when SetText reads it back. Empty text passes.
bool IsStorableIniText(std::string_view text) noexcept { return text.find_first_of("\r\n") == std::string_view::npos; }

// SetText cuts a line at its first '=', so a key "a=b" would come back as "a". An empty key is
// allowed: "=v" reads back as an empty key with the value "v".
bool IsStorableIniKey(std::string_view key) noexcept {
    if (!IsStorableIniText(key) || key.find('=') != std::string_view::npos) return false;
    // The reader skips these lines or takes them for a section.
    if (!key.empty() && key.front() == ';') return false;
    if (key.size() >= 2 && key.front() == '[' && key.back() == ']') return false;
    return true;
}

// The result points into m_sections, so use it before sections are added or erased.
TMemIniFile::Section* TMemIniFile::Find(std::string_view section) noexcept {
    for (Section& s : m_sections)
        if (SameText(s.name, section)) return &s;
    return nullptr;
}

const TMemIniFile::Section* TMemIniFile::Find(std::string_view section) const noexcept {
    for (const Section& s : m_sections)
        if (SameText(s.name, section)) return &s;
    return nullptr;
}

// Replaces all that was held. A section header that appears again continues the earlier section
// instead of starting a second one, so names stay unique under SameText.
void TMemIniFile::SetText(std::string_view text) {
    m_sections.clear();
    Section* current = nullptr;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find_first_of("\r\n", pos);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = text.substr(pos, end - pos);
        pos = end;
        // Steps over one line break, with CR LF taken as a pair: in "[S]\r\nk=v" the first line
        // ends at 3 and the next starts at 5.
        if (pos < text.size()) pos += (text[pos] == '\r' && pos + 1 < text.size() && text[pos + 1] == '\n') ? 2 : 1;

        // Nothing is trimmed, so a line with a space before its ';' is kept as an entry.
        if (line.empty() || line.front() == ';') continue;
        if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
            const std::string_view name = line.substr(1, line.size() - 2);
            current = Find(name);
            if (!current) current = &m_sections.emplace_back(Section{std::string(name), {}});
            continue;
        }
        if (!current) continue;  // before the first section
        // The first '=' divides the line: "a=b=c" gives the key "a" and the value "b=c". A line
        // without one is kept with hasEquals false, so that Text() writes it back unchanged.
        const size_t eq = line.find('=');
        if (eq == std::string_view::npos)
            current->Add(Entry{std::string(line), {}, false});
        else
            current->Add(Entry{std::string(line.substr(0, eq)), std::string(line.substr(eq + 1)), true});
    }
}

// Comments, blank lines and anything before the first section were dropped by SetText, so they
// don't reappear here.
std::string TMemIniFile::Text() const {
    std::string out;
    for (const Section& s : m_sections) {
        out += '[';
        out += s.name;
        out += "]\r\n";
        for (const Entry& e : s.entries) {
            out += e.key;
            if (e.hasEquals) {
                out += '=';
                out += e.value;
            }
            out += "\r\n";
        }
        out += "\r\n";
    }
    return out;
}

std::string TMemIniFile::ReadString(std::string_view section, std::string_view key,
                                    std::string_view defaultValue) const {
    // The default is only for a missing section or key; a key stored without a value gives an
    // empty string.
    if (const Section* s = Find(section))
        if (const Entry* e = s->FindEntry(key)) return e->value;
    return std::string(defaultValue);
}

// Every check comes before the first change, so a refused entry leaves the sections as they were.
void TMemIniFile::WriteString(std::string_view section, std::string_view key, std::string_view value) {
    if (!IsStorableIniText(section))
        throw EIniFileException("The section name " + Quoted(section) + " cannot be stored: it holds a line break.");
    if (!IsStorableIniKey(key))
        throw EIniFileException("The key " + Quoted(key) + " in section [" + std::string(section) +
                                "] cannot be stored: it would not read back as the same key.");
    if (!IsStorableIniText(value))
        throw EIniFileException("The value of " + Quoted(key) + " in section [" + std::string(section) +
                                "] cannot be stored: it holds a line break.");
    // "[a" + "=" + "b]" would read back as a section.
    if (!key.empty() && key.front() == '[' && !value.empty() && value.back() == ']')
        throw EIniFileException("The entry " + Quoted(std::string(key) + "=" + std::string(value)) +
                                " cannot be stored: it would read back as a section.");
    Section* s = Find(section);
    if (!s) s = &m_sections.emplace_back(Section{std::string(section), {}});
    // An existing entry keeps its place and the spelling of its key. FindEntry returns a const
    // pointer, so its offset from the start of entries is used to reach the writable one.
    if (const Entry* found = s->FindEntry(key)) {
        Entry& e = s->entries[size_t(found - s->entries.data())];
        e.value = std::string(value);
        // The entry may have been read from a line without '='; Text() would leave out the new
        // value if this stayed false.
        e.hasEquals = true;
        return;
    }
    s->Add(Entry{std::string(key), std::string(value), true});
}

bool TMemIniFile::SectionExists(std::string_view section) const noexcept { return Find(section) != nullptr; }

bool TMemIniFile::ValueExists(std::string_view section, std::string_view key) const noexcept {
    const Section* s = Find(section);
    return s && s->FindEntry(key) != nullptr;
}

std::vector<std::string> TMemIniFile::ReadSections() const {
    std::vector<std::string> names;
    names.reserve(m_sections.size());
    for (const Section& s : m_sections) names.push_back(s.name);
    return names;
}

// A key that occurs twice in the text is listed twice, in stored order.
std::vector<std::string> TMemIniFile::ReadSection(std::string_view section) const {
    std::vector<std::string> keys;
    if (const Section* s = Find(section))
        for (const Entry& e : s->entries) keys.push_back(e.key);
    return keys;
}

void TMemIniFile::EraseSection(std::string_view section) {
    for (auto it = m_sections.begin(); it != m_sections.end(); ++it)
        if (SameText(it->name, section)) {
            // The erase invalidates the loop's iterator, so the method returns at once; names are
            // unique, so no other match remains.
            m_sections.erase(it);
            return;
        }
}

void TMemIniFile::DeleteKey(std::string_view section, std::string_view key) {
    if (Section* s = Find(section)) {
        // Removes all entries with this key, so a later duplicate can't take over as its value.
        // The erase shifts positions (with a, b, c, deleting a moves b from 1 to 0), hence the
        // Reindex.
        std::erase_if(s->entries, [&](const Entry& e) { return SameText(e.key, key); });
        s->Reindex();
    }
}

// The index maps the upper-cased key to a position in entries, not to a pointer, so it stays right
// when entries grows.
const TMemIniFile::Entry* TMemIniFile::Section::FindEntry(std::string_view key) const {
    auto it = index.find(UpperCase(key));
    return it == index.end() ? nullptr : &entries[it->second];
}

void TMemIniFile::Section::Add(Entry entry) {
    // Must run before the push_back: entries.size() is still the new entry's position, and
    // entry.key has not been moved away. After k=1 and k=2, lookups give "1", though Text() writes
    // both.
    index.emplace(UpperCase(entry.key), entries.size());  // keeps the first of equal keys
    entries.push_back(std::move(entry));
}

void TMemIniFile::Section::Reindex() {
    index.clear();
    // Going upwards lets the first of equal keys win again, as in Add.
    for (size_t i = 0; i < entries.size(); ++i) index.emplace(UpperCase(entries[i].key), i);
}

// String lists; see StringList.h.
#include "rtl/StringList.h"

#include <algorithm>

#include "rtl/SysUtils.h"

// ---------------------------------------------------------------------------
// TStrings

void TStrings::IndexError(int index) {
    throw EListError("List index out of bounds (" + std::to_string(index) + ")");
}

// The index is checked before anything is deleted, so a bad one leaves the list alone. When the
// last string is replaced, index equals Count after the Delete, so Insert must accept that
// position. The update pair makes one change of the two steps.
void TStrings::Put(int index, std::string_view s) {
    CheckIndex(index, Count());
    BeginUpdate();
    try {
        Delete(index);
        Insert(index, s);
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

// Relies on Insert accepting an index equal to Count. A list that chooses the position itself must
// override this, as the returned index is the old Count.
int TStrings::Add(std::string_view s) {
    int index = Count();
    Insert(index, s);
    return index;
}

int TStrings::IndexOf(std::string_view s) const {
    for (int i = 0, n = Count(); i < n; ++i)
        if (CompareText(Get(i), s) == 0) return i;
    return -1;
}

// An empty list gives "", a list of one empty string gives "\r\n", so SetText can tell them apart.
// A string that itself holds a line break comes back as several.
std::string TStrings::Text() const {
    std::string out;
    for (int i = 0, n = Count(); i < n; ++i) {
        out += Get(i);
        out += "\r\n";
    }
    return out;
}

// text must not point into this list's own strings, because Clear runs before the text is split.
// EndUpdate is called on the error path too, or the count would stay up and OnChange would stay
// silent.
void TStrings::SetText(std::string_view text) {
    BeginUpdate();
    try {
        Clear();
        ForEachLine(text, [this](std::string_view line) { (void)Add(line); });
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

std::string TStrings::Names(int index) const {
    std::string s = Get(index);
    size_t eq = s.find('=');
    return eq == std::string::npos ? std::string() : s.substr(0, eq);
}

// For "Expr=a=b" the first '=' is at 4, so the value starts at 5 and is "a=b".
std::string TStrings::ValueFromIndex(int index) const {
    std::string s = Get(index);
    size_t eq = s.find('=');
    return eq == std::string::npos ? std::string() : s.substr(eq + 1);
}

// A line without '=' has no name and is passed over, even when the whole line equals name.
int TStrings::IndexOfName(std::string_view name) const {
    for (int i = 0, n = Count(); i < n; ++i) {
        std::string s = Get(i);
        size_t eq = s.find('=');
        if (eq != std::string::npos && CompareText(std::string_view(s).substr(0, eq), name) == 0) return i;
    }
    return -1;
}

// A missing name and a line such as "Port=" both give "".
std::string TStrings::Values(std::string_view name) const {
    int i = IndexOfName(name);
    return i < 0 ? std::string() : ValueFromIndex(i);
}

// The new line takes the name as spelled by the caller, which may change the letter case of the
// old one. An empty value for a missing name does nothing. On a sorted TStringList replacing
// raises EListError, because Put is refused there.
void TStrings::SetValue(std::string_view name, std::string_view value) {
    int i = IndexOfName(name);
    std::string line = std::string(name) + "=" + std::string(value);
    if (value.empty()) {
        if (i >= 0) Delete(i);
    } else if (i >= 0) {
        Put(i, line);
    } else {
        (void)Add(line);
    }
}

void TStrings::BeginUpdate() {
    if (m_updateCount++ == 0) SetUpdateState(true);
}

// A call without a matching BeginUpdate is ignored, so the count cannot go below zero. The count
// is already 0 when SetUpdateState runs, so a change made by an OnChange handler is reported at
// once.
void TStrings::EndUpdate() {
    if (m_updateCount > 0 && --m_updateCount == 0) SetUpdateState(false);
}

void TStrings::Assign(const TStrings& source) {
    // Without this, Clear would empty the source before it is copied.
    if (&source == this) return;
    BeginUpdate();
    try {
        Clear();
        AddStrings(source);
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

void TStrings::AddStrings(const TStrings& source) {
    // Copied first: source may be this list.
    AddStrings(source.ToVector());
}

// If an Add raises, as with dupError, the strings added before it stay in the list.
void TStrings::AddStrings(const std::vector<std::string>& source) {
    BeginUpdate();
    try {
        for (const std::string& s : source) (void)Add(s);
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

std::vector<std::string> TStrings::ToVector() const {
    std::vector<std::string> out;
    for (int i = 0, n = Count(); i < n; ++i) out.push_back(Get(i));
    return out;
}

// Compares exactly, unlike IndexOf: "a" and "A" make two lists differ.
bool TStrings::Equals(const TStrings& other) const {
    int n = Count();
    if (n != other.Count()) return false;
    for (int i = 0; i < n; ++i)
        if (Get(i) != other.Get(i)) return false;
    return true;
}

// ---------------------------------------------------------------------------
// TStringList

std::string TStringList::Get(int index) const {
    CheckIndex(index, Count());
    return m_items[size_t(index)];
}

void TStringList::Put(int index, std::string_view s) {
    // A string put at a chosen place could break the order that the binary search in Find depends
    // on. Delete needs no such check, since removing a string keeps the order.
    if (m_sorted) throw EListError("Operation not allowed on sorted list");
    CheckIndex(index, Count());
    m_items[size_t(index)] = std::string(s);
    Changed();
}

void TStringList::Insert(int index, std::string_view s) {
    if (m_sorted) throw EListError("Operation not allowed on sorted list");
    // The limit is one more than Count, so inserting at the end is allowed: with two strings, 2
    // appends and 3 raises.
    CheckIndex(index, Count() + 1);
    m_items.insert(m_items.begin() + index, std::string(s));
    Changed();
}

void TStringList::Delete(int index) {
    CheckIndex(index, Count());
    m_items.erase(m_items.begin() + index);
    Changed();
}

void TStringList::Clear() {
    // Clearing an empty list is no change, so OnChange is not called.
    if (m_items.empty()) return;
    m_items.clear();
    Changed();
}

int TStringList::Add(std::string_view s) {
    if (!m_sorted) {
        m_items.emplace_back(s);
        Changed();
        return Count() - 1;
    }
    int index = 0;
    // Find sets index on both outcomes. With dupAccept the code falls through and inserts before
    // the equals: "BANANA" added to apple, Banana goes to 1. With dupIgnore the existing index is
    // returned and no change is reported.
    if (Find(s, index)) {
        if (m_duplicates == dupIgnore) return index;
        if (m_duplicates == dupError) throw EListError("String list does not allow duplicates");
    }
    m_items.insert(m_items.begin() + index, std::string(s));
    Changed();
    return index;
}

int TStringList::IndexOf(std::string_view s) const {
    if (!m_sorted) return TStrings::IndexOf(s);
    int index = 0;
    return Find(s, index) ? index : -1;
}

// The strings must already be in CompareText order, or the result means nothing. When s is greater
// than all of them, index becomes Count.
bool TStringList::Find(std::string_view s, int& index) const {
    // The first of equal strings, so that IndexOf agrees with an unsorted list.
    auto it = std::lower_bound(m_items.begin(), m_items.end(), s,
                               [](const std::string& a, std::string_view b) { return CompareText(a, b) < 0; });
    index = int(it - m_items.begin());
    return it != m_items.end() && CompareText(*it, s) == 0;
}

void TStringList::Sort() {
    // Stable, so strings that differ only in letter case keep their relative order.
    std::stable_sort(m_items.begin(), m_items.end(),
                     [](const std::string& a, const std::string& b) { return CompareText(a, b) < 0; });
    Changed();
}

void TStringList::SetSorted(bool sorted) {
    if (sorted == m_sorted) return;
    // Sorts before the flag is set, so Add and IndexOf do not search a list that is still out of
    // order. Duplicates already present stay, whatever the duplicates setting.
    if (sorted) Sort();
    m_sorted = sorted;
}

void TStringList::SetUpdateState(bool updating) {
    if (!updating && m_changedWhileUpdating) {
        // Reset before the handler runs, so an empty BeginUpdate/EndUpdate pair inside it does not
        // call the handler again.
        m_changedWhileUpdating = false;
        CallEvent(OnChange, this);
    }
}

void TStringList::Changed() {
    if (UpdateCount() > 0) {
        m_changedWhileUpdating = true;
        return;
    }
    CallEvent(OnChange, this);
}

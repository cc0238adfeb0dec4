// String lists: the abstract TStrings and the in-memory TStringList.
//
// TStrings holds the rules every list shares (the Text of the list with its
// line breaks, "name=value" lines, Assign, update counting), so that a list
// whose strings live somewhere else (the items of a combo box, the lines of a
// memo) behaves exactly like a TStringList. Indexes are checked: a bad one
// raises EListError "List index out of bounds (N)", as the class library
// does. Names and values, IndexOf and Sorted compare without regard to ASCII
// letter case. Win32-free: tested on the host.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "rtl/Exception.h"
#include "rtl/Object.h"

// Calls line(part) for each line of text, as SetText splits it: CR LF, a
// lone CR or a lone LF ends a line, and a break at the very end makes no
// empty last line.
template <class F>
void ForEachLine(std::string_view text, F&& line) {
    size_t i = 0;
    while (i < text.size()) {
        const size_t start = i;
        while (i < text.size() && text[i] != '\r' && text[i] != '\n') ++i;
        line(text.substr(start, i - start));
        if (i < text.size() && text[i] == '\r') ++i;
        if (i < text.size() && text[i] == '\n') ++i;
    }
}

class TStrings : public TObject {
public:
    const char* ClassName() const noexcept override { return "TStrings"; }

    virtual int Count() const = 0;
    virtual std::string Get(int index) const = 0;
    // Replaces one string; the default deletes and inserts.
    virtual void Put(int index, std::string_view s);
    virtual void Insert(int index, std::string_view s) = 0;
    virtual void Delete(int index) = 0;
    virtual void Clear() = 0;
    // Appends (a sorted list puts it in its place); returns the new index.
    virtual int Add(std::string_view s);
    std::string Strings(int index) const { return Get(index); }
    std::string operator[](int index) const { return Get(index); }
    void Append(std::string_view s) { (void)Add(s); }
    // First index of s, compared without regard to letter case; -1 if none.
    virtual int IndexOf(std::string_view s) const;

    // Every string followed by CR LF.
    virtual std::string Text() const;
    // Splits at CR LF, CR or LF; a line break at the very end makes no
    // empty last line.
    virtual void SetText(std::string_view text);

    // "name=value" lines: the part before / after the first '=' ("" for a
    // line without one, and for the value of a missing name).
    std::string Names(int index) const;
    std::string ValueFromIndex(int index) const;
    std::string Values(std::string_view name) const;
    // Sets the value of name, adding the line when missing; an empty value
    // deletes the line.
    void SetValue(std::string_view name, std::string_view value);
    int IndexOfName(std::string_view name) const;

    // While updates are counted a list that mirrors a window may defer
    // redrawing, and OnChange waits for the last EndUpdate.
    void BeginUpdate();
    void EndUpdate();
    int UpdateCount() const noexcept { return m_updateCount; }

    // Makes this list a copy of source.
    virtual void Assign(const TStrings& source);
    void AddStrings(const TStrings& source);
    void AddStrings(const std::vector<std::string>& source);
    // Every string, in order; a list that must read its strings from
    // elsewhere reads them once.
    virtual std::vector<std::string> ToVector() const;
    bool Equals(const TStrings& other) const;

protected:
    virtual void SetUpdateState(bool updating) {}
    [[noreturn]] static void IndexError(int index);
    void CheckIndex(int index, int limit) const {
        if (index < 0 || index >= limit) IndexError(index);
    }

private:
    int m_updateCount = 0;
};

enum TDuplicates { dupIgnore, dupAccept, dupError };

class TStringList : public TStrings {
public:
    TStringList() = default;
    const char* ClassName() const noexcept override { return "TStringList"; }

    int Count() const override { return int(m_items.size()); }
    std::string Get(int index) const override;
    void Put(int index, std::string_view s) override;
    void Insert(int index, std::string_view s) override;
    void Delete(int index) override;
    void Clear() override;
    int Add(std::string_view s) override;
    int IndexOf(std::string_view s) const override;

    // A sorted list keeps its strings in case-insensitive order; Insert and
    // Put are refused on it ("Operation not allowed on sorted list").
    bool Sorted() const noexcept { return m_sorted; }
    void SetSorted(bool sorted);
    // What Add does with a string a sorted list already holds.
    TDuplicates Duplicates() const noexcept { return m_duplicates; }
    void SetDuplicates(TDuplicates d) noexcept { m_duplicates = d; }
    // Binary search of a sorted list: true and the index when found,
    // otherwise false and the index where s would go.
    bool Find(std::string_view s, int& index) const;
    void Sort();

    // Runs after every change, once per outermost BeginUpdate/EndUpdate.
    std::function<void(TObject* sender)> OnChange;

protected:
    void SetUpdateState(bool updating) override;
    void Changed();

private:
    std::vector<std::string> m_items;
    bool m_sorted = false;
    TDuplicates m_duplicates = dupIgnore;
    bool m_changedWhileUpdating = false;
};

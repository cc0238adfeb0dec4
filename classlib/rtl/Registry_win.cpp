// TRegistry over the advapi32 registry calls (ANSI).
#include "rtl/Registry.h"

#include "rtl/Handles.h"

namespace {

// A path is first resolved to a base key and a relative part, and the opening, probing and
// deleting calls all work from that pair. A successful open replaces the handle and path held by
// the object, which the value calls then use; a failed one leaves the earlier key open. Handles
// obtained on the way belong to a local TRegKey until they are released into the object. Root keys
// can end up as the open key, so closing tests for them by their top bit: HKEY_CURRENT_USER,
// 0x80000001, has it set.
bool IsPredefined(HKEY key) noexcept {
    // The predefined roots are the values with the top bit set.
    return (reinterpret_cast<ULONG_PTR>(key) & 0x80000000u) != 0;
}

// Lists value names or subkey names. A failed size query gives an empty list, the same as a key
// that has none, so callers cannot tell the two apart.
std::vector<std::string> EnumNames(HKEY key, bool values) {
    std::vector<std::string> names;
    DWORD count = 0, maxLen = 0;
    LONG rc = values ? RegQueryInfoKeyA(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &count, &maxLen,
                                        nullptr, nullptr, nullptr)
                     : RegQueryInfoKeyA(key, nullptr, nullptr, nullptr, &count, &maxLen, nullptr, nullptr, nullptr,
                                        nullptr, nullptr, nullptr);
    if (rc != ERROR_SUCCESS) return names;
    // The reported maximum leaves out the terminator: a longest name of 5 characters needs 6
    // bytes.
    std::string buf(size_t(maxLen) + 1, '\0');
    for (DWORD i = 0;; ++i) {
        // The call takes the capacity in len and returns the name's length there, so it must be
        // set again for each name.
        DWORD len = static_cast<DWORD>(buf.size());
        rc = values ? RegEnumValueA(key, i, buf.data(), &len, nullptr, nullptr, nullptr, nullptr)
                    : RegEnumKeyExA(key, i, buf.data(), &len, nullptr, nullptr, nullptr, nullptr);
        if (rc == ERROR_MORE_DATA) {
            // A name added since the size was asked: grow and ask again.
            buf.assign(buf.size() * 2 + 256, '\0');
            // This cancels the loop's increment so that the same index is asked again. At index 0
            // the unsigned value wraps and the increment brings it back to 0.
            --i;
            continue;
        }
        // The normal end is the system reporting no more items; any other error also stops here
        // and keeps the names found so far.
        if (rc != ERROR_SUCCESS) break;
        names.emplace_back(buf.data(), len);
    }
    return names;
}

// Deletes depth first and stops at the first failure, so false can mean that some subkeys are
// already gone.
bool DeleteTree(HKEY base, const std::string& path) {
    {
        TRegKey key;
        if (RegOpenKeyExA(base, path.c_str(), 0, KEY_ALL_ACCESS, key.Out()) != ERROR_SUCCESS) return false;
        // The system deletes only leaf keys: the subkeys go first.
        for (const std::string& sub : EnumNames(key.Get(), false))
            if (!DeleteTree(key.Get(), sub)) return false;
    }
    // The block above has ended, so this function's own handle is closed by now; the system
    // removes a deleted key only when its last handle is closed.
    return RegDeleteKeyA(base, path.c_str()) == ERROR_SUCCESS;
}

}  // namespace

void TRegistry::SetRootKey(HKEY root) noexcept {
    CloseKey();
    m_root = root;
}

// Clearing both fields makes a second call harmless and lets later relative paths count from the
// root.
void TRegistry::CloseKey() noexcept {
    if (m_key && !IsPredefined(m_key)) RegCloseKey(m_key);
    m_key = nullptr;
    m_path.clear();
}

// With "Software" open, "Sub" gives the open key and "Sub", while "\Sub" gives the root and "Sub".
// An empty path names the base key itself.
HKEY TRegistry::BaseKey(const std::string& key, std::string& relative) const {
    size_t skip = 0;
    while (skip < key.size() && key[skip] == '\\') ++skip;
    relative = key.substr(skip);
    if (skip > 0 || !m_key) return m_root;
    return m_key;
}

// Builds the path that CurrentPath reports after an open. With "Software" open, "Sub" gives
// "Software\Sub", "\Other" gives "Other" and "" gives "Software".
std::string TRegistry::FullPath(const std::string& key) const {
    std::string relative;
    const bool fromRoot = BaseKey(key, relative) == m_root;
    if (fromRoot || m_path.empty()) return relative;
    return relative.empty() ? m_path : m_path + "\\" + relative;
}

// Takes ownership of key. The path must not be a reference to m_path, because CloseKey clears that
// before it is copied.
void TRegistry::Open(HKEY key, const std::string& path) noexcept {
    CloseKey();
    m_key = key;
    m_path = path;
}

bool TRegistry::OpenKey(const std::string& key, bool canCreate) {
    std::string relative;
    const HKEY base = BaseKey(key, relative);
    // Worked out before Open, which closes the old key and clears the path this one builds on.
    const std::string path = FullPath(key);
    TRegKey opened;
    LONG rc;
    // An empty relative path names a key that exists already, so it is opened even when creating
    // is allowed.
    if (canCreate && !relative.empty())
        rc = RegCreateKeyExA(base, relative.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, m_access, nullptr,
                             opened.Out(), nullptr);
    else
        rc = RegOpenKeyExA(base, relative.c_str(), 0, m_access, opened.Out());
    if (rc != ERROR_SUCCESS) return false;
    Open(opened.Release(), path);
    return true;
}

// Asks for KEY_READ whatever rights the object was constructed with, and never creates a key.
bool TRegistry::OpenKeyReadOnly(const std::string& key) {
    std::string relative;
    const HKEY base = BaseKey(key, relative);
    const std::string path = FullPath(key);
    TRegKey opened;
    if (RegOpenKeyExA(base, relative.c_str(), 0, KEY_READ, opened.Out()) != ERROR_SUCCESS) return false;
    Open(opened.Release(), path);
    return true;
}

HKEY TRegistry::Required(const char* what) const {
    if (!m_key) throw ERegistryException(std::string(what) + ": no registry key is open");
    return m_key;
}

std::string TRegistry::ReadString(const std::string& name) const {
    const HKEY key = Required("ReadString");
    DWORD type = 0, size = 0;
    // Every failure of this first query reads as "", not just a missing value. An empty name
    // addresses the key's default value.
    if (RegQueryValueExA(key, name.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS) return {};
    // An empty value reads as empty text whatever its type, as the class
    // library's registry object does.
    if (size == 0) return {};
    if (type != REG_SZ && type != REG_EXPAND_SZ) throw ERegistryException("Invalid data type for '" + name + "'");
    // The value may change between the two calls: ask until it fits.
    for (;;) {
        // For "ab" stored with its terminator, size is 3, the buffer 4 and got 3; dropping the
        // trailing zero leaves 2 characters.
        std::string data(size_t(size) + 1, '\0');
        DWORD got = static_cast<DWORD>(data.size());
        const LONG rc = RegQueryValueExA(key, name.c_str(), nullptr, &type,
                                         reinterpret_cast<BYTE*>(data.data()), &got);
        if (rc == ERROR_MORE_DATA) {
            size = got;
            continue;
        }
        if (rc != ERROR_SUCCESS || got == 0) return {};
        // Checked again because the value may have been replaced by one of another type since the
        // first query.
        if (type != REG_SZ && type != REG_EXPAND_SZ) throw ERegistryException("Invalid data type for '" + name + "'");
        data.resize(got);
        // The stored terminator (or several) is not part of the text.
        while (!data.empty() && data.back() == '\0') data.pop_back();
        return data;
    }
}

void TRegistry::WriteString(const std::string& name, const std::string& value) {
    const HKEY key = Required("WriteString");
    // The length counts the terminator, as REG_SZ data should: "ab" is stored as 3 bytes and "" as
    // 1, which ReadString turns back into "".
    if (RegSetValueExA(key, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                       static_cast<DWORD>(value.size() + 1)) != ERROR_SUCCESS)
        throw ERegistryException("Failed to set data for '" + name + "'");
}

std::vector<std::string> TRegistry::GetValueNames() const {
    if (!m_key) return {};
    return EnumNames(m_key, true);
}

std::vector<std::string> TRegistry::GetKeyNames() const {
    if (!m_key) return {};
    return EnumNames(m_key, false);
}

bool TRegistry::ValueExists(const std::string& name) const {
    if (!m_key) return false;
    // With no buffers passed, the call just reports whether the value exists, whatever its type.
    return RegQueryValueExA(m_key, name.c_str(), nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
}

bool TRegistry::DeleteValue(const std::string& name) {
    if (!m_key) return false;
    return RegDeleteValueA(m_key, name.c_str()) == ERROR_SUCCESS;
}

// Leaves the open key as it is. A key that exists but may not be read also answers false.
bool TRegistry::KeyExists(const std::string& key) {
    std::string relative;
    const HKEY base = BaseKey(key, relative);
    TRegKey probe;
    return RegOpenKeyExA(base, relative.c_str(), 0, KEY_READ, probe.Out()) == ERROR_SUCCESS;
}

bool TRegistry::DeleteKey(const std::string& key) {
    std::string relative;
    const HKEY base = BaseKey(key, relative);
    // An empty path would name the base key itself: never delete a root that way.
    if (relative.empty()) return false;
    return DeleteTree(base, relative);
}

// TRegistry: one open registry key at a time under a root key, with string
// values, value and key names, and deletion. Win32 only.
//
// Paths: a path that begins with "\" counts from the root key (the system
// refuses a leading "\", so it is stripped); any other path counts from the
// key that is open, or from the root key when none is. Opening a key closes
// the one before. The open key's handle is owned and closed here; the
// predefined root keys are never closed.
//
// Failures of opening, creating and deleting answer false; reading and writing
// values raise ERegistryException, because a caller that got past OpenKey
// expects its values to work.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "rtl/Exception.h"

class TRegistry {
public:
    // access: the rights OpenKey asks for (OpenKeyReadOnly always asks KEY_READ).
    explicit TRegistry(REGSAM access = KEY_ALL_ACCESS) noexcept : m_access(access) {}
    ~TRegistry() { CloseKey(); }
    TRegistry(const TRegistry&) = delete;
    TRegistry& operator=(const TRegistry&) = delete;

    HKEY RootKey() const noexcept { return m_root; }
    // Closes the open key; the root is HKEY_CURRENT_USER until set.
    void SetRootKey(HKEY root) noexcept;
    // The open key, or nullptr.
    HKEY CurrentKey() const noexcept { return m_key; }
    // The open key's path from the root, without a leading "\" ("" when none).
    const std::string& CurrentPath() const noexcept { return m_path; }

    // Opens key (creating it and its missing parents when canCreate); false
    // when it does not exist and may not be created, or the system refuses.
    [[nodiscard]] bool OpenKey(const std::string& key, bool canCreate);
    [[nodiscard]] bool OpenKeyReadOnly(const std::string& key);
    void CloseKey() noexcept;

    // A REG_SZ or REG_EXPAND_SZ value; "" when the value does not exist. Any
    // other type raises ERegistryException "Invalid data type for '<name>'".
    [[nodiscard]] std::string ReadString(const std::string& name) const;
    // Writes a REG_SZ value; failure raises ERegistryException
    // "Failed to set data for '<name>'".
    void WriteString(const std::string& name, const std::string& value);

    // The names of the open key's values / subkeys, in the system's order.
    [[nodiscard]] std::vector<std::string> GetValueNames() const;
    [[nodiscard]] std::vector<std::string> GetKeyNames() const;
    [[nodiscard]] bool ValueExists(const std::string& name) const;
    [[nodiscard]] bool DeleteValue(const std::string& name);

    // Key paths as for OpenKey. DeleteKey removes the key with every subkey.
    [[nodiscard]] bool KeyExists(const std::string& key);
    [[nodiscard]] bool DeleteKey(const std::string& key);

private:
    // The key a path counts from, and the path with any leading "\" removed.
    HKEY BaseKey(const std::string& key, std::string& relative) const;
    std::string FullPath(const std::string& key) const;
    void Open(HKEY key, const std::string& path) noexcept;
    HKEY Required(const char* what) const;

    HKEY m_root = HKEY_CURRENT_USER;
    HKEY m_key = nullptr;
    std::string m_path;
    REGSAM m_access;
};

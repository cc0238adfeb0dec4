// Builds a component tree from a parsed form (FormText.h).
//
// Components are created by registered class name, owned by the root and
// parented to the component they are nested in; properties are set by name
// from each class's TPropTable; events are bound by name to the root's
// published methods. References to other components are queued and resolved
// after the whole tree is read, then Loaded() runs on every component in load
// order. An unknown class, property or handler is an EReadError that names the
// resource and the line. Win32-free.
#pragma once

#include <functional>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "ui/FormText.h"
#include "ui/Published.h"

using TComponentFactory = TComponent* (*)(TComponent* owner);

// The class registry: the classes a form resource may name.
void RegisterComponentClass(const char* className, TComponentFactory factory);
TComponentFactory FindComponentClass(std::string_view className) noexcept;
// Every registered class, for whoever walks them all.
std::vector<TComponentFactory> RegisteredComponentClasses();

template <class T>
void RegisterClass(const char* className) {
    RegisterComponentClass(className, [](TComponent* owner) -> TComponent* { return new T(owner); });
}

// Tells the types of values apart at compile time: one object per type.
template <class T>
inline constexpr char kValueTypeTag = 0;

// The name of one value of an enum (or of a plain number). The value's own
// type is kept, so that a table entry fed the names of another enum than its
// member takes does not compile (TProps::Enum checks).
struct TEnumName {
    template <class E>
        requires(std::is_enum_v<E> || std::is_integral_v<E>)
    constexpr TEnumName(const char* n, E v) noexcept : name(n), value(int(v)), type(&kValueTypeTag<E>) {}
    const char* name;
    int value;
    const void* type;  // &kValueTypeTag<the value's type>
};

class TReader {
public:
    TReader(TComponent* root, std::string resourceName) : m_root(root), m_resource(std::move(resourceName)) {}

    // Reads the whole tree into m_root, whose class must match the node's.
    void ReadRoot(const FormNode& node);

    TComponent* Root() const noexcept { return m_root; }

    // Value conversions for property setters; each raises a load error that
    // names the resource and line when the value has the wrong kind.
    int Integer(const FormValue& v) const;
    double Float(const FormValue& v) const;
    std::string String(const FormValue& v) const;
    bool Boolean(const FormValue& v) const;
    std::string Ident(const FormValue& v) const;
    int Enum(const FormValue& v, std::span<const TEnumName> names) const;
    unsigned Set(const FormValue& v, std::span<const TEnumName> names) const;  // bit per value
    const std::vector<std::string>& StringList(const FormValue& v) const;
    std::string Binary(const FormValue& v) const;
    int Color(const FormValue& v) const;

    template <class Ev>
    std::function<Ev> Method(const FormValue& v) const {
        std::string name = Ident(v);
        const TPublished* pub = m_root->Published();
        const auto* bind = pub ? pub->template FindMethod<Ev>(name) : nullptr;
        if (!bind) {
            if (pub && pub->HasMethod(name)) Fail(v, "Method " + name + " has the wrong parameters");
            Fail(v, "Method " + name + " not found in " + m_root->ClassName());
        }
        return (*bind)(m_root);
    }
    // Resolves a component name after the whole tree is read, then calls set.
    void Reference(const FormValue& v, std::function<void(TComponent*)> set);

    [[noreturn]] void Fail(int line, const std::string& what) const;
    [[noreturn]] void Fail(const FormValue& v, const std::string& what) const;

private:
    void ReadProperties(TComponent* c, const FormNode& node);
    void ReadChildren(TComponent* parent, const FormNode& node);

    TComponent* m_root;
    std::string m_resource;
    std::vector<TComponent*> m_loaded;
    std::vector<std::function<void()>> m_fixups;
};

// Parses text and reads it into root. csLoading and csReading are set while
// reading and cleared however it ends; after an error the components read so
// far stay with root, and Loaded runs on none of them.
void ReadComponentText(TComponent* root, std::string_view text, std::string_view resourceName);

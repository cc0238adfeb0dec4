// What a form resource may set by name.
//
// TPropTable: per class, the properties the reader sets by name, chained to
// the base class's table (dotted names such as "Font.Height" are entries of
// their own). TPublished: per form class, the fields the reader fills with the
// components it creates and the handler methods it binds events to.
// Win32-free.
#pragma once

#include <any>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "rtl/Exception.h"
#include "ui/Component.h"

struct FormValue;
class TReader;

using TNotifyEvent = std::function<void(TObject* Sender)>;

struct TPropEntry {
    const char* name;
    void (*set)(TComponent* self, const FormValue& value, TReader& reader);
};

class TPropTable {
public:
    TPropTable(const TPropTable* parent, std::initializer_list<TPropEntry> entries)
        : m_parent(parent), m_entries(entries) {}
    const TPropEntry* Find(std::string_view name) const noexcept {
        for (const TPropTable* t = this; t; t = t->m_parent)
            for (const TPropEntry& e : t->m_entries)
                if (SameText(e.name, name)) return &e;
        return nullptr;
    }
    // This table's own entries, and the base class's table (nullptr at the
    // root), for whoever walks every entry.
    const std::vector<TPropEntry>& Entries() const noexcept { return m_entries; }
    const TPropTable* Parent() const noexcept { return m_parent; }

private:
    const TPropTable* m_parent;
    std::vector<TPropEntry> m_entries;
};

class TPublished {
public:
    // Field("HeadLabel", &TMainForm::HeadLabel): the reader stores the
    // component named HeadLabel there; a component of another class is a
    // load error.
    template <class C, class F>
    TPublished& Field(const char* name, F* C::*member) {
        m_fields.push_back({name, [member](TComponent* root, TComponent* c) {
                                F* typed = dynamic_cast<F*>(c);
                                if (!typed) return false;
                                static_cast<C*>(root)->*member = typed;
                                return true;
                            }});
        return *this;
    }
    // Method("InstallButtonClick", &TMainForm::InstallButtonClick); a handler
    // may answer a value (an event that asks for a text, say).
    template <class C, class R, class... A>
    TPublished& Method(const char* name, R (C::*pm)(A...)) {
        using Ev = std::function<R(A...)>;
        std::function<Ev(TComponent*)> bind = [pm](TComponent* root) {
            C* self = static_cast<C*>(root);
            return Ev([self, pm](A... a) -> R { return (self->*pm)(std::forward<A>(a)...); });
        };
        m_methods.push_back({name, std::any(bind)});
        return *this;
    }

    // Returns false when the root has no field of that name.
    bool AssignField(TComponent* root, std::string_view name, TComponent* c) const {
        for (const FieldEntry& f : m_fields)
            if (SameText(f.name, name)) {
                if (!f.assign(root, c))
                    throw EReadError(std::string("Field ") + f.name + " has the wrong class: " + c->ClassName());
                return true;
            }
        return false;
    }
    bool HasMethod(std::string_view name) const noexcept {
        for (const MethodEntry& m : m_methods)
            if (SameText(m.name, name)) return true;
        return false;
    }
    // The handler bound to root, or nullptr when the name or its signature
    // does not fit.
    template <class Sig>
    const std::function<std::function<Sig>(TComponent*)>* FindMethod(std::string_view name) const noexcept {
        for (const MethodEntry& m : m_methods)
            if (SameText(m.name, name)) return std::any_cast<std::function<std::function<Sig>(TComponent*)>>(&m.bind);
        return nullptr;
    }

private:
    struct FieldEntry {
        const char* name;
        std::function<bool(TComponent*, TComponent*)> assign;
    };
    struct MethodEntry {
        const char* name;
        std::any bind;
    };
    std::vector<FieldEntry> m_fields;
    std::vector<MethodEntry> m_methods;
};

// The component model: ownership, names and notifications.
//
// An owner frees what it owns (newest first, each through FreeObject, so its
// BeforeDestruction runs while it is whole); Notification(opRemove) is the
// one place where a raw pointer to another component is cleared; names are
// unique within an owner, compared without regard to letter case. Destruction
// runs: mark the subtree csDestroying, tell free-notification subscribers,
// free owned components, then leave the owner.
// Win32-free: the component model is tested on the host.
#pragma once

#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "rtl/Exception.h"
#include "rtl/Object.h"

class TPublished;
class TPropTable;

enum TOperation { opInsert, opRemove };

enum TComponentStateFlag : uint32_t {
    csLoading = 1u << 0,
    csReading = 1u << 1,
    csDestroying = 1u << 2,
    csDesigning = 1u << 3,
};

class TComponent : public TObject {
public:
    explicit TComponent(TComponent* owner);
    ~TComponent() override;
    const char* ClassName() const noexcept override { return "TComponent"; }

    const std::string& Name() const noexcept { return m_name; }
    void SetName(std::string_view name);
    TComponent* Owner() const noexcept { return m_owner; }
    int ComponentCount() const noexcept { return int(m_components.size()); }
    TComponent* Components(int index) const { return m_components.at(size_t(index)); }
    TComponent* FindComponent(std::string_view name) const noexcept;

    int Tag() const noexcept { return m_tag; }
    void SetTag(int tag) noexcept { m_tag = tag; }
    uint32_t ComponentState() const noexcept { return m_state; }
    bool HasState(TComponentStateFlag f) const noexcept { return (m_state & f) != 0; }
    void SetState(TComponentStateFlag f, bool on) noexcept { on ? m_state |= f : m_state &= ~uint32_t(f); }

    void InsertComponent(TComponent* c);
    void RemoveComponent(TComponent* c);
    // Asks c to call Notification(c, opRemove) on this when c is destroyed,
    // even when this does not own it (and this to tell c in turn).
    void FreeNotification(TComponent* c);
    // Undoes FreeNotification(c): neither tells the other any more.
    void RemoveFreeNotification(TComponent* c) noexcept;

    // Marks the subtree csDestroying before anything of it is destroyed.
    void BeforeDestruction() noexcept override {
        m_beforeDestructionRan = true;
        Destroying();
    }
    // A component is freed through FreeObject, as its owner frees it, never
    // by a plain delete, which skips BeforeDestruction (a form's OnDestroy
    // with it). A plain delete still frees the component, and says so in the
    // debug output, naming it while it is whole. A component on the stack is
    // never deleted, and goes unreported.
    void operator delete(TComponent* c, std::destroying_delete_t) noexcept;

    // Whether this component still exists, asked after a call out to a
    // handler that may have freed it (a handler may end its own control).
    // Taken before the call; the answer outlives the component.
    class TAlive {
    public:
        explicit TAlive(const TComponent& c);
        explicit operator bool() const noexcept { return *m_alive; }

    private:
        std::shared_ptr<const bool> m_alive;
    };

    // Runs once the whole form it belongs to has been read and references
    // resolved; clears csLoading.
    virtual void Loaded();
    // What a form resource may set by name on this class: published fields
    // and handler methods (forms only; empty for everything else).
    virtual const TPublished* Published() const noexcept { return nullptr; }
    // The properties a form resource may set on this class, by name.
    static const TPropTable& ClassProps();
    virtual const TPropTable& Props() const { return ClassProps(); }
    // Where a component read from a form goes: a control takes the
    // component it is nested in as its parent.
    virtual void SetParentComponent(TComponent* parent);
    // The parent for components nested inside this one in a form.
    virtual TComponent* GetChildParent() noexcept { return this; }

protected:
    virtual void Notification(TComponent* component, TOperation operation);
    // Marks this component and everything it owns as being destroyed.
    void Destroying() noexcept;

private:
    void ValidateRename(TComponent* c, std::string_view newName) const;
    void NotifyAll(TComponent* c, TOperation op);

    std::string m_name;
    TComponent* m_owner = nullptr;
    std::vector<TComponent*> m_components;     // owned, in creation order
    std::vector<TComponent*> m_freeNotifies;   // told when this one goes
    uint32_t m_state = 0;
    int m_tag = 0;
    bool m_beforeDestructionRan = false;
    // What TAlive reads; made when first asked for, false from the start of
    // the destructor.
    mutable std::shared_ptr<bool> m_alive;
};

bool IsValidIdent(std::string_view s) noexcept;

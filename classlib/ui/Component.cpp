// The component model; see Component.h for the rules it keeps.
#include "ui/Component.h"

#include <algorithm>
#include <cstdio>

#ifdef _WIN32
#include <windows.h>
#endif

#include "ui/FormReader.h"
#include "ui/Props.h"

// Keeps components in an ownership tree and holds together their names, lifetimes and
// notifications. Insertion checks the name, links the component, then tells the owner and its
// other components; removal tells them first and unlinks afterwards. Free-notification links are
// stored on both sides, so whichever component goes first can tell the other and leave no pointer
// to itself in that list. Destruction relies on this order, and on the destructor of each owned
// component taking it out of its owner's list.
bool IsValidIdent(std::string_view s) noexcept {
    if (s.empty()) return false;
    auto alpha = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; };
    if (!alpha(s[0])) return false;
    return std::all_of(s.begin() + 1, s.end(), [&](char c) { return alpha(c) || (c >= '0' && c <= '9'); });
}

TComponent::TComponent(TComponent* owner) {
    if (owner) owner->InsertComponent(this);
}

TComponent::~TComponent() {
    // The flag is shared with the TAlive objects and outlives the component. It turns false before
    // anything else, so code called back during destruction already gets the right answer.
    if (m_alive) *m_alive = false;
    Destroying();
    // Subscribers are removed before they are told, so nobody hears twice.
    while (!m_freeNotifies.empty()) {
        TComponent* c = m_freeNotifies.back();
        m_freeNotifies.pop_back();
        c->RemoveFreeNotification(this);
        c->Notification(this, opRemove);
    }
    // Owned components go newest first: later ones may refer to earlier ones.
    while (!m_components.empty()) {
        TComponent* c = m_components.back();
        FreeObject(c);  // its destructor removes it from m_components
    }
    // The derived parts are gone by now, so those notified may compare the pointer but not use it
    // as its former class.
    if (m_owner) m_owner->RemoveComponent(this);
}

// A destroying delete receives the object still whole, which lets it read the class and name. In
// return it must run the destructor and release the storage itself.
void TComponent::operator delete(TComponent* c, std::destroying_delete_t) noexcept {
    if (!c->m_beforeDestructionRan) {
        std::string line = std::string(c->ClassName()) + " '" + c->m_name +
                           "' was freed by a plain delete, which skips its BeforeDestruction: free it with FreeObject";
#ifdef _WIN32
        OutputDebugStringA(line.c_str());
#else
        std::fprintf(stderr, "%s\n", line.c_str());
#endif
    }
    void* whole = dynamic_cast<void*>(c);  // the storage new gave, whatever class c is seen as
    c->~TComponent();
    ::operator delete(whole);
}

TComponent::TAlive::TAlive(const TComponent& c) {
    if (!c.m_alive) c.m_alive = std::make_shared<bool>(true);
    m_alive = c.m_alive;
}

void TComponent::Destroying() noexcept {
    // An already marked subtree is not walked again when the destructor repeats the call made by
    // BeforeDestruction.
    if (HasState(csDestroying)) return;
    m_state |= csDestroying;
    for (TComponent* c : m_components) c->Destroying();
}

void TComponent::SetName(std::string_view name) {
    if (name == m_name) return;
    if (!name.empty() && !IsValidIdent(name))
        throw EComponentError("'" + std::string(name) + "' is not a valid component name");
    // The check throws before the name is stored, so a refused rename leaves the old name in
    // place.
    if (m_owner) m_owner->ValidateRename(this, name);
    m_name = std::string(name);
}

void TComponent::ValidateRename(TComponent* c, std::string_view newName) const {
    if (newName.empty()) return;
    TComponent* other = FindComponent(newName);
    // Finding c itself is no clash: "Edit1" may become "EDIT1".
    if (other && other != c)
        throw EComponentError("A component named " + std::string(newName) + " already exists");
}

TComponent* TComponent::FindComponent(std::string_view name) const noexcept {
    if (name.empty()) return nullptr;
    for (TComponent* c : m_components)
        if (SameText(c->m_name, name)) return c;
    return nullptr;
}

void TComponent::InsertComponent(TComponent* c) {
    // Checked before c leaves its old owner, so a clash throws with c still where it was.
    if (!c->m_name.empty()) ValidateRename(c, c->m_name);
    if (c->m_owner) c->m_owner->RemoveComponent(c);
    m_components.push_back(c);
    c->m_owner = this;
    NotifyAll(c, opInsert);
}

void TComponent::RemoveComponent(TComponent* c) {
    NotifyAll(c, opRemove);
    auto it = std::find(m_components.begin(), m_components.end(), c);
    if (it != m_components.end()) m_components.erase(it);
    c->m_owner = nullptr;
}

void TComponent::NotifyAll(TComponent* c, TOperation op) {
    // The owner and everything it owns hear of each insertion and removal.
    Notification(c, op);
    // Indexed, with the size read on each pass, because a Notification override may change the
    // list.
    for (size_t i = 0; i < m_components.size(); ++i)
        if (m_components[i] != c) m_components[i]->Notification(c, op);
}

void TComponent::FreeNotification(TComponent* c) {
    if (!c || c == this) return;
    // Each side lists the other at most once, however often this is asked.
    if (std::find(m_freeNotifies.begin(), m_freeNotifies.end(), c) == m_freeNotifies.end())
        m_freeNotifies.push_back(c);
    if (std::find(c->m_freeNotifies.begin(), c->m_freeNotifies.end(), this) == c->m_freeNotifies.end())
        c->m_freeNotifies.push_back(this);
}

void TComponent::RemoveFreeNotification(TComponent* c) noexcept {
    // Both ways, as FreeNotification asked both ways: neither may be left
    // holding the other once one of them is freed.
    if (!c) return;
    std::erase(m_freeNotifies, c);
    std::erase(c->m_freeNotifies, this);
}

void TComponent::Loaded() { m_state &= ~uint32_t(csLoading); }

void TComponent::Notification(TComponent*, TOperation) {}

void TComponent::SetParentComponent(TComponent*) {}

const TPropTable& TComponent::ClassProps() {
    using P = TProps<TComponent>;
    static const TPropTable t(nullptr, {
        {"Tag", P::Value<&TComponent::SetTag, &TReader::Integer>},
    });
    return t;
}

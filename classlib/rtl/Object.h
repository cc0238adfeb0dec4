// TObject: the root of the class library's classes. ClassName is the class's
// own name, as the class library's type information gives it (the
// inspection dump shows it), and ClassNameIs compares it without regard to
// ASCII letter case, as the class library does.
#pragma once

#include <memory>
#include <string_view>
#include <utility>

#include "rtl/SysUtils.h"

class TObject {
public:
    TObject() = default;
    TObject(const TObject&) = delete;
    TObject& operator=(const TObject&) = delete;
    virtual ~TObject() = default;

    // The step before destruction, while the whole object still exists:
    // whatever calls into a derived class (a form's OnDestroy, a worker
    // thread's last calls) runs here, never in a destructor, where the
    // derived part is already gone. FreeObject runs it; an owner frees what
    // it owns, and the application its released forms, through FreeObject.
    virtual void BeforeDestruction() noexcept {}
    // Asked first by FreeObject: true when the object cannot be freed at this
    // moment and has taken its free over, to finish it as soon as it can (a
    // thread freed inside a call that its worker waits for).
    virtual bool DeferFree() noexcept { return false; }

    virtual const char* ClassName() const noexcept { return "TObject"; }
    bool ClassNameIs(std::string_view name) const noexcept { return SameText(ClassName(), name); }
};

// Frees an object as the class library does: BeforeDestruction, then delete,
// unless the object defers its free. A plain delete skips both steps. Null is
// ignored.
inline void FreeObject(TObject* object) noexcept {
    if (!object || object->DeferFree()) return;
    object->BeforeDestruction();
    delete object;
}

// A std::unique_ptr deleter that frees through FreeObject, for an object one
// piece of code holds alone (TOwnedObject<TTimer>): the default deleter's
// plain delete would skip BeforeDestruction.
struct TFreeObjectDeleter {
    void operator()(TObject* object) const noexcept { FreeObject(object); }
};
template <class T>
using TOwnedObject = std::unique_ptr<T, TFreeObjectDeleter>;

// Calls an event handler (a std::function) through a copy: a handler may
// replace or clear itself while it runs, and the running one must outlive
// that. An empty handler is not called.
template <class Handler, class... Args>
void CallEvent(const Handler& handler, Args&&... args) {
    if (!handler) return;
    Handler running = handler;
    running(std::forward<Args>(args)...);
}

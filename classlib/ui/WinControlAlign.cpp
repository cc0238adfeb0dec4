// TWinControl's client area and the alignment of its children; see
// WinControl.h.
#include "ui/WinControl.h"

#include <algorithm>
#include <vector>

// Before the window exists there is nothing to ask, so the base class answers instead.
RECT TWinControl::ClientRect() const {
    if (m_handle) {
        RECT r;
        GetClientRect(m_handle, &r);
        return r;
    }
    return TControl::ClientRect();
}

// Does nothing while an earlier call is still placing children, so a size change made from inside
// it cannot start a second pass over the same list.
void TWinControl::Realign() {
    if (m_aligning || HasState(csLoading) || HasState(csDestroying)) return;
    m_aligning = true;
    RECT r = ClientRect();
    // The full client size is taken before AdjustClientRect changes r: aligned children share the
    // adjusted rectangle, anchored ones are measured against the whole area.
    int pw = r.right - r.left, ph = r.bottom - r.top;
    AdjustClientRect(r);
    auto place = [&](TAlign a) {
        std::vector<TControl*> list;
        for (TControl* c : m_controls)
            if (c->Align() == a && c->Visible()) list.push_back(c);
        // alTop and alLeft stack in their order on screen; alBottom and
        // alRight from the far edge inwards.
        std::stable_sort(list.begin(), list.end(), [a](TControl* x, TControl* y) {
            switch (a) {
            case alTop: return x->Top() < y->Top();
            case alBottom: return x->Top() + x->Height() > y->Top() + y->Height();
            case alLeft: return x->Left() < y->Left();
            case alRight: return x->Left() + x->Width() > y->Left() + y->Width();
            default: return false;
            }
        });
        // Each placed child cuts its strip off r. With r 200 by 100, an alTop child 20 high gets
        // 200 by 20 and leaves r.top at 20. The height is read again after the call, so r loses
        // what the child really took.
        for (TControl* c : list) {
            int w = c->Width(), h = c->Height();
            switch (a) {
            case alTop:
                c->SetBoundsFromParent(r.left, r.top, r.right - r.left, h);
                r.top += c->Height();
                break;
            case alBottom:
                c->SetBoundsFromParent(r.left, r.bottom - h, r.right - r.left, h);
                r.bottom -= c->Height();
                break;
            case alLeft:
                c->SetBoundsFromParent(r.left, r.top, w, r.bottom - r.top);
                r.left += c->Width();
                break;
            case alRight:
                c->SetBoundsFromParent(r.right - w, r.top, w, r.bottom - r.top);
                r.right -= c->Width();
                break;
            case alClient:
                c->SetBoundsFromParent(r.left, r.top, r.right - r.left, r.bottom - r.top);
                break;
            default: break;
            }
        }
    };
    // The order decides who gets the corners: top and bottom span the full width, left and right
    // fit between them, and alClient children all get the same remainder, as that case leaves r
    // alone.
    place(alTop);
    place(alBottom);
    place(alLeft);
    place(alRight);
    place(alClient);
    for (TControl* c : m_controls)
        if (c->Align() == alNone) c->ApplyAnchors(pw, ph);
    m_aligning = false;
}

void TWinControl::BoundsChanged(bool sizeChanged) {
    if (sizeChanged) Realign();
}

void TWinControl::UpdateWindowBounds() {
    if (m_handle) SetWindowPos(m_handle, nullptr, m_left, m_top, m_width, m_height, SWP_NOZORDER | SWP_NOACTIVATE);
}

// The screen: the forms that exist and the display's size.
#pragma once

#include <windows.h>

#include <vector>

class TCustomForm;

// The forms that exist, in creation order (the class library's Screen.Forms).
class TScreen {
public:
    int FormCount() const noexcept { return int(m_forms.size()); }
    TCustomForm* Forms(int i) const { return m_forms.at(size_t(i)); }
    int Width() const noexcept { return GetSystemMetrics(SM_CXSCREEN); }
    int Height() const noexcept { return GetSystemMetrics(SM_CYSCREEN); }
    TCustomForm* ActiveForm() const noexcept;

private:
    friend class TCustomForm;
    std::vector<TCustomForm*> m_forms;
};

extern TScreen* Screen;

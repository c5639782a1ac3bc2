// A rectangle of the GUI: left, top, right, bottom (right and bottom exclusive).
#pragma once

namespace GuiFramework {

template <class T>
struct TGUI_RECT {
    T left, top, right, bottom;
    T Width() const { return right - left; }
    T Height() const { return bottom - top; }
    bool IsEmpty() const { return !(left < right) || !(top < bottom); }
    bool operator==(const TGUI_RECT&) const = default;
};

}  // namespace GuiFramework

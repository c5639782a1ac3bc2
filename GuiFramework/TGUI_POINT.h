// A point of the GUI: x and y.
#pragma once

namespace GuiFramework {

template <class T>
struct TGUI_POINT {
    T x, y;
    bool operator==(const TGUI_POINT&) const = default;
};

}  // namespace GuiFramework

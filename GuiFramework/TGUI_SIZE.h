// A size of the GUI: width and height.
#pragma once

namespace GuiFramework {

template <class T>
struct TGUI_SIZE {
    T width, height;
    bool operator==(const TGUI_SIZE&) const = default;
};

}  // namespace GuiFramework

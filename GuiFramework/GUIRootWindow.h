// The borderless top-level window that covers the screen in the lowest layer: pointer input that
// reaches no other window reaches it, and every other top-level window is its child. It draws
// nothing of its own, only its children. It answers its base's runtime class.
#pragma once

#include "GuiFramework/GUIWidget.h"

namespace GuiFramework {

class GUIRootWindow : public GUIWidget {
public:
    GUIRootWindow();
    ~GUIRootWindow() override;
    void Draw(GUIDrawContext& context) override;
    void DrawBackdrop(GUIDrawContext& context) override;
};

}  // namespace GuiFramework

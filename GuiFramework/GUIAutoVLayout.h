// A widget that stacks every child created inside it (through its own vertical layouter), stretches
// them to its client width and fits its height to theirs: it follows the content's height exactly,
// grows wider when the content needs it and never becomes narrower by itself. It takes no focus
// itself. A change settles over a few signal delivery passes. Main thread only.
#pragma once

#include "GuiFramework/GUISignalInfo.h"
#include "GuiFramework/GUIWidget.h"

namespace GuiFramework {

class GUIVertLayouter;

class GUIAutoVLayout : public GUIWidget {
public:
    explicit GUIAutoVLayout(const GUIString& name);
    ~GUIAutoVLayout() override;
    ZKRF::ZKRuntimeClass* GetRuntimeClass() const override;
    // Kills the layouter first, so no layout reaction runs while the widget goes.
    void OnDestroy() override;

    // Sizes the window so that its client area is the given size (never narrower than now).
    void FitToContent(const TGUI_SIZE<zk_int32>& size);
    // Reflected handler of the layouter's "signalOnSizeChanged".
    void OnLayoutSizeChanged(GUISignalInfo info, TGUI_SIZE<zk_int32> newSize, TGUI_SIZE<zk_int32> oldSize);

    zk_int32 CanTakeFocus() override { return 0; }
    zk_int32 OnLayoutChanged() override;
    void OnRestored() override;
    zk_int32 OnCreate() override;
    void OnClose() override;
    void MaxSize(TGUI_SIZE<zk_int32>& size) override;

    GUIVertLayouter* GetLayouter() const { return m_layouter.Get(); }

private:
    void KillLayouter();

    TGUIObjectPtr<GUIVertLayouter> m_layouter;
};

}  // namespace GuiFramework

// A tweaker entry that holds one widget: a texture viewer or a texture list. Update does nothing;
// Detach empties the widget (the viewer shows no texture, the list drops its rows), so a closed
// dialog holds no texture. An instance answers the runtime class of GUITweakerItem. Instances:
// W = GUITextureViewer, GUITextureList. Main thread only.
#pragma once

#include "GuiFramework/GUITweakerItem.h"

namespace GuiFramework {

template <class W>
class TGUITweakerItem : public GUITweakerItem {
public:
    explicit TGUITweakerItem(W* widget);
    ~TGUITweakerItem() override;
    // Empties the widget as Detach does, closes it and lets it go, then the base's.
    void OnDestroy() override;
    void Detach() override;

    W* GetWidget() const { return m_widget.Get(); }

private:
    TGUIObjectPtr<W> m_widget;
};

class GUITextureList;
class GUITextureViewer;
extern template class TGUITweakerItem<GUITextureViewer>;
extern template class TGUITweakerItem<GUITextureList>;

}  // namespace GuiFramework

#include "GuiFramework/TGUITweakerItem.h"

#include "GuiFramework/GUITextureList.h"
#include "GuiFramework/GUITextureViewer.h"

namespace GuiFramework {

namespace TGUITweakerItemDetail {
// The viewer lets its texture go even when its window is already dead.
void Empty(GUITextureViewer* viewer, bool) { viewer->SetTexture(nullptr); }
void Empty(GUITextureList* list, bool alive) {
    if (alive) list->Clear();
}
}  // namespace TGUITweakerItemDetail

template <class W>
TGUITweakerItem<W>::TGUITweakerItem(W* widget) : m_widget(widget) {}

template <class W>
TGUITweakerItem<W>::~TGUITweakerItem() {
    TGUITweakerItem::OnDestroy();
    ClearAlive();
}

template <class W>
void TGUITweakerItem<W>::OnDestroy() {
    if (m_widget) {
        TGUIObjectPtr<W> widget = m_widget;
        m_widget.Reset();
        TGUITweakerItemDetail::Empty(widget.Get(), widget->IsAlive());
        widget->Close();
    }
    GUITweakerItem::OnDestroy();
}

template <class W>
void TGUITweakerItem<W>::Detach() {
    if (m_widget.IsValid()) TGUITweakerItemDetail::Empty(m_widget.Get(), true);
}

template class TGUITweakerItem<GUITextureViewer>;
template class TGUITweakerItem<GUITextureList>;

}  // namespace GuiFramework

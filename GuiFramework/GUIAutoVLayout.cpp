/*
 * Wraps a vertical layouter in a widget whose size follows its content. A new client size goes
 * down to the layouter through OnLayoutChanged; the content size comes back as a signal to
 * OnLayoutSizeChanged, which resizes the window through FitToContent. The layouter lives from
 * OnCreate until closing or destruction kills it, so OnLayoutChanged and OnRestored test for it
 * first.
 */
#include "GuiFramework/GUIAutoVLayout.h"

#include <algorithm>

#include "ClassLibrary/Core/Reflection/ZKRuntimeClass.h"
#include "GuiFramework/GUIAllocators.h"
#include "GuiFramework/GUISystem.h"
#include "GuiFramework/GUIVertLayouter.h"

namespace GuiFramework {

GUIAutoVLayout::GUIAutoVLayout(const GUIString& name) : GUIWidget(name) {}

GUIAutoVLayout::~GUIAutoVLayout() {
    GUIAutoVLayout::OnDestroy();
    ClearAlive();
}

ZKRF::ZKRuntimeClass* GUIAutoVLayout::GetRuntimeClass() const { return ZKRF::GetRuntimeClassOf<GUIAutoVLayout>(); }

void GUIAutoVLayout::KillLayouter() {
    if (!m_layouter) return;
    // Killed, not only released: a posting may still hold it, and it must not react any more.
    TGUIObjectPtr<GUIVertLayouter> layouter = m_layouter;
    // The local reference keeps the layouter alive past this reset, and the emptied member makes a
    // nested or repeated KillLayouter, such as the destructor's, return at once.
    m_layouter.Reset();
    layouter->EndLife();
}

void GUIAutoVLayout::OnDestroy() {
    KillLayouter();
    GUIWidget::OnDestroy();
}

void GUIAutoVLayout::OnClose() {
    KillLayouter();
    GUIWidget::OnClose();
}

void GUIAutoVLayout::MaxSize(TGUI_SIZE<zk_int32>& size) { size = TGUI_SIZE<zk_int32>{0x7FFF, 0x7FFF}; }

zk_int32 GUIAutoVLayout::OnCreate() {
    if (GUIWidget::OnCreate() == 0) return 0;
    GUISystem* system = GetSystem();
    if (system == nullptr) return 0;
    m_layouter = GUINew<GUIVertLayouter>(this);
    if (!m_layouter) return 0;
    // The handler is given by name, so renaming OnLayoutSizeChanged means changing this text too.
    system->Connect(m_layouter.Get(), &GUILayoutItem::signalOnSizeChanged, this, "OnLayoutSizeChanged", 1, 0);
    return 1;
}

zk_int32 GUIAutoVLayout::OnLayoutChanged() {
    // The layouter places children in client coordinates: the client area from its origin.
    if (m_layouter) {
        const TGUI_RECT<zk_int16>& client = GetLocalClientRect();
        m_layouter->SetRect(TGUI_RECT<zk_int32>{0, 0, client.Width(), client.Height()});
    }
    return 1;
}

void GUIAutoVLayout::OnRestored() {
    if (m_layouter) FitToContent(m_layouter->GetContentSize());
}

void GUIAutoVLayout::OnLayoutSizeChanged(GUISignalInfo, TGUI_SIZE<zk_int32> newSize, TGUI_SIZE<zk_int32>) {
    const TGUI_RECT<zk_int16>& client = GetLocalClientRect();
    // A client area that already matches is left alone; otherwise resizing and signalling could
    // keep triggering each other.
    if (client.Width() == newSize.width && client.Height() == newSize.height) return;
    FitToContent(newSize);
}

void GUIAutoVLayout::FitToContent(const TGUI_SIZE<zk_int32>& size) {
    const TGUI_RECT<zk_int32> rect = GetRect();
    const TGUI_RECT<zk_int32> needed =
        GUIWidget::AdjustWindowRect(GetSystem(), TGUI_RECT<zk_int32>{0, 0, size.width, size.height}, GetStyle());
    // Width only grows, height is exact: a 200 by 90 window needing 120 by 60 becomes 200 by 60.
    const zk_int32 width = std::max(needed.Width(), rect.Width());
    SetWindowPos(rect.left, rect.top, width, needed.Height());
}

}  // namespace GuiFramework

/*
 * Lays out a row of buttons beside a name label and lets commands drive one selected button.
 * AddButton and OnLayoutChanged both end in LayoutButtons, which places the buttons and sets the
 * label width that Draw uses later. The selection is an index into m_buttons, moved and used by
 * OnCommand and marked by DrawFocusOverlay; it is checked against the list size before use because
 * the list may be empty.
 */
#include "GuiFramework/GUITriggerTweakWidget.h"

#include <algorithm>

#include "ClassLibrary/Core/Reflection/ZKRuntimeClass.h"
#include "GuiFramework/GUIAllocators.h"
#include "GuiFramework/GUIGrowableArray.h"
#include "GuiFramework/GUIButton.h"
#include "GuiFramework/GUIDrawContext.h"
#include "GuiFramework/GUIFontStyle.h"
#include "GuiFramework/GUISystem.h"
#include "GuiFramework/GUIWindowPainter.h"

namespace GuiFramework {

GUITriggerTweakWidget::GUITriggerTweakWidget(const GUIString& name)
    : GUIWidget(name), m_buttons(GUIContainerAllocator), m_labelWidth(0), m_selectedButton(0) {}

GUITriggerTweakWidget::~GUITriggerTweakWidget() {
    GUITriggerTweakWidget::OnDestroy();
    ClearAlive();
}

ZKRF::ZKRuntimeClass* GUITriggerTweakWidget::GetRuntimeClass() const {
    return ZKRF::GetRuntimeClassOf<GUITriggerTweakWidget>();
}

void GUITriggerTweakWidget::OnDestroy() {
    ButtonArray gone(GUIContainerAllocator);
    // Swapping into a local list leaves m_buttons empty before any button is released, and a
    // second run from the destructor finds nothing to drop.
    gone.swap(m_buttons);
    gone.clear();
    GUIWidget::OnDestroy();
}

zk_int32 GUITriggerTweakWidget::OnCreate() {
    if (GUIWidget::OnCreate() == 0) return 0;
    GUISystem* system = GetSystem();
    const zk_int32 h = GUIButton::GetDefaultHeight(system);
    const TGUI_RECT<zk_int32> rect =
        GUIWindowBase::AdjustWindowRect(system, TGUI_RECT<zk_int32>{0, 0, 100, h}, GUIWS_TRANSPARENT);
    SetWindowPos(0, 0, -1, rect.Height());
    LayoutButtons();
    return 1;
}

GUIButton* GUITriggerTweakWidget::AddButton(const GUIString& label) {
    // Room is made first, so no button is created as a child of this widget without a place in the
    // list.
    if (!GUIMakeRoomForOne(m_buttons)) return nullptr;
    TGUIObjectPtr<GUIButton> button(GUINew<GUIButton>(this, label, static_cast<zk_uint32>(GUIWS_TRANSPARENT)));
    if (!button) return nullptr;
    m_buttons.push_back(button);
    LayoutButtons();
    return button.Get();
}

void GUITriggerTweakWidget::LayoutButtons() {
    const TGUI_RECT<zk_int16>& client = GetLocalClientRect();
    const zk_int32 width = std::max<zk_int32>(client.Width(), 20);
    m_labelWidth = static_cast<zk_uint16>(width * 4 / 10);
    zk_int32 x = m_labelWidth;
    const zk_int32 count = static_cast<zk_int32>(m_buttons.size());
    for (zk_int32 i = 0; i < count; ++i) {
        // Dividing what is left by the buttons still to place leaves no gap at the right edge.
        // With width 101 and three buttons the label takes 40, the extents are 61/3 = 20, 41/2 =
        // 20 and 21/1 = 21, and the last ends at 101.
        const zk_int32 extent = (width - x) / (count - i);
        GUIButton* button = m_buttons[static_cast<zk_size_t>(i)].Get();
        if (button != nullptr && button->IsAlive()) button->SetWindowPos(x, 0, extent, client.Height());
        x += extent;
    }
}

zk_int32 GUITriggerTweakWidget::OnLayoutChanged() {
    LayoutButtons();
    return 1;
}

zk_int32 GUITriggerTweakWidget::OnCommand(const GUICommand& command) {
    const zk_size_t count = m_buttons.size();
    if (command.code == GUICMD_PUSH) {
        if (m_selectedButton < count && m_buttons[m_selectedButton].IsValid()) m_buttons[m_selectedButton]->Click(true);
        return 1;
    }
    if (command.code == GUICMD_NEXTFIELD) {
        m_selectedButton = static_cast<zk_uint8>(m_selectedButton + 1);
        // With three buttons the index goes 0, 1, 2, 0; with none it stays 0.
        if (m_selectedButton >= count) m_selectedButton = 0;
        return 1;
    }
    return GUIWidget::OnCommand(command);
}

void GUITriggerTweakWidget::Draw(GUIDrawContext& context) {
    GUIWidget::Draw(context);
    DrawNameLabel(context, m_labelWidth);
}

void GUITriggerTweakWidget::DrawFocusOverlay(GUIDrawContext& context) {
    if (m_selectedButton >= m_buttons.size() || GetPainter() == nullptr) return;
    const GUIButton* button = m_buttons[m_selectedButton].Get();
    if (button == nullptr) return;
    const TGUI_RECT<zk_int16>& client = GetLocalClientRect();
    // The button's rect counts from the client area's corner, so client.left and client.top are
    // added: a button at x 40 in a client starting at 3 is marked from 43.
    TGUI_RECT<zk_int32> rect = button->GetRect();
    rect = TGUI_RECT<zk_int32>{rect.left + client.left, rect.top + client.top, rect.right + client.left,
                               rect.bottom + client.top};
    GetPainter()->FillFocusOverlay(context, rect);
}

}  // namespace GuiFramework

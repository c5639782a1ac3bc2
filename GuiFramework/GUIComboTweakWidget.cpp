#include "GuiFramework/GUIComboTweakWidget.h"

#include <algorithm>

#include "ClassLibrary/Core/Reflection/ZKRuntimeClass.h"
#include "GuiFramework/GUIAllocators.h"
#include "GuiFramework/GUIComboBox.h"
#include "GuiFramework/GUIDrawContext.h"
#include "GuiFramework/GUIFontStyle.h"
#include "GuiFramework/GUISystem.h"

namespace GuiFramework {

GUIComboTweakWidget::GUIComboTweakWidget(const GUIString& name) : GUIWidget(name), m_labelWidth(0) {}

GUIComboTweakWidget::~GUIComboTweakWidget() {
    GUIComboTweakWidget::OnDestroy();
    ClearAlive();
}

ZKRF::ZKRuntimeClass* GUIComboTweakWidget::GetRuntimeClass() const {
    return ZKRF::GetRuntimeClassOf<GUIComboTweakWidget>();
}

void GUIComboTweakWidget::OnDestroy() {
    m_comboBox.Reset();
    GUIWidget::OnDestroy();
}

void GUIComboTweakWidget::OnComboBoxCreated(GUIComboBox*) {}

zk_int32 GUIComboTweakWidget::OnCreate() {
    if (GUIWidget::OnCreate() == 0) return 0;
    m_comboBox = GUINew<GUIComboBox>(this, GUIString(), static_cast<zk_uint32>(GUIWS_THINFRAME | GUIWS_TRANSPARENT), 0u);
    if (!m_comboBox.IsValid()) return 0;
    OnComboBoxCreated(m_comboBox.Get());
    const zk_int32 width = GetLocalClientRect().Width();
    const TGUI_RECT<zk_int32> needed =
        GUIWidget::AdjustWindowRect(GetSystem(), TGUI_RECT<zk_int32>{0, 0, width, m_comboBox->GetHeight()}, GetStyle());
    SetWindowPos(GetRect().left, GetRect().top, -1, needed.Height());
    LayoutControls();
    return 1;
}

void GUIComboTweakWidget::LayoutControls() {
    const zk_int32 width = std::max<zk_int32>(GetLocalClientRect().Width(), 10);
    m_labelWidth = static_cast<zk_uint16>(width * 4 / 10);
    if (m_comboBox.IsValid())
        m_comboBox->SetWindowPos(m_labelWidth, m_comboBox->GetRect().top, width - width * 4 / 10, -1);
}

zk_int32 GUIComboTweakWidget::OnLayoutChanged() {
    LayoutControls();
    return 1;
}

zk_int32 GUIComboTweakWidget::OnCommand(const GUICommand& command) {
    GUIComboBox* combo = m_comboBox.IsValid() && m_comboBox->IsOpen() ? m_comboBox.Get() : nullptr;
    const zk_int32 count = combo != nullptr ? combo->GetItemCount() : 0;
    if (count > 0) {
        const zk_int32 selection = combo->GetSelection();
        if (command.code == GUICMD_INCREASE && selection < count - 1) {
            combo->SetSelection(selection < 0 ? 0 : selection + 1, true);
            return 1;
        }
        if (command.code == GUICMD_DECREASE && selection != 0) {
            combo->SetSelection(selection < 0 ? count - 1 : selection - 1, true);
            return 1;
        }
    }
    return GUIWidget::OnCommand(command);
}

void GUIComboTweakWidget::Draw(GUIDrawContext& context) {
    GUIWidget::Draw(context);
    DrawNameLabel(context, m_labelWidth);
}

}  // namespace GuiFramework

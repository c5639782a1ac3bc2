/*
 * Keeps a slider and a numeric edit box in step over one shared range data object. A user's slider
 * move is written to the data and the edit text is refreshed from it; an edit goes the other way,
 * repositioning the slider from the data and posting the value signal. Stepping and resetting
 * change the data first and then refresh both controls. The controls exist only after OnCreate has
 * succeeded, so handlers and layout check them before use.
 */
#include "GuiFramework/GUIRangeTweakWidget.h"

#include <algorithm>

#include "ClassLibrary/Core/Reflection/ZKRuntimeClass.h"
#include "GuiFramework/GUIAllocators.h"
#include "GuiFramework/GUIDrawContext.h"
#include "GuiFramework/GUIInvoker0.h"
#include "GuiFramework/GUINumericEditBox.h"
#include "GuiFramework/GUIPostedSignal.h"
#include "GuiFramework/GUISystem.h"
#include "GuiFramework/TGUIRangeData.h"

namespace GuiFramework {

GUISignal GUIRangeTweakWidget::signalOnValueChanged = {"signalOnValueChanged", 0};

GUIRangeTweakWidget::GUIRangeTweakWidget(const GUIString& name, GUIRangeDataBase* rangeData)
    : GUIWidget(name), m_rangeData(rangeData), m_labelWidth(0) {}

GUIRangeTweakWidget::~GUIRangeTweakWidget() {
    GUIRangeTweakWidget::OnDestroy();
    ClearAlive();
}

ZKRF::ZKRuntimeClass* GUIRangeTweakWidget::GetRuntimeClass() const {
    return ZKRF::GetRuntimeClassOf<GUIRangeTweakWidget>();
}

void GUIRangeTweakWidget::OnDestroy() {
    // The controls were built on the range data, so they are released before it, and the base
    // class's cleanup comes last.
    m_slider.Reset();
    m_editBox.Reset();
    m_rangeData.Reset();
    GUIWidget::OnDestroy();
}

zk_int32 GUIRangeTweakWidget::OnCreate() {
    // The base must succeed first, since the controls are created as children of this window.
    if (GUIWidget::OnCreate() == 0) return 0;
    GUISystem* system = GetSystem();
    if (system == nullptr) return 0;
    m_editBox = GUINew<GUINumericEditBox>(this, m_rangeData.Get(), GUIString(), 1,
                                          static_cast<zk_uint32>(GUIWS_TRANSPARENT | GUIWS_THINFRAME));
    m_slider = GUINew<GUISlider>(this, GUIString(), static_cast<zk_uint32>(GUIWS_TRANSPARENT), 0u);
    // A control whose own creation failed counts as missing. A failed creation never runs this
    // window's OnDestroy until it is freed, and a control that did open links back to it: ending
    // the controls' lives now breaks that loop.
    if (!m_editBox.IsValid() || !m_slider.IsValid() || !m_rangeData) {
        if (m_editBox) m_editBox->EndLife();
        if (m_slider) m_slider->EndLife();
        m_editBox.Reset();
        m_slider.Reset();
        return 0;
    }
    // The taller of the two controls sets the widget's height; its position is kept.
    const zk_int32 height = std::max(m_editBox->GetHeight(), m_slider->GetHeight());
    SetWindowPos(GetRect().left, GetRect().top, -1, height);
    system->Connect(m_slider.Get(), &GUISlider::signalOnSliderMoved, this, "OnSliderMoved", 0, 0);
    system->Connect(m_editBox.Get(), &GUINumericEditBox::signalOnValueChanged, this, "OnEditChanged", 0, 0);
    zk_int32 low = 0, high = 0;
    m_rangeData->GetSliderRange(low, high);
    // The range is set before the position, because the position only has meaning within 0 to the
    // number of steps.
    m_slider->SetRange(low, high);
    m_slider->SetValue(m_rangeData->GetSliderPosition(), true);
    LayoutControls();
    return 1;
}

void GUIRangeTweakWidget::LayoutControls() {
    // Edges are computed from the full width, so rounding leaves no gaps: at 200 the name takes 0
    // to 80, the slider 80 to 140 and the edit box 140 to 200. The floor of 20 keeps each part
    // wider than zero: 8, 6 and 6.
    const zk_int32 width = std::max<zk_int32>(GetLocalClientRect().Width(), 20);
    const zk_int32 label = width * 4 / 10;
    m_labelWidth = static_cast<zk_uint16>(label);
    const zk_int32 sliderEnd = label + width * 3 / 10;
    if (m_slider.IsValid()) m_slider->SetWindowPos(label, m_slider->GetRect().top, sliderEnd - label, -1);
    if (m_editBox.IsValid()) m_editBox->SetWindowPos(sliderEnd, m_editBox->GetRect().top, width - sliderEnd, -1);
}

zk_int32 GUIRangeTweakWidget::OnLayoutChanged() {
    LayoutControls();
    return 1;
}

void GUIRangeTweakWidget::RefreshControls() {
    if (m_editBox.IsValid()) m_editBox->RefreshText();
    if (m_slider.IsValid() && m_rangeData) m_slider->SetValue(m_rangeData->GetSliderPosition(), true);
}

GUINumericEditBox* GUIRangeTweakWidget::CreateDefaultEditBox() {
    // The maximum comes before the minimum in this constructor. The lowest int is written as a
    // subtraction because 2147483648 does not fit in an int literal. The local pointer holds the
    // data while the box is being built and lets go of it on return.
    TGUIObjectPtr<GUIRangeDataBase> data(
        GUINew<TGUIRangeData<zk_int32>>(2147483647, -2147483647 - 1, 0, 1, 0, 1.0f));
    if (!data) return nullptr;
    GUINumericEditBox* box = GUINew<GUINumericEditBox>(this, data.Get(), GUIString(), 1,
                                                       static_cast<zk_uint32>(GUIWS_TRANSPARENT | GUIWS_BORDER));
    // A box that could not open is not handed out; its child link keeps nothing alive then.
    if (box != nullptr && !box->IsOpen()) {
        // Taking the box into a counted pointer and dropping it at the end of the block releases
        // the failed box.
        TGUIObjectPtr<GUINumericEditBox> gone(box);
        return nullptr;
    }
    return box;
}

// A range of 1,000,000 steps over 65535 positions puts about 15 steps on each position, so writing
// a position back could alter a typed value. No value signal is posted here; the changed range
// data is what carries a slider move onwards.
void GUIRangeTweakWidget::OnSliderMoved(GUISlider::MOVE_INFO info) {
    // Only the user's moves: program moves would re-quantise a typed value.
    if (info.reason != GUISlider::kMovedByUser || !m_rangeData || !m_slider.IsValid()) return;
    m_rangeData->SetSliderPosition(m_slider->GetValue());
    if (m_editBox.IsValid()) m_editBox->RefreshText();
}

void GUIRangeTweakWidget::OnEditChanged() {
    // This move comes from the program, so OnSliderMoved ignores it and the edit does not loop
    // back into the data.
    if (m_slider.IsValid() && m_rangeData) m_slider->SetValue(m_rangeData->GetSliderPosition(), true);
    if (GUISystem* system = GetSystem())
        system->PostSignal(GUIPostedSignal::Make<GUIInvoker0>(this, &signalOnValueChanged));
}

// The press is reported as handled even when there is no range data to reset.
zk_int32 GUIRangeTweakWidget::OnMButtonDown(const GUIPointerState*) {
    if (m_rangeData) {
        m_rangeData->ResetToDefault();
        RefreshControls();
    }
    return 1;
}

zk_int32 GUIRangeTweakWidget::OnCommand(const GUICommand& command) {
    // StepValue runs only for these two commands, and the command counts as handled only if the
    // value really changed. At a limit, or without range data, it goes on to the base class.
    if ((command.code == GUICMD_INCREASE || command.code == GUICMD_DECREASE) && m_rangeData &&
        m_rangeData->StepValue(command.code == GUICMD_INCREASE ? 1 : -1, command.dx != 0 ? 1u : 0u)) {
        RefreshControls();
        return 1;
    }
    return GUIWidget::OnCommand(command);
}

void GUIRangeTweakWidget::Draw(GUIDrawContext& context) {
    if (GetName().IsEmpty()) return;
    GUISystem* system = GetSystem();
    if (system == nullptr || !system->HasTables() || !context.SetFont(system->GetFont(GUISystem::kFontDefault))) return;
    // The name is clipped to the width LayoutControls stored, so a long one cannot run under the
    // slider; the clip is lifted again after drawing.
    const TGUI_RECT<zk_int32> label{0, 0, m_labelWidth, GetLocalClientRect().Height()};
    context.SetClip(&label);
    context.DrawText(label, GetName().GetCStr());
    context.EndText();
    context.SetClip(nullptr);
}

}  // namespace GuiFramework

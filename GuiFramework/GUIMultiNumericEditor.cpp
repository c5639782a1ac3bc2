/*
 * Lays out and drives a row of numeric edit boxes through one heap array of slots, each pairing a
 * box with the range data it edits. The range data holds the value: commands step it and then
 * refresh the box, and the overlay text is read from it. Range data may be set from construction
 * on, while boxes exist only after OnCreate has built them on that data. The slot array can be
 * null, so the methods that index it test for that first.
 */
#include "GuiFramework/GUIMultiNumericEditor.h"

#include <algorithm>
#include <new>

#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/Reflection/ZKRuntimeClass.h"
#include "GuiFramework/GUIAllocators.h"
#include "GuiFramework/GUIDrawContext.h"
#include "GuiFramework/GUIFontStyle.h"
#include "GuiFramework/GUINumericEditBox.h"
#include "GuiFramework/GUISystem.h"
#include "GuiFramework/GUIWindowPainter.h"
#include "GuiFramework/TGUIRangeData.h"

namespace GuiFramework {

// The count is cut to 127 because m_fieldCount is a signed 8-bit value: 200 would otherwise turn
// negative.
GUIMultiNumericEditor::GUIMultiNumericEditor(zk_uint8 count, const GUIString& name)
    : GUIWidget(name),
      m_labelWidth(0),
      m_fieldCount(static_cast<zk_int8>(std::min<zk_int32>(count, kMaxFields))),
      m_focusIndex(0),
      m_fieldSlots(nullptr) {
    if (m_fieldCount == 0 || GUIObjectAllocator == nullptr) return;
    void* block = ZKKR::HeapNew(sizeof(FieldSlot) * static_cast<zk_size_t>(m_fieldCount), 8, GUIObjectAllocator);
    // On this path the count stays set while the slots are null, so testing an index against the
    // count alone is not enough.
    if (block == nullptr) return;
    m_fieldSlots = static_cast<FieldSlot*>(block);
    // The block is raw memory, so each slot's smart pointers must be constructed in place before
    // anything is assigned to them.
    for (zk_int32 i = 0; i < m_fieldCount; ++i) ::new (&m_fieldSlots[i]) FieldSlot();
}

GUIMultiNumericEditor::~GUIMultiNumericEditor() {
    GUIMultiNumericEditor::OnDestroy();
    ClearAlive();
}

ZKRF::ZKRuntimeClass* GUIMultiNumericEditor::GetRuntimeClass() const {
    return ZKRF::GetRuntimeClassOf<GUIMultiNumericEditor>();
}

void GUIMultiNumericEditor::OnDestroy() {
    if (m_fieldSlots != nullptr) {
        // The array leaves the members before anything is released, so a call that comes back here
        // meanwhile, or the destructor's later one, finds no fields. Slots built by placement new
        // need their destructors called by hand before the block is freed.
        FieldSlot* slots = m_fieldSlots;
        const zk_int32 count = m_fieldCount;
        m_fieldSlots = nullptr;
        m_fieldCount = 0;
        for (zk_int32 i = 0; i < count; ++i) {
            slots[i].rangeData.Reset();
            slots[i].editBox.Reset();
            slots[i].~FieldSlot();
        }
        ZKKR::HeapDelete(slots, GUIObjectAllocator);
    }
    m_fieldCount = 0;
    GUIWidget::OnDestroy();
}

GUIRangeDataBase* GUIMultiNumericEditor::GetRangeData(zk_int32 index) {
    if (index < 0 || index >= m_fieldCount || m_fieldSlots == nullptr) return nullptr;
    FieldSlot& slot = m_fieldSlots[index];
    // The default is made on first request and kept in the slot, so later calls return the same
    // object: maximum 1000, minimum -1000, value 0, step 1.
    if (!slot.rangeData) slot.rangeData = GUINew<TGUIRangeData<zk_float32>>(1000.0f, -1000.0f, 0.0f, 1.0f, 0.0f, 1.0f);
    return slot.rangeData.Get();
}

void GUIMultiNumericEditor::SetRangeData(zk_int32 index, GUIRangeDataBase* rangeData) {
    if (index < 0 || index >= m_fieldCount || m_fieldSlots == nullptr) return;
    // Only the slot changes here; a box that already exists is not handed the new data.
    m_fieldSlots[index].rangeData = rangeData;
}

GUINumericEditBox* GUIMultiNumericEditor::GetEditBox(zk_int32 index) const {
    if (index < 0 || index >= m_fieldCount || m_fieldSlots == nullptr) return nullptr;
    return m_fieldSlots[index].editBox.Get();
}

void GUIMultiNumericEditor::RefreshField(zk_int32 index) {
    GUINumericEditBox* box = GetEditBox(index);
    if (box != nullptr && box->IsAlive()) box->RefreshText();
}

zk_int32 GUIMultiNumericEditor::OnCreate() {
    if (GUIWidget::OnCreate() == 0 || m_fieldSlots == nullptr) return 0;
    for (zk_int32 i = 0; i < m_fieldCount; ++i) {
        // GetRangeData fills an empty slot first, so a box is made on the same data that commands
        // later step.
        m_fieldSlots[i].editBox = GUINew<GUINumericEditBox>(this, GetRangeData(i), GUIString(), 1,
                                                            static_cast<zk_uint32>(GUIWS_TRANSPARENT | GUIWS_THINFRAME));
        if (!m_fieldSlots[i].editBox.IsValid()) return 0;
    }
    // Slot 0 exists here: a count of 0 leaves the slots null, and that has already returned 0. The
    // row takes its height from this box, and the boxes are then spread over the width.
    SetWindowPos(GetRect().left, GetRect().top, -1, m_fieldSlots[0].editBox->GetHeight());
    LayoutFields();
    return 1;
}

void GUIMultiNumericEditor::LayoutFields() {
    const TGUI_RECT<zk_int16>& client = GetLocalClientRect();
    const zk_int32 right = client.Width();
    // A width below 10 counts as 10, so the label gets at least 4.
    m_labelWidth = static_cast<zk_uint16>(std::max<zk_int32>(right, 10) * 4 / 10);
    if (m_fieldSlots == nullptr) return;
    zk_int32 x = m_labelWidth;
    for (zk_int32 i = 0; i < m_fieldCount; ++i) {
        // Dividing what is left by the fields still to place spreads the rounding, and the last
        // field ends exactly at the right edge. For width 101 and three fields the label takes 40
        // and the edges fall at 60, 80 and 101, giving widths 20, 20 and 21.
        const zk_int32 next = (right - x) / (m_fieldCount - i) + x;
        GUINumericEditBox* box = m_fieldSlots[i].editBox.Get();
        if (box != nullptr && box->IsAlive()) box->SetWindowPos(x, box->GetRect().top, next - x, -1);
        x = next;
    }
}

zk_int32 GUIMultiNumericEditor::OnLayoutChanged() {
    LayoutFields();
    return 1;
}

zk_int32 GUIMultiNumericEditor::OnCommand(const GUICommand& command) {
    if (command.code == GUICMD_NEXTFIELD) {
        m_focusIndex = static_cast<zk_uint8>(m_focusIndex + 1);
        // Wraps to the first field after the last. The count is at most 127, so the 8-bit
        // increment cannot overflow before this test.
        if (m_focusIndex >= m_fieldCount) m_focusIndex = 0;
        return 1;
    }
    if (command.code == GUICMD_INCREASE || command.code == GUICMD_DECREASE) {
        // Reads the slot directly, so stepping does not create default data as GetRangeData would.
        GUIRangeDataBase* data =
            m_focusIndex < m_fieldCount && m_fieldSlots != nullptr ? m_fieldSlots[m_focusIndex].rangeData.Get() : nullptr;
        // When there is no data or StepValue answers false, the command goes on to the base widget
        // instead of being consumed.
        if (data != nullptr && data->StepValue(command.code == GUICMD_INCREASE ? 1 : -1, command.dx != 0 ? 1u : 0u)) {
            RefreshField(m_focusIndex);
            return 1;
        }
    }
    return GUIWidget::OnCommand(command);
}

void GUIMultiNumericEditor::GetValuesText(ZKTX::ZKWString& out) {
    out.clear();
    ZKTX::ZKWString field(ZKTX::GetStringSystemAllocator());
    for (zk_int32 i = 0; i < m_fieldCount; ++i) {
        GUIRangeDataBase* data = GetRangeData(i);
        if (data == nullptr) continue;
        if (i > 0) out.append(u" , ");
        // One scratch string serves all fields; values 1 and 2 are joined with the separator
        // between them.
        data->GetValueString(field);
        out.append(field);
    }
}

void GUIMultiNumericEditor::Draw(GUIDrawContext& context) {
    GUIWidget::Draw(context);
    DrawNameLabel(context, m_labelWidth);
}

void GUIMultiNumericEditor::DrawFocusOverlay(GUIDrawContext& context) {
    GUIWindowPainter* painter = GetPainter();
    GUISystem* system = GetSystem();
    if (painter == nullptr || system == nullptr || !system->HasTables()) return;
    const TGUI_RECT<zk_int16>& client = GetLocalClientRect();
    if (GUINumericEditBox* box = GetEditBox(m_focusIndex)) {
        // The box's rectangle is relative to the client area, so the client origin is added before
        // painting.
        const TGUI_RECT<zk_int32> r = box->GetRect();
        painter->FillFocusOverlay(context, TGUI_RECT<zk_int32>{r.left + client.left, r.top + client.top,
                                                               r.right + client.left, r.bottom + client.top});
    }
    ZKTX::ZKWString text(ZKTX::GetStringSystemAllocator());
    GetValuesText(text);
    if (text.empty()) return;
    GUIFont* tooltip = system->GetFont(GUISystem::kFontTooltip);
    TGUI_RECT<zk_float32> extent{0.0f, 0.0f, 0.0f, 0.0f};
    // EndText is paired only with a SetFont that succeeded. If it fails, the extent stays zero and
    // the box below has no size.
    if (context.SetFont(tooltip)) {
        extent = context.MeasureText(0, 0, text.c_str());
        context.EndText();
    }
    // The box hangs 10 below the row and 10 in from its left. With a row 20 high and text 150 by
    // 14, it spans (10, 30) to (160, 44).
    const zk_int32 top = GetHeight() + 10;
    const TGUI_RECT<zk_int32> boxRect{10, top, 10 + static_cast<zk_int32>(extent.right - extent.left),
                                      top + static_cast<zk_int32>(extent.bottom)};
    const zk_int32 flags = 0;
    painter->DrawControlBackground(context, boxRect, &flags);
    if (context.SetFont(tooltip)) {
        context.DrawText(boxRect, text.c_str());
        context.EndText();
    }
}

}  // namespace GuiFramework

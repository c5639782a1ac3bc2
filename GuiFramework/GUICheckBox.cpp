/*
 * Adds a toggled state, a glyph and a caption to the base's click logic. Pointer clicks and Click
 * reach OnClicked through the base after the signal is posted, while the push command calls it
 * directly. MeasureCaption and Draw lay the row out the same way, as left margin, square glyph,
 * spacing, caption and right margin, so a change to one has to be made in the other too. The state
 * is read again on each Draw.
 */
#include "GuiFramework/GUICheckBox.h"

#include "ClassLibrary/Core/Reflection/ZKRuntimeClass.h"
#include "GuiFramework/GUIDrawContext.h"
#include "GuiFramework/GUIFont.h"
#include "GuiFramework/GUISystem.h"
#include "GuiFramework/GUIWindowPainter.h"

namespace GuiFramework {

namespace GUICheckBoxDetail {
// Indexes for GetMetric, not pixel counts.
constexpr zk_int32 kSpacing = 5, kMarginLeft = 8, kMarginTop = 9, kMarginRight = 10, kMarginBottom = 11;

// The system must not be null; both callers test it first. A missing font gives 0, which collapses
// the glyph.
zk_int32 FontHeight(const GUISystem* system, zk_int32 index) {
    const GUIFont* font = system->GetFont(index);
    return font != nullptr ? static_cast<zk_int32>(font->height) : 0;
}

// Leaves the rectangle empty when there is nothing to measure with; otherwise only the extent of
// the adjusted rectangle is kept, since its corner may be negative.
GUIWindowCreateInfo SizedInfo(GUIWindowBase* parent, const GUIString& caption, zk_uint32 style, zk_uint32 extra) {
    GUIWindowCreateInfo info{{0, 0, 0, 0}, style, extra};
    GUISystem* system = parent != nullptr ? parent->GetSystem() : nullptr;
    if (system == nullptr || !system->HasTables()) return info;
    const TGUI_SIZE<zk_int32> size = GUICheckBox::MeasureCaption(system, caption);
    const TGUI_RECT<zk_int32> outer =
        GUIWindowBase::AdjustWindowRect(system, TGUI_RECT<zk_int32>{0, 0, size.width, size.height}, style);
    info.rect = TGUI_RECT<zk_int16>{0, 0, static_cast<zk_int16>(outer.right - outer.left),
                                    static_cast<zk_int16>(outer.bottom - outer.top)};
    return info;
}
}  // namespace GUICheckBoxDetail

GUICheckBox::GUICheckBox(const GUIString& name) : GUIButtonBase(name), m_checked(0) {}

// Delegating to the name constructor sets m_checked before Create runs.
GUICheckBox::GUICheckBox(GUIWindowBase* parent, const GUIString& name, const GUIWindowCreateInfo& info)
    : GUICheckBox(name) {
    Create(parent, info);
}

GUICheckBox::GUICheckBox(GUIWindowBase* parent, const GUIString& caption, zk_uint32 style, zk_uint32 extra)
    : GUICheckBox(caption) {
    Create(parent, GUICheckBoxDetail::SizedInfo(parent, caption, style, extra));
}

// The base destructors repeat this teardown for their own level, so OnDestroy must stand being
// called more than once.
GUICheckBox::~GUICheckBox() {
    GUICheckBox::OnDestroy();
    ClearAlive();
}

ZKRF::ZKRuntimeClass* GUICheckBox::GetRuntimeClass() const { return ZKRF::GetRuntimeClassOf<GUICheckBox>(); }

void GUICheckBox::OnDestroy() { GUIButtonBase::OnDestroy(); }

void GUICheckBox::OnClicked() { m_checked = m_checked != 0 ? 0 : 1; }

zk_int32 GUICheckBox::OnCommand(const GUICommand& command) {
    if (command.code != GUICMD_PUSH) return GUIWindowBase::OnCommand(command);
    OnClicked();
    return 1;
}

zk_int32 GUICheckBox::OnCreate() {
    SetCursorId(kHandCursor);
    return 1;
}

// The glyph is a square as high as the font. With side margins of 4, font height 16, spacing 3 and
// a 40 pixel caption the width is 4 + 16 + 3 + 40 + 4 = 67; with 2 above and below, the height is
// 20.
TGUI_SIZE<zk_int32> GUICheckBox::MeasureCaption(GUISystem* system, const GUIString& caption) {
    using namespace GUICheckBoxDetail;
    if (system == nullptr || !system->HasTables()) return TGUI_SIZE<zk_int32>{0, 0};
    GUIFont* font = system->GetFont(GUISystem::kFontButton);
    zk_int32 captionWidth = 0;
    if (!caption.IsEmpty() && font != nullptr && system->BeginTextMeasure(font, &font->style)) {
        zk_float32 size[2] = {0.0f, 0.0f};
        system->MeasureText(size, caption.GetCStr());
        system->EndTextMeasure();
        // Only the text's width is used; the row's height comes from the font, so it does not
        // depend on the caption.
        captionWidth = static_cast<zk_int32>(size[0]);
    }
    const zk_int32 h = FontHeight(system, GUISystem::kFontButton);
    return TGUI_SIZE<zk_int32>{system->GetMetric(kMarginLeft) + h + system->GetMetric(kSpacing) + captionWidth +
                                   system->GetMetric(kMarginRight),
                               system->GetMetric(kMarginTop) + h + system->GetMetric(kMarginBottom)};
}

void GUICheckBox::Draw(GUIDrawContext& context) {
    using namespace GUICheckBoxDetail;
    GUISystem* system = GetSystem();
    if (system == nullptr || !system->HasTables()) return;
    // The enabled flag is always set; checked and hot are added from the current state.
    const zk_int32 flags = GUIWindowPainter::kFlagEnabled | (m_checked != 0 ? GUIWindowPainter::kFlagChecked : 0) |
                           (IsHot() ? GUIWindowPainter::kFlagHot : 0);
    const zk_int32 h6 = FontHeight(system, GUISystem::kFontCheck);
    const zk_int32 left = system->GetMetric(kMarginLeft), top = system->GetMetric(kMarginTop);
    // Without a painter the glyph is left out, yet the caption keeps its place beside the gap.
    if (GUIWindowPainter* painter = GetPainter())
        painter->DrawCheckBox(context, TGUI_RECT<zk_int32>{left, top, left + h6, top + h6}, &flags);

    const zk_int32 width = m_clientRect.right - m_clientRect.left;
    const zk_int32 height = m_clientRect.bottom - m_clientRect.top;
    const TGUI_RECT<zk_int32> caption{h6 + left + system->GetMetric(kSpacing), top,
                                      width - system->GetMetric(kMarginRight),
                                      height - system->GetMetric(kMarginBottom)};
    // A control too small for glyph and margins leaves no room for text and shows the glyph alone.
    if (caption.IsEmpty() || m_name.IsEmpty()) return;
    if (!context.SetFont(system->GetFont(GUISystem::kFontCheck))) return;
    context.DrawText(caption, m_name.GetCStr());
    context.EndText();
}

}  // namespace GuiFramework

/*
 * Paints a captioned push button and works out its size; the press, release and hover logic lives
 * in the base class. The caption constructor runs a fixed chain: MeasureCaption gives the client
 * size, AdjustWindowRect adds the style's frame, and Create opens the window with the result. Draw
 * only reads the hot and pushed bits that the base's pointer handlers keep, and so changes no
 * state. Measuring and drawing both need the system's tables: without them the size is zero and
 * the caption is not painted.
 */
#include "GuiFramework/GUIButton.h"

#include "ClassLibrary/Core/Reflection/ZKRuntimeClass.h"
#include "GuiFramework/GUIDrawContext.h"
#include "GuiFramework/GUIFont.h"
#include "GuiFramework/GUISystem.h"

namespace GuiFramework {

namespace GUIButtonDetail {
// Indexes for GetMetric, not pixel counts.
constexpr zk_int32 kMarginLeft = 8, kMarginTop = 9, kMarginRight = 10, kMarginBottom = 11;
constexpr zk_int32 kEdgeUnits = 2;
constexpr zk_uint32 kOutline = 0xFF000000u, kOutlineHot = 0xFF4040C8u, kBevel = 0xFFC8C8C8u;
constexpr zk_uint32 kFace[4] = {0xFF8C8C8Cu, 0xFF828282u, 0xFF646464u, 0xFF5A5A5Au};

// A missing parent, system or table set leaves the rectangle empty; the caller still goes on to
// Create with it.
GUIWindowCreateInfo SizedInfo(GUIWindowBase* parent, const GUIString& caption, zk_uint32 style) {
    GUIWindowCreateInfo info{{0, 0, 0, 0}, style, 0};
    GUISystem* system = parent != nullptr ? parent->GetSystem() : nullptr;
    if (system == nullptr || !system->HasTables()) return info;
    const TGUI_SIZE<zk_int32> size = GUIButton::MeasureCaption(system, caption);
    const TGUI_RECT<zk_int32> outer =
        GUIWindowBase::AdjustWindowRect(system, TGUI_RECT<zk_int32>{0, 0, size.width, size.height}, style);
    // The adjusted rectangle may start at negative coordinates, so only its extent is used: {-2,
    // -2, 62, 22} becomes a 64 x 24 window at the origin.
    info.rect = TGUI_RECT<zk_int16>{0, 0, static_cast<zk_int16>(outer.right - outer.left),
                                    static_cast<zk_int16>(outer.bottom - outer.top)};
    return info;
}
}  // namespace GUIButtonDetail

GUIButton::GUIButton(const GUIString& name) : GUIButtonBase(name) {}

GUIButton::GUIButton(GUIWindowBase* parent, const GUIString& name, const GUIWindowCreateInfo& info)
    : GUIButtonBase(name) {
    Create(parent, info);
}

GUIButton::GUIButton(GUIWindowBase* parent, const GUIString& caption, zk_uint32 style) : GUIButtonBase(caption) {
    Create(parent, GUIButtonDetail::SizedInfo(parent, caption, style));
}

// The base destructor runs the same pair again, so OnDestroy has to tolerate repeated calls on one
// object.
GUIButton::~GUIButton() {
    GUIButtonBase::OnDestroy();
    ClearAlive();
}

ZKRF::ZKRuntimeClass* GUIButton::GetRuntimeClass() const { return ZKRF::GetRuntimeClassOf<GUIButton>(); }

zk_int32 GUIButton::OnCreate() {
    SetCursorId(kHandCursor);
    return 1;
}

zk_int32 GUIButton::GetDefaultHeight(const GUISystem* system) {
    if (system == nullptr || !system->HasTables()) return 0;
    const GUIFont* font = system->GetFont(GUISystem::kFontButton);
    const zk_int32 height = font != nullptr ? static_cast<zk_int32>(font->height) : 0;
    return height + 2 * system->ScaleSize(GUIButtonDetail::kEdgeUnits);
}

// Adds margins and two edges per axis to the text size. Text of 40 x 16 with side margins of 4,
// top and bottom margins of 2 and an edge of 2 gives 40 + 8 + 4 = 52 by 16 + 4 + 4 = 24. An empty
// caption counts as zero wide and one font height tall.
TGUI_SIZE<zk_int32> GUIButton::MeasureCaption(GUISystem* system, const GUIString& caption) {
    using namespace GUIButtonDetail;
    if (system == nullptr || !system->HasTables()) return TGUI_SIZE<zk_int32>{0, 0};
    GUIFont* font = system->GetFont(GUISystem::kFontButton);
    zk_float32 width = 0.0f;
    zk_float32 height = font != nullptr ? static_cast<zk_float32>(font->height) : 0.0f;
    // EndTextMeasure is owed only after BeginTextMeasure succeeded, so both stay inside this
    // branch.
    if (!caption.IsEmpty() && font != nullptr && system->BeginTextMeasure(font, &font->style)) {
        zk_float32 size[2] = {0.0f, 0.0f};
        system->MeasureText(size, caption.GetCStr());
        system->EndTextMeasure();
        width = size[0];
        height = size[1];
    }
    width += static_cast<zk_float32>(system->GetMetric(kMarginLeft) + system->GetMetric(kMarginRight));
    height += static_cast<zk_float32>(system->GetMetric(kMarginTop) + system->GetMetric(kMarginBottom));
    const zk_float32 e = static_cast<zk_float32>(system->ScaleSize(kEdgeUnits));
    width += 2.0f * e;
    height += 2.0f * e;
    return TGUI_SIZE<zk_int32>{static_cast<zk_int32>(width), static_cast<zk_int32>(height)};
}

void GUIButton::Draw(GUIDrawContext& context) {
    using namespace GUIButtonDetail;
    const zk_int32 width = m_clientRect.right - m_clientRect.left;
    const zk_int32 height = m_clientRect.bottom - m_clientRect.top;
    const bool pushed = IsPushed();
    TGUI_RECT<zk_int32> r{0, 0, width, height};
    // Outline, bevel and face nest one pixel apart: for a width of 100 they span 0 to 100, 1 to 99
    // and 2 to 98.
    context.DrawFrame(r, 1, IsHot() ? kOutlineHot : kOutline, 0, GUIDrawContext::kFrameFlat);
    r = TGUI_RECT<zk_int32>{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
    context.DrawFrame(r, 1, kBevel, 0, pushed ? GUIDrawContext::kFrameSunken : GUIDrawContext::kFrameRaised);
    r = TGUI_RECT<zk_int32>{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
    context.FillGradientRect(r, kFace, 0);

    GUISystem* system = GetSystem();
    // The face is already painted here, so a button without a caption still shows.
    if (system == nullptr || !system->HasTables() || m_name.IsEmpty()) return;
    if (!context.SetFont(system->GetFont(GUISystem::kFontButton))) return;
    const zk_int32 shift = pushed ? 1 : 0;
    // Both corners move by the shift, so the pushed caption keeps its layout and only its position
    // changes.
    context.DrawText(TGUI_RECT<zk_int32>{shift, shift, width + shift, height + shift}, m_name.GetCStr());
    context.EndText();
}

}  // namespace GuiFramework

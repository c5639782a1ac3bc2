/*
 * Sizes a small window from the system's metrics and default font, then paints it as a name on the
 * left and a framed value box on the right. Construction opens the window at once, but only when
 * the parent leads to a system with loaded tables; otherwise the object exists without a window.
 * Draw works in two text passes: the first measures the value to settle where box and name meet,
 * the second draws both texts over the finished box.
 */
#include "GuiFramework/GUIPropertyLabel.h"

#include "ClassLibrary/Core/Kernel/ZKTemporaryHeap.h"
#include "ClassLibrary/Core/Reflection/ZKRuntimeClass.h"
#include "GuiFramework/GUIDrawContext.h"
#include "GuiFramework/GUIFont.h"
#include "GuiFramework/GUISystem.h"

namespace GuiFramework {

namespace GUIPropertyLabelDetail {
constexpr zk_int32 kThinFrameMetric = 2, kScaleMetric = 7, kMarginLeftMetric = 8, kMarginRightMetric = 10;
constexpr zk_int32 kControlColor = 7, kControlFrameColor = 8;
}  // namespace GUIPropertyLabelDetail

GUIPropertyLabel::GUIPropertyLabel(GUIWindowBase* parent, const GUIString& name, zk_uint32 style)
    : GUIWindowBase(name) {
    using namespace GUIPropertyLabelDetail;
    GUISystem* system = parent != nullptr ? parent->GetSystem() : nullptr;
    if (system == nullptr || !system->HasTables()) return;
    const GUIFont* font = system->GetFont(GUISystem::kFontDefault);
    const zk_int32 fontHeight = font != nullptr ? static_cast<zk_int32>(font->height) : 0;
    // The scale metric is a percentage and the division is integral: at 125 the width is 10 * 125
    // / 100 = 12.
    const TGUI_RECT<zk_int32> client{0, 0, 10 * system->GetMetric(kScaleMetric) / 100,
                                     fontHeight + 2 * system->GetMetric(kThinFrameMetric)};
    const TGUI_RECT<zk_int32> outer = AdjustWindowRect(system, client, style);
    const GUIWindowCreateInfo info{
        {0, 0, static_cast<zk_int16>(outer.right - outer.left), static_cast<zk_int16>(outer.bottom - outer.top)},
        style,
        0};
    Create(parent, info);
}

GUIPropertyLabel::~GUIPropertyLabel() {
    GUIPropertyLabel::OnDestroy();
    ClearAlive();
}

ZKRF::ZKRuntimeClass* GUIPropertyLabel::GetRuntimeClass() const {
    return ZKRF::GetRuntimeClassOf<GUIPropertyLabel>();
}

zk_int32 GUIPropertyLabel::GetValueText(ZKTX::ZKWString&) { return 0; }

void GUIPropertyLabel::Draw(GUIDrawContext& context) {
    using namespace GUIPropertyLabelDetail;
    GUISystem* system = GetSystem();
    if (system == nullptr || !system->HasTables()) return;
    // Short-lived: on the calling thread's temporary heap, given back when Draw ends.
    ZKTX::ZKWString value(ZKKR::GetTemporaryAllocator());
    GetValueText(value);

    const zk_int32 thin = system->GetMetric(kThinFrameMetric);
    const zk_int32 marginLeft = system->GetMetric(kMarginLeftMetric);
    TGUI_RECT<zk_int32> box{0, 0, m_clientRect.right - m_clientRect.left, m_clientRect.bottom - m_clientRect.top};
    TGUI_RECT<zk_int32> label = box;
    // The box starts as the right third and widens leftwards only. With a client 300 wide it spans
    // 200 to 300; a value needing 140 moves its left edge to 160, and the name then ends at 160
    // too.
    box.left = box.right - (box.right - box.left) / 3;

    GUIFont* font = system->GetFont(GUISystem::kFontDefault);
    if (context.SetFont(font)) {
        const TGUI_RECT<zk_float32> measured = context.MeasureText(box, value.c_str());
        const zk_int32 needed = static_cast<zk_int32>(measured.right) - static_cast<zk_int32>(measured.left) +
                                marginLeft + 2 * thin + system->GetMetric(kMarginRightMetric);
        if (box.right - box.left < needed) box.left = box.right - needed;
        // Measuring is closed before the fill and frame are drawn; SetFont is called again below
        // to open the pass that draws the texts.
        context.EndText();
    }
    label.right = box.left;

    context.FillRect(box, system->GetColor(kControlColor), 0);
    context.DrawFrame(box, thin, system->GetColor(kControlFrameColor), 0, GUIDrawContext::kFrameFlat);
    box.left += thin + marginLeft;

    // Without a usable font the box and its frame are still painted, just without text.
    if (!context.SetFont(font)) return;
    context.SetVAlign(1);
    if (!value.empty()) context.DrawText(box, value.c_str());
    // A long value can push the box over the whole client area, which leaves the name no room.
    if (!label.IsEmpty()) {
        context.SetClip(&label);
        context.SetHAlign(0);
        context.DrawText(label, m_name.GetCStr());
    }
    context.EndText();
}

}  // namespace GuiFramework

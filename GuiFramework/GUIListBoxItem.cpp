/*
 * Measures and draws one list row's text with the font and scale reached through a weak owner
 * link. Both paths start from GetOwner, so the link has to be set before the list asks for a size.
 * Measuring and drawing multiply the font's scale by the same textScale, which keeps the row's
 * measured size in step with what is drawn.
 */
#include "GuiFramework/GUIListBoxItem.h"

#include "ClassLibrary/Core/Reflection/ZKRuntimeClass.h"
#include "GuiFramework/GUIDrawContext.h"
#include "GuiFramework/GUIFont.h"
#include "GuiFramework/GUIListBox.h"
#include "GuiFramework/GUISystem.h"

namespace GuiFramework {

namespace GUIListBoxItemDetail {
// A measured float as an int: truncated, and held inside the 32-bit range (NaN gives 0) so that a
// wild answer from the platform's measuring cannot overflow the conversion.
zk_int32 Truncate(zk_float32 v) {
    if (!(v == v)) return 0;
    // 2147483520 is the largest float below 2^31, so the bound and the returned 0x7FFFFF80 are the
    // same number.
    if (v >= 2147483520.0f) return 0x7FFFFF80;
    if (v <= -2147483520.0f) return -0x7FFFFF80;
    return static_cast<zk_int32>(v);
}
}  // namespace GUIListBoxItemDetail

GUIListBoxItem::GUIListBoxItem(const GUIString& itemText, zk_float32 scale)
    : text(itemText), userData(0), textScale(scale) {}

GUIListBoxItem::~GUIListBoxItem() {
    GUIListBoxItem::OnDestroy();
    ClearAlive();
}

ZKRF::ZKRuntimeClass* GUIListBoxItem::GetRuntimeClass() const { return ZKRF::GetRuntimeClassOf<GUIListBoxItem>(); }

void GUIListBoxItem::OnDestroy() { owner.Reset(); }

GUIListBox* GUIListBoxItem::GetOwner() const { return owner.IsValid() ? owner.Get() : nullptr; }

TGUI_SIZE<zk_int32> GUIListBoxItem::GetSize() {
    GUIListBox* list = GetOwner();
    GUISystem* system = list != nullptr ? list->GetSystem() : nullptr;
    if (system == nullptr || !system->HasTables()) return TGUI_SIZE<zk_int32>{0, 0};
    // The height of 1 matters: GUIListBox refuses an item that measures no height, so a blank row
    // can still be inserted.
    if (text.IsEmpty()) return TGUI_SIZE<zk_int32>{1, 1};
    GUIFont* font = list->GetListFont();
    if (font == nullptr) return TGUI_SIZE<zk_int32>{0, 0};
    GUIFontStyle style = font->style;
    style.scaleX *= textScale;
    style.scaleY *= textScale;
    // The style is a local copy, so the shared font keeps its own scale. EndTextMeasure is called
    // only after a successful begin.
    if (!system->BeginTextMeasure(font, &style)) return TGUI_SIZE<zk_int32>{0, 0};
    zk_float32 size[2] = {0.0f, 0.0f};
    system->MeasureText(size, text.GetCStr());
    system->EndTextMeasure();
    return TGUI_SIZE<zk_int32>{GUIListBoxItemDetail::Truncate(size[0]), GUIListBoxItemDetail::Truncate(size[1])};
}

void GUIListBoxItem::Draw(GUIDrawContext& context, const TGUI_RECT<zk_int32>& rect) {
    GUIListBox* list = GetOwner();
    if (list == nullptr) return;
    GUIFont* font = list->GetListFont();
    if (font == nullptr || !context.SetFont(font)) return;
    const zk_float32 scale[2] = {font->style.scaleX * textScale, font->style.scaleY * textScale};
    context.SetTextScale(scale);
    context.DrawText(rect, text.GetCStr());
    context.EndText();
}

}  // namespace GuiFramework

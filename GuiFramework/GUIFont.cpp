#include "GuiFramework/GUIFont.h"

#include <cstddef>

#include "ClassLibrary/Core/Math/ZKMTValueTypes.h"
#include "ClassLibrary/Core/Reflection/ZKRuntimeClass.h"
#include "GuiFramework/GUIString.h"
#include "GuiFramework/GUITweakerDialog.h"
#include "GuiFramework/TGUIValueStringPairData.h"

namespace GuiFramework {

namespace GUIFontDetail {
constexpr GUIValueStringPair kHorizontalAlignments[] = {{u"LEFT", 0}, {u"CENTER", 1}, {u"RIGHT", 2}};
constexpr GUIValueStringPair kVerticalAlignments[] = {{u"TOP", 0}, {u"CENTER", 1}, {u"BOTTOM", 2}};

// The two-float tweakers write x and y as one array.
static_assert(offsetof(GUIFontStyle, scaleY) == offsetof(GUIFontStyle, scaleX) + sizeof(zk_float32));
static_assert(offsetof(GUIFontStyle, shadowOffsetY) == offsetof(GUIFontStyle, shadowOffsetX) + sizeof(zk_float32));
// The colour tweaker edits the 0xAARRGGBB word through the colour record of one such word.
static_assert(sizeof(ZKMT::ZK_COLOR_32) == sizeof(zk_uint32) && alignof(ZKMT::ZK_COLOR_32) == alignof(zk_uint32));
}  // namespace GUIFontDetail

GUIFont::~GUIFont() {
    GUIFont::OnDestroy();
    ClearAlive();
}

ZKRF::ZKRuntimeClass* GUIFont::GetRuntimeClass() const {
    return ZKRF::GetRuntimeClassOf<GUIFont>();
}

void GUIFont::AddTweakers(const GUIString& name, GUITweakerDialog* dialog) {
    using namespace GUIFontDetail;
    if (dialog == nullptr || dialog->BeginGroup(name, 1) == nullptr) return;
    dialog->AddColorTweaker(GUIString::FromLiteral(u"Color"), reinterpret_cast<ZKMT::ZK_COLOR_32*>(&style.color), 0);
    dialog->AddRangeTweaker<zk_uint32>(GUIString::FromLiteral(u"Height"), &height, 1u, 64u, 1u, 1.0f);
    dialog->AddRangeTweaker<zk_uint32>(GUIString::FromLiteral(u"DefaultHeight"), &defaultHeight, 1u, 64u, 1u, 1.0f);
    dialog->AddMultiTweaker<zk_float32>(GUIString::FromLiteral(u"Scale"), 2, &style.scaleX, 0.1f, 10.0f, 0.1f, 1.0f);
    dialog->AddMultiTweaker<zk_float32>(GUIString::FromLiteral(u"ShadowOffset"), 2, &style.shadowOffsetX, 0.1f, 10.0f,
                                        0.1f, 1.0f);
    dialog->AddOnOffTweaker<zk_uint8>(GUIString::FromLiteral(u"Shadow"), &style.shadow);
    dialog->AddOnOffTweaker<zk_uint8>(GUIString::FromLiteral(u"Bold"), &style.bold);
    dialog->AddComboTweaker<zk_uint8>(GUIString::FromLiteral(u"HAlign"), &style.hAlign, 3, kHorizontalAlignments);
    dialog->AddComboTweaker<zk_uint8>(GUIString::FromLiteral(u"VAlign"), &style.vAlign, 3, kVerticalAlignments);
    dialog->EndGroup();
}

}  // namespace GuiFramework

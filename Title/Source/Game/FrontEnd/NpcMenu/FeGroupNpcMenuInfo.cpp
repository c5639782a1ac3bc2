/*
 * Shows two cost lines on a panel of a borrowed layout scene and plays the panel's opening and
 * closing animations. Both lines go through WriteLine and differ only in the pair of parts they
 * name. Nothing is cached, so a line changes only when a setter is called again, and without a
 * scene the calls do nothing.
 */
#include "Title/Source/Game/FrontEnd/NpcMenu/FeGroupNpcMenuInfo.h"

#include "Title/Source/Game/FrontEnd/Ex/FexComponentProxy.h"
#include "Title/Source/Game/FrontEnd/Ex/FexLayoutSceneProxy.h"

void FeGroupNpcMenuInfo::OnOpen() {
    PlayPanel(kOpenAnimation);
}

void FeGroupNpcMenuInfo::OnClose() {
    PlayPanel(kCloseAnimation);
}

void FeGroupNpcMenuInfo::SetCostLines(const FeCostLine& currency, const FeCostLine& material) {
    SetCurrencyLine(currency);
    SetMaterialLine(material);
}

void FeGroupNpcMenuInfo::SetCurrencyLine(const FeCostLine& line) {
    WriteLine(line, kCurrencyLabel, kCurrencyValue);
}

void FeGroupNpcMenuInfo::SetMaterialLine(const FeCostLine& line) {
    WriteLine(line, kMaterialLabel, kMaterialValue);
}

void FeGroupNpcMenuInfo::PlayPanel(zk_uint32 animation) {
    if (m_scene == nullptr) return;
    FrontendEx::SceneObjProxy(m_scene, FrontendEx::ComponentPath{kRoot, kPanel}).Frame.PlayAnimation(animation, 0, 0.0f);
}

void FeGroupNpcMenuInfo::WriteLine(const FeCostLine& line, zk_uint32 labelPart, zk_uint32 valuePart) {
    if (m_scene == nullptr) return;
    FrontendEx::SceneObjProxy label(m_scene, FrontendEx::ComponentPath{kRoot, kPanel, labelPart});
    FrontendEx::SceneObjProxy value(m_scene, FrontendEx::ComponentPath{kRoot, kPanel, valuePart});
    label.Frame.PlayAnimation(line.animation, 0, 0.0f);
    value.Frame.PlayAnimation(line.animation, 0, 0.0f);
    // The value is a bounded array: terminate it before handing it on.
    zk_wchar text[FeCostLine::kValueCapacity];
    // Copies the whole array, so text that fills it completely loses its last character to the
    // terminator.
    for (zk_int32 i = 0; i < FeCostLine::kValueCapacity; ++i) text[i] = line.value[i];
    text[FeCostLine::kValueCapacity - 1] = 0;
    // The label is a message id for the text system to look up, while the value is finished text.
    // Both go to the child named by lookPart, which has to match the animation just played.
    label.Child(FrontendEx::ComponentPath{line.lookPart}).Text.SetTextId(line.label);
    value.Child(FrontendEx::ComponentPath{line.lookPart}).Text.SetText(text);
}

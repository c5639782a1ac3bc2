/*
 * Null-tolerant helpers for layout elements. Find and Root look an element up through the scene's
 * current layout, and the other functions accept the result as it is, so a caller can chain a
 * lookup and an operation without testing in between.
 */
#include "Title/Source/Game/FrontEnd/Hud/FeHudElement.h"

#include "Title/Source/Game/FrontEnd/FeSceneBase.h"
#include "Title/Source/Game/FrontEnd/Layout/FeComponentBase.h"
#include "Title/Source/Game/FrontEnd/Layout/FeComponentScene.h"
#include "Title/Source/Game/FrontEnd/Layout/FeLayoutScene.h"

namespace FeHudElement {

FeComponentBase* Find(const FeSceneBase& scene, zk_uint32 id1, zk_uint32 id2, zk_uint32 id3, zk_uint32 id4) {
    const FeLayoutSceneLinked* layout = scene.GetLayoutScene();
    return layout != nullptr ? layout->FindComponent(id1, id2, id3, id4) : nullptr;
}

FeComponentBase* Root(const FeSceneBase& scene) {
    const FeLayoutSceneLinked* layout = scene.GetLayoutScene();
    return layout != nullptr ? layout->GetRoot() : nullptr;
}

void SetHidden(FeComponentBase* element, bool hidden) {
    if (element != nullptr) element->SetHidden(hidden);
}

void SetText(FeComponentBase* element, const zk_wchar* text) {
    if (element == nullptr) return;
    static const zk_wchar kEmpty[1] = {0};
    if (text == nullptr) text = kEmpty;
    // The length passed includes the terminator: a two-character text is handed over as 3, and a
    // null text, replaced by kEmpty, as 1.
    element->SetTextCopy(text, TextLength(text) + 1);
}

void Play(FeComponentBase* element, zk_uint32 label, bool stopped) {
    if (element != nullptr) element->PlayLabel(label, stopped, 0.0f);
}

zk_uint32 CurrentLabel(const FeComponentBase* element) {
    // A result of 0 can stand for a missing element, so it does not prove that one was found.
    return element != nullptr ? element->GetCurrentLabel(nullptr) : 0;
}

bool IsPlaying(const FeComponentBase* element, zk_uint32 label) {
    return element != nullptr && element->IsPlayingLabel(label);
}

zk_float32 MeasureWidth(const FeComponentBase* element, const zk_wchar* text) {
    // Both pointers are tested, so a null text measures 0 without reaching the element.
    return element != nullptr && text != nullptr ? element->MeasureTextWidth(text) : 0.0f;
}

zk_uint32 TextLength(const zk_wchar* text) {
    zk_uint32 length = 0;
    if (text != nullptr) {
        while (text[length] != 0) ++length;
    }
    return length;
}

}  // namespace FeHudElement

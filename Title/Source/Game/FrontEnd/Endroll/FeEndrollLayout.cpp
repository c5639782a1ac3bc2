/*
 * Draws the staff roll on a borrowed layout scene by finding components through id paths and
 * writing text, position and visibility to them. The scene is fetched from the proxy again on each
 * call and no component pointer is kept, so a layout that has not loaded yet turns a call into a
 * no-op or a measure of 0. Showing, hiding and measuring text share one slot look-up, and HideAll
 * walks the same slots and picture kinds that the show calls can reach.
 */
#include "Title/Source/Game/FrontEnd/Endroll/FeEndrollLayout.h"

#include "Title/Source/Game/FrontEnd/Endroll/FeEndrollCredits.h"
#include "Title/Source/Game/FrontEnd/Ex/FexLayoutSceneProxy.h"
#include "Title/Source/Game/FrontEnd/Layout/FeComponentBase.h"
#include "Title/Source/Game/FrontEnd/Layout/FeLayoutScene.h"

namespace FeEndrollLayoutDetail {
// The first picture kind and the id of its component below the root.
constexpr zk_int32 kFirstPictureKind = 2;
// Kinds 0 and 1 are text and go through the slots instead. FindComponent and HideAll both take
// their range from these two bounds.
constexpr zk_int32 kLastPictureKind = 7;

// Replaces the whole local matrix with a plain translation, so a scale or rotation set on the
// component before is lost. The component must not be null; the callers check first.
void PlaceAt(FeComponentBase* component, zk_float32 x, zk_float32 y) {
    FeMatrix34 translation = FeMatrix34::Identity();
    translation.m[0][3] = x;
    translation.m[1][3] = y;
    component->SetLocalMatrix(translation, true);
}
}  // namespace FeEndrollLayoutDetail

// Column 1 with n 3 gives the path 99992544, 99992627, 99990002. The bound on n also keeps the
// columns apart: a left n of 16 would give 99992624, which is the first right row.
FeComponentBase* FeEndrollLayout::FindSlot(zk_int32 column, zk_int32 n) const {
    if (m_scene == nullptr || (column != 0 && column != 1) || n < 0 || n >= kSlots) return nullptr;
    FeLayoutSceneLinked* scene = m_scene->GetScene();
    if (scene == nullptr) return nullptr;
    const zk_uint32 path[3] = {kRoot, (column == 0 ? kLeftSlots : kRightSlots) + static_cast<zk_uint32>(n), kSlotText};
    return scene->FindComponentByPath(path, 3);
}

// Takes the same checks and ids as FindSlot but stops one level higher, at the parent of the text
// field.
FeComponentBase* FeEndrollLayout::FindSlotRow(zk_int32 column, zk_int32 n) const {
    if (m_scene == nullptr || (column != 0 && column != 1) || n < 0 || n >= kSlots) return nullptr;
    FeLayoutSceneLinked* scene = m_scene->GetScene();
    if (scene == nullptr) return nullptr;
    const zk_uint32 path[2] = {kRoot, (column == 0 ? kLeftSlots : kRightSlots) + static_cast<zk_uint32>(n)};
    return scene->FindComponentByPath(path, 2);
}

FeComponentBase* FeEndrollLayout::FindComponent(zk_int32 kind) const {
    using namespace FeEndrollLayoutDetail;
    if (m_scene == nullptr || kind < kFirstPictureKind || kind > kLastPictureKind) return nullptr;
    FeLayoutSceneLinked* scene = m_scene->GetScene();
    if (scene == nullptr) return nullptr;
    // Picture ids count up from the root's own number: kind 2 gives 99992544 again, as a child of
    // the root, and kind 7 gives 99992549.
    const zk_uint32 path[2] = {kRoot, kRoot + static_cast<zk_uint32>(kind - kFirstPictureKind)};
    return scene->FindComponentByPath(path, 2);
}

zk_int32 FeEndrollLayout::Measure(const std::u16string& text, zk_int32 kind) const {
    if (kind == 0 || kind == 1) {
        if (text.empty()) return 0;
        // Slot 0 measures for its whole column, so the heights hold for the other 15 slots only
        // while they share its font and width.
        FeComponentBase* slot = FindSlot(kind, 0);
        zk_float32 rect[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        if (slot == nullptr || !slot->MeasureTextRect(text.c_str(), rect)) return 0;
        const zk_float32 height = rect[3] - rect[1];
        // The fraction is cut off: bounds from 2.0 to 25.9 give 23. An empty or inverted rectangle
        // gives 0.
        return height > 0.0f ? static_cast<zk_int32>(height) : 0;
    }
    // A fixed height is answered even without a scene; the component's own size counts only when
    // there is none.
    const zk_int32 fixed = FeEndrollCredits::KindFixedHeight(kind);
    if (fixed > 0) return fixed;
    FeComponentBase* component = FindComponent(kind);
    if (component == nullptr) return 0;
    zk_float32 width = 0.0f;
    zk_float32 height = 0.0f;
    component->GetSize(width, height);
    return height > 0.0f ? static_cast<zk_int32>(height) : 0;
}

void FeEndrollLayout::ShowSlot(zk_int32 column, zk_int32 n, const std::u16string& text, zk_float32 x,
                               zk_float32 y) const {
    FeComponentBase* slot = FindSlot(column, n);
    if (slot == nullptr) return;
    slot->SetTextCopy(text.c_str(), kSlotTextLength);
    slot->SetHidden(false);
    // A text field takes no matrix of its own: the slot's row carries it.
    FeComponentBase* row = FindSlotRow(column, n);
    FeEndrollLayoutDetail::PlaceAt(row != nullptr ? row : slot, x, y);
}

void FeEndrollLayout::HideSlot(zk_int32 column, zk_int32 n) const {
    FeComponentBase* slot = FindSlot(column, n);
    if (slot == nullptr) return;
    slot->SetTextCopy(u"", kSlotTextLength);
    slot->SetHidden(true);
}

void FeEndrollLayout::ShowComponent(zk_int32 kind, zk_float32 x, zk_float32 y) const {
    FeComponentBase* component = FindComponent(kind);
    if (component == nullptr) return;
    component->SetHidden(false);
    FeEndrollLayoutDetail::PlaceAt(component, x, y);
}

// Costs 32 slot look-ups and 6 picture look-ups, whether or not anything is showing.
void FeEndrollLayout::HideAll() const {
    for (zk_int32 column = 0; column < 2; ++column)
        for (zk_int32 n = 0; n < kSlots; ++n) HideSlot(column, n);
    for (zk_int32 kind = FeEndrollLayoutDetail::kFirstPictureKind; kind <= FeEndrollLayoutDetail::kLastPictureKind;
         ++kind)
        if (FeComponentBase* component = FindComponent(kind)) component->SetHidden(true);
}

void FeEndrollLayout::PlayLabel(zk_uint32 label) const {
    FeLayoutSceneLinked* scene = m_scene != nullptr ? m_scene->GetScene() : nullptr;
    if (scene == nullptr) return;
    // The restart has to come before the label, or it would act on the label just played. Other
    // labels play on the scene as it stands.
    if (label == kOpenLabel) scene->Start();
    scene->PlayLabel(label, false, 0.0f);
}

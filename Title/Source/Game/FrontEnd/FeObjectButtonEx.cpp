/*
 * Turns a button's state changes and presses into label animations and visibility of its layout
 * objects. The base item's Update calls the show and leave hooks, and UpdateFocused detects a
 * press and passes it to OnPressed, which ends by opening the linked group. The code reaches the
 * layout objects through the virtual getters, so a derived button can supply them from elsewhere.
 * The flag word decides which steps run, and the latch changes what leaving focus plays.
 */
#include "Title/Source/Game/FrontEnd/FeObjectButtonEx.h"

#include "ClassLibrary/Core/Reflection/ZKRuntimeClass.h"
#include "Title/Source/Game/FrontEnd/FeGroupBase.h"
#include "Title/Source/Game/FrontEnd/FeMenuInput.h"
#include "Title/Source/Game/FrontEnd/FeCommandSound.h"
#include "Title/Source/Game/FrontEnd/FeWarehouseBase.h"
#include "Title/Source/Game/FrontEnd/Layout/FeComponentBase.h"

namespace FeObjectButtonExDraw {
// Layout objects are optional: a null one is skipped here, so callers pass getter results
// unchecked.
inline void Play(FeComponentBase* object, zk_uint32 label) {
    if (object != nullptr) object->PlayLabel(label, false, 0.0f);
}
inline void Show(FeComponentBase* object, bool shown) {
    if (object != nullptr) object->SetHidden(!shown);
}
}  // namespace FeObjectButtonExDraw

FeObjectButtonEx::FeObjectButtonEx(zk_int32 id, zk_uint32 column, zk_uint32 row, FeGroupBase* linkedGroup,
                                   FeComponentBase* main, FeComponentBase* link, FeComponentBase* focus,
                                   FeComponentBase* hit)
    : FeObjectBase(id, column, row), m_linkedGroup(linkedGroup), m_main(main), m_link(link), m_focus(focus),
      m_hit(hit) {}

ZKRF::ZKRuntimeClass* FeObjectButtonEx::GetRuntimeClass() const {
    return ZKRF::GetRuntimeClassOf<FeObjectButtonEx>();
}

// Null only when both objects are missing. Callers ask again each time, since a derived getter may
// answer differently later.
FeComponentBase* FeObjectButtonEx::FocusTarget() const {
    FeComponentBase* focus = GetFocusObject();
    return focus != nullptr ? focus : GetMainObject();
}

FeComponentBase* FeObjectButtonEx::FindHitObject() const {
    if (FeComponentBase* hit = GetHitObject()) return hit;
    return FocusTarget();
}

bool FeObjectButtonEx::HitTest(zk_float32 x, zk_float32 y) const {
    if (!IsEnabled()) return false;
    FeComponentBase* main = GetMainObject();
    // ShowHidden hides the main object, so this test also keeps a hidden button from taking
    // clicks. A button without a main object goes on to the hit object.
    if (main != nullptr && main->IsHidden()) return false;
    FeComponentBase* hit = FindHitObject();
    return hit != nullptr && hit->HitTest(x, y);
}

void FeObjectButtonEx::UpdateFocused(zk_float32 frameTime, const FeMenuInput& input) {
    // Decide counts wherever the pointer is; a pointer click counts only over the button.
    if ((input.pressed & FeInputBit::kDecide) ||
        ((input.pressed & FeInputBit::kPointerButton1) && HitTest(input.pointerX, input.pointerY)))
        OnPressed();
    if ((m_buttonFlags & kFlagBlink) == 0) return;
    m_blinkTimer += frameTime;
    if (m_blinkTimer > kBlinkPeriod) {
        // Subtracting keeps the remainder, so the rhythm does not drift: 0.52 plus 0.03 gives
        // 0.55, which wraps to about 0.017. Visibility stays as it was on the wrapping frame and
        // is shown again on the next; a timer of 0.30 is in the hidden half.
        m_blinkTimer -= kBlinkPeriod;
    } else {
        const bool shown = m_blinkTimer <= kBlinkHalf;
        FeObjectButtonExDraw::Show(GetMainObject(), shown);
        FeObjectButtonExDraw::Show(GetFocusObject(), shown);
        FeObjectButtonExDraw::Show(GetLinkObject(), shown);
    }
}

void FeObjectButtonEx::ShowHidden() { FeObjectButtonExDraw::Show(GetMainObject(), false); }

void FeObjectButtonEx::LeaveHidden() { FeObjectButtonExDraw::Show(GetMainObject(), true); }

void FeObjectButtonEx::ShowNormal() {
    if ((m_buttonFlags & kFlagNormalShowsFocus) == 0) return;
    FeObjectButtonExDraw::Show(FocusTarget(), true);
    FeObjectButtonExDraw::Play(FocusTarget(), kAnimNormal);
}

// Entering focus passes true. A refresh passes false, which replays the animations but leaves
// visibility alone, so it does not disturb the current blink phase.
void FeObjectButtonEx::ShowFocusAnimations(bool show) {
    if ((m_buttonFlags & kFlagNoFocusAnim) == 0) {
        if (show) FeObjectButtonExDraw::Show(FocusTarget(), true);
        FeObjectButtonExDraw::Play(FocusTarget(), kAnimFocus);
    }
    if (m_buttonFlags & kFlagLinkFocusAnim) FeObjectButtonExDraw::Play(GetLinkObject(), kAnimLinkFocus);
    if (show && (m_buttonFlags & kFlagLinkShow)) FeObjectButtonExDraw::Show(GetLinkObject(), true);
}

void FeObjectButtonEx::ShowFocused() { ShowFocusAnimations(true); }

void FeObjectButtonEx::LeaveFocused() {
    // A latched button keeps its animation 126 when focus moves away; 107 would replace it.
    if (m_latch == 0 && (m_buttonFlags & kFlagNoFocusAnim) == 0)
        FeObjectButtonExDraw::Play(FocusTarget(), kAnimLeave);
    // Focus may end in the hidden half of a blink, so the focus object is shown again.
    if (m_buttonFlags & kFlagBlink) FeObjectButtonExDraw::Show(FocusTarget(), true);
    if (m_buttonFlags & kFlagLinkAnim) RunLinkAnimation();
    if (m_buttonFlags & kFlagLinkHide) FeObjectButtonExDraw::Show(GetLinkObject(), false);
}

void FeObjectButtonEx::RefreshAppearance() {
    // Refresh replays the look of the current state without a state change, so no enter or leave
    // hook runs.
    if (IsFocused()) {
        ShowFocusAnimations(false);
        return;
    }
    if ((m_buttonFlags & kFlagLinkAnim) && (m_buttonFlags & kFlagNoFocusAnim) == 0)
        FeObjectButtonExDraw::Play(FocusTarget(), kAnimNormal);
    if ((m_buttonFlags & kFlagNoLinkRefresh) == 0) FeObjectButtonExDraw::Play(GetLinkObject(), kAnimClose);
    if (m_buttonFlags & kFlagLinkHide) FeObjectButtonExDraw::Show(GetLinkObject(), false);
}

void FeObjectButtonEx::OnPressed() {
    if (m_buttonFlags & kFlagNoPress) return;
    if (m_buttonFlags & (kFlagLatch | kFlagDeniedPress)) {
        // Tick copied the latch earlier in this update, so after a first press IsLatched is true
        // and WasLatched false until the next Tick.
        if (m_buttonFlags & kFlagLatch) m_latch = 1;
        FeObjectButtonExDraw::Play(FocusTarget(), kAnimLatch);
    } else {
        if ((m_buttonFlags & kFlagNoFocusAnim) == 0) FeObjectButtonExDraw::Play(FocusTarget(), kAnimPress);
        if (m_buttonFlags & kFlagLinkAnim) RunLinkAnimation();
        if (m_buttonFlags & kFlagLinkHide) FeObjectButtonExDraw::Show(GetLinkObject(), false);
    }
    // Without a linked group the press ends here, with neither sound nor opening.
    if (m_linkedGroup == nullptr) return;
    // The alternative sound wins when both sound flags are set: 0x300 still plays 100000008.
    if (m_buttonFlags & kFlagOpenSound) PlaySoundNumber(kSoundOpenAlternative);
    else if ((m_buttonFlags & kFlagSilentOpen) == 0) PlaySoundNumber(kSoundOpen);
    m_linkedGroup->Open();
}

// With neither a focus nor a main object there is nothing to play 126 on, so the opposite focus
// hook runs instead. The item's state itself does not change.
void FeObjectButtonEx::PlayDeniedAnimation() {
    FeComponentBase* target = FocusTarget();
    if (target != nullptr) {
        FeObjectButtonExDraw::Play(target, kAnimLatch);
    } else if (IsFocused()) {
        LeaveFocused();
    } else {
        ShowFocused();
    }
}

void FeObjectButtonEx::ResetLatch() {
    // Cleared first because LeaveFocused plays 107 only when the latch is 0.
    m_latch = 0;
    // This asks for the focus object itself, without falling back to main: a button with only a
    // main object loses its latch but keeps its current animation.
    if (GetFocusObject() == nullptr) return;
    if (IsFocused()) ShowFocused();
    else LeaveFocused();
}

void FeObjectButtonEx::PlayClose() { FeObjectButtonExDraw::Play(FocusTarget(), kAnimClose); }

void FeObjectButtonEx::RunLinkAnimation() {
    FeComponentBase* link = GetLinkObject();
    if (link == nullptr) return;
    if (link->GetCurrentLabel(nullptr) != kAnimLinkOpen) {
        link->PlayLabel(kAnimClose, false, 0.0f);
        return;
    }
    // The same share of time left: a 133 of no length (a broken layout) starts 104 at its start.
    const zk_float32 openLength = link->GetLabelLength(kAnimLinkOpen);
    zk_float32 offset = 0.0f;
    if (openLength > 0.0f) {
        // The frames left of 133 are scaled to the length of 104. With 133 ending at frame 50, 20
        // frames long and now at 45, 5 are left; if 104 is 40 long, it starts at offset 5 * (40 /
        // 20) = 10. A finished 133 gives 0, so 104 plays in full.
        const zk_float32 left = link->GetLabelEndFrame(kAnimLinkOpen) - link->GetFrame();
        offset = left * (link->GetLabelLength(kAnimLinkReturn) / openLength);
        // A frame already past the end of 133 would give a negative start.
        if (offset < 0.0f) offset = 0.0f;
    }
    link->PlayLabel(kAnimLinkReturn, false, offset);
}

// The base gets its pointers from the parameter because m_entry is set only after the base is
// built. A null entry gives a button without objects. Main has no override here, so it stays the
// object read now, while the other references are read from the entry on each call.
FeObjectButton::FeObjectButton(zk_int32 id, zk_uint32 column, zk_uint32 row, FeGroupBase* linkedGroup,
                               const FeSlotEntry* entry)
    : FeObjectButtonEx(id, column, row, linkedGroup, entry != nullptr ? entry->references[0] : nullptr,
                       entry != nullptr ? entry->references[2] : nullptr,
                       entry != nullptr ? entry->references[1] : nullptr, nullptr),
      m_entry(entry) {}

ZKRF::ZKRuntimeClass* FeObjectButton::GetRuntimeClass() const { return ZKRF::GetRuntimeClassOf<FeObjectButton>(); }

// The entry's references by place: 1 focus, 2 link, 3 value, 5 hit.
FeComponentBase* FeObjectButton::GetValue() const { return m_entry != nullptr ? m_entry->references[3] : nullptr; }
FeComponentBase* FeObjectButton::GetLinkObject() const {
    return m_entry != nullptr ? m_entry->references[2] : nullptr;
}
FeComponentBase* FeObjectButton::GetFocusObject() const {
    return m_entry != nullptr ? m_entry->references[1] : nullptr;
}
// Null when the entry has no sixth reference; FindHitObject then falls back to the focus or main
// object.
FeComponentBase* FeObjectButton::GetHitObject() const { return m_entry != nullptr ? m_entry->references[5] : nullptr; }

/*
 * Turns an EquipPanelSlotState into icons, visibility and animations on layout elements looked up
 * by number under the group's root. Both variants go through ApplyElements; the list variant adds
 * its further icons in ApplyList and turns a state away while its slide runs, so the caller must
 * offer that state again. ApplyNow also records the state in m_shown, whereas Apply leaves that to
 * a SetShownState call.
 */
#include "Title/Source/Game/FrontEnd/Hud/EquipPanelGroup.h"

#include "Title/Source/Game/FrontEnd/FeCommandSound.h"
#include "Title/Source/Game/FrontEnd/FeMenuQueries.h"
#include "Title/Source/Game/FrontEnd/FeSceneBase.h"

bool EquipPanelSlotState::Append(const FeIconKey& key) {
    if (count >= kMaxKeys) return false;
    keys[count++] = key;
    return true;
}

bool EquipPanelSlotState::operator==(const EquipPanelSlotState& other) const {
    if (count != other.count || ratio != other.ratio || index != other.index || marker != other.marker ||
        secondMarker != other.secondMarker || greyed != other.greyed || animate != other.animate)
        return false;
    // Keys past count are ignored, so leftovers there do not make two states differ. The second
    // bound keeps the reads inside the array whatever count, a public field, holds.
    for (zk_uint32 i = 0; i < count && i < kMaxKeys; ++i)
        if (!(keys[i] == other.keys[i])) return false;
    return true;
}

EquipPanelGroup::EquipPanelGroup(FrontendEx::FexLayoutSceneProxy* scene, zk_uint32 rootId, FeManager* manager)
    : m_root(scene, FrontendEx::ComponentPath{rootId}), m_manager(manager) {}

bool EquipPanelGroup::Apply(const EquipPanelSlotState& state) {
    ApplyElements(state);
    return true;
}

void EquipPanelGroup::ApplyNow(const EquipPanelSlotState& state) {
    ApplyElements(state);
    m_shown = state;
}

void EquipPanelGroup::ApplyElements(const EquipPanelSlotState& state) {
    using FrontendEx::ComponentPath;
    FrontendEx::SceneObjProxy icon = m_root.Child(ComponentPath{kIconElement});
    // An empty slot is given a default key as well as being hidden, so the previous icon does not
    // stay set.
    icon.Image.SetIcon(state.count > 0 ? state.keys[0] : FeIconKey{}, 0, 0);
    icon.Visible.SetVisible(state.count > 0);
    m_root.Child(ComponentPath{kGaugeElement}).Frame.SetRatio(state.ratio);
    m_root.Child(ComponentPath{kMarkerElement}).Visible.SetVisible(state.marker != 0);
    m_root.Child(ComponentPath{kSecondMarkerElement}).Visible.SetVisible(state.secondMarker != 0);
    const zk_uint32 look = state.greyed != 0 ? kLabelGreyed : kLabelNormal;
    icon.Frame.PlayAnimation(look, 0, 0.0f);
    m_root.Child(ComponentPath{kFrameElement}).Frame.PlayAnimation(look, 0, 0.0f);
    // At most one mark shows: index 3 shows kIndexRoot + 3, and an index of 10 or more hides all
    // ten.
    for (zk_uint32 i = 0; i < kIndexCount; ++i)
        m_root.Child(ComponentPath{kIndexRoot, kIndexRoot, kIndexRoot + i})
            .Visible.SetVisible(i == state.index);
    // While a menu state is active the animation and its sound are dropped, not postponed.
    if (state.animate != 0 && !IsAnyMenuStateActive(m_manager)) {
        m_root.Child(ComponentPath{kSwitchElement}).Frame.PlayAnimation(kLabelSwitch, 0, 0.0f);
        PlaySoundNumber(kSwitchSound);
    }
}

bool EquipPanelGroupLsit::IsAnimating() const {
    using FrontendEx::ComponentPath;
    FrontendEx::SceneObjProxy root = m_root;
    FrontendEx::SceneObjProxy first = m_root.Child(ComponentPath{kListEntries[0]});
    return root.Frame.GetCurrentAnimation() == kLabelSliding ||
           first.Frame.GetCurrentAnimation() == kLabelListSliding;
}

bool EquipPanelGroupLsit::Apply(const EquipPanelSlotState& state) {
    if (IsAnimating()) return false;
    FrontendEx::SceneObjProxy(m_root).Frame.PlayAnimation(FeSceneBase::kLabelShown, 0, 0.0f);
    ApplyList(state);
    return true;
}

void EquipPanelGroupLsit::ApplyNow(const EquipPanelSlotState& state) {
    // The switch plays once, below, whatever the state asked.
    EquipPanelSlotState still = state;
    still.animate = 0;
    ApplyList(still);
    // The caller's state is recorded, not the copy, so the animate flag it came with still counts
    // in later comparisons.
    m_shown = state;
    // From here IsAnimating can answer true, and Apply refuses new states until the root leaves
    // this label.
    FrontendEx::SceneObjProxy(m_root).Frame.PlayAnimation(kLabelSliding, 0, 0.0f);
    m_root.Child(FrontendEx::ComponentPath{kSwitchElement}).Frame.PlayAnimation(kLabelSwitch, 0, 0.0f);
    PlaySoundNumber(kSwitchSound);
}

void EquipPanelGroupLsit::ApplyList(const EquipPanelSlotState& state) {
    ApplyElements(state);
    for (zk_uint32 i = 0; i < 3; ++i) {
        FrontendEx::SceneObjProxy entry = m_root.Child(FrontendEx::ComponentPath{kListEntries[i]});
        // keys[0] is the main icon, so entry i takes keys[i + 1]: with a count of 3, entries 0 and
        // 1 show keys 1 and 2, and entry 2 is hidden.
        const bool held = state.count > i + 1;
        if (held) entry.Image.SetIcon(state.keys[i + 1], 0, 0);
        entry.Visible.SetVisible(held);
    }
}

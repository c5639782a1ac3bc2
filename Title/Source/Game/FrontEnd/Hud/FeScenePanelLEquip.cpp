/*
 * Update rebuilds one state per group from the source, adds the switch-key and greyed flags, and
 * hands each group its state if it differs from the one shown. The builders must run before those
 * flags are set because they clear the states. Between frames m_states keeps the previous content,
 * which the spell and item builders use when the current slot changes. Captions and the ammunition
 * box bypass the groups and are written straight to the layout.
 */
#include "Title/Source/Game/FrontEnd/Hud/FeScenePanelLEquip.h"

#include "Title/Source/Game/FrontEnd/FeManager.h"
#include "Title/Source/Game/FrontEnd/Hud/FePlayerHudSource.h"
#include "Title/Source/Game/FrontEnd/Text/FeTextId.h"

namespace FeScenePanelLEquipDetail {

using FrontendEx::ComponentPath;
using FrontendEx::SceneObjProxy;

constexpr zk_uint32 kCaption = SceneObjProxy::kCaptionId;
constexpr zk_uint32 kSpellBox = 1050006;
constexpr zk_uint32 kSpellName = 1050033;
constexpr zk_uint32 kItemNumberBox = 1050007;
constexpr zk_uint32 kItemNameBox = 1050008;
constexpr zk_uint32 kCurrentItemBox = 99992638;
constexpr zk_int32 kItemNameCategory = 8;
// Indexed like m_groups, m_states and kSwitchBits: hand 0, hand 1, spells, items. A change of
// order must be made in all of them.
constexpr zk_uint32 kGroupRoots[FeScenePanelLEquip::kGroupCount] = {1050002, 1050001, 1050003, 1050004};
// The ammunition box: per slot its frame (with the look child) and its icon (with the number).
constexpr zk_uint32 kAmmunitionFrames[2] = {1050018, 1050017};
constexpr zk_uint32 kAmmunitionIcons[2] = {1050013, 1050012};
constexpr zk_uint32 kAmmunitionLook = 1050019;
// The switch key of each slot in the menu trigger word.
constexpr zk_uint32 kSwitchBits[FeScenePanelLEquip::kGroupCount] = {0x4, 0x8, 0x1, 0x2};

bool IsUnmarkedIcon(zk_int32 id) {
    for (zk_int32 unmarked : FeScenePanelLEquip::kUnmarkedIcons)
        if (id == unmarked) return true;
    return false;
}

}  // namespace FeScenePanelLEquipDetail

// A hit does not move its entry, so eviction goes by age of insertion, not by last use. With keys
// 1 to 6 stored, key 7 shifts the rest down, drops 1 and lands at index 5.
zk_int32 FeEquipIconCache::Get(zk_int32 key, const FePlayerHudSource& source) {
    if (key == -1) return 0;
    for (zk_int32 i = 0; i < m_count; ++i)
        if (m_entries[i].key == key) return m_entries[i].iconId;
    if (m_count == kCapacity) {
        for (zk_int32 i = 1; i < kCapacity; ++i) m_entries[i - 1] = m_entries[i];
        --m_count;
    }
    const zk_int32 iconId = source.GetItemIconId(key);
    m_entries[m_count++] = Entry{key, iconId != 0 ? iconId : key};
    return m_entries[m_count - 1].iconId;
}

// A null source is replaced by None(), so the other methods call through m_source without a null
// check.
FeScenePanelLEquip::FeScenePanelLEquip(FeManager* manager, FePlayerHudSource* source)
    : m_manager(manager),
      m_source(source != nullptr ? source : FePlayerHudSource::None()),
      m_hand0(this, FeScenePanelLEquipDetail::kGroupRoots[0], manager),
      m_hand1(this, FeScenePanelLEquipDetail::kGroupRoots[1], manager),
      m_spells(this, FeScenePanelLEquipDetail::kGroupRoots[2], manager),
      m_items(this, FeScenePanelLEquipDetail::kGroupRoots[3], manager),
      m_groups{&m_hand0, &m_hand1, &m_spells, &m_items} {}

// m_started is set here and not cleared again; Update tests the action state itself and does not
// read it.
void FeScenePanelLEquip::Refresh() {
    namespace D = FeScenePanelLEquipDetail;
    const D::SceneObjProxy root(this);
    root.Child({D::kSpellBox, D::kCaption}).Visible.SetVisible(false);
    root.Child({D::kSpellBox, D::kSpellName, D::kCaption}).Visible.SetVisible(false);
    root.Child({D::kItemNumberBox, D::kCaption}).Visible.SetVisible(false);
    root.Child({D::kItemNameBox, D::kCaption}).Visible.SetVisible(false);
    if (m_source->HasActionState() && m_source->ActionStateAllowsHud()) m_started = 1;
}

void FeScenePanelLEquip::Update(zk_float32 dt) {
    namespace D = FeScenePanelLEquipDetail;
    FexScene::Update(dt);
    // Leaving here keeps the states and the layout as the last full update left them.
    if (!m_source->HasLocalPlayer() || !m_source->HasActionState() || !m_source->ActionStateAllowsHud())
        return;
    BuildHand(0);
    BuildHand(1);
    BuildSpells();
    BuildItems();
    UpdateAmmunition();
    if (!IsHudSuppressed(m_manager, kSwitchSuppressConditions)) {
        const zk_uint32 word = m_source->GetMenuTriggerWord();
        // A word of 0x5 animates group 0 (bit 0x4) and group 2 (bit 0x1).
        for (zk_int32 i = 0; i < kGroupCount; ++i)
            m_states[i].animate = (word & D::kSwitchBits[i]) != 0 ? 1 : 0;
    }
    // Without a query both groups are greyed; the hands got their greyed flag in BuildHand.
    const bool query = m_source->HasFrontendQuery();
    m_states[2].greyed = !query || !m_source->CanCast() ? 1 : 0;
    m_states[3].greyed = !query || !m_source->CanUseItems() ? 1 : 0;
    for (zk_int32 i = 0; i < kGroupCount; ++i) {
        EquipPanelGroup* group = m_groups[i];
        // Skipped only when the group is idle and already shows this state; the shown state is
        // recorded only once Apply accepts it.
        if (!group->IsAnimating() && group->GetShownState() == m_states[i]) continue;
        // A group that refuses (still sliding) is given the state again next frame.
        if (group->Apply(m_states[i])) group->SetShownState(m_states[i]);
    }
    const zk_wchar* itemText = m_source->GetCurrentItemText();
    const D::SceneObjProxy text(this, {D::kCurrentItemBox, D::kCaption});
    text.Text.SetText(itemText);
    text.Visible.SetVisible(itemText != nullptr);
}

void FeScenePanelLEquip::BuildHand(zk_int32 hand) {
    EquipPanelSlotState& state = m_states[hand];
    state.Clear();
    // Hold state 3 greys hand 0 and 2 greys hand 1; any other value greys neither.
    state.greyed = m_source->GetHoldState() == (hand == 0 ? 3 : 2) ? 1 : 0;
    if (!m_source->HasWeaponSlots()) {
        state.ratio = 0.0f;
        return;
    }
    const FePlayerHudSource::Hand slot = m_source->GetHand(hand);
    zk_int32 iconId = m_iconCache.Get(slot.itemId, *m_source);
    // Written as a negated comparison, so a NaN counts as spent too.
    const bool spent = !(slot.current > 0.0f);
    // The swap must precede the marker test: a spent 3250000 becomes 3251000, which is in
    // kUnmarkedIcons and so gets no marker.
    if (iconId == kSpentIcon && spent) iconId = kSpentIconEmpty;
    state.Append(FeIconKey{kIconKind, iconId});
    // The ratio is the part used up, not the part left: 30 of 120 gives 0.75, and a maximum of 0
    // gives 1.
    state.ratio = slot.maximum > 0.0f ? 1.0f - slot.current / slot.maximum : 1.0f;
    state.index = slot.slotNumber;
    state.marker = spent && !FeScenePanelLEquipDetail::IsUnmarkedIcon(iconId) ? 1 : 0;
    state.secondMarker = slot.second > 0.0f ? 1 : 0;
}

void FeScenePanelLEquip::BuildSpells() {
    namespace D = FeScenePanelLEquipDetail;
    EquipPanelSlotState& state = m_states[2];
    if (!m_source->HasFrontendQuery()) {
        state.Clear();
        return;
    }
    // Until the Clear below, state still holds last frame's spells. On a slot change ApplyNow
    // gives the group that old content first, so it has to run before the rebuild.
    const zk_int32 slot = m_source->GetSpellSlotNumber();
    // The first frame has no earlier spell to slide away.
    if (m_lastSpellSlot != -1 && slot != m_lastSpellSlot) m_spells.ApplyNow(state);
    m_lastSpellSlot = slot;
    state.Clear();
    zk_int32 ids[4];
    for (zk_int32 place = 0; place < 4; ++place) ids[place] = m_source->GetSpellId(place);
    const D::SceneObjProxy number(this, {D::kSpellBox, D::kCaption});
    const D::SceneObjProxy name(this, {D::kSpellBox, D::kSpellName, D::kCaption});
    number.Text.SetNumber(m_source->GetCurrentSpellCount());
    name.Text.SetTextId(FeTextId{D::kItemNameCategory, ids[0]});
    number.Visible.SetVisible(ids[0] > 0);
    name.Visible.SetVisible(ids[0] > 0);
    // Stops at the first place without a spell: ids 5, 7, 0, 9 give two icons.
    for (zk_int32 place = 0; place < 4 && ids[place] > 0; ++place)
        state.Append(FeIconKey{kIconKind, m_source->GetItemIconId(ids[place])});
}

void FeScenePanelLEquip::BuildItems() {
    namespace D = FeScenePanelLEquipDetail;
    EquipPanelSlotState& state = m_states[3];
    const D::SceneObjProxy number(this, {D::kItemNumberBox, D::kCaption});
    const D::SceneObjProxy name(this, {D::kItemNameBox, D::kCaption});
    const FePlayerHudSource::Entry current =
        m_source->HasItemMenuContext() ? m_source->GetQuickItem(0) : FePlayerHudSource::Entry();
    // A valid entry with slot index -1 hides the texts but still gets its icons below; only an
    // invalid entry clears the state.
    if (!current.valid || current.slotIndex == -1) {
        number.Visible.SetVisible(false);
        name.Visible.SetVisible(false);
    } else {
        const zk_int32 count = FeEquipPanelEntryNumber(current);
        number.Text.SetNumber(count);
        // A negative count hides the number alone; 0 is shown, and the name stays in both cases.
        number.Visible.SetVisible(count >= 0);
        name.Text.SetText(current.name);
        name.Visible.SetVisible(true);
    }
    if (!current.valid) {
        state.Clear();
        return;
    }
    // As with the spells, the old state goes out before Clear; -1 means there is no earlier slot
    // to compare with.
    if (m_lastQuickSlot != -1 && m_lastQuickSlot != current.slotIndex) m_items.ApplyNow(state);
    m_lastQuickSlot = current.slotIndex;
    state.Clear();
    for (zk_int32 offset = 0; offset < 4; ++offset) {
        const FePlayerHudSource::Entry entry = offset == 0 ? current : m_source->GetQuickItem(offset);
        // The first invalid entry ends the row, so later offsets are not asked for.
        if (!entry.valid) break;
        zk_int32 iconId = entry.iconId;
        if (iconId == kQuickIconFull && FeEquipPanelEntryNumber(entry) == 0) iconId = kQuickIconEmpty;
        state.Append(FeIconKey{kIconKind, iconId});
    }
}

void FeScenePanelLEquip::UpdateAmmunition() {
    namespace D = FeScenePanelLEquipDetail;
    const zk_int32 kind = m_source->GetAmmunitionKind();
    const bool shown = m_source->HasItemMenuContext() && kind != 0;
    for (zk_int32 slot = 0; slot < 2; ++slot) {
        D::SceneObjProxy(this, {D::kAmmunitionFrames[slot]}).Visible.SetVisible(shown);
        D::SceneObjProxy(this, {D::kAmmunitionIcons[slot]}).Visible.SetVisible(shown);
    }
    if (!shown) {
        // Forgetting the ids makes the icons be set again when the box returns.
        m_ammunitionShown[0] = m_ammunitionShown[1] = 0;
        return;
    }
    // Kind 3 reads entries 2 and 3, every other non-zero kind 0 and 1; kind 2 differs only in its
    // greyed look.
    const zk_int32 first = kind == 3 ? 2 : 0;
    const zk_uint32 look = kind == 2 ? EquipPanelGroup::kLabelGreyed : EquipPanelGroup::kLabelNormal;
    for (zk_int32 slot = 0; slot < 2; ++slot) {
        const D::SceneObjProxy frame(this, {D::kAmmunitionFrames[slot]});
        const D::SceneObjProxy icon(this, {D::kAmmunitionIcons[slot]});
        frame.Child({D::kAmmunitionLook}).Frame.PlayAnimation(look, 0, 0.0f);
        const FePlayerHudSource::Entry entry = m_source->GetAmmunition(first + slot);
        const zk_int32 displayId = entry.valid ? entry.displayItemId : 0;
        // Overrides the visibility set above, so a slot without a valid item hides even while the
        // box shows.
        frame.Visible.SetVisible(displayId > 0);
        icon.Visible.SetVisible(displayId > 0);
        if (!(displayId > 0)) {
            m_ammunitionShown[slot] = 0;
        } else if (displayId != m_ammunitionShown[slot]) {
            icon.Image.SetIcon(FeIconKey{kIconKind, entry.iconId}, 0, 0);
            m_ammunitionShown[slot] = displayId;
        }
        // Written every frame, as the number can change while the display id stays the same.
        icon.Child({D::kCaption}).Text.SetNumber(FeEquipPanelEntryNumber(entry));
    }
}

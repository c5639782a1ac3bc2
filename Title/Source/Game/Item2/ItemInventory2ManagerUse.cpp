// The manager's use checks: whether an item may be used now, the usage conditions, the
// condition-kind table and the multiplayer use time.
#include "Title/Source/Game/Item2/ItemInventory2Manager.h"

#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Core/Player/PlayerCtrl.h"
#include "Title/Source/Game/Character/Core/Player/PlayerGameData.h"
#include "Title/Source/Game/Character/Equip/EquipSlot.h"
#include "Title/Source/Game/Character/SpEffect/ChrGameRules.h"
#include "Title/Source/Game/Event/EventServices.h"
#include "Title/Source/Game/Item2/Item2ParamContainer.h"
#include "Title/Source/Game/Item2/ItemParamCursor.h"
#include "Title/Source/Game/World/GameWorld.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterManager.h"
#include "Title/Source/Game/Online/NetSessionQueries.h"
#include "Title/Source/Network/Session/NetManagerContext.h"

namespace ItemInventory2ManagerUse {
constexpr zk_int32 kNoEventFlag = -1;
constexpr zk_uint8 kSituationFlag = 1u << 0;
constexpr zk_int32 kConditionOnline = 10;
constexpr zk_int32 kConditionCountdown = 20;
constexpr zk_int32 kConditionUseTime = 30;
constexpr zk_int32 kFlaskTypeId = 450;
constexpr zk_int32 kAmmunitionTypeId = 600;
// Entries 1 and 3 of the table below map to this number, and CheckGeneralUse then asks the usage
// row for no permission.
constexpr zk_int32 kNoPermission = 5;
constexpr zk_int32 kMaxSituations = 8;
constexpr zk_int32 kWeaponKindCategories = 10;
// The third situation number by the snapshot's state index 0-3 (others: 0).
constexpr zk_int32 kSituationByIndex[4] = {2, 5, 3, 5};
// The six items tied to the online layer's restriction checks 0-5.
constexpr zk_int32 kRestrictedItems[6] = {62030000, 62040000, 62045000, 62070000, 62050000, 62060000};

// The usage row's permission of situation number 0-4 (byte and bit); 5 needs none.
bool Permits(const void* usage, zk_int32 situation) {
    // The bits don't follow the situation numbers: use flags of 0x30 (bits 4 and 5) permit
    // situations 1 and 2 but refuse 0 and 3. Situation 4 is read from a different field.
    const zk_uint8 useFlags = ReadRow(usage, ItemUsageParamRow::kUseFlags);
    switch (situation) {
        case 0: return (useFlags & (1u << 6)) != 0;
        case 1: return (useFlags & (1u << 5)) != 0;
        case 2: return (useFlags & (1u << 4)) != 0;
        case 3: return (useFlags & (1u << 7)) != 0;
        case 4: return (ReadRow(usage, ItemUsageParamRow::kDetailFlags) & 1u) != 0;
        default: return true;
    }
}

// The use class of a multiplay type: byte 67 of its ChrNetworkPhantomParam row (0 without the
// row, or for a row that ends before it).
constexpr zk_size_t kUseClassAt = 67;
zk_int32 UseClassOfType(zk_int32 type) {
    GameWorld* game = GetGameWorld();
    const CharacterManager* characters = game != nullptr ? game->GetCharacterManager() : nullptr;
    // Class 0 is also the fallback for a missing manager. UpdateMultiplayUseTime clears the time
    // for a local class 0 and does not count a member of class 0.
    if (characters == nullptr) return 0;
    const void* row = characters->GetChrNetworkPhantomParam(type);
    const ParamTable table = characters->GetParamTable(ChrParamSlot::ChrNetworkPhantomParam);
    // Byte 67 is readable only if at least 68 bytes remain from the row's start, hence the
    // inclusive comparison.
    if (row == nullptr || table.BytesFrom(row) <= kUseClassAt) return 0;
    return static_cast<const zk_uint8*>(row)[kUseClassAt];
}
}  // namespace ItemInventory2ManagerUse

namespace IIMU = ItemInventory2ManagerUse;

// ---- The world the use checks see

void ItemInventory2Services::GetUseSituation(ItemUseSituation& out) const {
    // Everything is reset first, so a reused struct keeps nothing from an earlier call and the
    // fields not filled here hold their defaults.
    out = ItemUseSituation{};
    GameWorld* game = GetGameWorld();
    const CharacterCtrl* player = game != nullptr ? game->GetLocalPlayerCharacter() : nullptr;
    out.playerPresent = player != nullptr;
    if (const PlayerGameData* data = PlayerCtrl::GameDataOf(player))
        out.criminalClass = CriminalAndDeceasedParam::Classify(data->GetSecondFlag());
    // The front end's blocking states, the player's state word, the online situation, the hand's
    // equipment record and the front end's parameter table have no reach from here yet: nothing
    // blocks, the play is offline, and ammunition finds no hand to fire it.
}

bool ItemInventory2Services::IsEventFlagOn(zk_int32 flagId) const {
    // IsItemUsable filters out -1 before calling, since the cast would turn it into flag
    // 4294967295.
    return GetEventFlag(static_cast<zk_uint32>(flagId));
}

zk_int32 ItemInventory2Services::GetWeaponCategory(zk_int32) const { return -1; }

// The online context's participants: the local player's own record, then the others taking part
// in the local world (remote players, then NPC phantoms).
bool ItemInventory2Services::GetMultiplayClasses(MultiplayClasses& out) const {
    const NetManagerContext* context = NetGetGameNetContext();
    // Leaves out untouched; on this answer UpdateMultiplayUseTime returns and the use time keeps
    // its value.
    if (context == nullptr) return false;
    out = MultiplayClasses();
    out.localClass = IIMU::UseClassOfType(context->GetLocalParticipant().type);
    for (const NetParticipantInfo& member : context->ListParticipants()) {
        // The array holds six members, so later participants are left out. As remote players are
        // listed before NPC phantoms, the phantoms are cut first.
        if (out.memberCount >= MultiplayClasses::kMaxMembers) break;
        out.memberClasses[out.memberCount++] = IIMU::UseClassOfType(member.type);
    }
    return true;
}

// ---- Use

bool ItemInventory2Manager::IsItemUsable(zk_int32 itemId) {
    if (m_cursor == nullptr) return false;
    const void* usage = m_cursor->GetItemUsageRow(itemId);
    if (usage == nullptr) return false;
    ItemUseSituation situation;
    m_services->GetUseSituation(situation);
    if (situation.frontEndBlocking) return false;
    const zk_int32 flag = ReadRow(usage, ItemUsageParamRow::kEventFlag);
    // A row with flag -1 has no event condition; with any other value the flag must be on.
    if (flag != IIMU::kNoEventFlag && !m_services->IsEventFlagOn(flag)) return false;
    if (!situation.playerPresent) return false;
    // The range test comes before the shift below, where a negative class would be undefined
    // behaviour. A class above 2 is refused whatever the row holds.
    if (situation.criminalClass < 0 || situation.criminalClass > 2) return false;
    // One bit per criminal class: a value of 3 admits classes 0 and 1 and refuses class 2.
    if ((ReadRow(usage, ItemUsageParamRow::kCriminalFlags) & (1u << situation.criminalClass)) == 0) return false;
    if (!CheckSituation(itemId)) return false;
    // The checks above re-selected the item; its row is read again.
    usage = m_cursor->GetItemUsageRow(itemId);
    // If the row is gone on the second read, condition 0 leads to CheckGeneralUse, which looks the
    // row up itself and refuses without it.
    const zk_uint8 condition = usage != nullptr ? ReadRow(usage, ItemUsageParamRow::kCondition) : 0;
    // A non-zero condition replaces the general check: such an item is not tested for situation
    // permissions, restricted ids or the ammunition's hand.
    return condition != 0 ? CheckUsageCondition(itemId, condition) : CheckGeneralUse(itemId);
}

bool ItemInventory2Manager::IsEntryUsable(zk_int32 recordIndex) {
    const InventoryEntry* entry = GetEntry(recordIndex);
    return entry != nullptr && IsItemUsable(entry->itemId);
}

bool ItemInventory2Manager::CheckSituation(zk_int32 itemId) {
    ItemUseSituation situation;
    m_services->GetUseSituation(situation);
    // Without a player nothing is restricted here; IsItemUsable has already refused that case
    // before it calls this.
    if (!situation.playerPresent || !situation.playerUseRestricted) return true;
    const void* usage = m_cursor != nullptr ? m_cursor->GetItemUsageRow(itemId) : nullptr;
    return usage != nullptr && (ReadRow(usage, ItemUsageParamRow::kUseFlags) & IIMU::kSituationFlag) != 0;
}

bool ItemInventory2Manager::CheckGeneralUse(zk_int32 itemId) {
    const void* usage = m_cursor != nullptr ? m_cursor->GetItemUsageRow(itemId) : nullptr;
    if (usage == nullptr) return false;
    ItemUseSituation situation;
    m_services->GetUseSituation(situation);
    zk_int32 numbers[IIMU::kMaxSituations];
    zk_int32 count = 0;
    // Gathers one to three situation numbers, and the row must permit each of them. With tests 0
    // and 2 set and state index 2 the numbers are 4 and 3, so detail bit 0 and use-flag bit 7 must
    // both be set.
    if (situation.situationTests[0]) numbers[count++] = 4;
    if (situation.situationTests[1]) numbers[count++] = 1;
    const zk_int32 index = situation.situationIndex;
    // This number is always added. Without the third test, or with an index outside 0-3, it is 0,
    // so in the default offline situation the row needs use-flag bit 6.
    numbers[count++] = situation.situationTests[2] && index >= 0 && index < 4 ? IIMU::kSituationByIndex[index] : 0;
    for (zk_int32 i = 0; i < count; ++i)
        if (numbers[i] != IIMU::kNoPermission && !IIMU::Permits(usage, numbers[i])) return false;
    // Bit n of the mask belongs to entry n of the table: a mask of 0x3E refuses only 62030000.
    // Items outside the table are unaffected.
    for (zk_int32 check = 0; check < 6; ++check)
        if (itemId == IIMU::kRestrictedItems[check] && (situation.restrictionChecksPassed & (1u << check)) == 0)
            return false;
    const void* item = m_cursor->GetItemRow(itemId);
    if (item == nullptr || ReadRow(item, ItemParamRow::kItemTypeId) != IIMU::kAmmunitionTypeId) return true;
    // Ammunition: the weapon in the hand that fires it must be one that may, here.
    const void* type = m_cursor->GetItemTypeRow(itemId);
    // A missing type row counts as hand 2, which the next line refuses like any value above 1.
    const zk_int32 hand = type != nullptr ? ReadRow(type, ItemTypeParamRow::kAmmunitionHand) : 2;
    if (hand > 1 || !situation.equipmentPresent) return false;
    // Each hand index covers two consecutive positions, one per hand: index 1 with hand 1 gives 3,
    // which is then converted to the slot order the bag uses. A negative result means no slot.
    const zk_int32 slot = ConvertEquipSlotOrder(situation.handIndex * 2 + hand);
    const InventoryEntry* held = slot >= 0 ? m_bag.GetSlot(slot) : nullptr;
    if (held == nullptr || held->itemId == 0) return false;
    // Weapon state 3 rules out hand 0 and state 2 rules out hand 1; the other hand may still fire
    // in that state.
    if (situation.weaponState == (hand == 0 ? 3 : 2)) return false;
    const void* weapon = m_cursor->GetItemRow(held->itemId);
    if (weapon == nullptr) return false;
    const zk_int32 category = m_services->GetWeaponCategory(ReadRow(weapon, ItemParamRow::kWeaponParamId));
    // Bounds the shift below as well: only categories 0-9 have a permission bit, so category 4
    // needs 0x10 in the area's mask.
    if (category < 0 || category >= IIMU::kWeaponKindCategories) return false;
    if ((situation.areaWeaponPermission & (1u << category)) == 0) return false;
    return (ReadRow(weapon, ItemParamRow::kWeaponUseFlags) & 1u) != 0;
}

bool ItemInventory2Manager::CheckUsageCondition(zk_int32 itemId, zk_int32 condition) {
    switch (condition) {
        case IIMU::kConditionOnline: {
            ItemUseSituation situation;
            m_services->GetUseSituation(situation);
            return situation.onlineConditionAnswer;
        }
        case IIMU::kConditionCountdown:
            return m_countdown.HasValue();
        case IIMU::kConditionUseTime: {
            const void* item = m_cursor != nullptr ? m_cursor->GetItemRow(itemId) : nullptr;
            // The flask bonus matters only for items of type 450. Other items, and an id without a
            // row, go straight to the time comparison.
            if (item != nullptr && ReadRow(item, ItemParamRow::kItemTypeId) == IIMU::kFlaskTypeId && m_bag.HasFlaskBonus2())
                return false;
            // The limit itself still passes, so the time must go above it to refuse. With a
            // percentage of 0 the item is usable only while the time is 0 or less.
            return GetMultiplayUseLimit() >= m_multiplayUseTime;
        }
        default:
            return false;
    }
}

bool ItemInventory2Manager::HandWeaponFlag(const ItemUseHand* hand, zk_uint8 weaponKind) {
    if (hand == nullptr || hand->state == 2 || hand->state == 3) return false;
    if (hand->weaponKind != weaponKind || m_cursor == nullptr) return false;
    // The hand holds a WeaponParam id, but the flag is in the item row, so the id is first mapped
    // back to an item id; 0 means no item names that weapon.
    const zk_int32 itemId = ItemIdBySubParameter(hand->weaponParamId, 1);
    const void* item = itemId != 0 ? m_cursor->GetItemRow(itemId) : nullptr;
    return item != nullptr && (ReadRow(item, ItemParamRow::kWeaponUseFlags) & 2u) != 0;
}

bool ItemInventory2Manager::CheckConditionKind(const zk_uint8* kind, const ItemUseHand* hand) {
    const zk_int32 value = kind != nullptr ? *kind : 5;
    ItemUseSituation situation;
    // Only kinds 3 and 4 read the situation; for the others it keeps its defaults and its values
    // are not used.
    if (value == 3 || value == 4) m_services->GetUseSituation(situation);
    const bool sessionTest = situation.sessionExists && situation.sessionFirstTest;
    switch (value) {
        case 0: return true;
        case 1: return HandWeaponFlag(hand, 0);
        case 2: return HandWeaponFlag(hand, 3);
        // Kinds 3 and 4 pass when there is no session or its first test fails. Otherwise kind 3
        // follows the session's answer and kind 4 needs a count of zero or less.
        case 3: return !sessionTest || situation.sessionAnswer;
        case 4: return !sessionTest || situation.sessionCount <= 0;
        default: return false;
    }
}

zk_float32 ItemInventory2Manager::GetMultiplayUseLimit() const {
    ItemUseSituation situation;
    m_services->GetUseSituation(situation);
    return 0.01f * situation.frontEndUsePercent;
}

void ItemInventory2Manager::UpdateMultiplayUseTime(zk_float32 frameTime) {
    MultiplayClasses classes;
    if (!m_services->GetMultiplayClasses(classes)) return;
    const zk_float32 limit = GetMultiplayUseLimit();
    if (classes.localClass != 2) {
        // One above the limit makes usage condition 30 refuse at once: a limit of 1.5 stores 2.5.
        // Class 0 clears the time, so it starts again from zero.
        m_multiplayUseTime = classes.localClass == 0 ? 0.0f : limit + 1.0f;
        return;
    }
    bool counted = false;
    // The services are replaceable, so the count is clamped again before it indexes the array.
    const zk_int32 members = classes.memberCount < MultiplayClasses::kMaxMembers ? classes.memberCount : MultiplayClasses::kMaxMembers;
    for (zk_int32 i = 0; i < members; ++i) {
        const zk_int32 memberClass = classes.memberClasses[i];
        if (memberClass == 0 || memberClass == 2) continue;
        counted = true;
        // Time is added once per counted member, so two of them make it run twice as fast. The
        // test is repeated for each addition and stops them once the limit is passed: at limit 1.0
        // and time 0.99, a frame of 0.03 gives 1.02 and the second member adds nothing.
        if (m_multiplayUseTime <= limit) m_multiplayUseTime += frameTime;
    }
    // The time lasts only while a member of a class other than 0 and 2 is present; the first
    // update without one drops it to zero.
    if (!counted) m_multiplayUseTime = 0.0f;
}

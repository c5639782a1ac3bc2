/*
 * Answers the HUD's queries by looking up the local player character afresh on each call, so no
 * player pointer is kept between frames. The gauge and hand queries return their default values
 * when there is no player. Quick items and ammunition take another path: an item reference is made
 * from the item menu context, and Describe turns it into an Entry. The Entry's name points into
 * this object's string arrays, so it must not outlive the source.
 */
#include "Title/Source/Game/FrontEnd/Hud/FeGamePlayerHudSource.h"

#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/SpEffect/ChrGameRules.h"
#include "Title/Source/Game/Character/Status/ChrAttributeRecord.h"
#include "Title/Source/Game/Character/Status/ChrGaugeRecord.h"
#include "Title/Source/Game/Character/Status/ChrStatusRecord.h"
#include "Title/Source/Game/FrontEnd/FeManager.h"
#include "Title/Source/Game/FrontEnd/Item/FeItemProperty.h"
#include "Title/Source/Game/FrontEnd/Item/FeItemReference.h"
#include "Title/Source/Game/World/GameWorld.h"

bool FeGamePlayerHudSource::HasLocalPlayer() const {
    return LocalPlayerCharacter() != nullptr;
}

FePlayerHudSource::HpValues FeGamePlayerHudSource::GetHpValues() const {
    HpValues values;
    const CharacterCtrl* player = LocalPlayerCharacter();
    if (player == nullptr) return values;
    const ChrGaugeRecord* gauges = player->GetGaugeRecord();
    // The base maximum is the player's; the vitals rate lowers it to the effective one.
    values.maximum = gauges->baseMaxHitPoints;
    values.reducedMaximum = gauges->maxHitPoints;
    values.current = gauges->hitPoints;
    values.rate = GetVitalsRate(player);
    return values;
}

FePlayerHudSource::StaminaValues FeGamePlayerHudSource::GetStaminaValues() const {
    StaminaValues values;
    const CharacterCtrl* player = LocalPlayerCharacter();
    if (player == nullptr) return values;
    values.maximum = player->GetGaugeRecord()->stamina.maximum;
    values.current = player->GetGaugeRecord()->stamina.value;
    return values;
}

zk_int32 FeGamePlayerHudSource::GetSoulCount() const {
    const zk_uint32 souls = GetSouls(LocalPlayerCharacter());
    // The soul count is unsigned but the HUD's is signed: 0x80000000 would come out negative from
    // the cast, so anything above 0x7FFFFFFF is shown as 2147483647.
    return souls > 0x7FFFFFFFu ? 0x7FFFFFFF : static_cast<zk_int32>(souls);
}

bool FeGamePlayerHudSource::PassesControlStateTest() const {
    const CharacterCtrl* player = LocalPlayerCharacter();
    if (player == nullptr) return false;
    const ChrStatusRecord* status = player->GetStatusRecord();
    // A player without a status record passes as alive; only a record with the Dead flag set fails
    // the test.
    return status == nullptr || !status->GetStatusFlag(ChrStatusFlag::Dead);
}

bool FeGamePlayerHudSource::HasActionState() const {
    const CharacterCtrl* player = LocalPlayerCharacter();
    return player != nullptr && player->GetActionCtrl() != nullptr;
}

bool FeGamePlayerHudSource::HasWeaponSlots() const {
    const CharacterCtrl* player = LocalPlayerCharacter();
    return player != nullptr && player->GetAttributeRecord() != nullptr;
}

FePlayerHudSource::Hand FeGamePlayerHudSource::GetHand(zk_int32 hand) const {
    Hand result;
    const CharacterCtrl* player = LocalPlayerCharacter();
    const ChrAttributeRecord* attributes = player != nullptr ? player->GetAttributeRecord() : nullptr;
    // The hand indexes two-element data, so anything but 0 or 1 gets the default Hand, as does a
    // player without an attribute record.
    if (attributes == nullptr || hand < 0 || hand > 1) return result;
    const zk_int32 slot = attributes->weaponSlotsInUse[hand];
    // A slot in use outside 0 to 2 leaves the item id and slot number at their defaults, yet the
    // hand is still reported whole below.
    if (slot >= 0 && slot < 3) {
        result.itemId = attributes->weaponSlotIds[hand][slot];
        result.slotNumber = static_cast<zk_uint8>(slot);
    }
    result.current = 1.0f;
    result.maximum = 1.0f;
    return result;
}

zk_uint32 FeGamePlayerHudSource::GetMenuTriggerWord() const {
    // The manager and its host can each be absent; either case reads as no trigger bits.
    FeManagerHost* host = m_manager != nullptr ? m_manager->GetHost() : nullptr;
    return host != nullptr ? host->GetMenuTriggerBits() : 0;
}

bool FeGamePlayerHudSource::IsSoulDisplayForced() const {
    return m_manager != nullptr && m_manager->IsSoulDisplayForced();
}

bool FeGamePlayerHudSource::HasItemMenuContext() const { return GetFeItemMenuContext() != nullptr; }

// Fills an Entry from the reference, with name as the storage for its text. An invalid reference
// returns the default Entry and leaves name as it was, so callers pass a string that lives on
// after the call.
FePlayerHudSource::Entry FeGamePlayerHudSource::Describe(const FeItemReference& item, ZKTX::ZKWString& name) const {
    Entry entry;
    if (!item.IsValid()) return entry;
    constexpr zk_int32 kDisplayItemId = 68;
    constexpr zk_int32 kIconId = 69;
    constexpr zk_int32 kCount = 80;
    constexpr zk_int32 kOwnedCount = 60;
    entry.valid = true;
    const zk_uint16 slot = item.GetSlot();
    entry.slotIndex = slot == FeItemSlotKey::kNoSlot ? static_cast<zk_int16>(-1) : static_cast<zk_int16>(slot);
    // All three kinds are tried and the last match wins; with no match ownerKind keeps its
    // default.
    for (zk_int32 kind = 0; kind <= 2; ++kind) {
        if (item.IsOwnerKind(kind)) entry.ownerKind = kind;
    }
    entry.displayItemId = item.GetValueI(kDisplayItemId);
    entry.iconId = item.GetValueI(kIconId);
    entry.count = item.GetValueI(kCount);
    entry.ownedCount = item.GetValueI(kOwnedCount);
    // The text goes into the caller's string before its pointer is taken, because entry.name is
    // only a pointer: aimed at a local string it would dangle on return.
    name = item.GetDisplayName();
    entry.name = name.c_str();
    return entry;
}

FePlayerHudSource::Entry FeGamePlayerHudSource::GetQuickItem(zk_int32 offset) const {
    // The check also guards the m_quickNames index: offsets 0 to 3 have a string each.
    if (offset < 0 || offset >= kEntries) return {};
    FeItemReference item = FeItemReference::FromPanelEntries(GetFeItemMenuContext());
    // Describe tests validity after this move, so a reference that is not valid at the offset
    // gives an empty Entry.
    item.MoveTo(offset);
    return Describe(item, m_quickNames[offset]);
}

FePlayerHudSource::Entry FeGamePlayerHudSource::GetAmmunition(zk_int32 n) const {
    constexpr zk_int32 kAmmunitionCategory = 3;
    if (n < 0 || n >= kEntries) return {};
    // This reference is built for entry n directly, so it needs no MoveTo.
    const FeItemReference item = FeItemReference::FromEquipped(GetFeItemMenuContext(), kAmmunitionCategory, n);
    return Describe(item, m_ammunitionNames[n]);
}

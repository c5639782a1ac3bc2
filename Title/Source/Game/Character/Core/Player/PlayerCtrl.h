// The in-game character of a player: the local player, network and ghost players, the
// player-shaped non-player characters and the online preview. A CharacterCtrl that owns the
// player's game data, keeps its action control typed, saves and restores the player's character
// state (the player section of a save record) and applies equipment changes, announcing them to
// session members. Everything a frame does runs through the inherited character update.
//
// Owns, on the character's allocator: the game data, the three switch records and the character
// link record; none exists before Initialize succeeds (GetSwitchRecord answers null until then).
// Save and restore are O(record size). Main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"

class GameEntity;
class PlayerActionCtrl;
class PlayerGameData;
class SpEffectView;

// The player's record of the character: the rate flag enables the Basic rate slots; the soul
// rates (each taken only while its flag is set), the character's mode soul rate and the vitals
// rate of a network phantom.
struct ChrPlayerRecord {
    zk_uint8 rateFlag = 0;
    zk_float32 soulRates[5] = {1.0f, 1.0f, 1.0f, 1.0f, 1.0f};
    zk_uint8 soulRateFlags[5] = {0, 0, 0, 0, 0};
    zk_float32 modeSoulRate = 1.0f;
    zk_float32 vitalsRate = 1.0f;
};

// A player character's network record: whether it is controlled on this machine.
struct PlayerNetRecord {
    zk_uint8 controlledHere = 1;
};

// What the item inventory hands an equipment-change entry point: the slot, the new item (-1 when
// the slot was emptied), its durability and two 4-bit item attributes.
struct PlayerEquipChange {
    zk_int32 slot = 0;
    zk_int32 itemId = -1;
    zk_float32 durability = 0.0f;
    zk_uint8 attributeLow = 0;
    zk_uint8 attributeHigh = 0;
};

// The back link to the character for code that holds only this record.
struct PlayerCharacterLink {
    CharacterCtrl* character = nullptr;
};

// The three switch records behind their array header (the array's own address and the count).
struct ChrSwitchRecordArray {
    ChrSwitchRecordArray* self = nullptr;
    zk_uint32 count = 0;
    ChrSwitchRecord records[3];
};

class PlayerCtrl : public CharacterCtrl {
public:
    // The state byte of the player's record (its game data's affiliation) in which another
    // character's calculator applies GetPlayerStateAdjust against the player.
    static constexpr zk_uint8 kPlayerStateAdjusted = 8;
    static constexpr zk_int32 kSwitchRecordCount = 3;
    // The start-up motion kind the creation record's force flag asks for.
    static constexpr zk_int32 kForcedStartUpKind = 10;
    // The torch item whose presence in equipment slot 0 relights the torch after a restore.

    // ---- The player section of a save record (byte offsets from its start).
    static constexpr zk_uint32 kSaveGameDataSize = 200;
    static constexpr zk_uint32 kSaveAssemblyOffset = 200;
    static constexpr zk_uint32 kSaveEquipFlagOffset = 346;
    static constexpr zk_uint32 kSaveAppearanceOffset = 364;
    static constexpr zk_uint32 kSaveAppearanceSize = 216;
    static constexpr zk_uint32 kSaveEquipOffset = 580;
    static constexpr zk_uint32 kSaveEquipSize = 24;
    static constexpr zk_uint32 kSaveEffectPairCount = 32;
    // Pair i: its first word at kSaveEffectIdOffset + 4i, its second at kSaveEffectTimeOffset + 4i.
    static constexpr zk_uint32 kSaveEffectIdOffset = 604;
    static constexpr zk_uint32 kSaveEffectTimeOffset = 732;
    static constexpr zk_uint32 kSaveRecordSize = kSaveEffectTimeOffset + 4 * kSaveEffectPairCount;
    // ReadSaveData's flags: bit 0 refills the vitals and re-applies the appearance; bit 2
    // re-derives the weapon rows of equipment slots 0 and 1.
    static constexpr zk_uint32 kRestoreRefill = 1u << 0;
    static constexpr zk_uint32 kRestoreRederiveWeapons = 1u << 2;

    // The equipment-change kinds: the six weapon slots, and the two other slot families.
    static constexpr zk_int32 kEquipKindWeapon = 0;
    static constexpr zk_int32 kEquipKindGroup1 = 1;
    static constexpr zk_int32 kEquipKindGroup2 = 2;

    // Members empty; the base as CharacterCtrl's.
    PlayerCtrl(ZKKR::ZKAllocator* allocator, CharacterResourceEntry* resourceEntry, zk_uint32 slot,
               zk_uint32 serial);
    PlayerCtrl(ZKKR::ZKAllocator* allocator, zk_uint32 slot, zk_uint32 serial)
        : PlayerCtrl(allocator, nullptr, slot, serial) {}
    // Releases what Finalize has not.
    ~PlayerCtrl() override;

    static PlayerCtrl* CastFrom(GameEntity* entity) { return CastGameEntity<PlayerCtrl>(entity); }
    // The game data of a character that is a player; null for other characters and for none.
    static PlayerGameData* GameDataOf(const CharacterCtrl* character);

    // ---- Overridden operations
    ZKRF::ZKRuntimeClass* GetRuntimeClass() const override;
    // The base initialisation, then the switch records, the game data (all attributes 1), the
    // character link, the start-up request and the navigation attribute word; false on the first
    // failure (what was made stays until Finalize).
    bool Initialize(const ChrInitInfo& info) override;
    // Releases the game data, the character link and the switch records, drops the action
    // control link, then the base's Finalize.
    void Finalize() override;
    // The base step, then the start-up request's status flag is cleared.
    void OnFrameHook() override;
    // The base step (the cut-scene hides or shows the character), then the light control.
    void SetShown(bool shown) override;
    // Switch record 0, 1 or 2; null for another index or before initialisation.
    ChrSwitchRecord* GetSwitchRecord(zk_int32 index) override;
    // Hands the special-effect view to the game data.
    void ApplyPlayerStatus(const SpEffectView* view) override;

    // ---- Operations for other subsystems
    // The assembly control's equipment readiness (false without one).
    bool IsEquipmentReady() const;
    // The action control takes over every equipment value again on its next update; the
    // equipment data's refresh byte is set.
    void RequestEquipmentResync();
    // The game data's currency total B and counter sum go to 0, each unless locked.
    void ClearUnlockedCounters();
    // Whether this player may be credited with the kill of a generated character it did not see
    // die (an absent one): while it lives.
    bool MayCreditKill() const;
    // Credits this player with such a kill: the reward goes to it by the rule a seen kill's
    // reward follows (the death hooks' reward, kind 0, no dead character).
    void CreditGeneratorKill(zk_int32 reward);
    // Once the action control has synchronised: its equipment-load, holding-style and
    // weapon-value steps, forced.
    void RefreshEquipment();
    // False while the game manager's world mode is 2; else the assembly record's flag (false
    // without one).
    bool QueryAssemblyFlag() const;
    // Fills the player section of a save record (at least kSaveRecordSize bytes); false on any
    // failure, at the first failing block.
    bool WriteSaveData(zk_uint8* record, zk_uint32 size);
    // Restores the player from such a record; false on any failure (a record shorter than
    // kSaveRecordSize is refused before anything is read). What was restored before a failing
    // block stays. The kind goes to the special-effect controller with the stored effects (1:
    // they are added).
    bool ReadSaveData(const zk_uint8* record, zk_uint32 size, zk_int32 kind, zk_uint32 flags);
    // Applies the change to the assembly (and re-applies the slot when the equipment data holds
    // that item) and announces it to the other players (packets 60, 61 and 62: the flag set when
    // the durability is not above 0, the attributes as values A and B; the first two also into
    // the ghost recording for the local player's own type); a kind outside 0-2 does nothing.
    void OnEquipSlotChanged(zk_int32 kind, const PlayerEquipChange& change);

    // ---- Members
    PlayerActionCtrl* GetPlayerActionCtrl() const { return m_playerActionCtrl; }
    // The character's own game data; null when none.
    PlayerGameData* GetGameData() const { return m_gameData; }
    // Replaces the game data with one the caller keeps (an owned one is freed first); null: none.
    void SetGameData(PlayerGameData* gameData);
    PlayerCharacterLink* GetCharacterLink() const { return m_characterLink; }
    ChrPlayerRecord* GetPlayerRecord() { return &playerRecord; }
    PlayerNetRecord* GetNetRecord() { return &netRecord; }

    ChrPlayerRecord playerRecord;
    PlayerNetRecord netRecord;

protected:
    // Frees what Initialize made; safe to run twice.
    void ReleaseMembers();

    PlayerActionCtrl* m_playerActionCtrl = nullptr;
    // The switch-record array: the 8-byte header (the array's address and count) before the
    // records.
    ChrSwitchRecordArray* m_switchRecords = nullptr;
    PlayerGameData* m_gameData = nullptr;
    bool m_ownsGameData = false;
    PlayerCharacterLink* m_characterLink = nullptr;
};

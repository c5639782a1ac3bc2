// A non-player character's weapon look: for the weapon index the controller reports it starts the
// weapon's effects at the model's dummy polygons (one weapon effect row per index: up to four
// definitions, each a run of dummy polygons), plays the weapon's looping sound, writes the part
// masks that show the weapon meshes, and removes effects whose end condition (the character's
// death, or its hit-point ratio falling below the effect's threshold) is met. A change of the
// reported index is the only trigger that restarts effects, sound and weapon mask. The enemy's
// and the boss's weapon-slot controls derive from it and report the index.
//
// The part masks are entries of the character's culling-group control (base and weapon masks add
// groups, the culling mask takes them out); the effects live in the character's effect slot
// controller under slot ids -16300..-16291 (at every dummy polygon of an id) and -16270..-16261
// (one dummy polygon each). Update is O(effects + slot ids); main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/Sound/SoundObject.h"

class CharacterCtrlBase;
class SfxSlotCtrl;

// The character's appearance request record: a weapon-change request with the slot asked for, and
// a model refresh with the hand positions (masks 1, 2, 4, 8) to attach with their effects.
struct ChrAppearanceRequest {
    bool weaponChange = false;
    zk_int32 requestedSlot = 0;
    bool modelRefresh = false;
    zk_uint8 handMask = 0;
};

// One live weapon effect.
struct WeaponEffectRecord {
    zk_int32 effectId = 0;
    zk_uint16 slotId = 0;
    zk_uint8 definitionIndex = 0;
    // 0 none, 1 ends once the hit points are no longer above 0, 2 once the hit-point ratio falls
    // below the threshold.
    zk_uint8 endCondition = 0;
    zk_float32 threshold = 0.0f;
};

class ChrEquipWeaponCtrl {
public:
    static constexpr zk_int32 kWeaponCount = 6;
    static constexpr zk_int32 kDefinitionCount = 4;
    static constexpr zk_int32 kMaxEffects = 10;
    static constexpr zk_int32 kNoFreeSlot = -16384;
    // Slot ids of the two creation kinds.
    static constexpr zk_int32 kMultiSlotFirst = -16300;
    static constexpr zk_int32 kMultiSlotLast = -16291;
    static constexpr zk_int32 kSingleSlotFirst = -16270;
    static constexpr zk_int32 kSingleSlotLast = -16261;
    // Weapon effect row ids: up to this one ChrEquipWeaponParam, above it to kLastEffectRowId
    // EnemyEquipWeaponParam.
    static constexpr zk_int32 kLastEffectRowId = 99999999;
    // The weapon effect row must hold every field the controller reads (to byte 75).
    static constexpr zk_size_t kEffectRowBytes = 76;
    // The culling-group entries the three part masks and the draw-group pair are written to: the
    // ones nothing else writes (0 is the default group, 3 and 7 the status record's, 5 and 6 the
    // breakable parts' shown and hidden groups), so no mask overwrites another's.
    static constexpr zk_int32 kBaseMaskEntry = 1;
    static constexpr zk_int32 kWeaponMaskEntry = 2;
    static constexpr zk_int32 kDrawGroupEntry = 4;
    static constexpr zk_int32 kCullingMaskEntry = 8;
    static constexpr zk_int32 kCullingEntryCount = 16;
    // The group the weapon's looping sound plays in.
    static constexpr zk_int32 kSoundGroup = Sound::kGroupGame;

    ChrEquipWeaponCtrl() = default;
    // Removes every effect and stops a playing sound.
    virtual ~ChrEquipWeaponCtrl();
    ChrEquipWeaponCtrl(const ChrEquipWeaponCtrl&) = delete;
    ChrEquipWeaponCtrl& operator=(const ChrEquipWeaponCtrl&) = delete;

    // Stores the character, writes the base part mask and removes every effect; true.
    virtual bool Initialize(CharacterCtrlBase* character);
    // Removes every effect; stops the sound when it plays.
    virtual void Finalize();
    // Once a frame: a changed weapon index restarts effects, sound and weapon mask; effects whose
    // end condition is met are removed; a playing sound follows the character.
    virtual void Update(zk_float32 frameTime);
    // 0..5, or -1: the index whose look is shown. The base reads the 32-bit value at byte 72 of
    // the character's parameter row (-1 without one).
    virtual zk_int32 GetWeaponIndex() const;
    virtual bool IsCurrentWeaponBroken() const { return false; }
    virtual bool IsWeaponBroken(zk_int32 index) const {
        (void)index;
        return false;
    }
    virtual zk_float32 GetCurrentWeaponDurability() const { return 0.0f; }
    virtual void SetCurrentWeaponDurability(zk_float32 value) { (void)value; }
    virtual zk_int32 GetSelectedWeaponIndex() const { return 0; }
    virtual void ApplyWeaponPacket(const zk_uint8* bytes) { (void)bytes; }

    // The weapon effect row of index 0..5 (null for other indexes, ids that are not positive or
    // beyond the two tables, missing rows and rows too short to hold the controller's fields).
    const zk_uint8* GetWeaponEffectParam(zk_int32 index) const;
    void ApplyBasePartMask();
    void ApplyWeaponPartMask(zk_int32 index);
    // Ignored for a negative entry; the base mask, then the culling mask from entry 0..15 of the
    // EnemyCullingParam row of the character's model number (empty for a larger entry).
    void ApplyCullingMask(zk_int32 entry);
    // Restarts the definition of the shown weapon, whatever its manual flag and the disabled bits.
    void StartEffectGroup(zk_int32 definition);
    void StopEffectGroup(zk_int32 definition);
    void ClearEffects();
    // The first slot id of first..last that holds no effect; kNoFreeSlot when none is free or the
    // character has no effect slot controller.
    zk_int32 FindFreeSlotId(zk_int32 first, zk_int32 last) const;
    // Bit i set: definition i does not start on a weapon change.
    void SetDisabledDefinitions(zk_uint8 bits) { m_disabledDefinitions = bits; }
    zk_uint8 GetDisabledDefinitions() const { return m_disabledDefinitions; }
    // The draw-group pair, written into the character's culling-group control.
    void SetDrawGroups(zk_uint32 low, zk_uint32 high);

    CharacterCtrlBase* GetCharacter() const { return m_character; }
    zk_int32 GetShownWeaponIndex() const { return m_shownIndex; }
    zk_int32 GetEffectCount() const { return m_effectCount; }
    const WeaponEffectRecord& GetEffect(zk_int32 i) const { return m_effects[i]; }
    const Sound::SoundObject& GetSound() const { return m_sound; }

    // Stand-in for: combat — weapon hand models
    // The hand models as the enemy's weapon slots re-attach them, until the assembly's hand-model
    // operations land: the four hand positions' weapon models attached with their effects or
    // plainly, and marked for re-attaching, counted. Until the appearance lands the controller also
    // holds the character's appearance request record, which tests set.
    static constexpr zk_int32 kHandPositionCount = 4;
    // Positions 0 to 3; others are ignored.
    void AttachHandModel(zk_int32 position, bool withEffects) {
        if (position < 0 || position >= kHandPositionCount) return;
        ++(withEffects ? attachedWithEffects : attachedPlainly)[position];
    }
    void MarkHandModel(zk_int32 position) {
        if (position >= 0 && position < kHandPositionCount) ++marked[position];
    }
    ChrAppearanceRequest* GetAppearanceRequest() { return &appearanceRequest; }
    ChrAppearanceRequest appearanceRequest;
    zk_int32 attachedWithEffects[kHandPositionCount] = {};
    zk_int32 attachedPlainly[kHandPositionCount] = {};
    zk_int32 marked[kHandPositionCount] = {};

protected:
    void SetCharacter(CharacterCtrlBase* character) { m_character = character; }

private:
    // A definition of the weapon effect row (k 0..3).
    struct Definition {
        zk_int32 effectId = 0;
        zk_uint8 kind = 0;
        zk_uint8 first = 0;
        zk_uint8 last = 0;
        zk_uint8 stride = 0;
        zk_uint8 manual = 0;
        zk_uint8 endCondition = 0;
    };
    static Definition ReadDefinition(const zk_uint8* row, zk_int32 k);
    void CreateDefinition(const Definition& definition, zk_int32 index);
    void RemoveEffect(zk_int32 i);
    void RestartSound(zk_int32 index);
    SfxSlotCtrl* Slots() const;
    const void* MainRow() const;
    // The base mask from the parameter row (0 without one).
    zk_uint64 BaseMask() const;
    void WriteMask(zk_int32 entry, zk_uint64 mask) const;

    CharacterCtrlBase* m_character = nullptr;
    zk_int32 m_shownIndex = -1;
    WeaponEffectRecord m_effects[kMaxEffects];
    zk_int32 m_effectCount = 0;
    zk_uint8 m_disabledDefinitions = 0;
    Sound::SoundObject m_sound;
};

// Stand-in for: player and enemy action controls
// Stand-ins for the character kinds' own action controls, which come with the player and enemy
// controllers: PlayerActionCtrl, EnemyActionCtrl and BossActionCtrl run the base action control;
// the player's also runs its stance machine, the manipulator's gesture request, its jump control
// (PlayerJumpCtrl, which replaces the per-frame step and both velocity queries and answers the
// velocity tests set) and its item-use control each update and cancels the item use on a hit; the
// enemies' and bosses' own an effect-end queue and flush it each update, and the enemies' also step
// their jump control; the bosses' also own the add generator and the boss hook, set both up with
// the boss and step the add generator each update; the player's and the enemies' each own a rope
// control and an event-action control, step them each update and, on a hit, reset the rope ride
// and force a running interaction to its end. Tests tell the kinds apart by their classes.
//
// Delete each when the real one lands. Main thread only.
#pragma once
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/Character/Action/BossEnemyGeneratorCtrl.h"
#include "Title/Source/Game/Character/Action/CharacterActionCtrl.h"
#include "Title/Source/Game/Character/Action/ChrActionSfxCtrl.h"
#include "Title/Source/Game/Character/Event/ChrEventActionCtrl.h"
#include "Title/Source/Game/Character/Action/ChrItemCtrl.h"
#include "Title/Source/Game/Character/Action/ChrJumpCtrl.h"
#include "Title/Source/Game/Character/Action/ChrRopeCtrl.h"
#include "Title/Source/Game/Character/Action/PlayerStanceCtrl.h"

struct GameFrameRecord;

class PlayerJumpCtrl : public ChrJumpCtrl {
public:
    ~PlayerJumpCtrl() override { m_owner = nullptr; }
    void Finalize() override { m_owner = nullptr; }
    void Update(zk_float32 frameTime) override { updates.push_back(frameTime); }
    void GetKind4JumpVelocity(Vector4* out) const override {
        if (out != nullptr) *out = keptVelocity;
    }
    void GetKind5JumpVelocity(Vector4* out) const override {
        if (out != nullptr) *out = keptVelocity;
    }

    Vector4 keptVelocity = {0.0f, 0.0f, 0.0f, 0.0f};
    std::vector<zk_float32> updates;
};

class PlayerActionCtrl : public CharacterActionCtrl {
public:
    using CharacterActionCtrl::CharacterActionCtrl;
    bool Initialize() override;
    void Update(const GameFrameRecord& frame) override;
    void Finalize() override;
    void OnReceiveHit(HitDamageResult* result, ChrReceivedHitRecord* record) override;
    PlayerStanceCtrl& GetStanceCtrl() { return m_stanceCtrl; }
    ChrJumpCtrl* GetJumpCtrl() const override { return const_cast<PlayerJumpCtrl*>(&m_jumpCtrl); }
    ChrItemCtrl& GetItemCtrl() { return m_itemCtrl; }
    ChrRopeCtrl* GetRopeCtrl() const override { return const_cast<ChrRopeCtrl*>(&m_ropeCtrl); }
    ChrEventActionCtrl& GetEventActionCtrl() { return m_eventActionCtrl; }

    // ---- What the player controller asks of its action control.
    static constexpr zk_int32 kStartUpStatusFlag = 97;
    // A start-up motion request: a non-zero kind goes into the status record with status flag 97
    // set to the argument; kind 0 marks the request done.
    void RequestStartUp(zk_int32 kind, zk_int32 argument);
    // Clears status flag 97 (the flag a start-up request sets).
    void ClearStartUpFlag();
    // The light control's scene flag (recorded).
    void SetLightFlag(bool on) {
        lightFlag = on;
        ++lightFlagWrites;
    }
    // Both synchronisation flags cleared: the next update takes over every equipment value again.
    void ClearSyncFlags() {
        synchronised = false;
        firstSynchronisation = false;
    }
    bool IsSynchronised() const { return synchronised; }
    // The equipment-load, holding-style and weapon-value steps, forced (counted).
    void RefreshEquipmentValues() { ++forcedEquipmentRefreshes; }
    void ClearReloadOnFirstSync() { reloadOnFirstSync = false; }
    bool IsReloadOnFirstSync() const { return reloadOnFirstSync; }
    // The player entered the map (four bytes, the most significant first): the map row's values
    // into the state record, the map's phantom effect posted, and the area value with its change
    // bit, row or none.
    static constexpr zk_int32 kMapEffectBase = 400380;
    static constexpr zk_int32 kMapEffectAffiliation = 9;
    void OnMapEntered(zk_int32 mapId);
    bool lightFlag = false;
    zk_int32 lightFlagWrites = 0;
    bool synchronised = false;
    bool firstSynchronisation = false;
    bool reloadOnFirstSync = true;
    zk_int32 forcedEquipmentRefreshes = 0;
    bool startUpDone = false;

private:
    PlayerStanceCtrl m_stanceCtrl;
    PlayerJumpCtrl m_jumpCtrl;
    ChrItemCtrl m_itemCtrl;
    ChrRopeCtrl m_ropeCtrl;
    ChrEventActionCtrl m_eventActionCtrl;
};

// The enemies' and bosses' shared part: the effect-end queue.
class ChrSfxQueueActionCtrl : public CharacterActionCtrl {
public:
    using CharacterActionCtrl::CharacterActionCtrl;
    bool Initialize() override;
    void Update(const GameFrameRecord& frame) override;
    ChrActionSfxCtrl* GetActionSfxCtrl() override { return &m_sfxCtrl; }

private:
    ChrActionSfxCtrl m_sfxCtrl;
};

class EnemyActionCtrl : public ChrSfxQueueActionCtrl {
public:
    using ChrSfxQueueActionCtrl::ChrSfxQueueActionCtrl;
    bool Initialize() override;
    void Update(const GameFrameRecord& frame) override;
    void Finalize() override;
    void OnReceiveHit(HitDamageResult* result, ChrReceivedHitRecord* record) override;
    ChrJumpCtrl* GetJumpCtrl() const override { return const_cast<ChrJumpCtrl*>(&m_jumpCtrl); }
    ChrRopeCtrl* GetRopeCtrl() const override { return const_cast<ChrRopeCtrl*>(&m_ropeCtrl); }
    ChrEventActionCtrl& GetEventActionCtrl() { return m_eventActionCtrl; }

private:
    ChrJumpCtrl m_jumpCtrl;
    ChrRopeCtrl m_ropeCtrl;
    ChrEventActionCtrl m_eventActionCtrl;
};

class BossActionCtrl : public ChrSfxQueueActionCtrl {
public:
    using ChrSfxQueueActionCtrl::ChrSfxQueueActionCtrl;
    bool Initialize() override;
    void Update(const GameFrameRecord& frame) override;
    BossEnemyGeneratorCtrl& GetEnemyGeneratorCtrl() { return m_enemyGeneratorCtrl; }
    BossUniqueBaseCtrl& GetUniqueCtrl() { return m_uniqueCtrl; }

private:
    BossEnemyGeneratorCtrl m_enemyGeneratorCtrl;
    BossUniqueBaseCtrl m_uniqueCtrl;
};

// ---- What a boss's add generator reads of the boss action control, until it lands: whether an
// add has finished (none has), and the boss's generate-parameter id (its parameter id, -1 without
// a boss).
bool BossAddIsFinished(const CharacterCtrlBase* add);
zk_int32 BossGenerateParamId(const CharacterCtrl* boss);

// ---- The action control's knock-back as the damage actions start it, until it lands: nothing
// moves the character yet.
void ChrActionStartKnockBack(CharacterCtrl* character, const Vector4& vector);

// The action control's death mask as a dying character's death control sets it, until it lands:
// nothing reads it yet.
void ChrActionSetDeathMask(CharacterCtrl* character, zk_int32 bit);

// Stand-in for: enemy action controls
// Stand-ins for the enemy kinds' own action controls, which come with the enemy controllers:
// EnemyActionCtrl and BossActionCtrl run the base action control; both own an effect-end queue
// and flush it each update, and the enemies' also step their jump control; the bosses' also own
// the add generator and the boss hook, set both up with the boss and step the add generator each
// update; the enemies' own an event-action control, step it each update and, on a hit, force a
// running interaction to its end. Tests tell the kinds apart by their classes.
//
// Delete each when the real one lands. Main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/Character/Action/BossEnemyGeneratorCtrl.h"
#include "Title/Source/Game/Character/Action/CharacterActionCtrl.h"
#include "Title/Source/Game/Character/Action/ChrActionSfxCtrl.h"
#include "Title/Source/Game/Character/Event/ChrEventActionCtrl.h"
#include "Title/Source/Game/Character/Action/ChrJumpCtrl.h"

struct GameFrameRecord;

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
    ChrEventActionCtrl& GetEventActionCtrl() { return m_eventActionCtrl; }

private:
    ChrJumpCtrl m_jumpCtrl;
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

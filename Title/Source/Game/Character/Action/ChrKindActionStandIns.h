// Stand-in for: boss action control
// Stand-in for the bosses' own action control, which comes with the boss controllers:
// BossActionCtrl runs the base action control, owns an effect-end queue and flushes it each
// update, owns the add generator and the boss hook, sets both up with the boss and steps the add
// generator each update. Tests tell the kinds apart by their classes.
//
// Delete each when the real one lands. Main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/Character/Action/BossEnemyGeneratorCtrl.h"
#include "Title/Source/Game/Character/Action/ChrActionSfxCtrl.h"
#include "Title/Source/Game/Character/Action/EnemyActionCtrlBase.h"

struct GameFrameRecord;

class BossActionCtrl : public EnemyActionCtrlBase {
public:
    using EnemyActionCtrlBase::EnemyActionCtrlBase;
    bool Initialize() override;
    void Update(const GameFrameRecord& frame) override;
    ChrActionSfxCtrl* GetActionSfxCtrl() override { return &m_sfxCtrl; }
    BossEnemyGeneratorCtrl& GetEnemyGeneratorCtrl() { return m_enemyGeneratorCtrl; }
    BossUniqueBaseCtrl& GetUniqueCtrl() { return m_uniqueCtrl; }

private:
    ChrActionSfxCtrl m_sfxCtrl;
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

// Stand-in for: guard and parry controls
// The character's guard controller as the damage actions reach it (the blocked hit with its
// push-back, the push-back's end, the update of the guard and the parry controller), until it
// lands: nothing is guarded yet, so each call changes nothing; and the parry controller the damage
// reaction controller owns.
//
// Delete each when the real one lands. Main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"

class CharacterCtrl;
struct ChrGuardHitRequest;

void ChrGuardApplyHit(CharacterCtrl* character, const ChrGuardHitRequest& record, const Vector4& pushBase,
                      zk_float32 delay, zk_float32 deceleration, const Vector4& faceDirection);
void ChrGuardZeroPushBack(CharacterCtrl* character);
// Steps the guard controller and the parry controller.
void ChrGuardUpdateWithParry(CharacterCtrl* character, zk_float32 dt);

class GameEntity;

// The character's parry controller, owned by its damage reaction controller, which sets it up,
// updates and finalises it. No hit is parried and a parried attacker changes nothing, unless a
// test's answers say otherwise.
class ChrParryActionCtrl {
public:
    bool Initialise(CharacterCtrl* character) {
        m_character = character;
        return character != nullptr;
    }
    void Finalise() { m_character = nullptr; }
    void Update(zk_float32 /*dt*/) {}
    // Whether the hit of the damage type from the attacker is parried.
    bool Decide(zk_int32 damageType, const GameEntity* attacker) const;
    // The parried attacker.
    void NotifyParried(CharacterCtrl* attacker);
    CharacterCtrl* GetCharacter() const { return m_character; }

private:
    CharacterCtrl* m_character = nullptr;
};

// The answers a test gives in the parry controller's place.
class ChrParryStandInAnswers {
public:
    virtual ~ChrParryStandInAnswers() = default;
    virtual bool DecideParry(const CharacterCtrl* character, zk_int32 damageType,
                             const GameEntity* attacker) = 0;
    virtual void NotifyParried(CharacterCtrl* character, CharacterCtrl* attacker) = 0;
};
// Not owned; null: the defaults.
void SetChrParryStandInAnswers(ChrParryStandInAnswers* answers);

// What the character effect routines reach, as a test hears it: the sounds a test's sound manager
// (installed while the log lives) plays, the effects the game's effect system creates, and the
// damage records that reach the action controls of HitRecordingAction characters.
#pragma once

#include <vector>

#include "Title/Source/Game/Character/Action/CharacterActionCtrl.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Sfx/SfxStandIn.h"
#include "Title/Source/Game/Sound/SoundStandIn.h"
#include "Title/Source/Game/World/Hit/HitDamageModifiers.h"
#include "Title/StandIns/SfxStandInControl.h"
#include "Title/StandIns/SoundManagerStandInControl.h"

namespace ChrEffectRoutineTestSupport {

// Installs a sound manager for the test and reads the sound and effect stand-ins' controls.
struct ChrEffectRoutineLog {
    ChrEffectRoutineLog() {
        Sound::SetSoundManagerStandIn(&manager);
        Clear();
    }
    ~ChrEffectRoutineLog() {
        Sound::SetSoundManagerStandIn(nullptr);
        Clear();
    }
    ChrEffectRoutineLog(const ChrEffectRoutineLog&) = delete;
    ChrEffectRoutineLog& operator=(const ChrEffectRoutineLog&) = delete;
    void Clear() {
        ResetSoundManagerStandInControl();
        ResetSfxStandInControl();
    }

    Sound::SoundManagerStandIn manager;
    // The sounds played and the effects created, in order.
    std::vector<Sound::SoundManagerStandIn::Played>& sounds = GetSoundManagerStandInControl().played;
    std::vector<RaveloSfxSystem::CreatedSfx>& effects = GetSfxStandInControl().createdSfx;
};

// A damage record as it reached a character, with its modifier block copied.
struct ReceivedHit {
    CharacterCtrl* target = nullptr;
    ChrReceivedHitRecord record;
    HitDamageModifiers block;
    bool hasBlock = false;
};

inline std::vector<ReceivedHit>& ReceivedHits() {
    static std::vector<ReceivedHit> hits;
    return hits;
}

// An action control (of the Base kind) that keeps every damage record it receives in
// ReceivedHits before handling it as Base does.
template <class Base>
class HitRecordingAction : public Base {
public:
    using Base::Base;
    void OnReceiveHit(HitDamageResult* result, ChrReceivedHitRecord* record) override {
        ReceivedHit hit;
        hit.target = this->GetCharacter();
        if (record != nullptr) {
            hit.record = *record;
            if (record->damageBlock != nullptr) {
                hit.block = *static_cast<const HitDamageModifiers*>(record->damageBlock);
                hit.hasBlock = true;
            }
            hit.record.damageBlock = nullptr;
        }
        ReceivedHits().push_back(hit);
        Base::OnReceiveHit(result, record);
    }
};

}  // namespace ChrEffectRoutineTestSupport

// What the character effect routines reach, as a test hears it: the cues played on the running
// sound library (started and held still while the log lives), the effects the game's effect system creates, and the
// damage records that reach the action controls of HitRecordingAction characters.
#pragma once

#include <string>
#include <vector>

#include "Title/Source/Game/Character/Action/CharacterActionCtrl.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Sfx/RaveloSfxSystem.h"
#include "Title/Game/Sound/SoundPlaybackTestSupport.h"
#include "Title/Source/Game/World/Hit/HitDamageModifiers.h"
#include "Title/StandIns/SfxStandInControl.h"

namespace ChrEffectRoutineTestSupport {

// Runs the sound library for the test and reads the cues it plays and the effect stand-in's control.
struct ChrEffectRoutineLog {
    ChrEffectRoutineLog() { Clear(); }
    ~ChrEffectRoutineLog() { ResetSfxStandInControl(); }
    ChrEffectRoutineLog(const ChrEffectRoutineLog&) = delete;
    ChrEffectRoutineLog& operator=(const ChrEffectRoutineLog&) = delete;
    void Clear() {
        sounds.Clear();
        ResetSfxStandInControl();
    }
    // The cues played since the last Clear, in order.
    std::vector<SoundPlaybackTestSupport::HeardSounds::Played> Sounds() const { return sounds.Sounds(); }

    SoundPlaybackTestSupport::HeardSounds sounds;
    // The effects created, in order.
    SfxMadeLog& effects = GetSfxStandInControl().createdSfx;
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

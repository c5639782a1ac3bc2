// A recording stand-in of the calls the damage actions make into the guard controller (the blocked
// hit, its push-back, its update), the parry controller's update, the action control's knock-back
// and the sound of a sound-id kind. Each call is kept in order.
#pragma once

#include <vector>

#include "Title/Source/Game/Character/Damage/ChrDamageActionPlayer.h"

// Splits what it is told over separate members: guard hits, knock-backs and sounds each go into a
// vector of their own, while push-back resets and guard updates are only counted. Order is
// therefore known within one kind of call, not between two kinds. The character argument is
// dropped throughout, so a test that drives several characters needs one recorder for each to tell
// them apart. Nothing clears the members, and they add up for the life of the object.
class RecordingChrDamagePlayServices : public ChrDamagePlayServices {
public:
    // Filled by position in ApplyGuardHit, so the member order must match the braces there; delay
    // and deceleration share a type, and swapping them would still compile.
    struct GuardHit {
        ChrGuardHitRequest record;
        Vector4 pushBase;
        zk_float32 delay = 0.0f;
        zk_float32 deceleration = 0.0f;
        Vector4 faceDirection;
    };
    void ApplyGuardHit(CharacterCtrl* character, const ChrGuardHitRequest& record, const Vector4& pushBase,
                       zk_float32 delay, zk_float32 deceleration, const Vector4& faceDirection) override;
    void ZeroGuardPushBack(CharacterCtrl* character) override;
    void UpdateGuardAndParry(CharacterCtrl* character, zk_float32 dt) override;
    void StartKnockBack(CharacterCtrl* character, const Vector4& vector) override;
    void PlaySound(CharacterCtrl* character, zk_int32 kind, const Vector4& position) override;

    std::vector<GuardHit> guardHits;
    zk_int32 pushBackZeroed = 0;
    // Counts calls only; dt is not kept, so a long and a short step look the same.
    zk_int32 guardUpdates = 0;
    std::vector<Vector4> knockBacks;
    // Holds the kinds alone, without the positions.
    std::vector<zk_int32> sounds;
};

inline void RecordingChrDamagePlayServices::ApplyGuardHit(CharacterCtrl* character,
                                                          const ChrGuardHitRequest& record,
                                                          const Vector4& pushBase, zk_float32 delay,
                                                          zk_float32 deceleration,
                                                          const Vector4& faceDirection) {
    (void)character;
    // The references are only good for the duration of the call, so the entry stores copies.
    guardHits.push_back({record, pushBase, delay, deceleration, faceDirection});
}
inline void RecordingChrDamagePlayServices::ZeroGuardPushBack(CharacterCtrl* character) {
    (void)character;
    ++pushBackZeroed;
}
inline void RecordingChrDamagePlayServices::UpdateGuardAndParry(CharacterCtrl* character, zk_float32 dt) {
    (void)character;
    (void)dt;
    ++guardUpdates;
}
inline void RecordingChrDamagePlayServices::StartKnockBack(CharacterCtrl* character, const Vector4& vector) {
    (void)character;
    knockBacks.push_back(vector);
}
inline void RecordingChrDamagePlayServices::PlaySound(CharacterCtrl* character, zk_int32 kind,
                                                      const Vector4& position) {
    (void)character;
    (void)position;
    sounds.push_back(kind);
}

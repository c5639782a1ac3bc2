/*
 * Routes damage-play calls through one process-wide service pointer that starts at a built-in
 * recorder. The recorder plays nothing: it appends arguments to lists or bumps counters, which
 * accumulate across calls because nothing here clears them.
 */
#include "Title/Source/Game/Character/Damage/ChrDamagePlayStandIns.h"

namespace ChrDamagePlayStandInsDetail {
RecordingChrDamagePlayServices& Fallback() {
    static RecordingChrDamagePlayServices fallback;
    return fallback;
}
// Returns a reference to the pointer itself, so the setter can assign through it. Both statics are
// built on first use, so a call during another file's static initialization still finds a valid
// service.
ChrDamagePlayServices*& Current() {
    static ChrDamagePlayServices* current = &Fallback();
    return current;
}
}  // namespace ChrDamagePlayStandInsDetail

ChrDamagePlayServices& GetChrDamagePlayServices() {
    return *ChrDamagePlayStandInsDetail::Current();
}

void SetChrDamagePlayServices(ChrDamagePlayServices* services) {
    // Null reinstates the recorder, with its earlier records intact. Ownership isn't taken, so a
    // passed service must outlive its installation.
    ChrDamagePlayStandInsDetail::Current() =
        services != nullptr ? services : &ChrDamagePlayStandInsDetail::Fallback();
}

void RecordingChrDamagePlayServices::ApplyGuardHit(CharacterCtrl* character, const ChrGuardHitRequest& record,
                                                   const Vector4& pushBase, zk_float32 delay,
                                                   zk_float32 deceleration, const Vector4& faceDirection) {
    (void)character;
    guardHits.push_back({record, pushBase, delay, deceleration, faceDirection});
}
void RecordingChrDamagePlayServices::ZeroGuardPushBack(CharacterCtrl* character) {
    (void)character;
    ++pushBackZeroed;
}
void RecordingChrDamagePlayServices::UpdateGuardAndParry(CharacterCtrl* character, zk_float32 dt) {
    (void)character;
    (void)dt;
    ++guardUpdates;
}
void RecordingChrDamagePlayServices::StartKnockBack(CharacterCtrl* character, const Vector4& vector) {
    (void)character;
    knockBacks.push_back(vector);
}
void RecordingChrDamagePlayServices::PlaySound(CharacterCtrl* character, zk_int32 kind,
                                               const Vector4& position) {
    (void)character;
    (void)position;
    // Keeps call order and duplicates, but drops the position.
    sounds.push_back(kind);
}

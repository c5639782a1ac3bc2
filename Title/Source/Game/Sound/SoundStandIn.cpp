/*
 * Answers the character code's sound calls without playing anything. Footsteps go to a record if
 * one is set, kind and death sounds are dropped, and the TimeAct calls return composed numbers or
 * fresh handles.
 */
#include "Title/Source/Game/Sound/SoundStandIn.h"

#include "Title/Source/Game/Map/MapStandIns.h"
#include "Title/Source/Game/World/GameCallLog.h"
#include "Title/Source/Game/World/GameManager.h"
#include "Title/Source/Game/Character/Core/ChrStandInSupport.h"

void SoundPlayCharacterKind(CharacterCtrl*, zk_int32, const Vector4&) {}

namespace SoundStandInFootsteps {
// Returns a reference to the pointer itself, so the setter and the footstep call share one slot. A
// record must be unset before it is destroyed.
SoundFootstepRecord*& Record() {
    static SoundFootstepRecord* record = nullptr;
    return record;
}
}  // namespace SoundStandInFootsteps

void SetSoundFootstepRecord(SoundFootstepRecord* record) {
    SoundStandInFootsteps::Record() = record;
}

void ChrPlayFootstepSound(const CharacterCtrl* character, zk_int32 material, bool running,
                          const Vector4& position) {
    if (SoundFootstepRecord* record = SoundStandInFootsteps::Record())
        record->RecordFootstep(character, material, running, position);
}

void SoundPlayCharacterDeath(CharacterCtrl*, zk_int32, bool, const Vector4&) {}

namespace SoundTimeAct {
// Shared by PlayAttached and PlayAt, so their handles never coincide: 100, then 101.
zk_int32 g_nextHandle = 100;
bool IsSystemUp() {
    return true;
}
zk_int32 ComposeId(zk_int32 typeValue, zk_int32 soundId, zk_int32 value, bool* second) {
    if (second != nullptr) *second = false;
    // Type 2, sound 15, value 3 give 2001503. The parts stay readable only while value is below
    // 100 and soundId below 10000.
    return typeValue * 1000000 + soundId * 100 + value;
}
zk_int32 ComposeDirectId(zk_int32 soundId, zk_int32 value) {
    return soundId * 100 + value;
}
zk_int32 PlayAttached(CharacterCtrl*, zk_int32) {
    return g_nextHandle++;
}
zk_int32 PlayAt(const Vector4&, zk_int32, bool) {
    return g_nextHandle++;
}
void Track(CharacterCtrl*, zk_int32) {}
}  // namespace SoundTimeAct

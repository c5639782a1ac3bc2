#include "Title/Source/Game/Sound/SoundStandIn.h"

#include "Title/Source/Game/Map/MapStandIns.h"
#include "Title/Source/Game/World/GameCallLog.h"
#include "Title/Source/Game/World/GameManager.h"
#include "Title/Source/Game/Character/Core/ChrStandInSupport.h"

namespace SoundStandIn {
Sound::SoundManagerStandIn* g_soundManager = nullptr;
}  // namespace SoundStandIn

namespace Sound {
namespace SoundManagerStandInDetail {
SoundManagerStandInAnswers*& Answers() {
    static SoundManagerStandInAnswers* answers = nullptr;
    return answers;
}
void Record(const SoundManagerStandIn::Played& played) {
    if (SoundManagerStandInAnswers* answers = Answers()) answers->RecordPlayed(played);
}
}  // namespace SoundManagerStandInDetail

void SetSoundManagerStandInAnswers(SoundManagerStandInAnswers* answers) {
    SoundManagerStandInDetail::Answers() = answers;
}

bool SoundManagerStandIn::IsBusy() const {
    const SoundManagerStandInAnswers* answers = SoundManagerStandInDetail::Answers();
    return answers != nullptr && answers->IsBusy();
}
}  // namespace Sound

namespace Sound {

zk_uint32 SoundManagerStandIn::PlaySoundAt(const SoundIdRecord& sound, const Vector4& position, zk_int32 owner) {
    (void)owner;
    SoundManagerStandInDetail::Record(Played{sound, std::string(), position, true, m_nextHandle});
    return m_nextHandle++;
}

zk_uint32 SoundManagerStandIn::PlaySoundByName(const char* name, const Vector4& position) {
    SoundManagerStandInDetail::Record(
        Played{SoundIdRecord(), name ? std::string(name) : std::string(), position, true, m_nextHandle});
    return m_nextHandle++;
}

zk_uint32 SoundManagerStandIn::PlaySoundNamed(const char* name) {
    SoundManagerStandInDetail::Record(
        Played{SoundIdRecord(), name ? std::string(name) : std::string(), {0.0f, 0.0f, 0.0f, 0.0f}, false, m_nextHandle});
    return m_nextHandle++;
}

void SoundManagerStandIn::PlaySound(zk_int32 soundId, const Vector4& position) {
    SoundIdRecord sound;
    sound.id = soundId;
    SoundManagerStandInDetail::Record(Played{sound, std::string(), position});
}

void SoundManagerStandIn::StopSound(zk_uint32 handle) {
    SoundManagerStandInAnswers* answers = SoundManagerStandInDetail::Answers();
    if (handle != 0 && answers != nullptr) answers->RecordStopped(handle);
}

void SoundManagerStandIn::SetSoundPosition(zk_uint32 handle, const Vector4& position) {
    SoundManagerStandInAnswers* answers = SoundManagerStandInDetail::Answers();
    if (handle != 0 && answers != nullptr) answers->RecordMoved(handle, position);
}

SoundManagerStandIn* GetSoundManagerStandIn() {
    return SoundStandIn::g_soundManager;
}
void SetSoundManagerStandIn(SoundManagerStandIn* manager) {
    SoundStandIn::g_soundManager = manager;
}

}  // namespace Sound


void SoundPlayCharacterKind(CharacterCtrl*, zk_int32, const Vector4&) {}

namespace SoundStandInFootsteps {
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
zk_int32 g_nextHandle = 100;
bool IsSystemUp() {
    return true;
}
zk_int32 ComposeId(zk_int32 typeValue, zk_int32 soundId, zk_int32 value, bool* second) {
    if (second != nullptr) *second = false;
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

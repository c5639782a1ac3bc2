#include "Fixtures/SampleWorldSound.h"

#include <cstdio>
#include <string>
#include <vector>

#include "Fixtures/SampleWorldFootEffect.h"
#include "Fixtures/TimeActWriter.h"
#include "Title/Source/Game/Character/Model/Animation/ChrMorphemeTimeActEventHandler.h"

namespace ZKTest {

namespace SampleWorldSoundDetail {

// The event track kind that plays TimeAct entries, and the TimeAct event of a material sound.
constexpr uint32_t kTimeActEventTrack = 1000;
constexpr int32_t kMaterialSoundEvent = 202;

// A material sound's arguments: the motion sound number (+0), the dummy polygon (+8, -1 the
// character's own position), four spare bytes to the record's 12.
Bytes MaterialSoundArguments(int32_t soundId) {
    Bytes bytes(12, 0);
    for (int i = 0; i < 4; ++i) bytes[i] = static_cast<zk_uint8>(static_cast<uint32_t>(soundId) >> (8 * i));
    bytes[8] = 0xFF;
    bytes[9] = 0xFF;
    return bytes;
}

// A plain motion sound's arguments: the sound number (+0), its category (+4: 0, no equipment or
// status value), the direct byte (+9: 0, composed under the character's type), the dummy polygon
// (+10, -1 the character's own position), the keep-playing byte (+12) and the condition (+14: 0,
// always), to the record's 20 bytes.
constexpr int32_t kPlainSoundEvent = 201;
Bytes PlainSoundArguments(int32_t soundId) {
    Bytes bytes(20, 0);
    for (int i = 0; i < 4; ++i) bytes[i] = static_cast<zk_uint8>(static_cast<uint32_t>(soundId) >> (8 * i));
    bytes[10] = 0xFF;
    bytes[11] = 0xFF;
    return bytes;
}

// A motion sound's cue: "c", the type to the ten times 100000, 6000, the sound number and ten
// times the type (1 to 10; none adds nothing).
std::string MotionSoundCue(int32_t paramId, int32_t soundId, int32_t type) {
    const long long id = static_cast<long long>(paramId / 10 * 10) * 100000 + 6000 + soundId + 10 * type;
    char name[24];
    std::snprintf(name, sizeof name, "c%09lld", id);
    return name;
}

}  // namespace SampleWorldSoundDetail

MorphemeTrackSpec SamplePlayerRunTimeActTrack() {
    MorphemeTrackSpec track;
    track.kind = 1;
    track.userData = SampleWorldSoundDetail::kTimeActEventTrack;
    track.runtimeID = 1;
    track.events.push_back({0.0f, 1.0f, kSamplePlayerRunTimeActId});
    return track;
}

Bytes SamplePlayerSoundTimeAct() {
    using namespace SampleWorldSoundDetail;
    TimeActTrackPlan sound;
    sound.type = ChrMorphemeTimeActEventHandler::kSoundTrack;
    const float step = 1.0f / static_cast<float>(kSamplePlayerStepsPerLoop);
    std::vector<float> stepTimes;
    for (uint32_t i = 0; i < kSamplePlayerStepsPerLoop; ++i) {
        TimeActEventDescription footstep;
        footstep.start = step * static_cast<float>(i) + step / 2.0f;
        stepTimes.push_back(footstep.start);
        footstep.end = footstep.start + 1.0f / 30.0f;
        footstep.type = kMaterialSoundEvent;
        footstep.parameters = MaterialSoundArguments(kSamplePlayerFootstepSoundId);
        sound.events.push_back(footstep);
    }
    // Each footstep also shows the ground's foot effect.
    return WriteTimeAct(
        MakeTimeActTracks(kSamplePlayerRunTimeActId, {{sound, SamplePlayerFootEffectTrack(stepTimes)}}, 30));
}

void AddSamplePlayerAttackCue(std::vector<TimeActTrackPlan>& tracks) {
    using namespace SampleWorldSoundDetail;
    TimeActEventDescription swing;
    swing.start = kSamplePlayerAttackCueTime;
    swing.end = swing.start + 1.0f / 30.0f;
    swing.type = kPlainSoundEvent;
    swing.parameters = PlainSoundArguments(kSamplePlayerAttackSoundId);
    for (TimeActTrackPlan& track : tracks) {
        if (track.type != ChrMorphemeTimeActEventHandler::kSoundTrack) continue;
        track.events.push_back(swing);
        return;
    }
    TimeActTrackPlan sound;
    sound.type = ChrMorphemeTimeActEventHandler::kSoundTrack;
    sound.events.push_back(swing);
    tracks.push_back(sound);
}

std::vector<std::string> SamplePlayerFootstepCues(int32_t paramId) {
    // The ground material is the footstep's type.
    std::vector<std::string> cues;
    for (int32_t material = 0; material <= 10; ++material)
        cues.push_back(
            SampleWorldSoundDetail::MotionSoundCue(paramId, kSamplePlayerFootstepSoundId, material));
    return cues;
}

std::string SamplePlayerAttackCue(int32_t paramId) {
    // The swing has category 0, whose value (its type) is 0.
    return SampleWorldSoundDetail::MotionSoundCue(paramId, kSamplePlayerAttackSoundId, 0);
}

std::vector<SoundBankWriter::FevEvent> SamplePlayerSoundEvents(int32_t paramId) {
    std::vector<SoundBankWriter::FevEvent> events;
    std::vector<std::string> cues = SamplePlayerFootstepCues(paramId);
    cues.push_back(SamplePlayerAttackCue(paramId));
    for (const std::string& cue : cues) {
        SoundBankWriter::FevEvent event;
        event.name = cue;
        event.lengthMs = 100;
        events.push_back(event);
    }
    return events;
}

}  // namespace ZKTest

#include "Fixtures/SampleWorldSound.h"

#include <cstdio>

#include "Fixtures/TimeActWriter.h"
#include "Title/Source/Game/Character/Model/ChrMorphemeTimeActEventHandler.h"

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
    for (uint32_t i = 0; i < kSamplePlayerStepsPerLoop; ++i) {
        TimeActEventDescription footstep;
        footstep.start = step * static_cast<float>(i) + step / 2.0f;
        footstep.end = footstep.start + 1.0f / 30.0f;
        footstep.type = kMaterialSoundEvent;
        footstep.parameters = MaterialSoundArguments(kSamplePlayerFootstepSoundId);
        sound.events.push_back(footstep);
    }
    return WriteTimeAct(MakeTimeActTracks(kSamplePlayerRunTimeActId, {{sound}}, 30));
}

std::vector<std::string> SamplePlayerFootstepCues(int32_t paramId) {
    // A motion sound: "c", the type to the ten times 100000, 6000, the sound number and ten times
    // the ground material (1 to 10; none adds nothing).
    std::vector<std::string> cues;
    for (int32_t material = 0; material <= 10; ++material) {
        const long long id = static_cast<long long>(paramId / 10 * 10) * 100000 + 6000 +
                             kSamplePlayerFootstepSoundId + 10 * material;
        char name[16];
        std::snprintf(name, sizeof name, "c%09lld", id);
        cues.push_back(name);
    }
    return cues;
}

std::vector<SoundBankWriter::FevEvent> SamplePlayerSoundEvents(int32_t paramId) {
    std::vector<SoundBankWriter::FevEvent> events;
    for (const std::string& cue : SamplePlayerFootstepCues(paramId)) {
        SoundBankWriter::FevEvent event;
        event.name = cue;
        event.lengthMs = 100;
        events.push_back(event);
    }
    return events;
}

}  // namespace ZKTest

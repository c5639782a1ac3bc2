// Hands arbitrary TimeAct events to the ten track controllers of a character's TimeAct handler.
// The input is a run of records: byte 0 picks the track (mod 10), byte 1 the event type among
// the types that track knows (mod their count; 255 a type no track knows), byte 2 the window flags
// (bit 0 begins, bit 1 ends, bit 2 new, bit 3 a wrap first, bit 4 destroys and remakes the track
// afterwards), byte 3 the parameter block's length, then that many bytes (cut short at the end of
// the input). Parameter blocks of every length reach every event; nothing reads outside a block,
// and once every track is destroyed no request counter of the character stays raised.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "Fixtures/ChrTimeActTestCharacter.h"
#include "Title/Source/Game/Character/Model/Animation/ChrMorphemeTimeActEventHandler.h"
#include "Title/Source/Game/Character/Model/Animation/ChrMorphemeTimeActTracks.h"
#include "Title/Source/Game/Character/Status/ChrStatusRecord.h"
#include "Title/Game/Character/Model/Animation/ChrTimeActServicesRecorder.h"
#include "Fuzz/TimeActTrackFuzzInput.h"

namespace TimeActTrackParamsFuzzDetail {

using TimeActTrackFuzzInput::TrackKind;

const std::vector<TrackKind>& Kinds() {
    static const std::vector<TrackKind> kinds = {
        {200, {201, 202}},
        {1100, {2200, 2201, 2202, 2203, 2204}},
        {1150, {2300, 2301}},
        {1500, {1500, 1501, 1502, 1503, 1504}},
        {2100, {2100, 2101, 2102, 2103, 2104, 2105}},
        {2200, {2400, 2401, 2402}},
        {2300, {2500, 2501}},
        {101000, {101100}},
        {110000,
         {110000, 110100, 110210, 110300, 110400, 110500, 110600, 110700, 110800, 110900, 111000, 111100,
          111200, 111300, 111400, 111500, 111600, 111700, 111800}},
        {120000, {120100, 120200, 120300}},
    };
    return kinds;
}

}  // namespace TimeActTrackParamsFuzzDetail

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace TimeActTrackParamsFuzzDetail;
    const std::vector<TrackKind>& kinds = Kinds();
    RecordingChrTimeActServices services;
    services.prepareAttackResult = true;
    services.preparedAttack.damageParamId = 5;
    services.prepareBulletResult = true;
    services.preparedBullet.bulletParamId = 1;
    services.preparedBullet.damageParamId = 1;
    services.preparedEmissionCount = 1;
    services.equipCacheAccepts = true;
    SetChrTimeActServices(&services);
    {
        ZKTest::ChrTimeActTestCharacter character;
        character.status.enchantEffectCount = 1;
        character.status.waterByte = 1;
        ChrMorphemeTimeActEventHandler handler(ZKKR::GetDefaultHeap(), &character);
        TimeActTrackFuzzInput::Replay(handler, kinds, data, size);
        for (zk_int32 n = 0; n < ChrStatusRecord::kRequestCounterCount; ++n)
            if (character.status.requestCounters[n] != 0) std::abort();
    }
    SetChrTimeActServices(nullptr);
    return 0;
}

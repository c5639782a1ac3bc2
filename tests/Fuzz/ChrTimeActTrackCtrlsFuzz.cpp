// Hands arbitrary TimeAct events to the character-side track controllers (AI noises to lock-on)
// of the full or the ghost TimeAct handler. Byte 0 picks the handler (bit 0: ghost) and the
// character type (the rest, mod 17); then a run of records: byte 0 picks the track (mod 14), byte
// 1 the event type among those the track knows (mod their count; 255 a type no track knows), byte
// 2 the window flags (bit 0 begins, bit 1 ends, bit 2 new, bit 3 a wrap first, bit 4 destroys and
// remakes the track afterwards), byte 3 the argument block's length, then that many bytes (cut
// short at the end of the input). Blocks of every length reach every event; nothing reads outside
// a block, and once every track is destroyed no counter the tracks give back stays raised, status
// flag 100 is clear, no physics part group is held and the death-type selector is back at 1.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "Fixtures/ChrTimeActCtrlTestCharacter.h"
#include "Title/Game/Character/Model/ChrTimeActServicesRecorder.h"
#include "Title/Source/Game/Character/Model/ChrTimeActTrackCtrls.h"
#include "Title/Source/Game/Character/Model/EnemyPartsModelCtrl.h"
#include "Title/Source/Game/Character/Status/ChrStatusRecord.h"
#include "Title/Source/Graphics/Animation/TimeActData.h"

namespace ChrTimeActTrackCtrlsFuzzDetail {

struct TrackKind {
    zk_int32 type;
    std::vector<zk_int32> events;
};

const std::vector<TrackKind>& Kinds() {
    static const std::vector<TrackKind> kinds = {
        {300, {300, 301}},
        {1220, {1220, 1230}},
        {210000, {210000, 210099, 210100, 210200}},
        {220000, {220000, 220100, 220200, 220300}},
        {230000, {230000, 230001}},
        {240000, {240000}},
        {250000, {250000}},
        {260000, {260000, 260001, 260002, 260003, 260004}},
        {270000, {270000, 270001, 270002}},
        {280000, {280000, 280100}},
        {290000, {290000, 290001, 290002}},
        {300000, {300000, 300100, 300200, 300300}},
        {310000, {310000}},
        {2400, {2600}},
    };
    return kinds;
}

// The gimmick counter is raised for good by its event; every other counter is given back.
constexpr zk_int32 kKeptCounter = 15;

}  // namespace ChrTimeActTrackCtrlsFuzzDetail

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace ChrTimeActTrackCtrlsFuzzDetail;
    if (size < 1) return 0;
    const std::vector<TrackKind>& kinds = Kinds();
    RecordingChrTimeActServices services;
    SetChrTimeActServices(&services);
    {
        ZKTest::ChrTimeActCtrlTestCharacter character;
        character.SetChrType(static_cast<zk_int8>((data[0] >> 1) % 17));
        character.status.itemEffectIds[0] = 880;
        character.status.itemEffectIds[1] = 881;
        character.status.itemEffectIds[2] = 882;
        character.model.Place(5, {1.0f, 2.0f, 3.0f, 1.0f});
        EnemyPartsModelCtrl partsModel;
        character.ownAction.partsModel = &partsModel;
        ChrMorphemeTimeActEventHandler full(ZKKR::GetDefaultHeap(), &character);
        GhostChrMorphemeTimeActEventHandler ghost(ZKKR::GetDefaultHeap(), &character);
        ChrMorphemeTimeActEventHandler& handler = (data[0] & 1) != 0 ? ghost : full;
        std::vector<TimeActTrackRecord> records;
        for (const TrackKind& kind : kinds) records.push_back({kind.type, nullptr, 0, 0, nullptr});
        std::vector<MorphemeTimeActTrack*> tracks;
        for (const TimeActTrackRecord& record : records)
            tracks.push_back(static_cast<MorphemeTimeActTrack*>(handler.CreateTrack(nullptr, &record)));

        std::size_t at = 1;
        float time = 0.0f;
        while (at + 4 <= size) {
            const std::size_t t = data[at] % kinds.size();
            const TrackKind& kind = kinds[t];
            const zk_int32 type = data[at + 1] == 255 ? 7 : kind.events[data[at + 1] % kind.events.size()];
            const std::uint8_t flags = data[at + 2];
            std::size_t length = data[at + 3];
            at += 4;
            if (length > size - at) length = size - at;
            // The block in a buffer of its own size, so a read past it is caught.
            std::vector<zk_uint8> block(data + at, data + at + length);
            at += length;

            MorphemeTimeActTrack* track = tracks[t];
            if (track == nullptr) continue;
            if ((flags & 8) != 0) track->BeginFrame();
            MorphemeTimeActEventInfo info;
            info.event = nullptr;
            info.type = type;
            info.parameters = block.empty() ? nullptr : block.data();
            info.parameterBytes = static_cast<zk_uint32>(block.size());
            info.from = time;
            info.to = time + 1.0f / 30.0f;
            info.start = static_cast<float>(flags >> 5) * 0.1f - 0.1f;
            info.end = info.start + 0.5f;
            info.entered = (flags & 1) != 0 ? 1 : 0;
            info.left = (flags & 2) != 0 ? 1 : 0;
            info.newEvent = (flags & 4) != 0 ? 1 : 0;
            time = info.to > 10.0f ? 0.0f : info.to;
            track->OnEvent(info);
            if ((flags & 16) != 0) {
                handler.DestroyTrack(track);
                tracks[t] = static_cast<MorphemeTimeActTrack*>(handler.CreateTrack(nullptr, &records[t]));
            }
        }
        for (MorphemeTimeActTrack* track : tracks) handler.DestroyTrack(track);
        for (zk_int32 n = 0; n < ChrStatusRecord::kRequestCounterCount; ++n)
            if (n != kKeptCounter && character.status.requestCounters[n] != 0) std::abort();
        if (character.status.GetStatusFlag(ChrMorphemeTimeActTrackEventCtrl::kEventFlag)) std::abort();
        if (character.dead.deathKind != 1) std::abort();
        for (zk_int32 n = 0; n < EnemyPartsModelCtrl::kPartGroupCount; ++n)
            if (partsModel.GetPartGroupCounter(n) != 0) std::abort();
        character.ownAction.partsModel = nullptr;
    }
    SetChrTimeActServices(nullptr);
    return 0;
}

// Hands arbitrary TimeAct events to the character-side track controllers (AI noises to lock-on)
// of the full or the ghost TimeAct handler. Byte 0 picks the handler (bit 0: ghost) and the
// character type (the rest, mod 17); the records of TimeActTrackFuzzInput follow (over the 14
// kinds below). Blocks of every length reach every event; nothing reads outside a block, and once
// every track is destroyed no counter the tracks give back stays raised, status flag 100 is clear,
// no physics part group is held and the death-type selector is back at 1.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "Fixtures/ChrTimeActCtrlTestCharacter.h"
#include "Title/Game/Character/Model/Animation/ChrTimeActServicesRecorder.h"
#include "Title/Source/Game/Character/Model/Animation/ChrTimeActTrackCtrls.h"
#include "Title/Source/Game/Character/Model/EnemyPartsModelCtrl.h"
#include "Title/Source/Game/Character/Status/ChrStatusRecord.h"
#include "Fuzz/TimeActTrackFuzzInput.h"

namespace ChrTimeActTrackCtrlsFuzzDetail {

using TimeActTrackFuzzInput::TrackKind;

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
        TimeActTrackFuzzInput::Replay(handler, kinds, data + 1, size - 1);
        for (zk_int32 n = 0; n < ChrStatusRecord::kRequestCounterCount; ++n)
            if (n != kKeptCounter && character.status.requestCounters[n] != 0) std::abort();
        if (character.status.GetStatusFlag(ChrStatusFlag::EventHold)) std::abort();
        if (character.dead.deathKind != 1) std::abort();
        for (zk_int32 n = 0; n < EnemyPartsModelCtrl::kPartGroupCount; ++n)
            if (partsModel.GetPartGroupCounter(n) != 0) std::abort();
        character.ownAction.partsModel = nullptr;
    }
    SetChrTimeActServices(nullptr);
    return 0;
}

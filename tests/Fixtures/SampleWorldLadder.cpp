#include "Fixtures/SampleWorldLadder.h"

#include <cstdint>
#include <string>

#include "Fixtures/Binder4Writer.h"
#include "Fixtures/SampleWorldFloor.h"
#include "Fixtures/TimeActWriter.h"

namespace ZKTest {

namespace SampleWorldLadderDetail {
// The instance kind byte of a MapObjectInstanceParam row, and the row's size.
constexpr zk_uint32 kInstanceKindAt = 24;
constexpr zk_uint32 kInstanceRowSize = 64;
// The ends the ladder control climbs between.
constexpr std::int16_t kFootDummy = 191;
constexpr std::int16_t kTopDummy = 192;
}  // namespace SampleWorldLadderDetail

MsbPartSpec SampleLadderPart(zk_int16 index, zk_int16 model) {
    MsbPartSpec ladder = MsbPart(std::u16string(kSampleLadderModel) + u"_0000", 1, index, model);
    for (int i = 0; i < 3; ++i) ladder.position[i] = kSampleLadderPosition[i];
    ladder.typeData = MsbObjectData(kSampleLadderInstanceId, 0);
    // Shown in the floor's groups, so that its model streams in while the player walks the floor.
    ladder.displayGroups[0] = kSampleFloorGroups;
    return ladder;
}

MsbModelSpec SampleLadderModel(zk_int16 index) {
    return MsbModel(kSampleLadderModel, 1, index);
}

ChrParamRow SampleLadderInstanceRow() {
    using namespace SampleWorldLadderDetail;
    ChrParamRow row(kSampleLadderInstanceId, kInstanceRowSize);
    row.U8(kInstanceKindAt, kSampleLadderKind);
    return row;
}

FlverDescription SampleLadderFlver() {
    using namespace SampleWorldLadderDetail;
    FlverDescription flver = MakeSimpleFlver();
    for (const std::int16_t id : {kFootDummy, kTopDummy}) {
        FlverDummyDesc dummy;
        dummy.referenceId = id;
        dummy.position[1] = id == kTopDummy ? kSampleLadderHeight : 0.0f;
        dummy.useUpward = 1;
        flver.dummies.push_back(dummy);
    }
    flver.boundsMin[1] = 0.0f;
    flver.boundsMax[1] = kSampleLadderHeight;
    return flver;
}

Bytes SampleLadderBinder() {
    const std::u16string wide = kSampleLadderModel;
    const std::string model(wide.begin(), wide.end());
    Binder4Writer writer;
    writer.AddEntry("N:\\obj\\" + model + "\\" + model + ".flv", WriteFlver(SampleLadderFlver()));
    return writer.Build().bytes;
}

Bytes SampleLadderTimeAct() { return WriteTimeAct(MakeTimeActTracks(0, {{}})); }

}  // namespace ZKTest

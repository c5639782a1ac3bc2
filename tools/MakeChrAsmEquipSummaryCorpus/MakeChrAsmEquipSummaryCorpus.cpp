// Writes the seed corpus of the ChrAsmEquipSummaryFuzz target: "MakeChrAsmEquipSummaryCorpus <folder>".
#include <cstring>

#include "Fixtures/CorpusFolder.h"
#include "Title/Source/Game/Character/Equip/ChrAsmStandIns.h"
#include "Title/Source/Game/World/Manager/GameCallLog.h"

namespace MakeChrAsmEquipSummaryCorpusDetail {

// Runs one update with a zero time step before taking the summary, which is why the assembly is
// passed as non-const. The bytes are copied out because the local array ends with the call.
ZKTest::Bytes SummaryOf(ChrAsmCtrl& assembly) {
    assembly.Update(0.0f);
    zk_uint8 made[ChrAsmCtrl::kEquipSummarySize];
    assembly.MakeEquipSummary(made);
    return ZKTest::Bytes(made, made + sizeof(made));
}

}  // namespace MakeChrAsmEquipSummaryCorpusDetail

int main(int argc, char** argv) {
    using MakeChrAsmEquipSummaryCorpusDetail::SummaryOf;
    // Switched off before the first assembly is built, so the setting covers every call below.
    GameCallLog::SetEnabled(false);
    ZKTest::CorpusFileList files;
    ChrAsmCtrl bare;
    bare.Initialize(ChrAsmInitParams());
    // Kept as the base for the three damaged seeds, each of which changes a copy in one place.
    const ZKTest::Bytes empty = SummaryOf(bare);
    files.emplace_back("bare", empty);
    ChrAsmCtrl dressed;
    dressed.Initialize(ChrAsmInitParams());
    dressed.GetEquipSet().SetSlotItemById(0, 100, 1);
    dressed.GetEquipSet().SetSlotItemById(6, 200, 1);
    dressed.GetEquipSet().SetSlotItemById(12, 300, 20);
    files.emplace_back("dressed", SummaryOf(dressed));
    files.emplace_back("one-byte-short", ZKTest::Bytes(empty.begin(), empty.end() - 1));
    ZKTest::Bytes badState = empty;
    badState[ChrAsmCtrl::kEquipSummaryStateAt] = 9;
    files.emplace_back("hold-style-out-of-range", badState);
    ZKTest::Bytes nan = empty;
    // Read as a little-endian float this is 0x7FC00000: exponent bits all set and the top fraction
    // bit set, a quiet NaN. Copying by memcpy needs no alignment at the target offset.
    const zk_uint8 quietNan[4] = {0x00, 0x00, 0xC0, 0x7F};
    std::memcpy(nan.data() + ChrAsmCtrl::kEquipSummaryDurabilityAt, quietNan, sizeof(quietNan));
    files.emplace_back("durability-not-a-number", nan);
    return ZKTest::WriteCorpusFolder(argc, argv, "MakeChrAsmEquipSummaryCorpus", files);
}

// Drives two remotely driven characters on one ladder with what their network manipulators might
// report, four bytes a frame: the character and a hit or forced state, the climb and dash bits, the
// remote exit and abort bits with the ladder animation's nodes, and the frame time. After every
// frame no request counter is below zero or raised twice by one group; when both finally leave
// the ladder every counter it raised is back at zero and the registry is empty.
#include <cstdint>
#include <cstdlib>

#include "Title/Game/Character/ChrLadderCtrlTestAccess.h"
#include "Title/Game/Character/ChrLadderTestWorld.h"
#include "Title/Source/Game/Character/Core/CharacterModule.h"
#include "Fixtures/ChrLadderOccupancyReset.h"

namespace ChrLadderRemoteFuzzDetail {

constexpr zk_int32 kLadderCounters[] = {35, 36, 37, 38, 39, 40, 41, 50, 51, 52, 53, 59, 96};

void Check(bool ok) {
    if (!ok) std::abort();
}

void CheckCounters(const ChrLadderTestWorld::LadderCharacter& chr, bool allZero) {
    for (zk_int32 n : kLadderCounters) {
        const zk_int32 value = chr.status.requestCounters[n];
        Check(value >= 0);
        Check(value <= (n == 38 ? 2 : 1));
        if (allZero) Check(value == 0);
    }
}

}  // namespace ChrLadderRemoteFuzzDetail

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    namespace D = ChrLadderRemoteFuzzDetail;
    using ChrLadderTestWorld::kActive;
    using ChrLadderTestWorld::LadderCharacter;
    if (size > 4096) return 0;
    RegisterTitleCharacterModule();
    ResetChrLadderOccupancy();
    MapEntity ladder;
    MapObjGimmickComponent gimmick;
    ladder.AddComponent(&gimmick);
    {
        LadderCharacter first(0);
        LadderCharacter second(1);
        LadderCharacter* characters[2] = {&first, &second};
        for (zk_int32 i = 0; i < 2; ++i) {
            characters[i]->op.SetLocallyDriven(false);
            characters[i]->Ladder().Initialize(characters[i]);
            ChrLadderCtrlTestAccess::PlaceOnLadder(characters[i]->Ladder(), &ladder, 12, 2 + 6 * i);
        }
        for (std::size_t at = 0; at + 4 <= size; at += 4) {
            const std::uint8_t pick = data[at];
            LadderCharacter& chr = *characters[pick & 1];
            switch ((pick >> 1) & 7) {
                case 1:
                    chr.Ladder().OnDamage(pick >> 4);
                    break;
                case 2:
                    chr.Ladder().SetState((pick >> 4) % 6);
                    break;
                case 3:
                    ChrLadderCtrlTestAccess::PlaceOnLadder(chr.Ladder(), &ladder, 12, pick >> 4);
                    break;
                default:
                    break;
            }
            const std::uint8_t input = data[at + 1];
            for (zk_int32 bit = 0; bit < 8; ++bit) chr.manipulator.SetBit1(bit, (input >> bit) & 1);
            const std::uint8_t remote = data[at + 2];
            for (zk_int32 bit = 0; bit < 4; ++bit) chr.manipulator.SetBit3(20 + bit, (remote >> bit) & 1);
            chr.motion.nodeStates[16] = (remote & 0x10) != 0 ? 0 : kActive;
            chr.motion.nodeStates[18] = (remote & 0x20) != 0 ? kActive : 0;
            chr.motion.nodeStates[19] = (remote & 0x40) != 0 ? kActive : 0;
            chr.motion.nodeStates[0] = (remote & 0x80) != 0 ? kActive : 0;
            chr.MoveTo(static_cast<zk_float32>(data[at + 3] & 0x3F) * 0.1f);
            chr.Frame(static_cast<zk_float32>(data[at + 3] >> 6) * 0.05f);
            for (LadderCharacter* each : characters) D::CheckCounters(*each, false);
        }
        for (LadderCharacter* each : characters) {
            each->Ladder().SetState(ChrLadderCtrl::kStateOff);
            D::CheckCounters(*each, true);
            D::Check(each->triggers.GetBlockCount() == 0);
        }
        D::Check(GetChrLadderOccupancy() == nullptr || GetChrLadderOccupancy()->GetCount() == 0);
    }
    ladder.RemoveComponent(&gimmick, false);
    ResetChrLadderOccupancy();
    return 0;
}

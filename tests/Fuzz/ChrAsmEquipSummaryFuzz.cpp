// Offers arbitrary bytes as the 304-byte equipment summary a save or a peer carries: the
// appearance controller must refuse a short record, a state record outside its ranges and
// durability values that are no numbers, read nothing past the input, and a summary it took
// must make a summary it takes again.
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "Title/Source/Game/Character/Equip/ChrAsmStandIns.h"
#include "Title/Source/Game/World/Manager/GameCallLog.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    GameCallLog::SetEnabled(false);
    // An exact copy, so a read past the input is a read past the block.
    std::unique_ptr<std::uint8_t[]> copy(new std::uint8_t[size > 0 ? size : 1]);
    for (std::size_t i = 0; i < size; ++i) copy[i] = data[i];
    ChrAsmCtrl assembly;
    if (!assembly.Initialize(ChrAsmInitParams())) return 0;
    const bool applied = assembly.ApplyEquipSummary(copy.get(), size);
    if (applied && size < ChrAsmCtrl::kEquipSummarySize) std::abort();
    assembly.Update(0.016f);
    zk_uint8 made[ChrAsmCtrl::kEquipSummarySize];
    assembly.MakeEquipSummary(made);
    ChrAsmCtrl again;
    if (!again.Initialize(ChrAsmInitParams())) return 0;
    if (applied && !again.ApplyEquipSummary(made, sizeof(made))) std::abort();
    return 0;
}

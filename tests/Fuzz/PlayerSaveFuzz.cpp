// Restores a player from an arbitrary player section of a save record: the first byte is the
// restore flags, the rest the record. A record shorter than the section, or whose equipped-state
// record is out of its ranges, is refused; an accepted
// one hands the special-effect controller exactly the record's 32 word pairs, and writing the
// player back gives the same bytes for every block it restored but the game data's (and, when the
// restore re-derives the first weapons, the equipment set's).
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "Fixtures/PlayerTestCharacter.h"
#include "Title/Source/Game/Character/Equip/EquipData.h"

namespace PlayerSaveFuzzDetail {

void Check(bool ok) {
    if (!ok) std::abort();
}

zk_uint32 Word(const std::uint8_t* at) {
    return static_cast<zk_uint32>(at[0]) | static_cast<zk_uint32>(at[1]) << 8 |
           static_cast<zk_uint32>(at[2]) << 16 | static_cast<zk_uint32>(at[3]) << 24;
}

}  // namespace PlayerSaveFuzzDetail

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    namespace D = PlayerSaveFuzzDetail;
    if (size < 1 || size > 4096) return 0;
    const zk_uint32 flags = data[0];
    const std::uint8_t* record = data + 1;
    const zk_uint32 length = static_cast<zk_uint32>(size - 1);
    ZKTest::PlayerTestCharacter player;
    const bool read = player.ReadSaveData(record, length, 0, flags);
    bool valid = length >= PlayerCtrl::kSaveRecordSize;
    if (valid) {
        zk_uint8 state[EquipStateRecord::kSize];
        std::memcpy(state, record + PlayerCtrl::kSaveEquipOffset, sizeof(state));
        valid = EquipStateRecord::Decode(state).IsValid();
    }
    D::Check(read == valid);
    if (!read) {
        D::Check(player.effects.restores == 0);
        return 0;
    }
    D::Check(player.effects.restores == 1);
    for (zk_uint32 i = 0; i < PlayerCtrl::kSaveEffectPairCount; ++i) {
        D::Check(player.effects.restoredPairs[2 * i] == D::Word(record + PlayerCtrl::kSaveEffectIdOffset + 4 * i));
        D::Check(player.effects.restoredPairs[2 * i + 1] ==
                 D::Word(record + PlayerCtrl::kSaveEffectTimeOffset + 4 * i));
        player.effects.savedPairs[2 * i] = player.effects.restoredPairs[2 * i];
        player.effects.savedPairs[2 * i + 1] = player.effects.restoredPairs[2 * i + 1];
    }
    std::uint8_t written[PlayerCtrl::kSaveRecordSize] = {};
    D::Check(player.WriteSaveData(written, sizeof(written)));
    // The game data's 200 bytes come back in their own checked form (its fuzz target checks
    // them); every other block as it was read.
    const zk_uint32 blocks[][2] = {
        {PlayerCtrl::kSaveAssemblyOffset, ChrAsmCtrl::kRecordBlockSize},
        {PlayerCtrl::kSaveAppearanceOffset, PlayerCtrl::kSaveAppearanceSize},
        {PlayerCtrl::kSaveEquipOffset, PlayerCtrl::kSaveEquipSize},
        {PlayerCtrl::kSaveEffectIdOffset, PlayerCtrl::kSaveRecordSize - PlayerCtrl::kSaveEffectIdOffset},
    };
    // Restore flag 4 empties the first weapons of both hands, and the set then takes its normalised
    // form: its id block is the set's own from then on.
    constexpr zk_uint32 kRederiveFlag = 4;
    for (const auto& block : blocks) {
        if ((flags & kRederiveFlag) != 0 && block[0] == PlayerCtrl::kSaveAppearanceOffset) continue;
        D::Check(std::memcmp(written + block[0], record + block[0], block[1]) == 0);
    }
    return 0;
}

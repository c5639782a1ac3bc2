/*
 * Holds one copy of a player's data block and moves it between a character, a save section and
 * memory. Capture fills a block from a character, Store is the single place where the held copy
 * changes, and ApplyTo hands it back to a character with its source kind. Sections in the version
 * 110 layout are converted before they are stored, so the held block has the current layout.
 */
#include "Title/Source/Game/SaveData/GameDataPlayerTempData.h"

#include <cstring>

#include "ClassLibrary/IO/ZKInputStream.h"
#include "ClassLibrary/IO/ZKOutputStream.h"
#include "Title/Source/Game/Character/Core/Player/PlayerCtrl.h"

namespace GameDataPlayerTempDataDetail {
static_assert(PlayerCtrl::kSaveRecordSize == GameDataPlayerTempData::kBlockSize,
              "the player character writes the whole player data block");
// Bytes no component writes: they stay zero in every captured block.
constexpr zk_uint32 kZeroRanges[2][2] = {{22, 2}, {362, 2}};

// Version 110 -> 111: (old offset, new offset, length).
struct Move {
    zk_uint32 from;
    zk_uint32 to;
    zk_uint32 size;
};
// From old offset 524 on, everything moves up by 16: old byte 530 lands at 546. No move writes new
// bytes 362-363 or 524-539.
constexpr Move kVersion110Moves[] = {{0, 0, 362}, {364, 364, 160}, {524, 540, 40}, {564, 580, 24}, {588, 604, 256}};
}  // namespace GameDataPlayerTempDataDetail

GameDataPlayerTempData::GameDataPlayerTempData() : m_block{}, m_sourceKind(kSourceNone), m_valid(false) {}

GameDataPlayerTempData::~GameDataPlayerTempData() = default;

bool GameDataPlayerTempData::Store(zk_int32 sourceKind, const zk_uint8 (&block)[kBlockSize]) {
    std::memcpy(m_block, block, kBlockSize);
    m_sourceKind = sourceKind;
    m_valid = true;
    return true;
}

void GameDataPlayerTempData::ConvertVersion110(const zk_uint8 (&in)[kBlockSizeVersion110], zk_uint8 (&out)[kBlockSize]) {
    // Zeroes the whole block first, so the bytes that no move covers are defined.
    std::memset(out, 0, kBlockSize);
    for (const GameDataPlayerTempDataDetail::Move& move : GameDataPlayerTempDataDetail::kVersion110Moves)
        std::memcpy(out + move.to, in + move.from, move.size);
}

bool GameDataPlayerTempData::StoreVersion110(zk_int32 sourceKind, const zk_uint8 (&block)[kBlockSizeVersion110]) {
    zk_uint8 converted[kBlockSize];
    ConvertVersion110(block, converted);
    return Store(sourceKind, converted);
}

bool GameDataPlayerTempData::Capture(CharacterCtrl* character, zk_uint8 (&block)[kBlockSize]) {
    std::memset(block, 0, kBlockSize);
    PlayerCtrl* player = PlayerCtrl::CastFrom(character);
    if (player == nullptr || !player->WriteSaveData(block, kBlockSize)) return false;
    // Cleared again after the write, so these bytes are zero whatever the player wrote there.
    for (const auto& range : GameDataPlayerTempDataDetail::kZeroRanges) std::memset(block + range[0], 0, range[1]);
    return true;
}

bool GameDataPlayerTempData::CaptureFrom(CharacterCtrl* character, zk_int32 sourceKind) {
    zk_uint8 block[kBlockSize];
    // Works on a local block, so a failed capture leaves the held copy as it was.
    if (!Capture(character, block)) return false;
    return Store(sourceKind, block);
}

bool GameDataPlayerTempData::ApplyTo(CharacterCtrl* character, zk_uint32 flags) const {
    PlayerCtrl* player = PlayerCtrl::CastFrom(character);
    if (!m_valid || player == nullptr) return false;
    return player->ReadSaveData(m_block, kBlockSize, m_sourceKind, flags);
}

bool GameDataPlayerTempData::WriteSection(ZKIO::ZKOutputStream& out, CharacterCtrl* character) {
    zk_uint8 block[kBlockSize];
    // Writes the character's present state, not the held copy, and puts nothing in the stream when
    // the capture fails.
    if (!Capture(character, block)) return false;
    return out.Write(block, kBlockSize) == kBlockSize;
}

bool GameDataPlayerTempData::ReadSection(const zk_uint8* bytes, zk_uint32 size, zk_uint32 version) {
    if (bytes == nullptr) return false;
    if (version == kSectionVersion && size >= kBlockSize) {
        // Store accepts only an array of the exact size, so the raw bytes are copied into one;
        // bytes beyond the block are ignored.
        zk_uint8 block[kBlockSize];
        std::memcpy(block, bytes, kBlockSize);
        return Store(kSourceLoaded, block);
    }
    if (version == 110 && size >= kBlockSizeVersion110) {
        zk_uint8 block[kBlockSizeVersion110];
        std::memcpy(block, bytes, kBlockSizeVersion110);
        return StoreVersion110(kSourceLoaded, block);
    }
    return false;
}

bool GameDataPlayerTempData::ReadSection(ZKIO::ZKInputStream& in, zk_uint32 version) {
    // Checked before reading, so an unknown version takes nothing from the stream.
    if (version != kSectionVersion && version != 110) return false;
    const zk_uint32 size = version == kSectionVersion ? kBlockSize : kBlockSizeVersion110;
    // Sized for the current layout, the larger of the two, so it holds either version.
    zk_uint8 block[kBlockSize];
    // A short read ends here, before the held copy is touched.
    if (in.Read(block, size) != static_cast<zk_int32>(size)) return false;
    return ReadSection(block, size, version);
}

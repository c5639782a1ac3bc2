// The temporary player data: the 860-byte player data block held across map changes and loads,
// with the kind of event that stored it. The game data manager owns it for one game session; a
// map change captures the player character into it, a load stores the saved block into it, and
// the next player character is made from it.
//
// Main thread only. Every operation is O(block size).
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKIO {
class ZKInputStream;
class ZKOutputStream;
}  // namespace ZKIO
class CharacterCtrl;

class GameDataPlayerTempData {
public:
    static constexpr zk_uint32 kBlockSize = 860;
    static constexpr zk_uint32 kBlockSizeVersion110 = 844;
    static constexpr zk_uint32 kSectionVersion = 111;
    // Where version 110 lacks four equipment slot entries (40-43).
    static constexpr zk_uint32 kInsertedAt = 524;
    static constexpr zk_uint32 kInsertedSize = 16;

    // Source kinds: none, a load or an ordinary map change, and the other map changes.
    static constexpr zk_int32 kSourceNone = 0;
    static constexpr zk_int32 kSourceLoaded = 1;

    // Block zero, source kind 0, not valid.
    GameDataPlayerTempData();
    virtual ~GameDataPlayerTempData();
    GameDataPlayerTempData(const GameDataPlayerTempData&) = delete;
    GameDataPlayerTempData& operator=(const GameDataPlayerTempData&) = delete;

    // Copies the block, sets the source kind, becomes valid; true.
    bool Store(zk_int32 sourceKind, const zk_uint8 (&block)[kBlockSize]);
    // Converts a version-110 block (the four inserted slot entries zero) and stores it; true.
    bool StoreVersion110(zk_int32 sourceKind, const zk_uint8 (&block)[kBlockSizeVersion110]);
    static void ConvertVersion110(const zk_uint8 (&in)[kBlockSizeVersion110], zk_uint8 (&out)[kBlockSize]);

    // The character writes the block into a zeroed buffer (its game data, face model, equipment,
    // equipment state and special effects); false, with the buffer to be ignored, when one of
    // them fails or the character is not a player.
    static bool Capture(CharacterCtrl* character, zk_uint8 (&block)[kBlockSize]);
    // Captures and stores with the kind (a map change's: GameManagerImp::LeaveReasonForTransition);
    // false, the holder as it was, when the capture fails.
    bool CaptureFrom(CharacterCtrl* character, zk_int32 sourceKind);
    // Hands the held block to a new player character with the flags (those of
    // EnemyGeneratorManager::PlayerReadFlags, whose kind-1 option is the current summary entry's
    // kind-5 flag); false when nothing is held, the character is not a player or it refuses the
    // block.
    bool ApplyTo(CharacterCtrl* character, zk_uint32 flags) const;

    // The player save section: the character's block, written only when the capture succeeds.
    static bool WriteSection(ZKIO::ZKOutputStream& out, CharacterCtrl* character);
    // Versions 110 (844 bytes) and 111 (860 bytes), stored with source kind 1; false for another
    // version or a short read.
    bool ReadSection(const zk_uint8* bytes, zk_uint32 size, zk_uint32 version);
    bool ReadSection(ZKIO::ZKInputStream& in, zk_uint32 version);

    const zk_uint8* GetBlock() const { return m_block; }
    zk_int32 GetSourceKind() const { return m_sourceKind; }
    bool IsValid() const { return m_valid; }

private:
    zk_uint8 m_block[kBlockSize];
    zk_int32 m_sourceKind;
    bool m_valid;
};

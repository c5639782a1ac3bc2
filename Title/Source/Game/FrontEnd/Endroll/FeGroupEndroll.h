// The scrolling of the staff roll: the credits' blocks move up at a speed that makes any length
// take 401 seconds after a 3-second delay, averaged over the last 60 frame times; the blocks in
// view are kept in a ring of at most 31 and placed into 16 text slots per column. Blocks that do
// not fit the ring or a column's slots in a frame are skipped and counted, never written past.
//
// Contract: main thread only; a frame is O(blocks in view) plus the block search.
#pragma once

#include <string>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/FrontEnd/Endroll/FeEndrollCredits.h"

class FeEndrollWorld;

class FeGroupEndroll {
public:
    static constexpr zk_int32 kRingSize = 32;
    static constexpr zk_int32 kSlotsPerColumn = 16;
    static constexpr zk_int32 kSkipBit = 0x1000;
    static constexpr zk_int32 kMusicNumber = 3;
    static constexpr zk_int32 kOpenLabel = 102;
    static constexpr zk_int32 kCloseLabel = 104;

    FeGroupEndroll(FeEndrollCredits& credits, FeEndrollWorld& world) : m_credits(credits), m_world(world) {}

    void OnOpen();
    // The skip input counts from the second playthrough on.
    void HandleInput(zk_uint32 pressed);
    // One frame; closes the group when the position reaches the end.
    void AfterInput(zk_float32 elapsed);
    void OnClose();
    // Ends the roll at once (the operator's abort).
    void Abort();

    bool IsOpen() const { return m_open; }
    zk_float32 GetEnd() const { return m_end; }
    zk_float32 GetSpeed() const { return m_speed; }
    zk_float32 GetPosition() const { return m_position; }
    zk_float32 GetDelay() const { return m_delay; }
    const std::vector<FeEndrollBlock>& GetBlocks() const { return m_blocks; }
    zk_int32 GetRingCount() const { return (m_tail - m_head + kRingSize) % kRingSize; }
    // Blocks left out because the ring or a column's slots were full.
    zk_int32 GetSkippedBlocks() const { return m_skippedBlocks; }
    // The first block with top <= position < top + height, or -1.
    zk_int32 FindBlockAt(zk_float32 position) const;

private:
    struct RingEntry {
        std::u16string text;
        zk_int32 block = -1;
    };
    void DropBlocksAbove();
    void AddBlocksInView();
    bool InRing(zk_int32 block) const;
    void PlaceAll();

    FeEndrollCredits& m_credits;
    FeEndrollWorld& m_world;
    std::vector<FeEndrollBlock> m_blocks;
    RingEntry m_ring[kRingSize];
    zk_int32 m_head = 0;
    zk_int32 m_tail = 0;
    zk_float32 m_end = 0.0f;
    zk_float32 m_viewHeight = 0.0f;
    zk_float32 m_position = 0.0f;
    zk_float32 m_speed = 100.0f;
    zk_float32 m_delay = 3.0f;
    zk_float32 m_average = 0.0f;
    zk_int32 m_samples = 0;
    zk_int32 m_skippedBlocks = 0;
    zk_int32 m_usedSlots[2] = {0, 0};
    bool m_skip = false;
    bool m_open = false;
};

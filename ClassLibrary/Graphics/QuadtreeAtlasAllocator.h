// Hands out square power-of-two tiles of a square atlas. A complete quad tree over the atlas lives
// in one flat array, level by level (level k holds 4^k nodes, row-major), and each new tile goes
// into the most occupied quadrant that still has room, so large free areas stay whole. Tiles are
// never freed one by one: Initialize again (or Clear) starts over.
//
// Cost: the array holds (4^L - 1) / 3 words for L levels; Allocate visits at most the nodes on
// the way down plus the occupied siblings it tries first. Single-threaded.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKKR {
class ZKAllocator;
}

namespace ZKGR {

// A tile in texels (right and bottom exclusive) and its node; all zero and no node on failure.
struct QuadtreeAtlasTile {
    zk_int32 left;
    zk_int32 top;
    zk_int32 right;
    zk_int32 bottom;
    zk_uint32* node;
};

class QuadtreeAtlasAllocator {
public:
    // Node word: bit 0 the node is a tile handed out; bits 1 to 4 its level; bits 5 and up the
    // number of tiles taken below it (each adds kTakenBelowUnit).
    static constexpr zk_uint32 kTakenBit = 1;
    static constexpr zk_uint32 kTakenBelowUnit = 32;
    // The level field holds 0 to 15.
    static constexpr zk_int32 kMaxLevels = 16;

    explicit QuadtreeAtlasAllocator(ZKKR::ZKAllocator* allocator) : m_allocator(allocator) {}
    ~QuadtreeAtlasAllocator() { Clear(); }
    QuadtreeAtlasAllocator(const QuadtreeAtlasAllocator&) = delete;
    QuadtreeAtlasAllocator& operator=(const QuadtreeAtlasAllocator&) = delete;

    // L = the number of binary digits of atlasSize / minimumTileSize. False (and no tree) when the
    // sizes give no level, more levels than the node word can name, or the array cannot be had.
    // An earlier tree is freed first.
    bool Initialize(zk_uint32 atlasSize, zk_uint32 minimumTileSize);
    // A tile of edge rounded up to a power of two (at least the minimum tile), in the fullest
    // quadrant with room; the zero tile when none is free or the request is 0 or over the atlas.
    QuadtreeAtlasTile Allocate(zk_uint32 edge);
    // Every tile is free again; the tree keeps its storage and sizes. No effect without a tree.
    void Reset();
    // Frees the tree.
    void Clear();

    zk_int32 GetLevelCount() const { return m_levelCount; }
    zk_uint32 GetNodeCount() const { return m_nodeCount; }
    const zk_uint32* GetNodes() const { return m_nodes; }
    zk_uint32 GetAtlasSize() const { return m_atlasSize; }
    zk_uint32 GetMinimumTileSize() const { return m_minimumTileSize; }

private:
    struct Cursor {
        zk_int32 level;
        zk_uint32 column;
        zk_uint32 row;
    };
    // The free node at the target level under cursor, or null.
    zk_uint32* Search(const Cursor& cursor, zk_int32 targetLevel);
    zk_uint32 IndexOf(const Cursor& cursor) const;

    ZKKR::ZKAllocator* m_allocator;
    zk_uint32* m_nodes = nullptr;
    zk_uint32 m_nodeCount = 0;
    zk_int32 m_levelCount = 0;
    zk_uint32 m_atlasSize = 0;
    zk_uint32 m_minimumTileSize = 0;
};

}  // namespace ZKGR

/*
 * Places tiles by walking a quad tree kept in a flat array of words. Initialize sizes the array,
 * Allocate turns an edge into a tree level, and Search finds a free node there. Allocate then
 * marks that node and raises the count in each ancestor. Descendants are not marked, so a search
 * has to come down from the root to notice a taken node above.
 */
#include "ClassLibrary/Graphics/QuadtreeAtlasAllocator.h"

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"

namespace ZKGR {

namespace QuadtreeAtlasAllocatorDetail {

// The first node of a level: (4^level - 1) / 3.
constexpr zk_uint32 LevelStart(zk_int32 level) {
    // Level 3 starts at (64 - 1) / 3 = 21, after 1 + 4 + 16 nodes. The shift is done in 64 bits
    // because level 16 needs 2^32.
    return static_cast<zk_uint32>(((zk_uint64{1} << (2 * level)) - 1) / 3);
}

// The count of tiles taken below a node, scaled: the word with its low five bits cleared.
constexpr zk_uint32 TakenBelow(zk_uint32 word) { return word & ~zk_uint32{31}; }

}  // namespace QuadtreeAtlasAllocatorDetail

bool QuadtreeAtlasAllocator::Initialize(zk_uint32 atlasSize, zk_uint32 minimumTileSize) {
    Clear();
    if (m_allocator == nullptr || minimumTileSize == 0) return false;
    zk_uint32 ratio = atlasSize / minimumTileSize;
    zk_int32 levels = 0;
    // Counts binary digits: an atlas of 1024 with tiles of 32 gives ratio 32, so 6 levels and 1365
    // nodes. An atlas smaller than the minimum tile gives none.
    while (ratio != 0) {
        ++levels;
        ratio >>= 1;
    }
    if (levels == 0 || levels > kMaxLevels) return false;
    const zk_uint64 count = ((zk_uint64{1} << (2 * levels)) - 1) / 3;
    const zk_uint64 bytes = count * sizeof(zk_uint32);
    // Rejects an array too large for zk_size_t: 16 levels need about 5.7 billion bytes, more than
    // 32 bits can hold.
    if (bytes != static_cast<zk_size_t>(bytes)) return false;
    auto* nodes = static_cast<zk_uint32*>(m_allocator->Allocate(static_cast<zk_size_t>(bytes)));
    if (nodes == nullptr) return false;
    m_nodes = nodes;
    m_nodeCount = static_cast<zk_uint32>(count);
    m_levelCount = levels;
    m_atlasSize = atlasSize;
    m_minimumTileSize = minimumTileSize;
    Reset();
    return true;
}

void QuadtreeAtlasAllocator::Reset() {
    for (zk_int32 level = 0; level < m_levelCount; ++level) {
        const zk_uint32 begin = QuadtreeAtlasAllocatorDetail::LevelStart(level);
        const zk_uint32 end = QuadtreeAtlasAllocatorDetail::LevelStart(level + 1);
        // Writes the level into bits 1 to 4 and clears the taken bit and the count together.
        for (zk_uint32 i = begin; i < end; ++i) m_nodes[i] = static_cast<zk_uint32>(level) * 2;
    }
}

void QuadtreeAtlasAllocator::Clear() {
    if (m_nodes != nullptr) m_allocator->Free(m_nodes);
    m_nodes = nullptr;
    m_nodeCount = 0;
    m_levelCount = 0;
    m_atlasSize = 0;
    m_minimumTileSize = 0;
}

zk_uint32 QuadtreeAtlasAllocator::IndexOf(const Cursor& cursor) const {
    // A level is 2^level nodes wide, so level 2, row 1, column 3 is 5 + 4 + 3 = 12.
    return QuadtreeAtlasAllocatorDetail::LevelStart(cursor.level) + (cursor.row << cursor.level) + cursor.column;
}

QuadtreeAtlasTile QuadtreeAtlasAllocator::Allocate(zk_uint32 edge) {
    const QuadtreeAtlasTile none{0, 0, 0, 0, nullptr};
    if (m_nodes == nullptr || edge == 0) return none;
    // Held in 64 bits so that an edge above 2^31 can round up to 2^32 without wrapping to 0.
    zk_uint64 size = 1;
    while (size < edge) size <<= 1;
    if (m_atlasSize < size) return none;

    zk_int32 level = 0;
    // Each level halves the cell: edge 100 becomes 128, and 1024 / 128 = 8 gives level 3. The
    // limit below gives smaller requests the minimum tile.
    for (zk_uint64 ratio = m_atlasSize / size; ratio > 1; ratio >>= 1) ++level;
    if (level > m_levelCount - 1) level = m_levelCount - 1;

    zk_uint32* node = Search(Cursor{0, 0, 0}, level);
    if (node == nullptr) return none;
    *node |= kTakenBit;

    // The node's place, and every ancestor counts one more tile below it.
    const auto index = static_cast<zk_uint32>(node - m_nodes);
    // At level 3, index 31 is 10 within the level: column 2, row 1. Its parent is column 1, row 0
    // of level 2, and a 1024 atlas puts the tile at left 256, top 128.
    const zk_uint32 within = index - QuadtreeAtlasAllocatorDetail::LevelStart(level);
    const zk_uint32 column = within & ((zk_uint32{1} << level) - 1);
    const zk_uint32 row = within >> level;
    for (zk_int32 up = 1; up <= level; ++up) {
        m_nodes[IndexOf(Cursor{level - up, column >> up, row >> up})] += kTakenBelowUnit;
    }

    const zk_uint32 cell = m_atlasSize >> level;
    QuadtreeAtlasTile tile{};
    tile.left = static_cast<zk_int32>(column * cell);
    tile.top = static_cast<zk_int32>(row * cell);
    tile.right = tile.left + static_cast<zk_int32>(cell);
    tile.bottom = tile.top + static_cast<zk_int32>(cell);
    tile.node = node;
    return tile;
}

zk_uint32* QuadtreeAtlasAllocator::Search(const Cursor& cursor, zk_int32 targetLevel) {
    if (targetLevel < cursor.level) return nullptr;
    zk_uint32& word = m_nodes[IndexOf(cursor)];
    if (cursor.level == targetLevel) {
        // Free means neither taken nor holding tiles below. At level 3 a free node reads 6, a
        // taken one 7, and one with two tiles below 70.
        return (word & kTakenBit) == 0 && word < kTakenBelowUnit ? &word : nullptr;
    }
    // A taken node covers its whole quadrant, so nothing under it can be used.
    if ((word & kTakenBit) != 0) return nullptr;

    // The four children, fullest first; equals keep the order (0,0), (1,0), (0,1), (1,1).
    const zk_int32 childLevel = cursor.level + 1;
    const zk_uint32 last = (zk_uint32{1} << childLevel) - 1;
    Cursor children[4];
    for (zk_uint32 i = 0; i < 4; ++i) {
        const zk_uint32 column = cursor.column * 2 + (i & 1);
        const zk_uint32 row = cursor.row * 2 + (i >> 1);
        children[i] = Cursor{childLevel, column < last ? column : last, row < last ? row : last};
    }
    // Insertion sort; the strict comparison keeps equals in order. The weight is a number of
    // tiles, not an area, and leaves out the child's own taken bit.
    for (zk_int32 i = 1; i < 4; ++i) {
        const Cursor moving = children[i];
        const zk_uint32 weight = QuadtreeAtlasAllocatorDetail::TakenBelow(m_nodes[IndexOf(moving)]);
        zk_int32 j = i - 1;
        while (j >= 0 && QuadtreeAtlasAllocatorDetail::TakenBelow(m_nodes[IndexOf(children[j])]) < weight) {
            children[j + 1] = children[j];
            --j;
        }
        children[j + 1] = moving;
    }
    // The fullest child may have no room at the target level, so a null result moves on to the
    // next.
    for (const Cursor& child : children) {
        if (zk_uint32* found = Search(child, targetLevel)) return found;
    }
    return nullptr;
}

}  // namespace ZKGR

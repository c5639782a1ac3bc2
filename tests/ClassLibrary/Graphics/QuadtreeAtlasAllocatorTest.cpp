#include "ClassLibrary/Graphics/QuadtreeAtlasAllocator.h"

#include <gtest/gtest.h>

#include "ClassLibrary/Graphics/GraphicsTestSupport.h"

namespace QuadtreeAtlasAllocatorTestDetail {

using ZKGR::QuadtreeAtlasAllocator;
using ZKGR::QuadtreeAtlasTile;

// Counts live blocks and refuses blocks over a limit (0: none).
class LimitedAllocator : public GraphicsTestSupport::CountingAllocator {
public:
    void* Allocate(zk_size_t size) override {
        return limit != 0 && size > limit ? nullptr : CountingAllocator::Allocate(size);
    }
    zk_size_t limit = 0;
};

struct Rect {
    zk_int32 left, top, right, bottom;
};

void ExpectTile(const QuadtreeAtlasTile& tile, const Rect& expected) {
    EXPECT_EQ(tile.left, expected.left);
    EXPECT_EQ(tile.top, expected.top);
    EXPECT_EQ(tile.right, expected.right);
    EXPECT_EQ(tile.bottom, expected.bottom);
}

void ExpectNoTile(const QuadtreeAtlasTile& tile) {
    ExpectTile(tile, {0, 0, 0, 0});
    EXPECT_EQ(tile.node, nullptr);
}

TEST(QuadtreeAtlasAllocatorTest, TreeShapeFollowsAtlasOverMinimum) {
    LimitedAllocator heap;
    QuadtreeAtlasAllocator atlas(&heap);
    struct Case {
        zk_uint32 size, minimum;
        zk_int32 levels;
        zk_uint32 nodes;
    };
    const Case cases[] = {{1024, 256, 3, 21}, {1024, 128, 4, 85}, {1024, 1024, 1, 1}, {256, 1, 9, 87381}};
    for (const Case& c : cases) {
        ASSERT_TRUE(atlas.Initialize(c.size, c.minimum)) << c.size << "/" << c.minimum;
        EXPECT_EQ(atlas.GetLevelCount(), c.levels);
        ASSERT_EQ(atlas.GetNodeCount(), c.nodes);
        // Each node's word names its level; the last node is on the deepest level.
        EXPECT_EQ(atlas.GetNodes()[0], 0u);
        EXPECT_EQ(atlas.GetNodes()[c.nodes - 1], static_cast<zk_uint32>(c.levels - 1) * 2);
    }
    // No level, or more than the node word can name.
    EXPECT_FALSE(atlas.Initialize(128, 256));
    EXPECT_FALSE(atlas.Initialize(1024, 0));
    EXPECT_FALSE(atlas.Initialize(0x80000000u, 1));
    EXPECT_EQ(atlas.GetNodes(), nullptr);
    ExpectNoTile(atlas.Allocate(1));
}

TEST(QuadtreeAtlasAllocatorTest, RequestsRoundUpAndFailOverTheAtlas) {
    LimitedAllocator heap;
    QuadtreeAtlasAllocator atlas(&heap);
    struct Case {
        zk_uint32 minimum, request;
        Rect tile;
    };
    const Case cases[] = {
        {256, 300, {0, 0, 512, 512}},    {128, 128, {0, 0, 128, 128}},   {128, 100, {0, 0, 128, 128}},
        {256, 64, {0, 0, 256, 256}},     {128, 1024, {0, 0, 1024, 1024}}, {128, 2048, {0, 0, 0, 0}},
        {128, 0, {0, 0, 0, 0}},          {128, 0xFFFFFFFFu, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(atlas.Initialize(1024, c.minimum));
        const QuadtreeAtlasTile tile = atlas.Allocate(c.request);
        ExpectTile(tile, c.tile);
        EXPECT_EQ(tile.node != nullptr, c.tile.right != 0) << c.request;
    }
}

TEST(QuadtreeAtlasAllocatorTest, FullestQuadrantIsFilledFirst) {
    LimitedAllocator heap;
    QuadtreeAtlasAllocator atlas(&heap);
    ASSERT_TRUE(atlas.Initialize(1024, 256));
    ExpectTile(atlas.Allocate(256), {0, 0, 256, 256});
    // Raised to the minimum tile, and kept in the top-left quadrant that is already in use.
    ExpectTile(atlas.Allocate(128), {256, 0, 512, 256});
    EXPECT_EQ(atlas.GetNodes()[0], 2 * QuadtreeAtlasAllocator::kTakenBelowUnit);
    EXPECT_EQ(atlas.GetNodes()[1], 2 * QuadtreeAtlasAllocator::kTakenBelowUnit + 2);
    ExpectTile(atlas.Allocate(256), {0, 256, 256, 512});
    ExpectTile(atlas.Allocate(256), {256, 256, 512, 512});
    // That quadrant is full: the next quadrant in order is opened, and a half-size request
    // cannot take a quadrant that has tiles in it.
    ExpectTile(atlas.Allocate(256), {512, 0, 768, 256});
    ExpectTile(atlas.Allocate(512), {0, 512, 512, 1024});
    ExpectNoTile(atlas.Allocate(1024));

    ASSERT_TRUE(atlas.Initialize(1024, 128));
    ExpectTile(atlas.Allocate(1024), {0, 0, 1024, 1024});
    for (const zk_uint32 size : {1024u, 512u, 128u}) ExpectNoTile(atlas.Allocate(size));
    // Initializing again clears the tree.
    ASSERT_TRUE(atlas.Initialize(1024, 128));
    ExpectTile(atlas.Allocate(512), {0, 0, 512, 512});
}

TEST(QuadtreeAtlasAllocatorTest, NodeArrayComesFromTheAllocatorAndGoesBack) {
    LimitedAllocator heap;
    {
        QuadtreeAtlasAllocator atlas(&heap);
        heap.limit = 20 * sizeof(zk_uint32);  // one word short of 21 nodes
        EXPECT_FALSE(atlas.Initialize(1024, 256));
        heap.limit = 0;
        ASSERT_TRUE(atlas.Initialize(1024, 256));
        ASSERT_TRUE(atlas.Initialize(1024, 128));  // the first tree is freed
        EXPECT_EQ(heap.live, 1);
        atlas.Clear();
        EXPECT_EQ(heap.live, 0);
        ASSERT_TRUE(atlas.Initialize(1024, 128));
    }
    EXPECT_EQ(heap.live, 0);
}

}  // namespace QuadtreeAtlasAllocatorTestDetail

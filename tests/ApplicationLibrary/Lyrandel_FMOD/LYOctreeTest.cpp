/*
 * Checks the cell arithmetic of an octree and two emitter containers that answer a point query
 * with a list. The dynamic one keeps a plain list and ignores the point. The static one does the
 * same while disabled; once enabled it sorts emitters into cells by position and margin, and a
 * query collects the cells from the point's leaf up to the root. Changes only mark the static tree
 * dirty, and the next enabled query rebuilds it, asking the cue manager for the margins.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "ApplicationLibrary/Lyrandel_FMOD/Source/FMOD/LYCueManager.h"
#include "ApplicationLibrary/Lyrandel_FMOD/Source/FMOD/LYDynamicObjOctree.h"
#include "ApplicationLibrary/Lyrandel_FMOD/Source/FMOD/LYFmodPointEmitter.h"
#include "ApplicationLibrary/Lyrandel_FMOD/Source/FMOD/LYStaticObjOctree.h"

namespace LYOctreeTest {

using ZKLY::LYOctreeCellIndex;

// Bounds the emitters it was given a margin for, and records what it was asked.
class BoundingCues : public ZKLY::LYCueManager {
public:
    bool FindByEmitter(ZKLY::ILYEmitter* emitter, zk_float32* margin) override {
        ++asked;
        auto found = margins.find(emitter);
        if (found == margins.end()) return false;
        *margin = found->second;
        return true;
    }
    std::map<ZKLY::ILYEmitter*, float> margins;
    int asked = 0;
};

Aabb Bounds(float lo, float hi) { return Aabb{{lo, lo, lo, 1}, {hi, hi, hi, 1}}; }

TEST(LYOctreeTest, CellCodes) {
    struct PointCase {
        float lo, hi;
        zk_uint32 depth;
        Vector4 point;
        zk_uint32 code;
    };
    // A code is a leading 1 bit above the interleaved cell bits, x lowest, then y, then z. At
    // depth 1, cell (1, 0, 1) gives 8 + 1 + 4 = 13; at depth 2, cell (3, 0, 2) gives 64 + 9 + 32 =
    // 105. The leading bit keeps cells of different depths apart.
    const PointCase points[] = {
        {0, 2, 1, {1.5f, 0.2f, 1.2f, 1}, 13},   // cells (1, 0, 1)
        {-8, 8, 3, {-8.5f, 0, 7.9f, 1}, 932},   // cells (0, 4, 7): below and past the bounds clamp
        {0, 4, 2, {3.9f, 0.5f, 2.0f, 1}, 105},  // cells (3, 0, 2)
        {0, 4, 0, {3.9f, 0.5f, 2.0f, 1}, 1},    // depth 0: the root
        {0, 4, 2, {99, -99, 1e30f, 1}, LYOctreeCellIndex::Interleave(3, 0, 3) | 64},
    };
    for (const PointCase& c : points) {
        LYOctreeCellIndex index(Bounds(c.lo, c.hi), c.depth);
        EXPECT_EQ(index.PointCode(c.point), c.code) << c.point.x;
    }
    // A box gets the smallest cell that holds both of its corners, found by dropping k levels, 3
    // bits each. Cell (2,2,2) has the code 64 + 56 = 120, and 120 >> 3 = 15. The second box
    // straddles the middle of x, so only the root holds it.
    LYOctreeCellIndex index(Bounds(0, 4), 2);
    // Corner cells (2,2,2) and (3,3,2): k = 1.
    EXPECT_EQ(index.BoxCode(Aabb{{2.1f, 2.1f, 2.1f, 1}, {3.5f, 3.5f, 2.9f, 1}}), 15u);
    // Corner cells (1,1,1) and (2,1,1): k = 2, the root.
    EXPECT_EQ(index.BoxCode(Aabb{{1.5f, 1.5f, 1.5f, 1}, {2.5f, 1.5f, 1.5f, 1}}), 1u);
    // Ten bits are taken from each coordinate: 1024 + 5 keeps 5 and 2048 keeps 0.
    EXPECT_EQ(LYOctreeCellIndex::Interleave(1024 + 5, 2048, 0), LYOctreeCellIndex::Interleave(5, 0, 0));
    // Flat bounds and depths past 32 bits of code stay defined.
    LYOctreeCellIndex flat(Bounds(1, 1), 40);
    EXPECT_EQ(flat.depth, LYOctreeCellIndex::kMaxDepth);
    // The leading bit stands at 3 * 10, so the depth was cut from 40 to 10, and the point fell
    // into cell (0, 0, 0).
    EXPECT_EQ(flat.PointCode({1, 1, 1, 1}), 1u << 30);
}

TEST(LYOctreeTest, DynamicOctreeIsAGuardedList) {
    ZKLY::LYFmodPointEmitter a, b, c;
    ZKLY::LYDynamicObjOctree tree;
    const ZKLY::LYEmitterList* out = nullptr;
    tree.Query(&out, {0, 0, 0, 1});
    EXPECT_EQ(out, nullptr);
    EXPECT_TRUE(tree.Add(&a));
    EXPECT_FALSE(tree.Add(&a));
    EXPECT_TRUE(tree.Add(&b));
    EXPECT_TRUE(tree.Add(&c));
    EXPECT_EQ(tree.GetCount(), 3u);
    EXPECT_FALSE(tree.RemoveAt(3));
    EXPECT_TRUE(tree.RemoveAt(0));  // the last takes its place
    tree.Query(&out, {100, 0, 0, 1});
    ASSERT_NE(out, nullptr);
    // Removing index 0 from {a, b, c} moves c into the gap, so order is not kept; the distant
    // query point makes no difference.
    EXPECT_EQ(*out, (ZKLY::LYEmitterList{&c, &b}));
    EXPECT_FALSE(tree.Remove(&a));
    EXPECT_TRUE(tree.Remove(&c));
    EXPECT_TRUE(tree.SetEnabled(false));
    EXPECT_TRUE(tree.SetEnabled(false));
}

class LYStaticOctreeTest : public ::testing::Test {
protected:
    ZKLY::LYFmodPointEmitter* Make(float x, float y, float z, float margin = 0.5f) {
        // Held by pointer, so the addresses stored in the tree and in the margins stay valid when
        // the vector grows.
        emitters.emplace_back(new ZKLY::LYFmodPointEmitter());
        emitters.back()->SetPosition({x, y, z});
        cues.margins[emitters.back().get()] = margin;
        return emitters.back().get();
    }
    ZKLY::LYEmitterList Query(Vector4 point) {
        const ZKLY::LYEmitterList* out = nullptr;
        tree.Query(&out, point);
        return out != nullptr ? *out : ZKLY::LYEmitterList();
    }
    BoundingCues cues;
    ZKLY::LYStaticObjOctree tree{&cues};
    std::vector<std::unique_ptr<ZKLY::LYFmodPointEmitter>> emitters;
};

TEST_F(LYStaticOctreeTest, ListOperations) {
    ZKLY::LYFmodPointEmitter* a = Make(0, 0, 0);
    ZKLY::LYEmitterList sentinel;
    const ZKLY::LYEmitterList* out = &sentinel;
    tree.Query(&out, {0, 0, 0, 1});
    EXPECT_EQ(out, nullptr);  // disabled and empty
    EXPECT_FALSE(tree.Add(nullptr));
    EXPECT_TRUE(tree.Add(a));
    // Unlike the dynamic tree this one takes the same emitter twice, and Remove below drops a
    // single entry.
    EXPECT_TRUE(tree.Add(a));
    EXPECT_EQ(tree.GetCount(), 2u);
    EXPECT_EQ(Query({50, 50, 50, 1}).size(), 2u);  // disabled: the plain list
    EXPECT_FALSE(tree.Remove(nullptr));
    EXPECT_FALSE(tree.RemoveAt(2));
    EXPECT_TRUE(tree.Remove(a));
    EXPECT_EQ(tree.GetCount(), 1u);
    EXPECT_FALSE(tree.SetEnabled(false));
    EXPECT_TRUE(tree.SetEnabled(true));
    EXPECT_FALSE(tree.SetEnabled(true));
    EXPECT_EQ(cues.asked, 0);
}

TEST_F(LYStaticOctreeTest, QueriesAnswerTheCellsOnThePathToTheRoot) {
    ZKLY::LYFmodPointEmitter* nearOrigin = Make(0.5f, 0.5f, 0.5f, 0.1f);
    ZKLY::LYFmodPointEmitter* farCorner = Make(7.5f, 7.5f, 7.5f, 0.1f);
    ZKLY::LYFmodPointEmitter* wide = Make(4, 4, 4, 3.0f);
    ZKLY::LYFmodPointEmitter* unbounded = Make(1, 1, 1);
    // Without a margin the emitter has no box: it is left out of the cells and appears in none of
    // the answers below.
    cues.margins.erase(unbounded);
    for (auto* e : {nearOrigin, farCorner, wide, unbounded}) tree.Add(e);
    tree.SetDepth(3);
    tree.SetEnabled(true);
    EXPECT_TRUE(tree.IsDirty());

    ZKLY::LYEmitterList got = Query({0.5f, 0.5f, 0.5f, 1});
    EXPECT_FALSE(tree.IsDirty());
    EXPECT_EQ(got, (ZKLY::LYEmitterList{nearOrigin, wide}));
    // The bounds are the objects' boxes: (0.4 .. 7.6).
    EXPECT_FLOAT_EQ(tree.GetBounds().min.x, 0.4f);
    EXPECT_FLOAT_EQ(tree.GetBounds().max.z, 7.6f);
    EXPECT_EQ(Query({7.5f, 7.5f, 7.5f, 1}), (ZKLY::LYEmitterList{farCorner, wide}));
    // A point outside the bounds follows the clamped border cell up to the root.
    EXPECT_EQ(Query({-100, -100, -100, 1}), (ZKLY::LYEmitterList{nearOrigin, wide}));
    // With bounds 0.4 to 7.6 at depth 3 a cell is 7.2 / 8 = 0.9 wide, so x = 4 is in cell 4. That
    // path shares only the root with nearOrigin's leaf (0, 0, 0), and wide lies in the root
    // because its box, 1 to 7, spans the middle.
    EXPECT_EQ(Query({4, 0.5f, 0.5f, 1}), (ZKLY::LYEmitterList{wide}));

    // Fixed bounds that leave the far corner outside: it is answered everywhere.
    tree.SetBounds(Aabb{{0, 0, 0, 1}, {7, 7, 7, 1}});
    EXPECT_EQ(Query({0.5f, 0.5f, 0.5f, 1}), (ZKLY::LYEmitterList{farCorner, nearOrigin, wide}));
    EXPECT_EQ(tree.GetOutside(), (ZKLY::LYEmitterList{farCorner}));

    // Depth 0: everything inside is in the root.
    tree.SetDepth(0);
    EXPECT_EQ(Query({6, 6, 6, 1}).size(), 3u);
    ASSERT_EQ(tree.GetNodes().size(), 1u);
    EXPECT_EQ(tree.GetNodes().begin()->first, 1u);

    // A change marks it dirty; the next enabled query rebuilds.
    tree.Remove(farCorner);
    EXPECT_TRUE(tree.IsDirty());
    EXPECT_EQ(Query({6, 6, 6, 1}).size(), 2u);
}

}  // namespace LYOctreeTest

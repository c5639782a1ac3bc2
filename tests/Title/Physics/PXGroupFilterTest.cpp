#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "Title/Source/Game/World/Manager/GameManagerImp.h"
#include "Title/Source/Physics/PXGroupFilter.h"

namespace {

TEST(PXGroupFilter, SameSystemGroupIsDecidedBySubsystems) {
    PXGroupFilter filter;
    // Layer 12, subsystem 3, excluded 4, group 7 against layer 20, subsystem 4, group 7: B is A's
    // excluded subsystem.
    const zk_uint32 a = 0x000720CC;
    EXPECT_FALSE(filter.IsCollisionEnabled(a, 0x00070114));
    EXPECT_TRUE(filter.IsCollisionEnabled(a, 0x00070154));  // subsystem 5
    // The group rule wins over the table: the layers' entry is cleared, the pair still collides.
    filter.DisableCollision(12, 20);
    EXPECT_TRUE(filter.IsCollisionEnabled(a, 0x00070154));

    // Equal subsystems, nothing excluded on either: they collide only when the subsystem is not 0.
    const auto word = [](zk_uint32 layer, zk_uint32 subsystem, zk_uint32 group) {
        return layer | (subsystem << 6) | (group << 16);
    };
    EXPECT_FALSE(filter.IsCollisionEnabled(word(1, 0, 9), word(2, 0, 9)));
    EXPECT_TRUE(filter.IsCollisionEnabled(word(1, 6, 9), word(2, 6, 9)));
}

TEST(PXGroupFilter, LayerTableDecidesOtherPairsInBothDirections) {
    PXGroupFilter filter;
    EXPECT_EQ(filter.GetType(), 2);
    for (zk_int32 i = 0; i < 64; ++i) EXPECT_EQ(filter.GetLayerBits(i), ~zk_uint64(0)) << i;

    filter.DisableCollision(12, 20);
    // Other groups, and group 0 on both sides: entry (A & 63), bit (B & 63).
    EXPECT_FALSE(filter.IsCollisionEnabled(0x000720CC, 0x00080114));
    EXPECT_FALSE(filter.IsCollisionEnabled(0x0000000C, 0x00000014));
    EXPECT_FALSE(filter.IsCollisionEnabled(0x00000014, 0x0000000C));
    EXPECT_TRUE(filter.IsCollisionEnabled(0x0000000C, 0x00000015));
    EXPECT_EQ(filter.GetLayerBits(12), ~(zk_uint64(1) << 20));
    EXPECT_EQ(filter.GetLayerBits(20), ~(zk_uint64(1) << 12));

    filter.EnableCollision(20, 12);
    EXPECT_TRUE(filter.IsCollisionEnabled(0x0000000C, 0x00000014));
    EXPECT_TRUE(filter.IsCollisionEnabled(0x00000014, 0x0000000C));
    // Layers outside the table change nothing.
    filter.DisableCollision(64, 3);
    filter.DisableCollision(3, -1);
    EXPECT_EQ(filter.GetLayerBits(3), ~zk_uint64(0));
}

TEST(PXGroupFilter, AllOnesContainerWordTakesTheRootOnlyInTheTwoKeyTest) {
    PXGroupFilter filter;
    filter.DisableCollision(63, 5);
    const zk_uint32 rootWord = 4;  // layer 4
    const zk_uint32 other = 5;     // layer 5
    // Two keys: the all-ones word becomes the body's root word (layer 4), which meets layer 5.
    EXPECT_TRUE(filter.IsShapeKeyPairCollisionEnabled(PXGroupFilter::kUseRootWord, rootWord, other, other));
    EXPECT_TRUE(filter.IsShapeKeyPairCollisionEnabled(other, other, PXGroupFilter::kUseRootWord, rootWord));
    // The ray test keeps it: layer 63, group 65535, which is off with layer 5.
    EXPECT_FALSE(filter.IsRayShapeKeyCollisionEnabled(other, PXGroupFilter::kUseRootWord));
}

TEST(PXGroupFilter, GameLayerTable) {
    PXGroupFilter filter;
    // As the game manager's world build applies the list.
    GameManagerImp::ApplyCollisionLayers(filter);
    for (zk_int32 i = 0; i < 56; ++i) {
        for (zk_int32 j = 0; j < 56; ++j) {
            // The list names each relation from both sides.
            EXPECT_EQ(PXGroupFilter::GameLayersCollide(i, j), PXGroupFilter::GameLayersCollide(j, i)) << i << " " << j;
            EXPECT_EQ(filter.IsCollisionEnabled(zk_uint32(i), zk_uint32(j)), PXGroupFilter::GameLayersCollide(i, j));
        }
    }
    // A ray with word 0 hits every layer but 53 and 55.
    for (zk_uint32 layer = 0; layer < 64; ++layer)
        EXPECT_EQ(filter.IsRayCollidableCollisionEnabled(0, layer), layer != 53 && layer != 55) << layer;
    // Spot checks of rows, and layers 56-63 untouched.
    EXPECT_TRUE(filter.IsCollisionEnabled(17, 53));
    EXPECT_FALSE(filter.IsCollisionEnabled(55, 55));
    EXPECT_TRUE(filter.IsCollisionEnabled(44, 17));
    EXPECT_FALSE(filter.IsCollisionEnabled(44, 18));
    EXPECT_FALSE(filter.IsCollisionEnabled(1, 16));
    EXPECT_TRUE(filter.IsCollisionEnabled(2, 16));
    for (zk_int32 layer = 56; layer < 64; ++layer) EXPECT_EQ(filter.GetLayerBits(layer), ~zk_uint64(0));
    EXPECT_TRUE(filter.IsCollisionEnabled(55, 60));
}

}  // namespace

namespace {

// A container that answers one word per key.
class WordContainer : public hkpShapeContainer {
public:
    explicit WordContainer(std::vector<zk_uint32> words) : m_words(std::move(words)) {}
    uint32_t getCollisionFilterInfo(hkpShapeKey key) const override { return m_words.at(key); }

private:
    std::vector<zk_uint32> m_words;
};

// A shape collection with one word per key, for a body's parent chain.
class WordCollection : public hkpShapeCollection {
public:
    explicit WordCollection(std::vector<zk_uint32> words)
        : hkpShapeCollection(hkcdShapeType::COLLECTION), m_words(std::move(words)) {}
    uint32_t getCollisionFilterInfo(hkpShapeKey key) const override { return m_words.at(key); }
    btCollisionShape* getBulletShape() const override { return nullptr; }

private:
    std::vector<zk_uint32> m_words;
};

hkpCollidable MakeCollidable(const hkpShape* shape, zk_uint32 word) {
    hkpCollidable collidable(shape, nullptr);
    collidable.setCollisionFilterInfo(word);
    return collidable;
}

TEST(PXGroupFilter, KitTestsReadTheWordsTheirArgumentsCarry) {
    PXGroupFilter filter;
    filter.DisableCollision(3, 4);
    const hkpCollidable layer3 = MakeCollidable(nullptr, 3);
    const hkpCollidable layer4 = MakeCollidable(nullptr, 4);
    const hkpCollidable layer5 = MakeCollidable(nullptr, 5);
    EXPECT_FALSE(filter.isCollisionEnabled(layer3, layer4));
    EXPECT_TRUE(filter.isCollisionEnabled(layer3, layer5));

    hkpWorldRayCastInput ray;
    ray.m_filterInfo = 3;
    EXPECT_FALSE(filter.isCollisionEnabled(ray, layer4));
    EXPECT_TRUE(filter.isCollisionEnabled(ray, layer5));

    // Mesh pieces: key 0 is layer 4, key 1 asks for the root's word.
    const WordContainer pieces({4, PXGroupFilter::kUseRootWord});
    hkpShapeRayCastInput shapeRay;
    shapeRay.m_filterInfo = 3;
    EXPECT_FALSE(filter.isCollisionEnabled(shapeRay, pieces, 0));
    EXPECT_TRUE(filter.isCollisionEnabled(shapeRay, pieces, 1));  // layer 63

    const hkpCollisionInput input;
    const hkpCdBody childOf3(nullptr, nullptr, &layer3, 1);
    const hkpCdBody childOf5(nullptr, nullptr, &layer5, 1);
    const WordContainer layer3Pieces({3, PXGroupFilter::kUseRootWord});
    // Two keys: the all-ones piece of a body in layer 4 is filtered as layer 4.
    const hkpCdBody childOf4(nullptr, nullptr, &layer4, 1);
    EXPECT_FALSE(filter.isCollisionEnabled(input, childOf3, childOf4, layer3Pieces, pieces, 0, 1));
    EXPECT_TRUE(filter.isCollisionEnabled(input, childOf3, childOf5, layer3Pieces, pieces, 0, 1));
}

TEST(PXGroupFilter, OneKeyTestWalksUpBodyA) {
    PXGroupFilter filter;
    filter.DisableCollision(3, 4);
    const hkpCollisionInput input;
    const WordContainer layer4Piece({4});

    // A at its root: the root's own word.
    const hkpCollidable rootIn3 = MakeCollidable(nullptr, 3);
    const hkpCollidable bRoot = MakeCollidable(nullptr, 9);
    const hkpCdBody b(nullptr, nullptr, &bRoot, 0);
    EXPECT_FALSE(filter.isCollisionEnabled(input, rootIn3, b, layer4Piece, 0));

    // A is piece 1 of a collection whose word for key 1 is layer 5: the collection decides,
    // not the root's layer 3.
    const WordCollection collection({3, 5});
    const hkpCollidable collectionRoot = MakeCollidable(&collection, 3);
    const hkpCdBody piece1(nullptr, nullptr, &collectionRoot, 1);
    const hkpCdBody piece0(nullptr, nullptr, &collectionRoot, 0);
    EXPECT_TRUE(filter.isCollisionEnabled(input, piece1, b, layer4Piece, 0));
    EXPECT_FALSE(filter.isCollisionEnabled(input, piece0, b, layer4Piece, 0));

    // B's all-ones piece takes B's root word (layer 4 here).
    const hkpCollidable bRootIn4 = MakeCollidable(nullptr, 4);
    const hkpCdBody bPiece(nullptr, nullptr, &bRootIn4, 0);
    const WordContainer useRoot({PXGroupFilter::kUseRootWord});
    EXPECT_FALSE(filter.isCollisionEnabled(input, rootIn3, bPiece, useRoot, 0));
    EXPECT_TRUE(filter.isCollisionEnabled(input, piece1, bPiece, useRoot, 0));
}

}  // namespace

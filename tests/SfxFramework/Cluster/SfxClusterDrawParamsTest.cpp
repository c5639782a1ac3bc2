// The draw-parameter readers of the cluster appearances and the colour-source readers: item
// positions, defaults for absent, empty and mistyped items, the multi-texture pair, and the
// fallbacks of the environment readers.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXColourParams.h"
#include "SfxFramework/Source/Cluster/SfxClusterDrawParams.h"
#include "tests/ApplicationLibrary/FFX/FXActionTestSupport.h"

namespace SfxClusterDrawParamsTestDetail {

using FXActionTestSupport::ParamStore;

// The store's parameters live on the library's allocator: it goes before the environment stops.
class ClusterDrawParamsTest : public FXTestSupport::EnvironmentTest {
protected:
    // The base class goes first, because the store may take nothing from the allocator before the
    // environment is up.
    void SetUp() override {
        EnvironmentTest::SetUp();
        storage = std::make_unique<ParamStore>();
    }
    void TearDown() override {
        // The reset happens here and not in the fixture's destructor: members are destroyed after
        // TearDown has returned, which would be after the environment has stopped.
        storage.reset();
        EnvironmentTest::TearDown();
    }
    // A list of n items, each a float 100 + position (so a reader's positions show in its record),
    // with the given overrides.
    ClusterDrawParamList FloatList(zk_int32 n,
                                   std::vector<std::pair<zk_int32, FFX::FXParam*>> overrides = {}) {
        // An override replaces the float at its position, and a null override makes that item
        // empty. Positions must lie in 0 to n - 1, since the vector's index operator does not
        // check them.
        std::vector<FFX::FXParam*> entries;
        for (zk_int32 i = 0; i < n; ++i)
            entries.push_back(store().Float(100.0f + static_cast<zk_float32>(i)));
        for (auto& [i, p] : overrides) entries[static_cast<zk_size_t>(i)] = p;
        return ClusterDrawParamList::Of(store().List(entries));
    }
    // Held by pointer, so that SetUp and TearDown set the store's lifetime and not the fixture's
    // own construction.
    std::unique_ptr<ParamStore> storage;
    ParamStore& store() { return *storage; }
};

// The integers default to 0 and the floats to -1, so a float that was not read can be told from a
// 0 that was.
void ExpectDefaults(const ClusterDrawParams& p) {
    EXPECT_EQ(p.overlay, 0);
    EXPECT_EQ(p.volume, 0);
    EXPECT_EQ(p.nearStart, -1.0f);
    EXPECT_EQ(p.farStart, -1.0f);
    EXPECT_EQ(p.nearEnd, -1.0f);
    EXPECT_EQ(p.farEnd, -1.0f);
    EXPECT_EQ(p.softRange, -1.0f);
}

TEST_F(ClusterDrawParamsTest, EachReaderTakesItsOwnPositions) {
    // With 24 items, positions 0 to 23 all exist. A result of 105 therefore means item 5. Items 3,
    // 4 and 16 are integers, because the readers take their integer fields from there and would
    // refuse the filler floats.
    ClusterDrawParamList list =
        FloatList(24, {{3, store().Int(1)}, {4, store().Int(2)}, {16, store().Int(3)}});
    ClusterDrawParams p;
    // A stale value that the reader has to replace with item 3's 1.
    p.overlay = 9;
    ReadBillboardDrawParams(&p, list, nullptr);
    EXPECT_EQ(p.overlay, 1);
    EXPECT_EQ(p.volume, 2);
    EXPECT_EQ(p.nearStart, 105.0f);
    EXPECT_EQ(p.farStart, 106.0f);
    EXPECT_EQ(p.nearEnd, 109.0f);
    EXPECT_EQ(p.farEnd, 110.0f);
    EXPECT_EQ(p.softRange, 107.0f);

    // The record is reused on purpose: softRange still holds 107 from the billboard reader. This
    // reader takes no item for it, so the -1 expected below shows that it resets the field and
    // does not leave the old value.
    ReadPointSpriteDrawParams(&p, list, nullptr);
    EXPECT_EQ(p.volume, 2);
    EXPECT_EQ(p.nearStart, 107.0f);
    EXPECT_EQ(p.farStart, 108.0f);
    EXPECT_EQ(p.nearEnd, 110.0f);
    EXPECT_EQ(p.farEnd, 111.0f);
    EXPECT_EQ(p.softRange, -1.0f);

    ClusterSwitchPair pair;
    // The same list read a third way: volume now comes from item 16, the distances from items 17,
    // 18, 21 and 22, and item 4, which was the volume above, selects the pair. Its value 2 gives
    // (1, 0).
    ReadMultiTextureDrawParams(&p, &pair, list, nullptr);
    EXPECT_EQ(p.overlay, 1);
    EXPECT_EQ(p.volume, 3);
    EXPECT_EQ(p.nearStart, 117.0f);
    EXPECT_EQ(p.farStart, 118.0f);
    EXPECT_EQ(p.nearEnd, 121.0f);
    EXPECT_EQ(p.farEnd, 122.0f);
    EXPECT_EQ(p.softRange, 119.0f);
    EXPECT_EQ(pair.first, 1);
    EXPECT_EQ(pair.second, 0);
}

TEST_F(ClusterDrawParamsTest, ShortEmptyAndMistypedItemsKeepTheirDefaults) {
    ClusterDrawParams p;
    // Items 3 and 4 floats instead of integers, 5 an integer, 6 none; the list ends before 9.
    ClusterDrawParamList list =
        FloatList(8, {{3, store().Float(1.0f)}, {4, store().Float(1.0f)}, {5, store().Int(7)}, {6, nullptr}});
    ReadBillboardDrawParams(&p, list, nullptr);
    EXPECT_EQ(p.overlay, 0);
    EXPECT_EQ(p.volume, 0);
    EXPECT_EQ(p.nearStart, -1.0f);
    EXPECT_EQ(p.farStart, -1.0f);
    // Item 7 is a proper float behind two rejected items, so a bad item costs its own field and
    // does not stop the reading of later ones.
    EXPECT_EQ(p.softRange, 107.0f);
    EXPECT_EQ(p.nearEnd, -1.0f);
    EXPECT_EQ(p.farEnd, -1.0f);

    // The pair starts at 5 and p still holds softRange 107 from above, so the defaults expected
    // below must be written, not just left alone.
    ClusterSwitchPair pair{5, 5};
    for (ClusterDrawParamList empty : {ClusterDrawParamList{}, ClusterDrawParamList::Of(nullptr)}) {
        ReadMultiTextureDrawParams(&p, &pair, empty, nullptr);
        ExpectDefaults(p);
        EXPECT_EQ(pair.first, 0);
        EXPECT_EQ(pair.second, 0);
    }
    // A view whose start lies past its end, or below 0, has no items.
    FFX::FXParam* entries[2] = {store().Int(1), store().Int(1)};
    // Start 2 and end 1 would give a count of -1 by plain subtraction; the count stops at 0.
    EXPECT_EQ((ClusterDrawParamList{entries, 2, 1}).GetItemCount(), 0);
    // Item 0 of this view would be entries[-1], so the lookup has to refuse the negative start as
    // well as indices past the end.
    EXPECT_EQ((ClusterDrawParamList{entries, -1, 2}).GetItem(0), nullptr);
    // The view's start moves item 0.
    EXPECT_EQ((ClusterDrawParamList{entries, 1, 2}).GetItem(0), entries[1]);
    // From 1 to 2 the view holds one item, so index 1 is already outside it.
    EXPECT_EQ((ClusterDrawParamList{entries, 1, 2}).GetItem(1), nullptr);
}

TEST_F(ClusterDrawParamsTest, MultiTexturePairFollowsItemFour) {
    struct Case {
        zk_int32 mode;
        ClusterSwitchPair pair;
    };
    // Mode 1 sets both switches and mode 2 the first alone; 0 and the values outside 1 and 2 clear
    // both.
    for (const Case& c :
         {Case{0, {0, 0}}, Case{1, {1, 1}}, Case{2, {1, 0}}, Case{3, {0, 0}}, Case{-1, {0, 0}}}) {
        ClusterDrawParams p;
        // Starting at 7 shows that both members are written for unknown modes too.
        ClusterSwitchPair pair{7, 7};
        // Five items make item 4 the last one, so the pair does not depend on the later items
        // being there.
        ReadMultiTextureDrawParams(&p, &pair, FloatList(5, {{4, store().Int(c.mode)}}), nullptr);
        EXPECT_EQ(pair.first, c.pair.first) << c.mode;
        EXPECT_EQ(pair.second, c.pair.second) << c.mode;
    }
}

TEST_F(ClusterDrawParamsTest, ColoursAreConstantsOrCurvesAtTheTime) {
    auto* curve = new FFX::FXRGBASequenceParamReal();
    ASSERT_TRUE(curve->SetKeyCount(2, nullptr));
    curve->SetKey(0, 0.0f, Vector4{1.0f, 0.0f, 0.0f, 1.0f});
    curve->SetKey(1, 1.0f, Vector4{0.0f, 1.0f, 0.0f, 0.5f});
    store().Keep(std::unique_ptr<FFX::FXParam>(curve));
    FFX::FXParam* constant =
        store().Keep(std::make_unique<FFX::FXRGBAParamReal>(Vector4{0.5f, 0.5f, 0.5f, 0.5f}));
    ClusterDrawParamList list =
        ClusterDrawParamList::Of(store().List({curve, constant, store().Float(1.0f)}));
    Vector4 out{9.0f, 9.0f, 9.0f, 9.0f};
    // Time 2 lies past the last key at 1, so the curve holds that key's colour (0, 1, 0, 0.5).
    ASSERT_TRUE(ReadDrawParamColour(list, 0, nullptr, 2.0f, &out));
    EXPECT_EQ(out.y, 1.0f);
    EXPECT_EQ(out.w, 0.5f);
    ASSERT_TRUE(ReadDrawParamColour(list, 1, nullptr, 0.0f, &out));
    EXPECT_EQ(out.x, 0.5f);
    // The output is marked again, because a failed read must leave it as it was. Item 2 has the
    // wrong type and item 3 lies past the end of the three.
    out = Vector4{9.0f, 9.0f, 9.0f, 9.0f};
    EXPECT_FALSE(ReadDrawParamColour(list, 2, nullptr, 0.0f, &out));
    EXPECT_FALSE(ReadDrawParamColour(list, 3, nullptr, 0.0f, &out));
    EXPECT_EQ(out.x, 9.0f);
}

TEST(ClusterShaderEnvironment, ClusterReaderTakesInlineVectorsAndFallsBackForVectorTwo) {
    const Vector4 second{0.5f, 0.25f, 0.125f, 1.0f};
    SfxFxColourSource source;
    source.inlineVector1 = Vector4{1.0f, 2.0f, 3.0f, 4.0f};
    source.inlineVector3 = Vector4{5.0f, 6.0f, 7.0f, 8.0f};
    source.value = 0.75f;
    Vector4 v1, v2, v3, value;
    FetchClusterShaderEnvironment(&v1, &v2, &v3, &value, &source);
    EXPECT_EQ(v1.w, 4.0f);
    // vector2 is still null here, so the second vector falls back to ones, while the scalar value
    // goes into x with zeros behind it.
    EXPECT_EQ(v2.x, 1.0f);
    EXPECT_EQ(v2.w, 1.0f);
    EXPECT_EQ(v3.x, 5.0f);
    EXPECT_EQ(value.x, 0.75f);
    EXPECT_EQ(value.y, 0.0f);
    EXPECT_EQ(value.w, 0.0f);
    source.vector2 = &second;
    FetchClusterShaderEnvironment(&v1, &v2, &v3, &value, &source);
    EXPECT_EQ(v2.y, 0.25f);
    // With no source at all, vector 1 and the value read as zeros, but vector 2 keeps its fallback
    // of ones.
    FetchClusterShaderEnvironment(&v1, &v2, &v3, &value, nullptr);
    EXPECT_EQ(v1.x, 0.0f);
    EXPECT_EQ(v2.z, 1.0f);
    EXPECT_EQ(value.x, 0.0f);
}

TEST(ClusterShaderEnvironment, ModelReaderFallsBackPerPointerAndAnswersBitSix) {
    const Vector4 third{3.0f, 3.0f, 3.0f, 3.0f};
    SfxFxColourSource source;
    source.vector3 = &third;
    source.value = 2.0f;
    // 0xBF sets the low byte's bits except 0x40, so a reader that tested another of these bits, or
    // for any flag at all, would answer true.
    source.flags = 0xBF;
    Vector4 v1, v2, v3;
    zk_float32 value = 0.0f;
    EXPECT_FALSE(FetchModelShaderEnvironment(&v1, &v2, &v3, &value, &source));
    // The null first pointer gives x 0 and w 1, while the third is read through its own pointer:
    // one missing vector does not affect the others.
    EXPECT_EQ(v1.x, 0.0f);
    EXPECT_EQ(v1.w, 1.0f);
    EXPECT_EQ(v2.w, 1.0f);
    EXPECT_EQ(v3.x, 3.0f);
    EXPECT_EQ(value, 2.0f);
    source.flags = 0x40;
    EXPECT_TRUE(FetchModelShaderEnvironment(&v1, &v2, &v3, &value, &source));
    EXPECT_FALSE(FetchModelShaderEnvironment(&v1, &v2, &v3, &value, nullptr));
    // v3 held 3s from the calls before, so these values show that a null source writes the
    // fallback.
    EXPECT_EQ(v3.w, 1.0f);
    EXPECT_EQ(v3.x, 0.0f);
}

}  // namespace SfxClusterDrawParamsTestDetail

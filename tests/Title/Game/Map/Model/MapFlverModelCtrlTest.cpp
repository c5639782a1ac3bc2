// The map model control: the floor-group gate of drawing and visibility, and the cut-scene fade
// (down by the frame time while asked, bounded at half opacity, back up once the requests stop).
#include "Title/Source/Game/Map/Model/MapFlverModelCtrl.h"

#include <gtest/gtest.h>

#include "Title/Source/Game/Map/Area/MapAreaCtrl.h"

namespace MapFlverModelCtrlTest {

struct AreaInfo : MapAreaInfo {};

TEST(MapFlverModelCtrlTest, DrawsAndAnswersVisibleOnlyWhileDrawGroupsMeetFloorGroups) {
    // Declared before the control so that it outlives it: the control keeps the pointer and reads
    // the masks on each query, which is why later edits to the area take effect at once.
    AreaInfo area;
    MapFlverModelCtrl model(nullptr, &area);
    // All bits set against an area whose floor mask is still empty share no bit, hence invisible.
    EXPECT_EQ(model.GetDrawGroups(), MapGroupMask::All());
    EXPECT_FALSE(model.IsVisible()) << "no floor groups yet";

    struct Case {
        MapGroupMask floor;
        MapGroupMask draw;
        bool visible;
    };
    // Groups meet when the same bit is set in the same word. 2 and 1 share no bit; 4 in the second
    // word and 4 in the third do not meet either, because words are compared pairwise.
    const Case cases[] = {
        {MapGroupMask{{1, 0, 0, 0}}, MapGroupMask{{1, 0, 0, 0}}, true},
        {MapGroupMask{{0, 0, 0, 0x80000000u}}, MapGroupMask{{0, 0, 0, 0x80000000u}}, true},
        {MapGroupMask{{2, 0, 0, 0}}, MapGroupMask{{1, 0, 0, 0}}, false},
        {MapGroupMask{{0, 4, 0, 0}}, MapGroupMask{{0, 0, 4, 0}}, false},
    };
    for (const Case& c : cases) {
        area.groupMasks[0] = c.floor;
        model.SetDrawGroups(c.draw);
        EXPECT_EQ(model.MeetsFloorGroups(), c.visible);
        EXPECT_EQ(model.IsVisible(), c.visible);
    }

    area.groupMasks[0] = MapGroupMask{{1, 0, 0, 0}};
    model.SetDrawGroups(MapGroupMask{{1, 0, 0, 0}});
    // The masks meet here, so the switch alone hides the model.
    model.drawEnabled = 0;
    EXPECT_FALSE(model.IsVisible());

    // A gated draw returns before touching the pass, so a null pass is safe either way.
    model.SetDrawGroups(MapGroupMask{{2, 0, 0, 0}});
    model.DrawDefault(nullptr);

    // Without an area there are no floor groups to meet, and the null pointer must not be read.
    MapFlverModelCtrl noArea(nullptr, nullptr);
    EXPECT_FALSE(noArea.IsVisible());
}

TEST(MapFlverModelCtrlTest, OneFadeRequestLowersOpacityByOneFrameAndItRecovers) {
    MapFlverModelCtrl model(nullptr, nullptr);
    model.Update(0.1f);
    EXPECT_FLOAT_EQ(model.GetOpacity(), 1.0f);
    EXPECT_FALSE(model.IsFading());

    // One request covers one Update: 1.0 - 0.1 = 0.9. Only the alpha of the colour follows; red
    // stays at 1.
    model.RequestFadeOut();
    model.Update(0.1f);
    EXPECT_FLOAT_EQ(model.GetOpacity(), 0.9f);
    EXPECT_FLOAT_EQ(model.colour.w, 0.9f);
    EXPECT_FLOAT_EQ(model.colour.x, 1.0f);
    EXPECT_TRUE(model.IsFading());

    // With no new request the opacity climbs by the frame time: 0.9 + 0.05 = 0.95, then 1.05 is
    // cut to 1.0, which also ends the fading state.
    model.Update(0.05f);
    EXPECT_NEAR(model.GetOpacity(), 0.95f, 1e-6f);
    model.Update(0.1f);
    EXPECT_FLOAT_EQ(model.GetOpacity(), 1.0f);
    EXPECT_FALSE(model.IsFading());
    EXPECT_FLOAT_EQ(model.colour.w, 1.0f);
}

TEST(MapFlverModelCtrlTest, FadeStopsAtHalfOpacityWhileAskedEveryFrame) {
    MapFlverModelCtrl model(nullptr, nullptr);
    // Ten steps of 0.25 would take off 2.5; the opacity goes 0.75, 0.5 and then stays at the
    // bound.
    for (zk_int32 i = 0; i < 10; ++i) {
        model.RequestFadeOut();
        model.Update(0.25f);
    }
    EXPECT_FLOAT_EQ(model.GetOpacity(), 0.5f);
    EXPECT_TRUE(model.IsFading());
    model.Update(0.25f);
    model.Update(0.25f);
    EXPECT_FLOAT_EQ(model.GetOpacity(), 1.0f);
    EXPECT_FALSE(model.IsFading());
}

TEST(MapFlverModelCtrlTest, TheOwnersOpacityMultipliesTheFadeAndTheChannelsStartFullyShown) {
    MapFlverModelCtrl model(nullptr, nullptr);
    model.SetOwnerOpacity(0.4f);
    EXPECT_FLOAT_EQ(model.colour.w, 0.4f) << "at once";
    model.RequestFadeOut();
    // The fade falls to 0.5 and is multiplied by the owner's 0.4, giving 0.2.
    model.Update(0.5f);
    EXPECT_FLOAT_EQ(model.colour.w, 0.2f) << "half the cut-scene fade times the owner's";
    // The owner's value is held to 0 to 1: 3 becomes 1 and -1 becomes 0.
    model.SetOwnerOpacity(3.0f);
    EXPECT_FLOAT_EQ(model.GetOwnerOpacity(), 1.0f);
    model.SetOwnerOpacity(-1.0f);
    model.Update(0.0f);
    EXPECT_FLOAT_EQ(model.colour.w, 0.0f);

    // Indices -1 and 4 lie outside the four channels and answer 255, the same as a channel nobody
    // has set.
    for (zk_int32 i = -1; i < 5; ++i) EXPECT_EQ(model.GetChannelAlpha(i), 255) << i;
    model.SetChannelAlphas({0, 10, 20, 30});
    EXPECT_EQ(model.GetChannelAlpha(3), 30);
    EXPECT_EQ(model.GetChannelAlpha(4), 255) << "no fifth channel";
}

}  // namespace MapFlverModelCtrlTest

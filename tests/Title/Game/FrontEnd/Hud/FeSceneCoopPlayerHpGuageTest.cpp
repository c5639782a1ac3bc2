// The co-op player gauges: the records of the session's remote players, their relations, the list
// at the left and the bars over the players' heads, their texts, marks and delayed bars.
#include <gtest/gtest.h>

#include "Title/Game/FrontEnd/Hud/FeHpGaugeTestSupport.h"
#include "Title/Source/Game/FrontEnd/Hud/FeSceneCoopPlayerHpGuage.h"

namespace FeSceneCoopPlayerHpGuageTest {

using Coop = FeSceneCoopPlayerHpGuage;
using FeHpGaugeTest::Enemy;
using FeHpGaugeTest::FrameAt;
using FeHpGaugeTest::HiddenAt;
using FeHpGaugeTest::LabelOf;
using FeHpGaugeTest::RootPosition;
using FeHpGaugeTest::TextAt;

constexpr zk_uint32 P = Coop::kPlate;

std::vector<zk_uint8> CoopLayout() {
    FeHpGaugeTest::LayoutWriter w;
    // The plate id is reused at three nested levels. {P, P, P} therefore names the innermost
    // holder, the one around the two group marks, and hiding it hides both marks together.
    const auto marks = w.Holder(P, {w.Holder(P, {w.Holder(Coop::kGroupSecond, {}), w.Holder(Coop::kGroupThird, {})})});
    // The indicator shows its share by label, not by frame. Below, 3 of 10 picks 173 and a share
    // without a second value picks 174.
    const auto indicator = w.Labelled(Coop::kIndicator, {{172, 1}, {173, 11}, {174, 21}}, 30);
    return w.Write({w.Holder(P, {w.Text(Coop::kText), marks, w.Gauge(Coop::kDelayedBar), w.Gauge(Coop::kBar), indicator})},
                   {0});
}

constexpr zk_float32 kFrame = 1.0f / 30.0f;

// A remote player with a character at (x, 100): friendly unless said otherwise, on screen when
// z is not negative and it is visible.
FeHpGaugeRemotePlayer Player(zk_int16 sessionId, zk_float32 z, bool friendly) {
    // The session id drives the other values: session 2 gets id 1002, the name "C" and x = 400.
    // Health is 80 of 100, so the ratio starts at 0.8 unless a test changes it.
    FeHpGaugeRemotePlayer player;
    player.sessionId = sessionId;
    player.id = 1000 + sessionId;
    player.name[0] = u'A' + static_cast<zk_wchar>(sessionId);
    player.hasCharacter = true;
    player.hasTypeData = true;
    player.character = Enemy(static_cast<zk_uint32>(sessionId), 80, 100);
    player.character.position = {200.0f * static_cast<zk_float32>(sessionId), 100.0f, z};
    player.friendlyKind = friendly;
    return player;
}

class CoopGaugeTest : public ::testing::Test {
protected:
    // The session is switched on after attaching, so a test starts with records enabled and has to
    // clear the flag itself to see the case without one.
    void SetUp() override {
        ASSERT_TRUE(layout.loaded);
        ASSERT_TRUE(gauge.Attach(nullptr, &layout.file, 0, 0x88, -1));
        world.session = true;
    }
    void TearDown() override { gauge.Detach(nullptr); }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) gauge.Update(kFrame);
    }

    // The gauge points into the layout and the world, so they are declared first and destroyed
    // last.
    FeHpGaugeTest::LoadedLayout layout{CoopLayout()};
    FeHpGaugeTest::FakeWorld world;
    Coop gauge{&world};
};

TEST_F(CoopGaugeTest, RecordsComeOnlyFromASessionAndCarryTheirRelation) {
    FeHpGaugeRemotePlayer noCharacter;
    noCharacter.sessionId = 3;
    noCharacter.id = 77;
    FeHpGaugeRemotePlayer noType = Player(4, 1.0f, true);
    noType.hasTypeData = false;
    FeHpGaugeRemotePlayer target = Player(2, 1.0f, true);
    target.isLocalTarget = true;
    // The order matters: records are taken from the front, so with four players and three records,
    // session 5 gets none.
    world.players = {noCharacter, Player(1, 1.0f, false), target, Player(5, 1.0f, true)};
    world.session = false;
    gauge.Update(kFrame);
    EXPECT_EQ(gauge.GetRecordCount(), 0u);

    world.session = true;
    gauge.Update(kFrame);
    ASSERT_EQ(gauge.GetRecordCount(), 3u) << "at most three";
    // Relation 3 stands for a player without a character or without type data, 0 for one who is
    // not friendly, 1 for a friend and 2 for a friend the local player targets. Lacking data wins
    // over friendship: session 4 is friendly and still gets 3 below.
    EXPECT_EQ(gauge.GetRecord(0).relation, 3) << "no character: kept";
    EXPECT_FALSE(gauge.GetRecord(0).onScreen);
    EXPECT_EQ(gauge.GetRecord(1).relation, 0) << "not a friendly kind";
    EXPECT_EQ(gauge.GetRecord(2).relation, 2) << "a friend the local player targets";
    EXPECT_FLOAT_EQ(gauge.GetRecord(1).ratio, 0.8f);
    EXPECT_TRUE(gauge.GetRecord(1).onScreen);
    EXPECT_TRUE(gauge.GetSlot(0).used) << "a player without a character has a slot";

    world.players = {noType, Player(5, 1.0f, true)};
    // Health stays at 80 while the maximum is 0, so the ratio must come out as 0 without a
    // division.
    world.players[1].character.currentMaxHp = 0;
    gauge.Update(kFrame);
    EXPECT_EQ(gauge.GetRecord(0).relation, 3) << "no type data";
    EXPECT_EQ(gauge.GetRecord(1).relation, 1);
    EXPECT_EQ(gauge.GetRecord(1).ratio, 0.0f) << "a maximum below 1";
    // The freed slot may be taken again by a new player in the same update, so the check is that
    // session 3 no longer holds it, not that it is empty.
    EXPECT_FALSE(gauge.GetSlot(0).used && gauge.GetSlot(0).player.sessionId == 3) << "gone players free their slot";
}

TEST_F(CoopGaugeTest, PlayersOffScreenWhoAreNotFriendsAreListedAtTheLeft) {
    // Positions are laid out for a height of 720 and scaled by 1080 / 720 = 1.5. The first row
    // lands at y = 480 and the second, 40 units lower before scaling, at 540.
    world.height = 1080.0f;
    // A z of -1 puts all three off screen. They take slots 0, 1 and 2 in this order, and the row
    // is counted over open slots: slot 1 gets the first row because the friend in slot 0 has none.
    world.players = {Player(1, -1.0f, true), Player(2, -1.0f, false), Player(3, -1.0f, false)};
    gauge.Update(kFrame);
    EXPECT_FALSE(gauge.GetSlot(0).listOpen) << "a friend is not listed";
    ASSERT_TRUE(gauge.GetSlot(1).listOpen);
    ASSERT_TRUE(gauge.GetSlot(2).listOpen);
    const FrontendEx::FexVector2 first = RootPosition(gauge.GetListCopy(1));
    const FrontendEx::FexVector2 second = RootPosition(gauge.GetListCopy(2));
    EXPECT_FLOAT_EQ(first.x, 140.0f * 1.5f);
    EXPECT_FLOAT_EQ(first.y, 320.0f * 1.5f) << "the first open row, whatever its slot";
    EXPECT_FLOAT_EQ(second.x, 140.0f * 1.5f);
    EXPECT_FLOAT_EQ(second.y, 360.0f * 1.5f);
    EXPECT_EQ(LabelOf(gauge.GetListCopy(1)), 102u);
    EXPECT_EQ(LabelOf(gauge.GetListCopy(0)), 104u) << "the new slot's list copy opened, then closed";

    // Eight frames in a row on screen: the row goes and the bar goes over the head.
    world.players[1].character.position.z = 1.0f;
    world.players[1].character.position.x = 300.0f;
    // The counter goes up by one for each frame on screen. At 7 nothing has changed yet; the
    // eighth frame closes the row and opens the bar over the head in the same update.
    Frames(7);
    EXPECT_EQ(gauge.GetSlot(1).counter, 7);
    EXPECT_TRUE(gauge.GetSlot(1).listOpen);
    EXPECT_FALSE(gauge.GetSlot(1).overHeadOpen);
    gauge.Update(kFrame);
    EXPECT_FALSE(gauge.GetSlot(1).listOpen);
    EXPECT_TRUE(gauge.GetSlot(1).overHeadOpen);
    EXPECT_EQ(LabelOf(gauge.GetListCopy(1)), 104u);
    EXPECT_FLOAT_EQ(RootPosition(gauge.GetListCopy(2)).y, 320.0f * 1.5f) << "the rows close up";
    EXPECT_FLOAT_EQ(RootPosition(gauge.GetOverHeadCopy(1)).x, 300.0f * 1.5f);
    // The character stands at y = 100 and the bar's anchor is raised by 0.8, which gives 100.8 x
    // 1.5 = 151.2.
    EXPECT_FLOAT_EQ(RootPosition(gauge.GetOverHeadCopy(1)).y, 100.8f * 1.5f);
}

TEST_F(CoopGaugeTest, AFriendsOverHeadBarShowsOnlyForTheTimeAfterItsHealthChanged) {
    world.settings.damageNumberSeconds = 1.0f;
    world.players = {Player(1, 1.0f, true), Player(2, 1.0f, false)};
    gauge.Update(kFrame);
    // A player first seen on screen starts with a full counter of 8, so it doesn't have to pass
    // through the list for eight frames first.
    EXPECT_EQ(gauge.GetSlot(0).counter, 8);
    Frames(1);
    EXPECT_FALSE(gauge.GetSlot(0).overHeadOpen) << "a friend whose health has not changed";
    EXPECT_TRUE(gauge.GetSlot(1).overHeadOpen) << "another player, on screen";
    EXPECT_EQ(LabelOf(gauge.GetOverHeadCopy(1)), 102u);

    // The bar opens in the update that sees 80 become 60. 28 more frames are 0.93 s of the 1 s set
    // above and 31 are 1.03 s, which leaves room for rounding on both sides of the limit. The
    // whole setting counts here, not a quarter of it.
    world.players[0].character.hp = 60;
    gauge.Update(kFrame);
    EXPECT_TRUE(gauge.GetSlot(0).overHeadOpen);
    Frames(28);
    EXPECT_TRUE(gauge.GetSlot(0).overHeadOpen);
    Frames(3);
    EXPECT_FALSE(gauge.GetSlot(0).overHeadOpen);
    EXPECT_EQ(LabelOf(gauge.GetOverHeadCopy(0)), 104u);

    // Not visible to the camera counts as off screen.
    world.players[1].character.visible = false;
    // Leaving the screen isn't smoothed: one frame takes the counter from 8 to 0 and swaps the
    // head bar for a list row, while coming back takes eight frames.
    gauge.Update(kFrame);
    EXPECT_EQ(gauge.GetSlot(1).counter, 0);
    EXPECT_FALSE(gauge.GetSlot(1).overHeadOpen);
    EXPECT_TRUE(gauge.GetSlot(1).listOpen);
}

TEST_F(CoopGaugeTest, BothCopiesShowTheFilteredNameTheGroupMarksAndTheIndicator) {
    FeHpGaugeRemotePlayer named = Player(1, -1.0f, false);
    // With the whole array filled, reading the name has to stop at the capacity, since no
    // terminator would end it.
    for (zk_uint32 i = 0; i < FeHpGaugeRemotePlayer::kNameCapacity; ++i) named.name[i] = u'n';  // not terminated
    named.group = 2;
    named.indicator = true;
    // The share is the first value over the second, 3 / 10 = 0.3.
    named.indicatorValues[0] = 3.0f;
    named.indicatorValues[1] = 10.0f;
    FeHpGaugeRemotePlayer anonymous = Player(2, -1.0f, false);
    // These ids are changed after Player built the name, so the text is still "C". The id of -1 is
    // what keeps it from being filtered.
    anonymous.sessionId = 0x7FFF;
    anonymous.id = -1;
    anonymous.group = 5;
    anonymous.indicator = true;  // no second value: the lowest share, no division
    world.players = {named, anonymous};
    gauge.Update(kFrame);
    // This player is off screen and belongs in the list, yet the over-head copy must carry the
    // same contents. A change to how the texts or marks are written has to reach both copies.
    for (FeLayoutSceneLinked* copy : {gauge.GetListCopy(0), gauge.GetOverHeadCopy(0)}) {
        EXPECT_EQ(TextAt(copy, {P, Coop::kText}), std::u16string(31, u'*')) << "31 characters, filtered";
        // Group 2 shows the second mark and hides the third. Group 5, checked on the other slot,
        // hides the holder as well as the mark.
        EXPECT_FALSE(HiddenAt(copy, {P, P, P}));
        EXPECT_FALSE(HiddenAt(copy, {P, P, P, Coop::kGroupSecond}));
        EXPECT_TRUE(HiddenAt(copy, {P, P, P, Coop::kGroupThird}));
        EXPECT_FALSE(HiddenAt(copy, {P, Coop::kIndicator}));
        EXPECT_EQ(FeHpGaugeTest::Timeline(FeHpGaugeTest::Find(copy, {P, Coop::kIndicator}))->GetCurrentLabel(nullptr),
                  173u)
            << "0.3 of the second value";
        EXPECT_FLOAT_EQ(FrameAt(copy, {P, Coop::kBar}), 3.0f) << "(1 - 0.8) x 10 + 1";
        EXPECT_FLOAT_EQ(FrameAt(copy, {P, Coop::kDelayedBar}), 3.0f) << "a new slot starts on the bar";
    }
    FeLayoutSceneLinked* other = gauge.GetListCopy(1);
    EXPECT_EQ(TextAt(other, {P, Coop::kText}), u"C") << "no id: not filtered";
    EXPECT_TRUE(HiddenAt(other, {P, P, P})) << "group 5 shows no mark";
    EXPECT_TRUE(HiddenAt(other, {P, P, P, Coop::kGroupSecond}));
    EXPECT_EQ(FeHpGaugeTest::Timeline(FeHpGaugeTest::Find(other, {P, Coop::kIndicator}))->GetCurrentLabel(nullptr),
              174u);

    world.players[0].indicator = false;
    gauge.Update(kFrame);
    EXPECT_TRUE(HiddenAt(gauge.GetListCopy(0), {P, Coop::kIndicator}));
}

TEST_F(CoopGaugeTest, ASlotRunsOneDamageSequenceInItsLife) {
    world.players = {Player(1, -1.0f, false)};
    world.players[0].character.hp = 100;
    gauge.Update(kFrame);
    world.players[0].character.hp = 50;
    gauge.Update(kFrame);
    // The reference is taken once and read after later updates, so it relies on the player keeping
    // slot 0 and on slots staying in place.
    const Coop::Slot& slot = gauge.GetSlot(0);
    // The start frame is where the delayed bar stood when the damage began: full health gives (1 -
    // 1) x 10 + 1 = 1.
    EXPECT_FLOAT_EQ(slot.delayed.startFrame, 1.0f);
    EXPECT_EQ(slot.delayed.accumulatedDamage, 50);
    EXPECT_FLOAT_EQ(FrameAt(gauge.GetListCopy(0), {P, Coop::kDelayedBar}), 1.0f) << "the starting frame does nothing more";
    Frames(30);
    // Half health is frame (1 - 0.5) x 10 + 1 = 6, and 30 frames are enough for the wait and the
    // slide to get there.
    EXPECT_FLOAT_EQ(FrameAt(gauge.GetListCopy(0), {P, Coop::kDelayedBar}), 6.0f);

    world.players[0].character.hp = 90;  // healed: the sum does not fall
    gauge.Update(kFrame);
    EXPECT_EQ(slot.delayed.accumulatedDamage, 50);
    world.players[0].character.hp = 40;
    gauge.Update(kFrame);
    // 60 is 100 - 40, the distance from the health before the first hit. Adding the two drops, 50
    // and 50, would give 100. The bar ends at (1 - 0.4) x 10 + 1 = 7.
    EXPECT_EQ(slot.delayed.accumulatedDamage, 60);
    EXPECT_FLOAT_EQ(slot.delayed.startFrame, 1.0f) << "the first damage's start frame stays";
    Frames(30);
    EXPECT_FLOAT_EQ(FrameAt(gauge.GetListCopy(0), {P, Coop::kDelayedBar}), 7.0f);
}

TEST_F(CoopGaugeTest, ResetEmptiesTheSlotsAndTheCopiesFollowTheScenesHiding) {
    world.players = {Player(1, -1.0f, false)};
    gauge.Update(kFrame);
    ASSERT_TRUE(gauge.GetSlot(0).used);
    gauge.Reset();
    EXPECT_FALSE(gauge.GetSlot(0).used);
    // Reset closes the copy itself, with no Update needed.
    EXPECT_EQ(LabelOf(gauge.GetListCopy(0)), 104u);

    gauge.PushHide();
    gauge.FollowHide();
    // Copy 2 has no player, so the scene's hide count must reach unused copies too.
    EXPECT_EQ(gauge.GetListCopy(2)->GetDrawSuppression(), 1);
    EXPECT_EQ(gauge.GetOverHeadCopy(2)->GetDrawSuppression(), 1);
    world.suppressed = true;
    gauge.Update(kFrame);
    EXPECT_TRUE(FeHpGaugeTest::RootHidden(gauge.GetOverHeadCopy(0)));
    // The gauge's own scene, three list copies and three over-head copies make seven.
    EXPECT_EQ(FeLayoutSystem::GetSceneCount(), 7u);
    // Detaching removes the copies along with the scene. TearDown detaches once more, so a second
    // call must do no harm.
    gauge.Detach(nullptr);
    EXPECT_EQ(FeLayoutSystem::GetSceneCount(), 0u);
}

}  // namespace FeSceneCoopPlayerHpGuageTest

// The event values: valid indices and slots, saturation, what goes to the peers (and what a guest
// keeps), the map slots, the new playthrough, the save part and the area image.
#include <limits>

#include <gtest/gtest.h>

#include "Title/Network/Session/support/NetSummonManagerTestSupport.h"
#include "Title/Game/Event/EventFlagsTestSupport.h"
#include "Title/Source/Game/Online/NetGameLinkStandIn.h"

using namespace EventFlagsTestSupport;

namespace EventValueManagerTest {

class ValueTest : public EventFlagsTest {};

// Usable global indices run from 1 to 255. A refused index makes the setter return false and the
// getter 0. The setter also returns false when the value is already stored, so false alone does
// not mean that the index was bad.
TEST_F(ValueTest, IndexZeroAndIndicesPastTheEndAreNoValues) {
    EXPECT_FALSE(values->SetGlobalValue(0, 5));
    EXPECT_EQ(values->GetGlobalValue(0), 0);
    EXPECT_FALSE(values->SetGlobalValue(256, 5));
    EXPECT_EQ(values->GetGlobalValue(256), 0);
    EXPECT_FALSE(values->SetGlobalValue(-1, 5));
    EXPECT_TRUE(values->SetGlobalValue(255, 5));
    EXPECT_EQ(values->GetGlobalValue(255), 5);
    EXPECT_FALSE(values->SetGlobalValue(255, 5));
    EXPECT_EQ(values->GetBuffer()->ownGlobalValues[255], 5);

    // Loading this map binds map index 1, which is why the same slots work for 1 and fail for 0,
    // 42 and -1. Slots follow the rule of the global indices: 0 is refused, 1 and 63 are the ends
    // of the range, 64 is past it.
    values->OnAreaLoaded(kMap10_18);
    const struct {
        zk_int32 mapIndex;
        zk_int32 slot;
        bool stored;
    } cases[] = {{1, 0, false}, {1, 64, false}, {1, 1, true}, {1, 63, true}, {0, 1, false}, {42, 1, false}, {-1, 1, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mapIndex << "/" << c.slot);
        EXPECT_EQ(values->SetAreaValue(c.mapIndex, c.slot, 9), c.stored);
        EXPECT_EQ(values->GetAreaValue(c.mapIndex, c.slot), c.stored ? 9 : 0);
    }
    // Outside the map nothing reads or writes.
    values->OnMapLeave();
    EXPECT_EQ(values->GetGlobalValue(255), 0);
    EXPECT_FALSE(values->SetGlobalValue(255, 6));
    // Leaving the map only closes access. The 5 stored before the leave is still there after the
    // next entry, and the refused 6 left no trace.
    values->OnMapEnter();
    EXPECT_EQ(values->GetGlobalValue(255), 5);
}

// The sum is clamped to the 32-bit range instead of wrapping: max - 1 plus 5 gives max. At a
// limit, a further step the same way changes nothing, so it returns false just as setting an equal
// value does.
TEST_F(ValueTest, AddingSaturatesAndAnUnchangedValueSendsNothing) {
    GoOnline();
    ASSERT_TRUE(values->SetGlobalValue(3, std::numeric_limits<zk_int32>::max() - 1));
    EXPECT_TRUE(values->AddGlobalValue(3, 5));
    EXPECT_EQ(values->GetGlobalValue(3), std::numeric_limits<zk_int32>::max());
    EXPECT_FALSE(values->AddGlobalValue(3, 1));
    ASSERT_TRUE(values->SetGlobalValue(4, std::numeric_limits<zk_int32>::min()));
    EXPECT_FALSE(values->AddGlobalValue(4, -1));
    EXPECT_EQ(values->GetGlobalValue(4), std::numeric_limits<zk_int32>::min());
    // From the minimum, the largest step still fits: -2147483648 + 2147483647 = -1, with no
    // clamping.
    EXPECT_TRUE(values->AddGlobalValue(4, std::numeric_limits<zk_int32>::max()));
    EXPECT_EQ(values->GetGlobalValue(4), -1);
    EXPECT_FALSE(values->AddGlobalValue(0, 1));

    // Four calls changed a value: a set and an add on index 3, then the same on index 4. The three
    // refused adds sent nothing. The last packet is 20 bytes, with index 4 at its start and -1 as
    // the little-endian word at byte 16.
    const auto sent = Sent(EventValueManager::kGlobalValuePacketType);
    ASSERT_EQ(sent.size(), 4u);
    std::vector<zk_uint8> expected(20, 0);
    expected[0] = 4;
    ZKUT::StoreLittleEndian32(&expected[16], 0xFFFFFFFFu);
    EXPECT_EQ(sent[3], expected);
}

TEST_F(ValueTest, PeersValuesAreNotSentBackAndAGuestKeepsItsGlobalsToItself) {
    GoOnline();
    values->OnAreaLoaded(kMap10_02);
    // The quiet setters store and return true like the plain ones but send no packet. A value
    // received from a peer has to go this way, or it would be sent back.
    EXPECT_TRUE(values->SetGlobalValueQuiet(7, 70));
    EXPECT_TRUE(values->SetAreaValueQuiet(0, 7, 71));
    EXPECT_TRUE(session.sent.empty());
    EXPECT_TRUE(values->SetAreaValue(0, 8, -2));
    const auto area = Sent(EventValueManager::kAreaValuePacketType);
    ASSERT_EQ(area.size(), 1u);
    EXPECT_EQ(area[0], (std::vector<zk_uint8>{8, 0, 0, 0, 0xFE, 0xFF, 0xFF, 0xFF}));

    // A guest works on separate guest arrays, so the map is loaded again and its value lands in
    // guestAreaValues[0]. Clearing the sent list first keeps the host's area packet out of the
    // count below.
    BecomeGuest();
    session.sent.clear();
    values->OnAreaLoaded(kMap10_02);
    EXPECT_TRUE(values->SetGlobalValue(7, 1));
    EXPECT_EQ(values->GetBuffer()->guestGlobalValues[7], 1);
    EXPECT_TRUE(Sent(EventValueManager::kGlobalValuePacketType).empty());
    EXPECT_TRUE(values->SetAreaValue(0, 9, 3));
    EXPECT_EQ(values->GetBuffer()->guestAreaValues[0][9], 3);
    EXPECT_EQ(Sent(EventValueManager::kAreaValuePacketType).size(), 1u);
}

// The mark filters sending, not storing: both area sets succeed, yet one packet goes out for the
// two.
TEST_F(ValueTest, WithTheMapMatchMarkOnlyTheWatchedMapsValuesGo) {
    GoOnline();
    NetSummonManager summons{nullptr, nullptr};
    registry.summons = &summons;
    game->GetNetBasicManagerGame()->mapMatchMark = true;
    values->OnAreaLoaded(kMap10_02);
    values->OnAreaLoaded(kMap10_18);
    NetSummonTestSupport::SetWatchedMap(summons, kMap10_18);
    EXPECT_TRUE(values->SetAreaValue(0, 1, 1));
    EXPECT_TRUE(values->SetAreaValue(1, 1, 1));
    EXPECT_EQ(Sent(EventValueManager::kAreaValuePacketType).size(), 1u);
    game->GetNetBasicManagerGame()->mapMatchMark = false;
    // The manager is a local of this test, so the registry must let go of it before the body ends;
    // the pointer would dangle otherwise.
    registry.summons = nullptr;
}

TEST_F(ValueTest, SlotsFollowTheLoadedMapsAndAFullSetBindsNothing) {
    values->OnAreaLoaded(kMap10_02);
    values->OnAreaLoaded(kMap10_18);
    values->OnAreaLoaded(kMap10_10);
    ASSERT_TRUE(values->SetAreaValue(0, 5, 50));
    // All three slots belong to loaded maps: a fourth is not bound and takes no slot.
    values->OnAreaLoaded(kMap20_21);
    EXPECT_FALSE(values->SetAreaValue(3, 5, 1));
    EXPECT_EQ(values->GetAreaValue(0, 5), 50);
    // m10_02 left without its unload: its slot is released, its binding with it.
    loadedMaps.Set(maps, {kMap20_21, kMap10_18, kMap10_10});
    // Loading the fourth map again now succeeds, because slot 0 belongs to a map that is no longer
    // loaded. The 50 stored there must not show through under the new owner, so map index 3 starts
    // at 0.
    values->OnAreaLoaded(kMap20_21);
    EXPECT_EQ(values->GetBuffer()->ownSlotMapIds[0], kMap20_21);
    EXPECT_EQ(values->GetAreaValue(0, 5), 0);
    EXPECT_EQ(values->GetAreaValue(3, 5), 0);
    EXPECT_TRUE(values->SetAreaValue(3, 5, 2));
    values->OnMapUnloaded(kMap20_21);
    EXPECT_EQ(values->GetAreaValue(3, 5), 0);
    EXPECT_EQ(values->GetBuffer()->ownSlotMapIds[0], -1);
    EXPECT_EQ(values->GetBuffer()->ownAreaValues[0][5], 0);
}

TEST_F(ValueTest, ANewPlaythroughKeepsTheListedGlobalValues) {
    // Each pair ties a flag id to a value index. The ids sit at the edges of the kept range:
    // 10010000 and 10010001 keep their values, while 10009999 just below and 10020000 above are
    // reset to 0.
    HoldFlagList({{10009999, 11}, {10010000, 12}, {10010001, 13}, {10020000, 14}});
    for (zk_int32 index : {11, 12, 13, 14}) ASSERT_TRUE(values->SetGlobalValue(index, index * 10));
    // Going online after the sets means the two packets counted at the end come from the new
    // playthrough.
    GoOnline();
    values->BeginNextPlaythrough(*flags);
    EXPECT_EQ(values->GetGlobalValue(11), 0);
    EXPECT_EQ(values->GetGlobalValue(12), 120);
    EXPECT_EQ(values->GetGlobalValue(13), 130);
    EXPECT_EQ(values->GetGlobalValue(14), 0);
    EXPECT_EQ(Sent(EventValueManager::kGlobalValuePacketType).size(), 2u);
}

TEST_F(ValueTest, ANewPlaythroughLeavesBoundSlotsWithTheirMap) {
    values->OnAreaLoaded(kMap10_02);
    // The slot's map id has to survive together with the binding. If only the id were cleared, the
    // next map would take slot 0 as free and both maps would share one set of values.
    values->BeginNextPlaythrough(*flags);
    EXPECT_EQ(values->GetBuffer()->ownSlotMapIds[0], kMap10_02);
    EXPECT_EQ(values->GetBuffer()->ownSlotMapIds[1], -1);
    // A map loading later takes a slot of its own, not the bound one.
    values->OnAreaLoaded(kMap10_18);
    ASSERT_TRUE(values->SetAreaValue(0, 5, 7));
    EXPECT_EQ(values->GetAreaValue(1, 5), 0);
    EXPECT_EQ(values->GetBuffer()->ownSlotMapIds[1], kMap10_18);
    std::vector<zk_uint8> block(8648, 0xEE);
    const zk_int32 mapIds[3] = {kMap10_02, kMap10_18, -1};
    ASSERT_TRUE(values->SaveValues(block.data(), block.size(), mapIds));
    EXPECT_EQ(ZKUT::LoadLittleEndian32(&block[4640 + 4 * 5]), 7u);
    EXPECT_EQ(ZKUT::LoadLittleEndian32(&block[4640 + 316 + 4 * 5]), 0u);
}

TEST_F(ValueTest, TheSavePartPlacesTheValuesAndReadsOnlyKnownMaps) {
    values->OnAreaLoaded(kMap10_02);
    values->OnAreaLoaded(kMap10_18);
    ASSERT_TRUE(values->SetGlobalValue(1, -7));
    ASSERT_TRUE(values->SetAreaValue(1, 63, 0x01020304));
    values->OnAreaLoaded(kMap10_10);
    ASSERT_TRUE(values->SetAreaValue(2, 1, 9));
    std::vector<zk_uint8> block(8648, 0xEE);
    // Entries follow this list, not the slot order: 10_18 sits in slot 1 but is written as entry
    // 0. The 9 stored for 10_10 is not asked for and goes nowhere.
    const zk_int32 mapIds[3] = {kMap10_18, -1, kMap20_21};
    EXPECT_FALSE(values->SaveValues(block.data(), EventValueManager::kSaveBytes - 1, mapIds));
    ASSERT_TRUE(values->SaveValues(block.data(), block.size(), mapIds));
    // The globals fill 256 * 4 bytes from 3556 up to 4580. Three entries of 316 bytes follow, each
    // with its map id first and its 64 values from byte 60, so value 63 of entry 0 is at 4640 +
    // 252.
    EXPECT_EQ(ZKUT::LoadLittleEndian32(&block[3556]), 0u);
    EXPECT_EQ(ZKUT::LoadLittleEndian32(&block[3556 + 4]), static_cast<zk_uint32>(-7));
    EXPECT_EQ(ZKUT::LoadLittleEndian32(&block[4640 + 4 * 63]), 0x01020304u);
    // An entry of -1 or of a map no slot holds is written as zeros; the map ids are the caller's.
    for (zk_int32 k : {1, 2})
        for (zk_int32 i = 0; i < 64; ++i) EXPECT_EQ(ZKUT::LoadLittleEndian32(&block[4640 + 316 * k + 4 * i]), 0u);
    EXPECT_EQ(block[4580], 0xEE);
    EXPECT_EQ(block[3555], 0xEE);

    // A reader over the block gets the entries back, and a second save gives the same bytes.
    for (zk_int32 k = 0; k < 3; ++k) ZKUT::StoreLittleEndian32(&block[4580 + 316 * k], static_cast<zk_uint32>(mapIds[k]));
    {
        EventValueManager again(GetGlobalHeapAllocator());
        again.Create();
        ASSERT_TRUE(again.LoadValues(block.data(), block.size(), false));
        std::vector<zk_uint8> copy(block);
        ASSERT_TRUE(again.SaveValues(copy.data(), copy.size(), mapIds));
        EXPECT_EQ(copy, block);
    }
    const zk_int32 known[3] = {kMap10_18, -1, kMap10_02};
    ASSERT_TRUE(values->SaveValues(block.data(), block.size(), known));
    for (zk_int32 k = 0; k < 3; ++k) ZKUT::StoreLittleEndian32(&block[4580 + 316 * k], static_cast<zk_uint32>(known[k]));

    // A map id without a map index (-1 here, or a map the map manager does not know) takes no slot.
    ZKUT::StoreLittleEndian32(&block[4580 + 316], static_cast<zk_uint32>(kUnknownMap));
    EventValueManager reader(GetGlobalHeapAllocator());
    reader.Create();
    ASSERT_TRUE(reader.LoadValues(block.data(), block.size(), false));
    // Entry k loads into slot k. The skipped entry leaves slot 1 empty, and the third entry does
    // not move up into it.
    EXPECT_EQ(reader.GetBuffer()->ownSlotMapIds[0], kMap10_18);
    EXPECT_EQ(reader.GetBuffer()->ownSlotMapIds[1], -1);
    EXPECT_EQ(reader.GetBuffer()->ownSlotMapIds[2], kMap10_02);
    reader.OnMapEnter();
    // The load finds the slot already holding this map's id and binds to it, keeping the values
    // read from the block instead of clearing them.
    reader.OnAreaLoaded(kMap10_18);
    EXPECT_EQ(reader.GetAreaValue(1, 63), 0x01020304);
    EXPECT_EQ(reader.GetGlobalValue(1), -7);
    reader.OnMapLeave();

    EventValueManager keeper(GetGlobalHeapAllocator());
    keeper.Create();
    // With true as the last argument only the globals are taken; the area entries are passed over
    // and the slots stay unowned.
    ASSERT_TRUE(keeper.LoadValues(block.data(), block.size(), true));
    EXPECT_EQ(keeper.GetBuffer()->ownGlobalValues[1], -7);
    EXPECT_EQ(keeper.GetBuffer()->ownSlotMapIds[0], -1);
}

// The image holds the 256 globals in its first 1024 bytes, then the map's values: global 2 is at
// byte 8, area slot 3 at 1024 + 12. A map without a slot gives no image.
TEST_F(ValueTest, TheAreaImageCarriesGlobalsAndTheMapsValues) {
    values->OnAreaLoaded(kMap10_18);
    ASSERT_TRUE(values->SetGlobalValue(2, 20));
    ASSERT_TRUE(values->SetAreaValue(1, 3, 30));
    zk_uint8 image[EventValueManager::kAreaImageSize] = {};
    EXPECT_FALSE(values->GetAreaImage(image, kMap10_02));
    ASSERT_TRUE(values->GetAreaImage(image, kMap10_18));
    EXPECT_EQ(ZKUT::LoadLittleEndian32(&image[8]), 20u);
    EXPECT_EQ(ZKUT::LoadLittleEndian32(&image[1024 + 12]), 30u);
    EventValueManager peer(GetGlobalHeapAllocator());
    peer.Create();
    // Applying an image writes the guest arrays, not the own ones. The map comes from the
    // argument, so one image can be applied under several maps. Each new map takes a guest slot,
    // and with three taken the fourth is refused.
    ASSERT_TRUE(peer.ApplyAreaImage(image, kMap10_18));
    EXPECT_EQ(peer.GetBuffer()->guestGlobalValues[2], 20);
    EXPECT_EQ(peer.GetBuffer()->guestAreaValues[0][3], 30);
    EXPECT_EQ(peer.GetBuffer()->guestSlotMapIds[0], kMap10_18);
    ASSERT_TRUE(peer.ApplyAreaImage(image, kMap10_02));
    ASSERT_TRUE(peer.ApplyAreaImage(image, kMap10_10));
    EXPECT_FALSE(peer.ApplyAreaImage(image, kMap20_21));
}

}  // namespace EventValueManagerTest

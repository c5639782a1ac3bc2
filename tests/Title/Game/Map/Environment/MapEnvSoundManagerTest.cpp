// The areas' environment sounds: sound points built from a layout and started by group, the area
// music after the player has stood five seconds on a plain floor, and the ambience and
// reverberation that follow the floor.

#include "Title/Source/Game/Map/Environment/MapEnvSoundManager.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "Fixtures/MapEnvSoundTestOutput.h"
#include "Fixtures/MsbWriter.h"
#include "Title/Source/Game/Map/Area/MapAreaCtrl.h"
#include "Title/Source/Game/Map/Area/MapAreaLayout.h"
#include "Title/Source/Game/Map/Area/MsbData.h"
#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"

namespace MapEnvSoundManagerTest {

using ZKTest::Bytes;

constexpr zk_int32 kMap12_01 = 0x0C010000;
constexpr zk_int32 kSlot = 3;

Bytes KindData(zk_int32 kind, zk_int32 number, zk_int32 group) {
    Bytes bytes(12, 0);
    std::memcpy(bytes.data(), &kind, 4);
    std::memcpy(bytes.data() + 4, &number, 4);
    std::memcpy(bytes.data() + 8, &group, 4);
    return bytes;
}

class MapEnvSoundManagerTest : public ::testing::Test {
protected:
    MapEnvSoundManagerTest() { manager.SetEnabled(true); }

    MapEnvSoundFloor Floor(const void* entity, bool connects = false, zk_uint8 reverb = 0) {
        MapEnvSoundFloor floor;
        floor.entity = entity;
        floor.connects = connects;
        floor.hasTypeData = true;
        floor.reverb = reverb;
        floor.delay = 7;
        return floor;
    }
    // Frames of one second with the player in the slot.
    void Run(zk_int32 frames, const MapEnvSoundFloor& floor, zk_int32 floorSlot = kSlot) {
        for (zk_int32 i = 0; i < frames; ++i) manager.Update(1.0f, floorSlot, floor);
    }

    ZKTest::MapEnvSoundTestOutput output;
    MapEnvSoundManager manager{&output};
    int floorA = 0, floorB = 0;
};

TEST_F(MapEnvSoundManagerTest, LayoutPointsBuildGroupsWhereGroupZeroPlaysAtOnceAndOthersWaitForPlayGroup) {
    ZKTest::MsbLayoutSpec spec;
    ZKTest::MsbPointSpec grouped =
        ZKTest::MsbPoint(u"sphere", MsbPointEntry::kSoundPoint, MsbPointEntry::kSphere, 0, {4.0f});
    grouped.kindData = KindData(0, 21, 5);
    grouped.position[0] = 2.0f;
    ZKTest::MsbPointSpec free = ZKTest::MsbPoint(u"free", MsbPointEntry::kSoundPoint, 0, 1);
    free.kindData = KindData(1, 10, 0);
    ZKTest::MsbPointSpec boxed =
        ZKTest::MsbPoint(u"box", MsbPointEntry::kSoundPoint, MsbPointEntry::kBox, 2, {2.0f, 2.0f, 2.0f});
    boxed.kindData = KindData(0, 22, 5);
    ZKTest::MsbPointSpec cylinder =
        ZKTest::MsbPoint(u"cyl", MsbPointEntry::kSoundPoint, MsbPointEntry::kCylinder, 3, {1.0f, 1.0f});
    cylinder.kindData = KindData(0, 23, 0);
    ZKTest::MsbPointSpec bare = ZKTest::MsbPoint(u"bare", MsbPointEntry::kSoundPoint, 0, 4);
    ZKTest::MsbPointSpec light = ZKTest::MsbPoint(u"light", MsbPointEntry::kLightPoint, 0, 0);
    light.kindData = KindData(0, 24, 0);
    spec.points = {grouped, free, boxed, cylinder, bare, light};
    const Bytes bytes = ZKTest::WriteMsb(spec).bytes;
    ZKKR::ZKAllocator* heap = GetSystemHeapAllocator();
    MsbData msb{heap};
    ASSERT_EQ(msb.Load(bytes.data(), static_cast<zk_uint32>(bytes.size())), kMsbLoaded);
    MapAreaCtrl area;
    area.slot = kSlot;
    area.mapId = kMap12_01;
    MapAreaLayout layout{heap, &area};
    ASSERT_TRUE(layout.Load(&msb));

    manager.BuildArea(layout);
    const MapAreaEnvSoundSet* set = manager.GetSet(kSlot);
    ASSERT_NE(set, nullptr);
    // Sorted by group, layout order kept within one; the point without kind data is left out.
    const std::vector<MapEnvSoundRecord>& records = set->GetRecords();
    ASSERT_EQ(records.size(), 4u);
    const zk_int32 numbers[] = {10, 23, 21, 22};
    for (zk_size_t i = 0; i < 4; ++i) EXPECT_EQ(records[i].soundNumber, numbers[i]) << i;
    ASSERT_EQ(set->GetGroups().size(), 2u);
    EXPECT_EQ(set->GetGroups()[1].groupId, 5);
    EXPECT_EQ(set->GetGroups()[1].first, 2);
    EXPECT_EQ(records[2].shape, MapEnvSoundRecord::kSphere);
    EXPECT_EQ(records[2].sphere.x, 2.0f);
    EXPECT_EQ(records[2].sphere.w, 4.0f);
    EXPECT_EQ(records[3].shape, MapEnvSoundRecord::kBox);
    EXPECT_EQ(records[3].box.halfExtents.y, 1.0f);

    // Group 0 sounds at build (kind 1 is "m"); the cylinder has no emitter and stays idle.
    EXPECT_EQ(output.CountPlaying("m000000010"), 1);
    EXPECT_FALSE(records[1].created);
    EXPECT_EQ(output.cues.size(), 1u);
    EXPECT_EQ(output.Find(records[0].sound)->volume, 1.0f);

    manager.PlayGroup(kSlot, 5, true);
    EXPECT_EQ(output.CountPlaying("a000000021"), 1);
    EXPECT_EQ(output.CountPlaying("a000000022"), 1);
    EXPECT_EQ(output.Find(records[2].sound)->shape, "sphere");
    EXPECT_EQ(output.Find(records[3].sound)->shape, "box");
    // Playing again only for silent records makes no new cue; a full restart replaces each cue.
    manager.PlayGroup(kSlot, 5, true);
    EXPECT_EQ(output.cues.size(), 3u);
    manager.PlayGroup(kSlot, 5, false);
    EXPECT_EQ(output.cues.size(), 5u);
    EXPECT_EQ(output.CountPlaying("a000000021"), 1);

    // A stopped group stays silent through the frames; the others are kept sounding.
    manager.StopGroup(kSlot, 5);
    output.Stop(records[0].sound);
    Run(2, Floor(&floorA), -1);
    EXPECT_EQ(output.CountPlaying("a000000021"), 0);
    EXPECT_EQ(output.CountPlaying("a000000022"), 0);
    EXPECT_EQ(output.CountPlaying("m000000010"), 1);

    // Unknown groups, slots past 41 and empty slots do nothing; releasing stops the area.
    manager.PlayGroup(kSlot, 77, false);
    manager.PlayGroup(42, 5, false);
    manager.StopGroup(-1, 5);
    manager.PlayGroup(4, 5, false);
    EXPECT_EQ(output.cues.size(), 5u);
    manager.ReleaseArea(kSlot);
    EXPECT_EQ(manager.GetSet(kSlot), nullptr);
    EXPECT_EQ(output.CountPlaying("m000000010"), 0);
}

TEST_F(MapEnvSoundManagerTest,
       AreaMusicStartsAfterFiveSecondsOnAPlainFloorAndAConnectingFloorBringsTheAmbienceBack) {
    // An area without sound points still runs its music.
    ASSERT_TRUE(manager.BuildArea(kSlot, kMap12_01, {}));
    const MapAreaEnvSoundSet* set = manager.GetSet(kSlot);
    EXPECT_TRUE(set->GetRecords().empty());

    Run(4, Floor(&floorA));
    EXPECT_EQ(output.CountPlaying("y120100000"), 0);
    EXPECT_EQ(output.ambience, (std::vector<zk_uint8>{1}));
    Run(1, Floor(&floorA));
    EXPECT_EQ(output.CountPlaying("y120100000"), 1);
    EXPECT_TRUE(set->IsMusicPlaying());
    EXPECT_EQ(output.ambience, (std::vector<zk_uint8>{1, 0}));
    Run(3, Floor(&floorA));
    EXPECT_EQ(output.cues.size(), 1u) << "the music is started once";

    // A floor with a connecting collision stops the music and selects the ambience (2 with a
    // reverberation value); the timer keeps running.
    Run(1, Floor(&floorB, true, 9));
    EXPECT_EQ(output.CountPlaying("y120100000"), 0);
    EXPECT_FALSE(set->IsMusicPlaying());
    EXPECT_EQ(output.ambience.back(), 2);
    EXPECT_EQ(set->GetTimer(), 9.0f);
    Run(1, Floor(&floorA));
    EXPECT_EQ(output.CountPlaying("y120100000"), 1);

    // Leaving the area stops the music and restarts the count.
    Run(1, Floor(&floorA), 5);
    EXPECT_EQ(output.CountPlaying("y120100000"), 0);
    EXPECT_EQ(set->GetTimer(), 0.0f);
    Run(4, Floor(&floorA));
    EXPECT_EQ(output.CountPlaying("y120100000"), 0);

    // Without a floor there is neither music nor a new ambience.
    const std::size_t switches = output.ambience.size();
    Run(6, MapEnvSoundFloor{});
    EXPECT_EQ(output.CountPlaying("y120100000"), 0);
    EXPECT_EQ(output.ambience.size(), switches);
}

TEST_F(MapEnvSoundManagerTest, MusicNumberComesFromTheMapIdAndTheEnvironmentFollowsTheFloorEvenWhenDisabled) {
    ASSERT_TRUE(manager.BuildArea(1, 0x0A020000, {}));
    EXPECT_EQ(manager.GetSet(1)->GetMusicNumber(), 10 * 10000000 + 2 * 100000);
    EXPECT_FALSE(manager.BuildArea(1, 0x0A020000, {})) << "a slot keeps its set";
    EXPECT_FALSE(manager.BuildArea(42, 0x0A020000, {}));

    manager.SetEnabled(false);
    Run(6, Floor(&floorA, false, 4), 1);
    EXPECT_TRUE(output.cues.empty()) << "disabled: no set runs";
    ASSERT_EQ(output.environments.size(), 6u);
    EXPECT_EQ(output.environments[0].reverb, 4);
    EXPECT_EQ(output.environments[0].delay, 7);
    EXPECT_FALSE(output.environments[0].smooth) << "the first switch is immediate";
    EXPECT_TRUE(output.environments[1].smooth);

    manager.SetEnabled(true);
    Run(5, Floor(&floorA), 1);
    EXPECT_EQ(output.CountPlaying("y100200000"), 1);

    // Without a sound system the sets do nothing.
    output.available = false;
    Run(1, Floor(&floorB, true), 1);
    EXPECT_EQ(output.CountPlaying("y100200000"), 1);
}

TEST_F(MapEnvSoundManagerTest, BlocksComeFromThePoolFirstThenAreMadeAndReleasedOnes) {
    ASSERT_TRUE(manager.Setup());
    int ownerA = 0, ownerB = 0;
    std::vector<void*> blocks;
    for (zk_int32 i = 0; i < MapEnvSoundManager::kPoolBlockCount + 2; ++i)
        blocks.push_back(manager.AcquireBlock(&ownerA));
    blocks.push_back(manager.AcquireBlock(&ownerB));
    for (void* block : blocks) ASSERT_NE(block, nullptr);
    EXPECT_EQ(manager.CountBlocks(&ownerA), 10);
    EXPECT_EQ(manager.CountBlocks(&ownerB), 1);
    // A pooled block is lent again; extra ones are freed; a foreign pointer is ignored.
    manager.ReleaseBlock(blocks[0]);
    manager.ReleaseBlock(blocks[9]);
    int foreign = 0;
    manager.ReleaseBlock(&foreign);
    EXPECT_EQ(manager.CountBlocks(&ownerA), 8);
    EXPECT_EQ(manager.AcquireBlock(&ownerB), blocks[0]);
    EXPECT_EQ(manager.CountBlocks(&ownerB), 2);
}

}  // namespace MapEnvSoundManagerTest

// The preview set's targets and the stored forms of the menus' appearance choices.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Title/Source/Game/FrontEnd/CharaMaking/FeCharaMakingPreviewRules.h"

namespace FeCharaMakingPreviewRulesTest {

namespace R = FeCharaMakingPreviewRules;

TEST(FeCharaMakingPreviewRules, TargetsNameTheirCharactersAndNothingElse) {
    struct Case {
        zk_int32 target;
        bool valid;
        zk_int32 first, end;
    };
    const Case cases[] = {{-2, true, 0, 8}, {-1, true, 1, 8}, {0, true, 0, 1}, {7, true, 7, 8},
                          {8, false, 0, 0}, {-3, false, 0, 0}};
    for (const Case& c : cases) {
        zk_int32 first = -9, end = -9;
        EXPECT_EQ(R::TargetRange(c.target, first, end), c.valid) << c.target;
        EXPECT_EQ(first, c.first) << c.target;
        EXPECT_EQ(end, c.end) << c.target;
    }
}

TEST(FeCharaMakingPreviewRules, StoredChoicesShowBackAsTheirListPositions) {
    EXPECT_EQ(R::StoredHair(3, true), 22);
    EXPECT_EQ(R::HairPosition(22), 3);
    EXPECT_EQ(R::StoredHair(3, false), 3);
    EXPECT_EQ(R::StoredHair(0, true), -1);
    EXPECT_EQ(R::HairPosition(-1), 0);
    for (zk_int32 n = 0; n <= 9; ++n) {
        EXPECT_EQ(R::HairPosition(R::StoredHair(n, true)), n) << n;
        EXPECT_EQ(R::PartOnePosition(R::StoredPartOne(n)), n) << n;
    }
    EXPECT_EQ(R::StoredPartOne(1), 1);
    EXPECT_EQ(R::StoredPartOne(2), 3);
    for (zk_int32 n = 0; n <= 6; ++n) EXPECT_EQ(R::PartTwoPosition(R::StoredPartTwo(n)), n) << n;
    EXPECT_EQ(R::StoredPartThree(10), 10);
    EXPECT_EQ(R::StoredPartThree(11), -1);
    EXPECT_EQ(R::PartThreePosition(-1), 11);
    EXPECT_EQ(R::BodyMode(2), 2);
    EXPECT_EQ(R::BodyMode(7), 1);
    EXPECT_EQ(R::kPreviewMapId, 0x0A020000u);
}

class RecordingWorld : public R::World {
public:
    void SetFaceGenMode(zk_int32 mode) override { log.push_back("facegen " + std::to_string(mode)); }
    zk_uint32 SetMapOverride(zk_uint32 mapId, zk_int32 mode) override {
        log.push_back("map " + std::to_string(mapId) + " " + std::to_string(mode));
        return 77;
    }
    void RestoreMapOverride(zk_uint32 previous) override { log.push_back("map back " + std::to_string(previous)); }
    void SetPlayerApplied(bool applied) override { log.push_back(applied ? "applied" : "not applied"); }
    void ReadPlayerValues(zk_float32* values) override { values[0] = 1.5f; }
    void ClearPlayerEquipment() override { log.push_back("unequip"); }
    bool Exists(zk_int32 character) const override { return exists[character]; }
    void Create(zk_int32 character, zk_int32 kind, zk_int32 heap, zk_int32 second) override {
        exists[character] = true;
        log.push_back("create " + std::to_string(character) + " " + std::to_string(kind) + " " +
                      std::to_string(heap) + " " + std::to_string(second));
    }
    void ResetLooks(zk_int32 character) override { resets.push_back(character); }
    void Destroy(zk_int32 character) override {
        destroyed.push_back(character);
        exists[character] = false;
    }
    void CommitMainAppearance(zk_uint8 flag) override { log.push_back("commit " + std::to_string(flag)); }
    bool exists[8] = {};
    std::vector<std::string> log;
    std::vector<zk_int32> resets;
    std::vector<zk_int32> destroyed;
};

TEST(FeCharaMakingPreviewRules, StartLeavesCharacterOneEmptyAndFinishDestroysAllEight) {
    RecordingWorld world;
    world.exists[3] = true;  // already there: not made again
    zk_float32 kept[97] = {};
    const zk_uint32 previous = R::Start(world, kept);
    EXPECT_EQ(previous, 77u);
    EXPECT_EQ(kept[0], 1.5f);
    const std::vector<std::string> expected = {"facegen 2",        "map 167903232 16", "not applied",
                                               "unequip",          "create 0 0 512 512", "create 2 1 128 128",
                                               "create 4 1 128 128", "create 5 1 128 128", "create 6 1 128 128",
                                               "create 7 1 128 128"};
    EXPECT_EQ(world.log, expected);
    EXPECT_FALSE(world.exists[1]);
    EXPECT_EQ(world.resets, (std::vector<zk_int32>{1, 2, 3, 4, 5, 6, 7}));

    world.log.clear();
    R::Finish(world, previous);
    EXPECT_EQ(world.destroyed, (std::vector<zk_int32>{0, 1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(world.log, (std::vector<std::string>{"commit 128", "applied", "facegen 1", "map back 77"}));
}

}  // namespace FeCharaMakingPreviewRulesTest

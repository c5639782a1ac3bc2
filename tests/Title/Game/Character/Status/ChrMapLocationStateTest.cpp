// The character's presence records: brightness tests, map locations, the counted key set, and the
// small queries and the category table beside them.
#include "Title/Source/Game/Character/Status/ChrMapLocationState.h"

#include <gtest/gtest.h>

#include <vector>

#include "Title/Source/Game/Character/Core/CharacterCtrlBase.h"
#include "Title/Source/Game/Map/Environment/MapGameBrightManager.h"

namespace ChrMapLocationStateTest {

// A character at a position standing on an entity.
class StandingCharacter : public CharacterCtrlBase {
public:
    StandingCharacter() : CharacterCtrlBase(nullptr, 0, 1) {}
    GameEntity* GetProxyMapEntity() const override { return standsOn; }
    Vector4* GetPosition(Vector4* out) const override {
        *out = position;
        return out;
    }
    GameEntity* standsOn = nullptr;
    Vector4 position{1.0f, 2.0f, 3.0f, 1.0f};
};

// Counts the light tests and answers scripted values; a component is found only on "ground".
class ScriptedBrightManager : public MapGameBrightManager {
public:
    // A null entity fails before the comparison, so it never matches a ground that is still null.
    // The flag is written only when the answer is true.
    bool FindBrightnessComponent(const GameEntity* entity, bool* flag) const override {
        if (entity == nullptr || entity != ground) return false;
        *flag = groundLit;
        return true;
    }
    bool IsLitByCharacterLight(const Vector4& position, zk_int32 mode) const override {
        // The x coordinate is enough to tell which position was tested, and the length of this
        // list is the number of times the map was asked.
        tests.push_back(position.x);
        modes.push_back(mode);
        return lit;
    }
    const GameEntity* ground = nullptr;
    bool groundLit = true;
    bool lit = false;
    // Mutable because the override that records into these lists is const.
    mutable std::vector<zk_float32> tests;
    mutable std::vector<zk_int32> modes;
};

TEST(ChrBrightnessState, TheMapIsAskedOnceASecondAndARequestShadowsAtOnce) {
    StandingCharacter character;
    ScriptedBrightManager map;
    ChrBrightnessState state;
    state.Bind(&character, &map);
    // The first update asks (the clock starts run out), then not for a second.
    map.lit = true;
    // Steps of 0.25 are exact in binary floating point, so four of them make exactly one second
    // and the limit is met on a known update.
    state.Update(0.25f);
    ASSERT_EQ(map.tests.size(), 1u);
    EXPECT_EQ(map.tests[0], 1.0f);
    EXPECT_EQ(map.modes[0], 1);
    EXPECT_TRUE(state.IsInShadow());  // the shadow byte takes the bright answer
    map.lit = false;
    // Three updates bring the time since the last test to 0.75 seconds. The map already answers
    // false, so a test made too early would show in the count and in the shadow state.
    for (zk_int32 i = 0; i < 3; ++i) state.Update(0.25f);
    EXPECT_EQ(map.tests.size(), 1u);
    EXPECT_TRUE(state.IsInShadow()) << "the last answer holds until the clock runs out";
    state.Update(0.25f);
    EXPECT_EQ(map.tests.size(), 2u);
    EXPECT_FALSE(state.IsInShadow());

    // A request forces the shadow at once and restarts the clock.
    state.Request();
    state.Update(0.25f);
    // The map still answers false and was not asked, so this shadow can only come from the
    // request. The next test comes four updates later, a full second after the one that took the
    // request.
    EXPECT_TRUE(state.IsInShadow());
    for (zk_int32 i = 0; i < 3; ++i) state.Update(0.25f);
    EXPECT_EQ(map.tests.size(), 2u);
    state.Update(0.25f);
    EXPECT_EQ(map.tests.size(), 3u);

    // Ground with a brightness component decides by its flag, without asking.
    StandingCharacter other;
    ChrBrightnessState onGround;
    onGround.Bind(&other, &map);
    int entity = 0;
    // The fake manager compares only the address, so any distinct non-null pointer can stand for
    // the ground.
    other.standsOn = reinterpret_cast<GameEntity*>(&entity);
    map.ground = other.standsOn;
    // The two sources have opposite senses: a true answer from the map sets the shadow, while a
    // false flag on the ground component sets it.
    map.groundLit = false;
    onGround.Update(0.25f);
    EXPECT_TRUE(onGround.IsInShadow());
    // A newly bound state would ask the map on its first update, as above. The count staying at 3
    // shows that the component's answer came first.
    EXPECT_EQ(map.tests.size(), 3u);
}

TEST(ChrMapLocationState, CountersAndSlotsStopAtTheirLimits) {
    ChrMapLocationState state;
    EXPECT_EQ(state.GetBrightOverride(), ChrMapLocationState::kNoOverride);
    for (zk_int32 i = 0; i < 20; ++i) state.EnterLockOff();
    EXPECT_EQ(state.GetLockOffCount(), 11);
    // One leave more than the 11 counted enters, so the last one meets the floor.
    for (zk_int32 i = 0; i < 12; ++i) state.LeaveLockOff();
    EXPECT_EQ(state.GetLockOffCount(), 0) << "never below 0";
    EXPECT_FALSE(state.IsInNoEntry());
    state.LeaveNoEntry();  // never below 0
    EXPECT_FALSE(state.IsInNoEntry());
    for (zk_int32 i = 0; i < 10; ++i) state.EnterNoEntry();
    // Ten enters saturate at 6, so five leaves keep 1. An unlimited count would still stand at 5.
    for (zk_int32 i = 0; i < 5; ++i) state.LeaveNoEntry();
    EXPECT_TRUE(state.IsInNoEntry()) << "the count stopped at 6";
    EXPECT_EQ(state.GetNoEntryCount(), 1);
    state.LeaveNoEntry();
    EXPECT_FALSE(state.IsInNoEntry());

    // Seven distinct addresses for six slots. Locations are told apart by pointer, so the equal
    // contents do not matter.
    int locations[7] = {};
    for (zk_int32 i = 0; i < 6; ++i) EXPECT_TRUE(state.AddLogicLocation(&locations[i]));
    EXPECT_FALSE(state.AddLogicLocation(&locations[6]));
    EXPECT_FALSE(state.HasLogicLocation(&locations[6]));
    state.RemoveLogicLocation(&locations[6]);  // never added: nothing changes
    EXPECT_EQ(state.CountLogicLocations(), 6);
    // Removing one location frees a slot, and the address refused above now fits.
    state.RemoveLogicLocation(&locations[2]);
    EXPECT_TRUE(state.AddLogicLocation(&locations[6]));
    EXPECT_TRUE(state.HasLogicLocation(&locations[6]));

    // The override is set before the reset to show that it survives, while the slots and both
    // counters are cleared.
    state.SetBrightOverride(3);
    state.EnterNoEntry();
    state.Reset();
    EXPECT_EQ(state.CountLogicLocations(), 0);
    EXPECT_EQ(state.GetLockOffCount(), 0);
    EXPECT_FALSE(state.IsInNoEntry());
    EXPECT_EQ(state.GetBrightOverride(), 3);
}

TEST(ChrKeyCountSet, KeysAreCountedAndA33rdIsRefused) {
    ChrKeyCountSet keys;
    EXPECT_TRUE(keys.Add(1, 5));
    // The second add raises the key's count to 2, so it takes two removals before the key is gone.
    EXPECT_TRUE(keys.Add(1, 5));
    EXPECT_FALSE(keys.Contains(2, 5)) << "the kind is part of the key";
    keys.Remove(1, 5);
    EXPECT_TRUE(keys.Contains(1, 5));
    keys.Remove(1, 5);
    EXPECT_FALSE(keys.Contains(1, 5));
    keys.Remove(1, 5);  // absent: nothing
    EXPECT_EQ(keys.GetCount(), 0);

    for (zk_int32 id = 0; id < ChrKeyCountSet::kCapacity; ++id) ASSERT_TRUE(keys.Add(0, id));
    EXPECT_FALSE(keys.Add(0, 100));
    EXPECT_FALSE(keys.Contains(0, 100));
    EXPECT_TRUE(keys.Add(0, 7)) << "a present key still counts up";
    // The set's count is of distinct keys: key 7 now counts 2, but the number of entries is
    // unchanged.
    EXPECT_EQ(keys.GetCount(), ChrKeyCountSet::kCapacity);
    // A removed entry's place takes the last one; every other key stays.
    keys.Remove(0, 3);
    EXPECT_FALSE(keys.Contains(0, 3));
    // The last id matters most here, since its entry is the one moved into the gap.
    for (zk_int32 id = 0; id < ChrKeyCountSet::kCapacity; ++id)
        if (id != 3) EXPECT_TRUE(keys.Contains(0, id)) << id;
    EXPECT_TRUE(keys.Add(0, 100));
}

TEST(ChrQueries, PointsInARotatedBoxAndTheSmallAccessors) {
    // A box turned 90 degrees about Y: its X axis is world -Z.
    const ChrOrientedBox box{{2.0f, 1.0f, 0.5f, 0.0f},
                             {0.0f, 0.0f, -1.0f, 0.0f},
                             {0.0f, 1.0f, 0.0f, 0.0f},
                             {1.0f, 0.0f, 0.0f, 0.0f},
                             {10.0f, 0.0f, 0.0f, 1.0f}};
    // The first vector holds half extents and the last the centre. Point (10, 0, 2) lies 2 along
    // the box's X axis, exactly on the face, and counts as inside. Point 10.6 lies 0.6 along its Z
    // axis, past the 0.5 extent, though an unrotated box would hold it.
    const struct {
        Vector4 point;
        bool inside;
    } cases[] = {
        {{10.0f, 0.0f, 0.0f, 1.0f}, true},  {{10.0f, 0.0f, 2.0f, 1.0f}, true},
        {{10.0f, 0.0f, 2.1f, 1.0f}, false}, {{10.6f, 0.0f, 0.0f, 1.0f}, false},
        {{10.4f, -1.0f, -1.9f, 1.0f}, true}, {{10.0f, 1.5f, 0.0f, 1.0f}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ChrQueries::IsPointInBox(c.point, box), c.inside) << c.point.x << " " << c.point.y << " " << c.point.z;

    zk_int32 held = 42;
    EXPECT_EQ(ChrQueries::TakePendingValue(held), 42);
    // The first call returned 42 and zeroed the caller's variable, so a value can be taken only
    // once.
    EXPECT_EQ(ChrQueries::TakePendingValue(held), 0);

    zk_uint8 table[16 * 8] = {};
    // Entries are 8 bytes apart: index 15 gives 15 * 8 = 120, the start of the last entry. An
    // index outside 0 to 15 or a null table gives null.
    EXPECT_EQ(ChrQueries::EntryOf16(table, 15), table + 120);
    EXPECT_EQ(ChrQueries::EntryOf16(table, 16), nullptr);
    EXPECT_EQ(ChrQueries::EntryOf16(table, -1), nullptr);
    EXPECT_EQ(ChrQueries::EntryOf16(nullptr, 0), nullptr);
}

}  // namespace ChrMapLocationStateTest

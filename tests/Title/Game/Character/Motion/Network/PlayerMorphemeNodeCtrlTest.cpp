// The player's node-state bytes over a network of the player's 49 state paths (each a state of
// the root state machine) whose activity and node flags the tests script between refreshes: which
// query each path feeds, the dodge, move-attack, take-off and step rules, the six queries the
// player never writes, paths the network lacks, and a transition's bits on the move-attack query.
#include "Title/Source/Game/Character/Motion/Network/PlayerMorphemeNodeCtrl.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Fixtures/ChrMotionNetworkWriter.h"
#include "Title/Game/Character/Motion/MotionSubWorld.h"
#include "Title/Source/Game/Character/Status/ChrMotionStateRecord.h"

namespace PlayerMorphemeNodeCtrlTest {

using MotionSubTestSupport::NetworkReader;
using MotionSubTestSupport::SubWorld;

constexpr zk_uint32 kA = MR::NODE_FLAG_ACTIVE;
constexpr zk_uint32 kAF = MR::NODE_FLAG_ACTIVE | MR::NODE_FLAG_UPDATED;
constexpr zk_uint8 kActiveWithFlag = kNodeStateResolved | kNodeStateActive | kNodeStateFlag;

// The query each path feeds when it is the only active state; -1 for the move-attack selectors
// and the dodge's inner states, which feed nothing while their outer state is inactive.
constexpr zk_int32 kQueryOfPath[PlayerMorphemeNodeCtrl::kPathCount] = {
    33, 0,  1,  2,  3,  5,  6,  -1, -1, -1, -1, 7, 8,  9,  26, 26, 10, -1, -1, -1, 11, 11, 11, 12, 13,
    13, 15, 16, 17, 18, 19, 21, 22, 20, 23, 24, 4, 25, 27, 28, 30, 31, 32, 35, 36, 37, 38, 41, 42,
};
constexpr zk_int32 kUnwritten[] = {14, 29, 34, 39, 40, 43};

bool IsUnwritten(zk_int32 query) {
    for (zk_int32 q : kUnwritten)
        if (q == query) return true;
    return false;
}

// A character holding only a motion state record.
class RecordCharacter : public CharacterCtrl {
public:
    RecordCharacter() : CharacterCtrl(ZKKR::GetDefaultHeap(), 5, 1) { m_motionStateRecord = &record; }
    ~RecordCharacter() override { m_motionStateRecord = nullptr; }
    ChrMotionStateRecord record;
};

// The player's paths (less the omitted entries) and a request that fades back to the first state.
std::vector<uint8_t> PlayerBundle(const std::vector<size_t>& omit, zk_int32 initialEntry) {
    ZKTest::ChrMotionNetworkNames names;
    ZKTest::AddPlayerStatePaths(&names, omit);
    names.requests.push_back("Fade");
    names.fadeTime = 0.2f;
    ZKTest::MorphemeNetworkSpec spec = ZKTest::MakeChrMotionNetwork(names);
    // States follow "Default" in path order.
    if (initialEntry >= 0) spec.defaultState = static_cast<uint16_t>(initialEntry + 1);
    return ZKTest::MakeChrMotionBundle(SubWorld::kDefinitionId, spec);
}

class PlayerNodeStates : public ::testing::Test {
protected:
    explicit PlayerNodeStates(const std::vector<size_t>& omit = {}, zk_int32 initialEntry = -1)
        : world(PlayerBundle(omit, initialEntry)), nodes(world.heap()) {}
    void SetUp() override {
        ASSERT_NE(world.definition(), nullptr);
        motion = world.Make();
        ASSERT_NE(motion, nullptr);
        ASSERT_TRUE(nodes.Bind(&character, motion.get()));
    }
    // Every path inactive, then the given entries with their flags.
    void Script(const std::vector<std::pair<zk_uint32, zk_uint32>>& flags) {
        for (zk_uint32 entry = 0; entry < PlayerMorphemeNodeCtrl::kPathCount; ++entry) SetFlags(entry, 0);
        for (const auto& [entry, value] : flags) SetFlags(entry, value);
    }
    void SetFlags(zk_uint32 entry, zk_uint32 flags) {
        if (nodes.GetStateTable().IsValid(entry))
            MR::testing::SetNodeRuntimeFlags(*motion->GetNetwork(), nodes.GetStateTable().GetId(entry),
                                             flags);
    }
    // A refresh over bytes a sub-component may have left behind.
    const zk_uint8* Refresh() {
        for (zk_uint8& byte : character.record.nodeStates) byte = 0x3F;
        nodes.UpdateNodeStates(0.0f);
        return character.record.nodeStates;
    }

    SubWorld world;
    std::unique_ptr<MorphemeMotionCtrl> motion;
    RecordCharacter character;
    PlayerMorphemeNodeCtrl nodes;
};

TEST_F(PlayerNodeStates, EachPathAloneFeedsItsQueryAndTheSixQueriesOfOtherKindsStayZero) {
    for (zk_uint32 entry = 0; entry < PlayerMorphemeNodeCtrl::kPathCount; ++entry)
        ASSERT_TRUE(nodes.GetStateTable().IsValid(entry)) << PlayerMorphemeNodeCtrl::kStatePaths[entry];
    for (zk_uint32 path = 0; path < PlayerMorphemeNodeCtrl::kPathCount; ++path) {
        SCOPED_TRACE(PlayerMorphemeNodeCtrl::kStatePaths[path]);
        Script({{path, kAF}});
        const zk_uint8* bytes = Refresh();
        for (zk_int32 query = 0; query < ChrMotionStateRecord::kNodeStateCount; ++query) {
            zk_uint8 expected = kNodeStateResolved;
            if (IsUnwritten(query))
                expected = 0;
            else if (query == kQueryOfPath[path])
                // The move-attack state takes its node flag from a selector, and none is active.
                expected = path == 6 ? kNodeStateResolved | kNodeStateActive : kActiveWithFlag;
            EXPECT_EQ(bytes[query], expected) << "query " << query;
        }
    }
}

TEST_F(PlayerNodeStates, DodgeMoveAttackTakeOffAndStepQueriesFollowTheirRules) {
    struct Case {
        const char* what;
        std::vector<std::pair<zk_uint32, zk_uint32>> flags;
        zk_int32 query;
        zk_uint8 expected;
    };
    const Case cases[] = {
        {"dodge inactive, its take-off active: existence only", {{17, kAF}, {18, kAF}}, 10, 1},
        {"dodge active: the first active inner state", {{16, kA}, {18, kAF}, {19, kA}}, 10, kActiveWithFlag},
        {"dodge active alone: its own byte", {{16, kA}}, 10, 1 | 2},
        {"move attack: the first active selector's flag", {{6, kA}, {8, kAF}, {10, kA}}, 6, kActiveWithFlag},
        {"move attack: a flagless first selector hides a later one", {{6, kA}, {7, kA}, {8, kAF}}, 6, 1 | 2},
        {"move attack: its own flag does not count", {{6, kAF}}, 6, 1 | 2},
        {"selectors without the move attack: existence only", {{8, kAF}}, 6, 1},
        {"stand take-off wins while active", {{24, kAF}, {25, kA}}, 13, 1 | 2},
        {"take-off while the stand take-off is inactive", {{24, kAF}}, 13, kActiveWithFlag},
        {"step: the first active of the group", {{21, kA}, {22, kAF}}, 11, 1 | 2},
        {"step: a later one when the first are inactive", {{22, kAF}}, 11, kActiveWithFlag},
        {"catch damage: the second of its group", {{15, kAF}}, 26, kActiveWithFlag},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Script(c.flags);
        EXPECT_EQ(Refresh()[c.query], c.expected);
    }
}

// Without the stand-jump take-off, the dodge state and the last step state.
class PlayerNodeStatesWithout : public PlayerNodeStates {
protected:
    PlayerNodeStatesWithout() : PlayerNodeStates({25, 16, 22}) {}
};

TEST_F(PlayerNodeStatesWithout, APathTheNetworkLacksGivesZero) {
    EXPECT_FALSE(nodes.GetStateTable().IsValid(25));
    EXPECT_TRUE(nodes.GetStateTable().IsValid(24));
    // The jump take-off query always reports the take-off.
    Script({{24, kAF}});
    EXPECT_EQ(Refresh()[kNodeSlotJumpTakeOff], kActiveWithFlag);
    Script({});
    EXPECT_EQ(Refresh()[kNodeSlotJumpTakeOff], kNodeStateResolved);
    // Without the dodge state its query is 0 whatever its inner states do.
    Script({{17, kAF}});
    EXPECT_EQ(Refresh()[kNodeSlotDodge], 0);
    // A group whose last path is missing and none active: 0; an active member still counts.
    Script({});
    EXPECT_EQ(Refresh()[kNodeSlotStep], 0);
    Script({{20, kAF}});
    const zk_uint8* bytes = Refresh();
    EXPECT_EQ(bytes[kNodeSlotStep], kActiveWithFlag);
    for (zk_int32 query : kUnwritten) EXPECT_EQ(bytes[query], 0) << query;
}

// Starting in the move-attack state, so a fade out of it is a transition with it as the source.
class PlayerNodeStatesFading : public PlayerNodeStates {
protected:
    PlayerNodeStatesFading() : PlayerNodeStates({}, 6) {}
};

TEST_F(PlayerNodeStatesFading, TheMoveAttackTransitionBitsComeFromItsStateAndTheFlagFromItsSelector) {
    NetworkReader reader(motion.get());
    ASSERT_TRUE(motion->SendRequest(motion->FindRequestId("Fade"), 1));
    reader.Consume();
    const zk_uint8 own = nodes.GetNodeState(6);
    ASSERT_EQ(own & (kNodeStateActive | kNodeStateInTransition), kNodeStateActive | kNodeStateInTransition);
    ASSERT_NE(own & kNodeStateFlag, 0) << "the state ran in the update";
    // A selector that is active without its flag: the state's flag stays out, its transition in.
    SetFlags(9, kA);
    EXPECT_EQ(Refresh()[kNodeSlotAttack], own & ~kNodeStateFlag);
    SetFlags(9, kAF);
    EXPECT_EQ(Refresh()[kNodeSlotAttack], own);
}

}  // namespace PlayerMorphemeNodeCtrlTest

// The sample enemy's network under the enemy's animation control: the walk member hands on the
// character's move speed, by which the network walks while the enemy moves and stands again once
// it stops; the network itself moves nothing (its clips carry no root motion of their own).
#include <gtest/gtest.h>

#include <memory>

#include "Fixtures/ChrMotionNetworkWriter.h"
#include "Fixtures/ChrStandInControl.h"
#include "Fixtures/SampleWorldEnemy.h"
#include "Platform/Morpheme/MRNetworkDef.h"
#include "Title/Game/Character/ChrMotionTestSupport.h"
#include "Title/Source/Game/Character/Motion/EnemyWalkMotionCtrl.h"
#include "Title/Source/Game/Character/Motion/Network/EnemyMorphemeCtrl.h"

namespace SampleEnemyNetworkTest {

using namespace ChrMotionTestSupport;

// An action control whose move velocity the test sets, as the enemy's movement control gives it.
class MovingAction : public CharacterActionCtrl {
public:
    explicit MovingAction(CharacterCtrl* character) : CharacterActionCtrl(character) {}
    Vector4 GetMoveVelocity() const override { return velocity; }
    Vector4 velocity = {0.0f, 0.0f, 0.0f, 0.0f};
};

class MovingCharacter : public MotionCharacter {
public:
    MovingCharacter(ZKKR::ZKAllocator* heap, CharacterResourceEntry* entry)
        : MotionCharacter(heap, entry), moving(this) {
        m_actionCtrl = &moving;
    }
    ~MovingCharacter() override { m_actionCtrl = nullptr; }
    MovingAction moving;
};

class SampleEnemyNetwork : public ::testing::Test {
protected:
    SampleEnemyNetwork() : world(ZKTest::MakeChrMotionBundle(SubWorld::kDefinitionId, ZKTest::SampleEnemyNetwork())) {}
    void SetUp() override {
        ASSERT_NE(world.definition(), nullptr);
        entry.networkBundle = world.bundle();
        entry.skeleton = world.skeleton();
        entry.networkOnOwnHeap = 1;
        character = std::make_unique<MovingCharacter>(world.heap(), &entry);
        motion = std::make_unique<ChrMotionCtrl>(character.get());
        character->UseMotionCtrl(motion.get());
        ASSERT_TRUE(motion->Initialise(new (world.heap()) EnemyMorphemeCtrl(world.heap())));
        walk = world.definition()->getNodeIDFromNodeName(
            EnemyWalkMotionCtrl::kNodePaths[EnemyWalkMotionCtrl::kNodeMove]);
        ASSERT_NE(walk, MR::INVALID_NODE_ID);
    }
    void TearDown() override {
        motion.reset();
        character.reset();
        ResetChrStandInControl();
    }
    bool Walking() const { return motion->GetMotionCtrl()->IsNodeActive(walk); }
    void Run(zk_int32 frames) {
        for (zk_int32 i = 0; i < frames; ++i) RunMotionFrame(*motion, 1.0f / 30.0f);
    }

    SubWorld world;
    CharacterResourceEntry entry;
    std::unique_ptr<MovingCharacter> character;
    std::unique_ptr<ChrMotionCtrl> motion;
    MR::NodeID walk = MR::INVALID_NODE_ID;
};

TEST_F(SampleEnemyNetwork, ItWalksWhileTheEnemyMovesAndStandsOnceItStops) {
    Run(3);
    EXPECT_FALSE(Walking());
    // Slower than the walk's threshold: still standing.
    character->moving.velocity = {0.0f, 0.0f, 0.5f * ZKTest::kSampleEnemyWalkSpeed, 0.0f};
    Run(3);
    EXPECT_FALSE(Walking());
    character->moving.velocity = {0.6f, 0.0f, 0.8f, 0.0f};
    Run(3);
    EXPECT_TRUE(Walking());
    character->moving.velocity = {0.0f, 0.0f, 0.0f, 0.0f};
    Run(3);
    EXPECT_FALSE(Walking());
}

}  // namespace SampleEnemyNetworkTest

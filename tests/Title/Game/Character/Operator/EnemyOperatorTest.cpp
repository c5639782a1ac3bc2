// The enemy operator: which manipulator drives at initialisation (generator, online ownership),
// the control modes, the pad owner's think bit, the AI's output in the enemy input, failed set-ups
// and what release gives back; and its runtime class.
#include "Title/Source/Game/Character/Operator/EnemyOperator.h"

#include <gtest/gtest.h>

#include "ClassLibrary/Core/Reflection/ZKRuntimeClass.h"
#include "Title/App/GameTestSupport.h"
#include "Title/Game/Character/ChrNetworkTestSupport.h"
#include "Title/Game/Character/Input/ChrInputStandInControl.h"
#include "Title/Game/Character/Input/ChrInputTestSupport.h"
#include "Title/Source/Game/Character/Ai/ChrAi.h"
#include "Title/Source/Game/Character/Core/CharacterModule.h"
#include "Title/Source/Game/Character/Event/ChrEventTriggerCtrl.h"
#include "Title/Source/Game/Character/Input/ChrAiManipulator.h"
#include "Title/Source/Game/Character/Operator/ChrNetAiManipulator.h"
#include "Title/Source/Game/EnemyGenerator/EnemyGeneratorCtrl.h"
#include "Title/Source/Game/World/Manager/GameManagerImp.h"
#include "Title/Source/Game/World/Manager/PadOwnershipManager.h"

namespace EnemyOperatorTest {

using ChrInputTestSupport::CountingAllocator;
using ChrNetworkTestSupport::NetCharacter;
using ChrNetworkTestSupport::NetWorld;

constexpr zk_int8 kEnemyType = 14;
// A type of class 2 (built on the player's body).
constexpr zk_int8 kPlayerBodyType = 6;
constexpr zk_uint16 kGeneratorId = 0x0321;

// A character whose event triggers the test hands it (not owned).
class TriggerCharacter : public NetCharacter {
public:
    using NetCharacter::NetCharacter;
    // The triggers belong to the test, so the pointer is cleared here, before the base destructors
    // run, and they find no controller to act on.
    ~TriggerCharacter() override { m_eventTriggerCtrl = nullptr; }
    void SetTriggers(ChrEventTriggerCtrl* triggers) { m_eventTriggerCtrl = triggers; }
};

class EnemyOperatorTest : public GameTestSupport::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        RegisterTitleCharacterModule();
        ResetChrInputStandInControl();
        GetChrInputStandInControl().aiHeap = &aiHeap;
        generator.id = kGeneratorId;
    }
    void TearDown() override {
        ResetChrInputStandInControl();
        // The tests keep their characters in local scopes, so by now each one is gone with its
        // operator. A block still live on the AI heap is therefore a leak.
        EXPECT_EQ(aiHeap.live, 0);
        GameTest::TearDown();
    }
    // A new enemy operator on the character, initialised; false when the initialisation fails.
    bool Make(NetCharacter& character, bool withGenerator = false) {
        // The character takes the operator over, so op is valid only as long as that character
        // lives, and the next call overwrites it. After a failed initialisation op can still be
        // read, which the failed set-up test relies on.
        op = new EnemyOperator(nullptr, ChrAiValues{{5, 6, 7, 8}}, withGenerator ? &generator : nullptr);
        return character.SetOperator(op);
    }

    CountingAllocator aiHeap;
    EnemyGeneratorCtrl generator{EnemyGeneratorCtrl::CreateInfo{}};
    EnemyOperator* op = nullptr;
};

TEST_F(EnemyOperatorTest, TheGeneratorAndTheOnlineOwnershipChooseWhoDrives) {
    // The enemy manager's entry of the generator's id: bit 0 synchronised, bit 2 handed over.
    struct Case {
        const char* what;
        bool withGenerator;
        bool online;
        bool hasEntry;
        zk_uint8 flags;
        bool ownedHere;
        zk_int32 mode;
    };
    // Mode 0, the remote copy, needs everything at once: a generator, a session, an entry with bit
    // 0 set and an owner elsewhere. The first five rows each miss one of these and end in mode 1.
    // The last row's 5 is bits 0 and 2, and shows that the handed-over bit alone does not bring
    // the enemy back to this machine.
    const Case cases[] = {
        {"no generator", false, true, true, 1, false, 1},
        {"offline", true, false, true, 1, false, 1},
        {"no entry", true, true, false, 0, false, 1},
        {"not synchronised", true, true, true, 0, false, 1},
        {"owned here", true, true, true, 1, true, 1},
        {"owned elsewhere", true, true, true, 1, false, 0},
        {"handed over but owned elsewhere", true, true, true, 5, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Being online here means that a NetWorld exists, so the offline case creates none. The
        // world and its entry must be in place before Make, because the initialisation chooses the
        // driver from them.
        NetWorld* world = c.online ? new NetWorld() : nullptr;
        if (world != nullptr && c.hasEntry) world->enemies.entries.push_back({kGeneratorId, c.flags, c.ownedHere});
        CountingAllocator heap;
        {
            NetCharacter character(kEnemyType, &heap);
            ASSERT_TRUE(Make(character, c.withGenerator));
            // Both manipulators must exist whoever drives, since a later mode change only picks
            // between them.
            ASSERT_NE(op->GetEnemyAiManipulator(), nullptr);
            ASSERT_NE(op->GetNetAiManipulator(), nullptr);
            const ChrManipulator* expected = c.mode == 0 ? op->GetNetworkManipulator() : op->GetAiManipulator();
            EXPECT_EQ(op->GetManipulator(), expected);
            EXPECT_EQ(op->IsLocallyDriven(), c.mode != 0);
            EXPECT_EQ(op->IsAuthoritative(), c.mode == 1);
            EXPECT_NE(op->GetNetworkData(), nullptr);
            // The AI was set up with the first three values: the script ids and the second
            // machine.
            const ChrAi* ai = op->GetEnemyAiManipulator()->GetAi();
            ASSERT_NE(ai, nullptr);
            // Of the values 5, 6, 7 and 8 given in Make, the first and the third are compared
            // here.
            EXPECT_EQ(ai->GetScriptId1(), 5);
            EXPECT_EQ(ai->machineId2, 7);
        }
        // The inner block has destroyed the character by now, while the world is still alive. The
        // count thus covers what the operator took from this case's own heap.
        EXPECT_EQ(heap.live, 0) << "both manipulators and the network data go with the character";
        delete world;
    }
}

TEST_F(EnemyOperatorTest, ControlModesPickTheManipulatorAndTheModeBytes) {
    NetCharacter character(kEnemyType);
    ASSERT_TRUE(Make(character));
    ChrManipulator* ai = op->GetAiManipulator();
    ChrManipulator* network = op->GetNetworkManipulator();
    struct Case {
        zk_int32 mode;
        ChrManipulator* current;
        bool locallyDriven;
        bool authoritative;
    };
    // Made without a generator, the enemy starts in mode 1, so the order 0, 2, 1 makes each step a
    // real change. Mode 2 is the one that separates the two queries: driven here, but without
    // authority.
    const Case cases[] = {{0, network, false, false}, {2, ai, true, false}, {1, ai, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        op->SetControlMode(c.mode);
        EXPECT_EQ(op->GetManipulator(), c.current);
        EXPECT_EQ(op->IsLocallyDriven(), c.locallyDriven);
        EXPECT_EQ(op->IsAuthoritative(), c.authoritative);
        EXPECT_TRUE(ai->IsAttached() && network->IsAttached()) << "both stay bound";
    }
    // The network copy's frames reach the network manipulator only while it drives: a held death
    // notice shows in its bits once it is updated.
    op->SetControlMode(1);
    // The state arrives while the AI drives. The update in mode 1 must leave it waiting in the
    // network manipulator, and the first update in mode 0 must then take it up, which bit 25
    // shows.
    network->ReceiveNetworkState(ChrNetActionRecord());
    op->Update(GameTestSupport::Frame(0.1f));
    EXPECT_FALSE(network->TestBit3(25));
    op->SetControlMode(0);
    op->Update(GameTestSupport::Frame(0.1f));
    EXPECT_TRUE(network->TestBit3(25));
    // Shutting down forgets the current manipulator; a frame then drives nothing.
    op->ShutdownManipulators();
    EXPECT_EQ(op->GetManipulator(), nullptr);
    // There is nothing to compare after this call; it checks that an update copes with a null
    // current manipulator.
    op->Update(GameTestSupport::Frame(0.1f));
}

TEST_F(EnemyOperatorTest, ThePadOwnerNeverThinksAndThinksAgainTheFrameAfterItLetsGo) {
    GameManagerImp* game = StartInPlay();
    ASSERT_NE(game, nullptr);
    PadOwnershipManager* pads = game->GetPadOwnershipManager();
    ASSERT_NE(pads, nullptr);
    NetCharacter character(kEnemyType);
    ASSERT_TRUE(Make(character));
    ChrAi* ai = op->GetEnemyAiManipulator()->GetAi();
    ASSERT_NE(ai, nullptr);
    op->Update(GameTestSupport::Frame(0.1f));
    EXPECT_TRUE(ai->IsAiDriven());
    pads->SetOwner(&character);
    for (zk_int32 frame = 0; frame < 3; ++frame) {
        // Setting the bit again before each update proves that the operator clears it every frame,
        // and not just once when the ownership changes.
        ai->SetAiDriven(true);  // whatever set it in between
        op->Update(GameTestSupport::Frame(0.1f));
        EXPECT_FALSE(ai->IsAiDriven()) << frame;
    }
    // The last loop pass left the bit off and nothing sets it in between, so the true read below
    // can only come from the next update.
    pads->ForgetOwner(&character);
    op->Update(GameTestSupport::Frame(0.1f));
    EXPECT_TRUE(ai->IsAiDriven());
}

TEST_F(EnemyOperatorTest, AThinkingAiWritesItsVectorsIntoTheInputUnlessTheTypeIsOfClassTwo) {
    for (const zk_int8 type : {kEnemyType, kPlayerBodyType}) {
        SCOPED_TRACE(static_cast<int>(type));
        NetCharacter character(type);
        ASSERT_TRUE(Make(character));
        ChrAi* ai = op->GetEnemyAiManipulator()->GetAi();
        // The slots do not map one to one. The move vector ends up in both direction and
        // vectors[1], kind 1 in vectors[0] and kind 5 in thirdVector, so each gets distinct
        // numbers to show where it went.
        ai->orders.vectors[ChrAiOrderRecord::kVectorMove] = {1.0f, 0.0f, 2.0f, 0.0f};
        ai->orders.vectors[ChrAiOrderRecord::kVectorKind1] = {0.0f, 3.0f, 0.0f, 0.0f};
        ai->orders.vectors[ChrAiOrderRecord::kVectorKind5] = {4.0f, 0.0f, 0.0f, 0.0f};
        EnemyInput& input = op->GetInput();
        // A held bit set beforehand shows that the update resets the input even in a frame in
        // which the AI does not think.
        input.SetHeld(3, true);
        // Bit 0 of the AI's flags off: it does not think, and the input keeps its reset values.
        op->Update(GameTestSupport::Frame(0.1f));
        EXPECT_EQ(input.direction.x, 0.0f);
        EXPECT_FALSE(input.Held(3));
        ai->flags |= 0x1u;
        // The nines mark a field the reset leaves alone. For the enemy type the AI overwrites them
        // with 4, while for the class 2 type they are still there after the update.
        input.thirdVector = {9.0f, 9.0f, 9.0f, 9.0f};
        op->Update(GameTestSupport::Frame(0.1f));
        if (type == kEnemyType) {
            EXPECT_EQ(input.direction.z, 2.0f);
            EXPECT_EQ(input.vectors[1].x, 1.0f);
            EXPECT_EQ(input.vectors[0].y, 3.0f);
            EXPECT_EQ(input.thirdVector.x, 4.0f);
        } else {
            EXPECT_EQ(input.direction.z, 0.0f);
            EXPECT_EQ(input.vectors[0].y, 0.0f);
            EXPECT_EQ(input.thirdVector.x, 9.0f) << "the reset keeps it and nothing writes it";
        }
        // A remote copy's input is never written by the AI.
        op->SetControlMode(0);
        // Cleared by hand because the reset would keep the old value. For the enemy type, a 4
        // showing up again would mean that the AI still writes in mode 0.
        input.thirdVector = {};
        op->Update(GameTestSupport::Frame(0.1f));
        EXPECT_EQ(input.thirdVector.x, 0.0f);
    }
}

TEST_F(EnemyOperatorTest, TheEventFlagFollowsTheCharactersTriggers) {
    // Declared before the character, so it is destroyed after it and the character's pointer stays
    // valid for its whole life.
    ChrEventTriggerCtrl triggers;
    TriggerCharacter character(kEnemyType);
    ASSERT_TRUE(triggers.Attach(&character));
    character.SetTriggers(&triggers);
    ASSERT_TRUE(Make(character));
    op->Update(GameTestSupport::Frame(0.1f));
    EXPECT_EQ(op->GetInput().controlFlag, 0);
    triggers.AddTrigger(7, &character);
    op->Update(GameTestSupport::Frame(0.1f));
    EXPECT_EQ(op->GetInput().controlFlag, 1);
}

TEST_F(EnemyOperatorTest, AFailedAiSetUpLeavesNoAiAndFailsOnlyWhenTheAiWasToDrive) {
    // No room on the AI heap.
    aiHeap.allowed = 0;
    CountingAllocator heap;
    {
        NetCharacter character(kEnemyType, &heap);
        EXPECT_FALSE(Make(character));
        EXPECT_EQ(op->GetEnemyAiManipulator(), nullptr);
        EXPECT_EQ(op->GetManipulator(), nullptr);
        EXPECT_NE(op->GetNetAiManipulator(), nullptr);
        // With neither an AI nor a current manipulator, the update has to pass without touching
        // either.
        op->Update(GameTestSupport::Frame(0.1f));
    }
    EXPECT_EQ(heap.live, 0);
    // A remote copy needs no AI of its own.
    NetWorld world;
    // Bit 0 is set and the owner is elsewhere, which makes this enemy a remote copy driven by the
    // network manipulator.
    world.enemies.entries.push_back({kGeneratorId, 1, false});
    {
        NetCharacter character(kEnemyType, &heap);
        EXPECT_TRUE(Make(character, true));
        EXPECT_EQ(op->GetManipulator(), op->GetNetworkManipulator());
    }
    EXPECT_EQ(heap.live, 0);
}

TEST_F(EnemyOperatorTest, TheRuntimeClassIsNamedAndDerivesFromTheOperators) {
    NetCharacter character(kEnemyType);
    ASSERT_TRUE(Make(character));
    ZKRF::ZKRuntimeClass* cls = op->GetRuntimeClass();
    ASSERT_NE(cls, nullptr);
    EXPECT_STREQ(cls->GetName(), "EnemyOperator");
    EXPECT_EQ(cls->GetInstanceSize(), sizeof(EnemyOperator));
    EXPECT_TRUE(ZKRF::IsInChain(cls, ZKRF::GetRuntimeClassOf<CharacterOperator>()));
    // The reversed question must fail. Otherwise a class that merely shared its base's runtime
    // class would pass the line above.
    EXPECT_FALSE(ZKRF::IsInChain(ZKRF::GetRuntimeClassOf<CharacterOperator>(), cls));
}

}  // namespace EnemyOperatorTest

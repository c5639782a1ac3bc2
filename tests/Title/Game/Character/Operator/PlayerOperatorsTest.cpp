// The player operators: the local player's pad manipulator, the remote operator's failures and the
// AI operator's AI (made, initialised, registered, stepped, shut down) with its standby network
// manipulator; every failure leaves nothing made on the character's allocator.
#include <algorithm>
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "Title/App/GameTestSupport.h"
#include "Title/Game/Character/ChrNetworkTestSupport.h"
#include "Title/Game/Character/Input/ChrInputTestSupport.h"
#include "Title/Source/Game/Character/Ai/ChrAiTargetAttention.h"
#include "Title/Source/Game/Character/Ai/PlayerAi.h"
#include "Title/Source/Game/Character/Ai/PlayerAiManipulator.h"
#include "Title/Source/Game/Character/Ai/PlayerAiCommandRecord.h"
#include "Title/Source/Game/Character/Input/ChrPadManipulator.h"
#include "Title/Source/Game/Character/Operator/PlayerAiOperator.h"
#include "Title/Source/Game/Character/Operator/PlayerNetworkManipulator.h"
#include "Title/Source/Game/Character/Operator/PlayerOperator.h"
#include "Title/Source/Game/Character/Operator/PlayerRemoteOperator.h"
#include "Title/Source/Game/World/Manager/GameManagerImp.h"
#include "Fixtures/AiManagerProbe.h"
#include "Title/StandIns/GameObjectCreationControl.h"

namespace PlayerOperatorsTest {

using ChrInputTestSupport::CountingAllocator;
using ChrNetworkTestSupport::NetCharacter;

bool Aligned16(const void* p) {
    return reinterpret_cast<std::uintptr_t>(p) % 16 == 0;
}

class PlayerOperatorsTest : public GameTestSupport::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        ResetGameObjectCreationControl();
        game = StartInPlay();
        ASSERT_NE(game, nullptr);
    }
    void TearDown() override {
        ResetGameObjectCreationControl();
        GameTest::TearDown();
    }
    GameManagerImp* game = nullptr;
};

TEST_F(PlayerOperatorsTest, TheLocalPlayerReadsTheFirstPadThroughItsPadManipulator) {
    CountingAllocator heap;
    {
        NetCharacter character(1, &heap);
        auto* op = new PlayerOperator();
        ASSERT_TRUE(character.SetOperator(op));
        auto* pad = dynamic_cast<ChrPadManipulator*>(op->GetManipulator());
        ASSERT_NE(pad, nullptr);
        EXPECT_TRUE(Aligned16(pad));
        EXPECT_TRUE(pad->IsAttached());
        EXPECT_EQ(pad->GetPadIndex(), PlayerOperator::kPadIndex);
        EXPECT_NE(op->GetNetworkData(), nullptr);
        EXPECT_TRUE(op->IsLocallyDriven() && op->IsAuthoritative());
        character.DropOperator();
    }
    EXPECT_EQ(heap.live, 0);
    // Without memory for the pad manipulator the operator fails and keeps nothing.
    GetGameObjectCreationControl().failCreation = {"ChrPadManipulator"};
    NetCharacter character(1, &heap);
    auto* op = new PlayerOperator();
    EXPECT_FALSE(character.SetOperator(op));
    EXPECT_EQ(op->GetManipulator(), nullptr);
    EXPECT_EQ(heap.live, 0);
}

TEST(PlayerOperatorsWithoutGame, TheLocalPlayerWithoutAKeyMapKeepsNoPadManipulator) {
    CountingAllocator heap;
    NetCharacter character(1, &heap);
    auto* op = new PlayerOperator();
    EXPECT_FALSE(character.SetOperator(op));
    EXPECT_EQ(op->GetManipulator(), nullptr);
    EXPECT_EQ(heap.live, 0);
}

TEST_F(PlayerOperatorsTest, ARemoteOperatorWithoutItsManipulatorFails) {
    CountingAllocator heap;
    for (zk_int8 type : {zk_int8{2}, zk_int8{3}}) {
        GetGameObjectCreationControl().failCreation = {type == 3 ? "PlayerGhostManipulator"
                                                                 : "PlayerNetworkManipulator"};
        NetCharacter character(type, &heap);
        auto* op = new PlayerRemoteOperator();
        EXPECT_FALSE(character.SetOperator(op)) << +type;
        EXPECT_EQ(op->GetManipulator(), nullptr);
        EXPECT_EQ(op->GetNetworkData(), nullptr);
        EXPECT_EQ(heap.live, 0);
    }
}

TEST_F(PlayerOperatorsTest, WithoutASetupRecordTheAiDrivesAndKeepsTheNetworkOnStandby) {
    const AiManager* ais = game->GetAiManager();
    CountingAllocator heap;
    {
        NetCharacter character(6, &heap);
        ChrAiValues values;
        values.values[0] = 11;
        values.values[1] = 22;
        values.values[2] = 33;
        auto* op = new PlayerAiOperator(nullptr, nullptr, values);
        ASSERT_TRUE(character.SetOperator(op));
        PlayerAiManipulator* ai = op->GetPlayerAiManipulator();
        ASSERT_NE(ai, nullptr);
        EXPECT_EQ(op->GetManipulator(), ai);
        EXPECT_TRUE(op->IsLocallyDriven());
        EXPECT_TRUE(op->IsAuthoritative());
        ASSERT_NE(op->GetStandbyManipulator(), nullptr);
        EXPECT_TRUE(op->GetStandbyManipulator()->IsAttached());
        EXPECT_TRUE(Aligned16(op->GetStandbyManipulator()));

        // The AI: 16-byte aligned, initialised with the character and the first three values,
        // registered with the AI manager.
        PlayerAi* playerAi = ai->GetAi();
        ASSERT_NE(playerAi, nullptr);
        EXPECT_TRUE(Aligned16(playerAi));
        EXPECT_EQ(playerAi->GetCharacter(), &character);
        EXPECT_EQ(playerAi->GetScriptId1(), 11);
        EXPECT_EQ(playerAi->machineId2, 33);
        EXPECT_EQ(playerAi->GetOrders(), ai->GetOrders());
        ASSERT_EQ(ZKTest::RegisteredAis(ais).size(), 1u);
        EXPECT_EQ(ZKTest::RegisteredAis(ais)[0], playerAi);

        // A frame: the record cleared, the AI fills it, the post-step runs, then the
        // first three flag sets become request-bit groups 0-2 and the queries read the record.
        PlayerAiCommandRecord* orders = ai->GetOrders();
        ASSERT_NE(orders, nullptr);
        EXPECT_EQ(orders->GetCharacter(), &character);
        // The AI has its scripts (it writes nothing before) and has thought once.
        playerAi->flags |= ChrAi::kFlagReady;
        playerAi->startDelay = 0;
        GameFrameRecord frame;
        frame.frameTime = 0.25f;
        playerAi->Think(frame);
        playerAi->PostRequest3(1, true);  // side press of hand 1: 2:2
        playerAi->PostHandRequest(1, 9);  // byte value 1: 2:12
        op->Update(frame);
        EXPECT_TRUE(ai->TestBit2(2));
        EXPECT_TRUE(ai->TestBit2(12));
        EXPECT_EQ(ai->AiQueryA(1), 9);
        EXPECT_FALSE(ai->TestBit2(1));
        EXPECT_FALSE(ai->TestBit0(0));
        EXPECT_EQ(ai->GetNetworkIndex(), -1) << "no command value was asked for";
        // Requests stay pending, so the next frame writes them again after the clearing.
        op->Update(frame);
        EXPECT_TRUE(ai->TestBit2(2));
        // The AI writes the directions while it thinks; the queries read them from the record.
        orders->SetDirection(5, Vector4{1.0f, 2.0f, 3.0f, 0.0f});
        EXPECT_EQ(ai->GetVector(5).y, 2.0f);
        EXPECT_EQ(ai->GetVector(3).y, 0.0f);
        // Kind 6: the jump velocity of the character's parameters (3 along its facing, +Z).
        character.status.jumpOverrideWord = ChrStatusRecord::kJumpOverrideBit;
        character.status.jumpOverrides[1] = 3.0f;
        character.status.jumpOverrides[2] = 3.0f;
        EXPECT_FLOAT_EQ(ai->GetVector(6).z, 3.0f);

        // The standby manipulator keeps its events while the AI drives; mode 0 hands it the drive.
        op->SetControlMode(0);
        EXPECT_EQ(op->GetManipulator(), op->GetStandbyManipulator());
        op->SetControlMode(2);
        EXPECT_EQ(op->GetManipulator(), ai);
        EXPECT_FALSE(op->IsAuthoritative());

        // Shutting down takes the AI out of the manager; the release frees everything.
        op->ShutdownManipulators();
        EXPECT_TRUE(ZKTest::RegisteredAis(ais).empty());
        // The AI stopped: its attention let go of its target.
        EXPECT_EQ(playerAi->GetTargetAttention().target.GetTarget(), nullptr);
        EXPECT_EQ(playerAi->GetTargetAttention().joined, 0);
        EXPECT_FALSE(playerAi->IsActive());
        EXPECT_EQ(op->GetManipulator(), nullptr);
        character.DropOperator();
    }
    EXPECT_EQ(heap.live, 0);
}

TEST_F(PlayerOperatorsTest, AnAiOperatorThatCannotMakeItsPartsFailsAndLeavesNothing) {
    const AiManager* ais = game->GetAiManager();
    CountingAllocator heap;
    for (const char* failing : {"PlayerAiManipulator", "PlayerAiCommandRecord", "PlayerAi", "PlayerNetworkManipulator"}) {
        SCOPED_TRACE(failing);
        GetGameObjectCreationControl().failCreation = {failing};
        NetCharacter character(6, &heap);
        auto* op = new PlayerAiOperator();
        EXPECT_FALSE(character.SetOperator(op));
        EXPECT_EQ(op->GetAiManipulator(), nullptr);
        EXPECT_EQ(op->GetNetworkManipulator(), nullptr);
        EXPECT_EQ(op->GetManipulator(), nullptr);
        EXPECT_TRUE(ZKTest::RegisteredAis(ais).empty());
        character.DropOperator();
        EXPECT_EQ(heap.live, 0);
    }
}

}  // namespace PlayerOperatorsTest

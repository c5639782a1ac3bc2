// The AI manipulator: its AI's life on the AI heap and in the AI manager, and the AI's requests in
// the request-bit record.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "Title/Game/Character/Input/ChrInputStandInControl.h"
#include "Title/Game/Character/Input/ChrInputTestSupport.h"
#include "Fixtures/AiManagerProbe.h"
#include "Title/Game/World/Entity/EntityHandleTestSupport.h"
#include "Title/Source/Game/Character/Input/ChrAiManipulator.h"
#include "Title/Source/Game/Character/Input/ChrInputStandIns.h"
#include "Title/Source/Game/Ai/AiManager.h"

namespace ChrAiManipulatorTest {

using ChrInputTestSupport::CountingAllocator;
using ChrInputTestSupport::InputCharacter;

// An AI manipulator over a character with an AI whose requests the test sets.
class AiRequestTest : public testing::Test {
protected:
    // The fixture runs without a game. The AI heap has to be in place before CreateAi, since the
    // AI is allocated from it, and a failed CreateAi would leave GetAi null for the next line.
    void SetUp() override {
        ResetChrInputStandInControl();
        GetChrInputStandInControl().aiHeap = &aiHeap;
        ASSERT_TRUE(manipulator.CreateAi(&character, nullptr, 1, 2, 3));
        // Borrowed pointer into the AI itself: it is valid only until the manipulator releases
        // that AI, so no test may use it after a Detach or a second CreateAi.
        orders = &manipulator.GetAi()->orders;
    }
    // Detaching first gives the AI back while both allocators still live, so the two counts prove
    // that neither heap keeps a block.
    void TearDown() override {
        manipulator.Detach();
        EXPECT_EQ(aiHeap.live, 0);
        EXPECT_EQ(heap.live, 0);
        // The control is a static that outlives the fixture. Without the reset it would keep
        // pointing at this fixture's destroyed aiHeap.
        ResetChrInputStandInControl();
    }
    // The set bits of the record as "group:bit" numbers (group * 100 + bit).
    std::vector<zk_int32> SetBits() const {
        std::vector<zk_int32> bits;
        for (zk_int32 bit = 0; bit < 32; ++bit) {
            if (manipulator.TestBit0(bit)) bits.push_back(bit);
            if (manipulator.TestBit1(bit)) bits.push_back(100 + bit);
            if (manipulator.TestBit2(bit)) bits.push_back(200 + bit);
            if (manipulator.TestBit3(bit)) bits.push_back(300 + bit);
        }
        // The loop goes bit by bit across the groups, so 200 (group 2, bit 0) would come before 5
        // (group 0, bit 5). Sorting lets the result be compared with a plain ascending list.
        std::sort(bits.begin(), bits.end());
        return bits;
    }
    // Runs one frame with exactly one request. The order word is assigned, not or-ed, so a request
    // from an earlier call cannot leak into this result. The request must be 0 to 31 to fit the
    // shift.
    std::vector<zk_int32> BitsFor(zk_int32 request) {
        orders->bits = 1u << request;
        manipulator.Update(GameFrameRecord{0.1f});
        return SetBits();
    }

    // Members are destroyed in reverse order, so both allocators and the character outlive the
    // manipulator, which may still hold blocks of theirs.
    CountingAllocator heap;
    CountingAllocator aiHeap;
    InputCharacter character;
    ChrAiManipulator manipulator{&heap};
    ChrAiOrderRecord* orders = nullptr;
};

TEST_F(AiRequestTest, EachRequestSetsItsBits) {
    struct Case {
        zk_int32 request;
        std::vector<zk_int32> bits;
    };
    // Request 9, for example, is order word 0x200 and must raise group 2 bit 25 alone, written
    // 225. Requests 0, 20 and 23 raise nothing, and request 2 raises two bits. Request 17 gives
    // 113 here because the idle node is not active.
    const Case cases[] = {
        {0, {}},     {1, {116}},  {2, {100, 101}}, {3, {0}},    {4, {1}},    {5, {4}},
        {6, {5}},    {7, {6}},    {8, {7}},        {9, {225}},  {10, {226}}, {11, {223}},
        {12, {224}}, {13, {109}}, {14, {105}},     {15, {114}}, {16, {115}}, {17, {113}},
        {18, {216}}, {19, {219}}, {20, {}},        {21, {102}}, {22, {103}}, {23, {}},
    };
    // Whole lists are compared, so a bit too many fails just as a missing one does.
    for (const Case& c : cases) EXPECT_EQ(BitsFor(c.request), c.bits) << "request " << c.request;
    // Every frame starts from a cleared record.
    orders->bits = 0;
    manipulator.Update(GameFrameRecord{0.1f});
    EXPECT_TRUE(SetBits().empty());
}

TEST_F(AiRequestTest, StatesOfTheCharacterHoldRequestsBack) {
    // A running dodge holds dodges and steps back.
    character.status.dodgeActiveByte = 1;
    EXPECT_TRUE(BitsFor(ChrAiManipulator::kRequestDodge).empty());
    EXPECT_TRUE(BitsFor(ChrAiManipulator::kRequestStep).empty());
    character.status.dodgeActiveByte = 0;
    // A turn node holds the turn back.
    for (zk_int32 slot : {kNodeSlotTurnWhileStanding, kNodeSlotEnemyTurnWhileMoving}) {
        // Only one of the two slots is active at a time, which shows that either alone is enough
        // to hold request 15 back.
        character.motion.nodeStates[slot] = kNodeStateActive;
        EXPECT_TRUE(BitsFor(15).empty()) << slot;
        character.motion.nodeStates[slot] = kNodeStateResolved;
        EXPECT_EQ(BitsFor(15), std::vector<zk_int32>{114}) << "resolved is not active";
    }
    // Status byte E120 holds the vertical moves back.
    character.status.statusByteE120 = 1;
    // Requests 21 and 22 are the ones that give group 1 bits 2 and 3 when nothing holds them.
    EXPECT_TRUE(BitsFor(21).empty());
    EXPECT_TRUE(BitsFor(22).empty());
    character.status.statusByteE120 = 0;
    // Request 17 is the second jump from the idle node, else the first.
    character.motion.nodeStates[kNodeSlotIdle] = kNodeStateActive;
    // The same request gives 113 while the idle node is inactive, so the node swaps the bit
    // instead of adding a second one.
    EXPECT_EQ(BitsFor(17), std::vector<zk_int32>{112});
}

TEST_F(AiRequestTest, TheOutputsVectorsValuesAndInputRecordReachTheReaders) {
    orders->vectors[0] = Vector4{1.0f, 0.0f, 0.0f, 0.0f};
    orders->vectors[1] = Vector4{2.0f, 0.0f, 0.0f, 0.0f};
    orders->vectors[2] = Vector4{5.0f, 0.0f, 0.0f, 0.0f};
    // The x values differ so that each answer shows its source: index 0 reads vector 0, 1 reads
    // vector 1, 5 reads vector 2, and 3 falls back to vector 0.
    EXPECT_EQ(manipulator.GetVector(0).x, 1.0f);
    EXPECT_EQ(manipulator.GetVector(1).x, 2.0f);
    EXPECT_EQ(manipulator.GetVector(5).x, 5.0f);
    EXPECT_EQ(manipulator.GetVector(3).x, 1.0f);
    orders->words[ChrAiOrderRecord::kWordAction] = 11;
    orders->words[ChrAiOrderRecord::kWordSubAction] = 12;
    // The first word is the target's handle word, where 0 reads as an empty handle; the second
    // comes back as the target info's value.
    orders->SetTwoWords(0, 9);
    orders->extraFlag = 4;
    EXPECT_EQ(manipulator.GetAiValueA(), 11);
    EXPECT_EQ(manipulator.GetAiValueB(), 12);
    ChrTargetInfo info;
    manipulator.GetTargetInfo(&info);
    EXPECT_EQ(info.value, 9);
    EXPECT_TRUE(info.target.IsEmpty()) << "no target entity";
    ChrAiPair pair;
    manipulator.GetAiPair(&pair);
    EXPECT_EQ(pair.pointer, nullptr) << "the record holds no pointer";
    EXPECT_EQ(pair.value, 4);
    const ChrCameraStick stick = manipulator.GetCameraStick(0);
    EXPECT_EQ(stick.x + stick.y, 0.0f);
    // The operator's input values land in the AI.
    manipulator.SetAiValues(5, 6);
    manipulator.SetAiFlag(1);
    EXPECT_EQ(manipulator.GetAi()->inputRecord.requestValues[1], 6);
    EXPECT_EQ(manipulator.GetAi()->inputRecord.requestFlag, 1);
    manipulator.SetAiDriven(true);
    // The whole flag word is compared, so switching the flag must neither raise nor leave any
    // other bit.
    EXPECT_EQ(manipulator.GetAi()->flags, ChrAi::kFlagAiDriven);
    manipulator.SetAiDriven(false);
    EXPECT_EQ(manipulator.GetAi()->flags, 0u);
    // The ids 1, 2 and 3 are the last three arguments SetUp gave CreateAi, in that order.
    EXPECT_EQ(manipulator.GetAi()->GetScriptId1(), 1);
    EXPECT_EQ(manipulator.GetAi()->GetScriptId2(), 2);
    EXPECT_EQ(manipulator.GetAi()->machineId2, 3);
}

// Attach binds the character but makes no AI, so every call below has to cope with a null one.
TEST(ChrAiManipulatorTest, WithoutAnAiNothingIsAskedAndEveryAnswerIsNeutral) {
    CountingAllocator heap;
    InputCharacter character;
    ChrAiManipulator manipulator(&heap);
    ASSERT_TRUE(manipulator.Attach(&character));
    // Set by hand before the frame: Update must clear the record even when there is no AI to fill
    // it again.
    manipulator.SetBit1(5, true);
    manipulator.Update(GameFrameRecord{0.1f});
    EXPECT_FALSE(manipulator.TestBit1(5));
    manipulator.Activate();
    manipulator.SetAiDriven(true);
    EXPECT_EQ(manipulator.GetInputRecord(), nullptr);
    EXPECT_EQ(manipulator.GetAiValueA(), 0);
    ChrTargetInfo info;
    manipulator.GetTargetInfo(&info);
    // The neutral target value is -1, whereas the neutral AI value is 0.
    EXPECT_EQ(info.value, -1);
}

class AiLifeTest : public EntityHandleTestSupport::HandleWorldTest {
protected:
    // The base set-up comes first because the AI manager is taken from the game it provides.
    void SetUp() override {
        HandleWorldTest::SetUp();
        ResetChrInputStandInControl();
        GetChrInputStandInControl().aiHeap = &aiHeap;
        ais = game->GetAiManager();
        ASSERT_NE(ais, nullptr);
    }
    void TearDown() override {
        ResetChrInputStandInControl();
        HandleWorldTest::TearDown();
    }
    CountingAllocator heap;
    CountingAllocator aiHeap;
    AiManager* ais = nullptr;
};

TEST_F(AiLifeTest, AnAiThatCannotBindLeavesNothingAndABoundOneLivesUntilDetach) {
    InputCharacter character;
    ChrAiManipulator manipulator(&heap);
    EXPECT_FALSE(manipulator.CreateAi(nullptr, nullptr, 0, 0, 0));
    // Without room on the AI heap there is no AI.
    aiHeap.allowed = 0;
    // With allowed at 0 the heap refuses the first request. The failed call has to undo itself
    // fully: no block, no AI, no attachment and no entry in the manager.
    EXPECT_FALSE(manipulator.CreateAi(&character, nullptr, 0, 0, 0));
    EXPECT_EQ(aiHeap.live, 0);
    EXPECT_EQ(manipulator.GetAi(), nullptr);
    EXPECT_FALSE(manipulator.IsAttached());
    EXPECT_TRUE(ZKTest::RegisteredAis(ais).empty());
    aiHeap.allowed = -1;

    ChrAiInitRecord init;
    init.logicIds[0] = 77;
    ASSERT_TRUE(manipulator.CreateAi(&character, &init, 1, 2, 3));
    ChrAi* ai = manipulator.GetAi();
    ASSERT_NE(ai, nullptr);
    // The AI must lie on a 16-byte boundary.
    EXPECT_EQ(reinterpret_cast<zk_uintptr>(ai) % 16, 0u);
    EXPECT_EQ(ai->init.logicIds[0], 77);
    EXPECT_EQ(ai->character, &character);
    EXPECT_TRUE(manipulator.IsAttached());
    EXPECT_EQ(ZKTest::RegisteredAis(ais), std::vector<ChrAiBase*>{ai});
    // CreateAi has already registered the AI, so Activate must not add a second entry.
    manipulator.Activate();
    EXPECT_EQ(ZKTest::RegisteredAis(ais), std::vector<ChrAiBase*>{ai}) << "registered once; the AI manager thinks it";
    // The target's handle resolves to the character it names.
    CharacterCtrlBase* target = AddCharacter(3);
    // The order words are signed, hence the cast of the handle word; GetTargetInfo has to turn the
    // same bits back into a handle.
    ai->orders.SetTwoWords(static_cast<zk_int32>(GameEntityHandle::FromEntity(target).GetWord()), 0);
    ChrTargetInfo info;
    manipulator.GetTargetInfo(&info);
    EXPECT_EQ(info.target.GetEntity(), target);

    GameCallLog::SetEnabled(true);
    // Cleared right before Detach so that a Finalize line from an earlier step cannot satisfy the
    // check.
    GameCallLog::Clear();
    manipulator.Detach();
    EXPECT_TRUE(GameTestSupport::Contains(GameCallLog::Lines(), "ChrAi.Finalize"));
    GameCallLog::SetEnabled(false);
    EXPECT_EQ(aiHeap.live, 0);
    EXPECT_EQ(heap.live, 0);
    EXPECT_TRUE(ZKTest::RegisteredAis(ais).empty());
    EXPECT_FALSE(manipulator.IsAttached());

    // A manipulator destroyed with its AI gives it back too.
    {
        // No Detach in this scope: the destructor at its end must do the release, which the counts
        // after the brace confirm.
        ChrAiManipulator held(&heap);
        ASSERT_TRUE(held.CreateAi(&character, nullptr, 0, 0, 0));
        EXPECT_EQ(aiHeap.live, 3) << "the AI and its two machines";
        // Creating again replaces the AI. If the first were kept, the count would be 3 + 3 = 6.
        ASSERT_TRUE(held.CreateAi(&character, nullptr, 0, 0, 0));
        EXPECT_EQ(aiHeap.live, 3) << "the first AI is released";
    }
    EXPECT_EQ(aiHeap.live, 0);
    EXPECT_EQ(heap.live, 0);
}

}  // namespace ChrAiManipulatorTest

// The pad manipulator: its parts' life, the pad it reads, the camera-relative move vector, the
// buffered requests and the request bits, the input blocks and the activity count.
#include <gtest/gtest.h>

#include "Fixtures/FakeFrontendOperator.h"
#include "Fixtures/LocalPlayerFixture.h"

#include <cmath>
#include <memory>
#include <vector>

#include "Fixtures/ChrParamWriter.h"
#include "Title/Source/Game/Character/Status/ChrMotionStateRecord.h"
#include "Title/App/GameTestSupport.h"
#include "Title/Game/Character/ChrParamTableTestSupport.h"
#include "Title/Game/Character/Input/ChrInputTestSupport.h"
#include "Title/Game/Character/Input/PadAttackTestSupport.h"
#include "Title/Source/Game/World/Manager/GameManagerImp.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Operator/CharacterLockTargetCtrl.h"
#include "Title/Source/Game/Character/Operator/ChrKindOperatorStandIns.h"
#include "Title/Source/Game/Character/Core/CharacterModule.h"
#include "Title/Source/Game/Character/Event/ChrEventTriggerCtrl.h"
#include "Title/Source/Game/Character/Input/ChrLogicalInput.h"
#include "Title/Source/Game/Character/Input/ChrPadManipulator.h"
#include "Title/Source/Game/Character/Input/PadEvasionInput.h"
#include "Title/Source/Game/Character/Input/PadInputDetector3.h"
#include "Title/Source/Game/Character/Input/PadInputDetector4.h"
#include "Title/Source/Game/Event/Point/EventKeyGuideManager.h"
#include "Title/Source/Game/Event/EventManager.h"
#include "Title/Source/Physics/PXUserData.h"
#include "Title/Source/Game/World/Manager/PadOwnershipManager.h"
#include "Title/Source/Game/World/WorldModule.h"
#include "Fixtures/ChrStandInControl.h"
#include "Title/StandIns/GameObjectCreationControl.h"
#include "Title/Source/Physics/Cloth/PXClothWorld.h"
#include "Title/Source/Game/World/Entity/GameEntity.h"
#include "Fixtures/TestCamera.h"

namespace ChrPadManipulatorTest {

using ChrInputTestSupport::CountingAllocator;
using ChrInputTestSupport::IdentityKeyMap;
using ChrInputTestSupport::PadBuilder;
using GameTestSupport::Frame;
using ZKTest::ChrParamRow;

// Six pad states by index; the test fills them.
class FakePads : public ChrPadStateSource {
public:
    const AppPadState* GetPadState(zk_int32 index) override {
        asked.push_back(index);
        return index >= 0 && index < 6 ? &pads[index].state : nullptr;
    }
    PadBuilder pads[6];
    std::vector<zk_int32> asked;
};

class PadTest : public GameTestSupport::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        RegisterTitlePhysicsModule();
        RegisterTitleMapModule();
        RegisterTitleWorldModule();
        RegisterTitleCharacterModule();
        ResetChrStandInControl();
        GameCallLog::SetEnabled(false);
        game = StartInPlay();
        ASSERT_NE(game, nullptr);
        heap = GetGlobalHeapAllocator();
        tables =
            std::make_unique<ChrParamTableTestSupport::ChrParamTableInstaller>(game->GetCharacterManager());
        character = NewGameObject<CharacterCtrl>(heap, "TestCharacter", heap, 0u, 1u);
        ChrInitInfo info;
        info.type = 14;
        info.paramId = -1;
        info.characterOperator = NewGameObject<ChrNullOperator>(heap, "ChrNullOperator");
        ASSERT_TRUE(character->Initialize(info));
        character->GetGaugeRecord()->stamina.value = 50.0f;
        game->GetPadOwnershipManager()->SetOwner(character);
        // A camera looking along +z with +x to its right.
        ZKTest::UseTestCamera(game->GetCameraManager());
        manipulator.SetPadStateSource(&pads);
        ChrPadAttachRecord record;
        record.character = character;
        record.keyMap = &keys;
        record.padIndex = 0;
        ASSERT_TRUE(manipulator.Attach(record));
    }
    void TearDown() override {
        if (game != nullptr) game->TakePlayer(nullptr);
        manipulator.Detach();
        EXPECT_EQ(parts.live, 0);
        if (character) {
            character->SetEquipData(nullptr);
            character->PreDestroy();
            character->Finalize();
            DeleteGameObject(heap, character);
        }
        tables.reset();
        ResetChrStandInControl();
        GameTest::TearDown();
    }
    bool Install(ChrParamSlot slot, const std::vector<ChrParamRow>& rows) {
        return tables->Install(slot, ZKTest::WriteChrParamTable(rows)) &&
               game->GetCharacterManager()->GetParamTable(slot).IsLoaded();
    }
    void Step(zk_float32 dt = 1.0f / 30.0f) { manipulator.Update(Frame(dt)); }
    // A prompt of the kind naming the character, shown by the event system's key-guide manager
    // with the character as the local player.
    void ShowPrompt(zk_int32 kind) {
        EventManager* events = game->GetEventManager();
        EventKeyGuideManager* guides = events != nullptr ? events->GetKeyGuideManager() : nullptr;
        ASSERT_NE(guides, nullptr);
        game->TakePlayer(character);
        EventKeyGuideManager::PromptRequest request;
        request.kind = kind;
        request.entity = character;
        request.textId = 1;
        ASSERT_NE(guides->AddPrompt(request), 0u);
        guides->Update(0.0f);
        ASSERT_EQ(guides->GetDisplayState(), EventKeyGuideManager::kSingle);
    }
    static constexpr zk_int32 kRestPromptKind = 14;
    zk_float32 MoveLength() const {
        const Vector4 v = manipulator.GetVector(0);
        return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    }
    ChrStatusRecord& Status() { return *character->GetStatusRecord(); }
    ChrMotionStateRecord& Motion() { return *character->GetMotionStateRecord(); }
    // Equipment with a weapon in both hands: hand 0's action-category entries (kind, motion id)
    // for style 6 and hand 1's for style 2, and the motion rows (id, sub-type).
    void ArmHand0(const std::vector<std::pair<zk_int32, zk_int32>>& hand0,
                  const std::vector<std::pair<zk_int32, zk_uint8>>& motions,
                  const std::vector<std::pair<zk_int32, zk_int32>>& hand1 = {}) {
        using namespace PadAttackTestSupport;
        ChrParamRow left = ActionCategoryRow(20);
        for (const auto& [kind, id] : hand0) SetEntry(left, kind, 6, id);
        ChrParamRow right = ActionCategoryRow(21);
        for (const auto& [kind, id] : hand1) SetEntry(right, kind, 2, id);
        std::vector<ChrParamRow> motionRows;
        for (const auto& [id, subType] : motions) motionRows.push_back(MotionRow(id, subType));
        ASSERT_TRUE(Install(ChrParamSlot::WeaponActionCategoryParam, {left, right}));
        ASSERT_TRUE(Install(ChrParamSlot::WeaponAttackMotionParam, motionRows));
        ASSERT_TRUE(Install(ChrParamSlot::WeaponTypeParam, {WeaponTypeRow(10)}));
        ASSERT_TRUE(Install(ChrParamSlot::WeaponParam, {WeaponRow(100, 20, 10), WeaponRow(101, 21, 10)}));
        equip.SetWeapon(0, 0, 100);
        equip.SetWeapon(1, 0, 101);
        equip.SetWeapon(0, 0, 100);
        equip.SetWeapon(1, 0, 101);
        character->SetEquipData(&equip);
    }

    GameManagerImp* game = nullptr;
    ZKKR::ZKAllocator* heap = nullptr;
    std::unique_ptr<ChrParamTableTestSupport::ChrParamTableInstaller> tables;
    CharacterCtrl* character = nullptr;
    PadKeyAssignSet keys = IdentityKeyMap();
    FakePads pads;
    EquipData equip;
    CountingAllocator parts;
    ChrPadManipulator manipulator{&parts};
};

TEST_F(PadTest, AttachMakesEveryPartAndDetachGivesThemBack) {
    EXPECT_EQ(manipulator.GetPadIndex(), 0);
    ASSERT_TRUE(manipulator.GetLogicalInput() && manipulator.GetEvasionInput() && manipulator.GetDetector3() &&
                manipulator.GetDetector4());
    EXPECT_EQ(manipulator.GetDetector3()->GetCharacter(), character);
    EXPECT_EQ(manipulator.GetDetector4()->GetCharacter(), character);
    EXPECT_EQ(manipulator.GetEvasionInput()->GetCharacter(), character);
    EXPECT_EQ(manipulator.GetResolver().GetCharacter(), character);
    EXPECT_EQ(manipulator.GetPressGate().GetCharacter(), character);
    EXPECT_EQ(parts.live, 5) << "evasion input, two detectors, logical input, request bits";
    manipulator.Detach();
    EXPECT_EQ(parts.live, 0);
    EXPECT_EQ(manipulator.GetResolver().GetCharacter(), nullptr);
    EXPECT_EQ(manipulator.GetPressGate().GetCharacter(), nullptr);
    EXPECT_EQ(manipulator.GetPadIndex(), ChrPadManipulator::kUnownedPadIndex);
    EXPECT_FALSE(manipulator.IsAttached());

    // A part that cannot be made or bound fails the attach; what was made waits for the detach.
    ChrPadAttachRecord record;
    record.character = character;
    record.keyMap = &keys;
    GetGameObjectCreationControl().failCreation = {"PadInputDetector3"};
    EXPECT_FALSE(manipulator.Attach(record));
    EXPECT_EQ(parts.live, 1);
    GetGameObjectCreationControl().failCreation.clear();
    GetGameObjectCreationControl().failCreation = {"PadInputDetector4"};
    EXPECT_FALSE(manipulator.Attach(record));
    GetGameObjectCreationControl().failCreation.clear();
    manipulator.Detach();
    EXPECT_EQ(parts.live, 0);
    // Without a key map the manipulator is not attached; without a character nothing is made.
    EXPECT_FALSE(manipulator.Attach(character));
    manipulator.Detach();
    EXPECT_FALSE(manipulator.Attach(static_cast<CharacterCtrl*>(nullptr)));
    EXPECT_EQ(parts.live, 0);
    ASSERT_TRUE(manipulator.Attach(record));
    // A frame of a detached manipulator does nothing.
    manipulator.Detach();
    Step();
    EXPECT_TRUE(pads.asked.empty());
}

TEST_F(PadTest, TheOwnerReadsItsPadAndAnyOtherCharacterPadFive) {
    pads.pads[0].Press(12);
    pads.pads[5].Press(13);
    Step();
    EXPECT_EQ(pads.asked.back(), 0);
    EXPECT_TRUE(manipulator.TestBit2(9));
    game->GetPadOwnershipManager()->SetOwner(nullptr);
    Step();
    EXPECT_EQ(pads.asked.back(), 5);
    EXPECT_FALSE(manipulator.TestBit2(9));
    EXPECT_TRUE(manipulator.TestBit2(10));
    EXPECT_EQ(manipulator.GetPadState(), &pads.pads[5].state);
    // A target record that blocks input leaves the logical input empty.
    character->GetTargetRecord()->wordsE[0] = 1;
    Step();
    EXPECT_FALSE(manipulator.TestBit2(10));
}

TEST_F(PadTest, TheMoveVectorFollowsTheCameraAndReachesFullLengthAtTheOuterRadius) {
    struct Case {
        zk_float32 x;
        zk_float32 y;
        zk_float32 length;
    };
    const Case cases[] = {{0.4f, 0.0f, 0.5f}, {0.0f, 0.8f, 1.0f}, {0.9f, 0.0f, 1.0f}, {0.0f, 0.0f, 0.0f}};
    for (const Case& c : cases) {
        pads.pads[0].Analog(0, c.x).Analog(1, c.y);
        Step();
        EXPECT_NEAR(MoveLength(), c.length, 1e-5f) << c.x << ", " << c.y;
    }
    // The stick's right is the camera's right and forward its forward on the ground.
    Matrix44 world = Matrix44::Identity();
    // Turned 90 degrees about y and pitched down: right (0, 0, -1), forward (1, -1, 0).
    world.row[0] = Vector4{0.0f, 0.0f, -1.0f, 0.0f};
    world.row[2] = Vector4{0.7071f, -0.7071f, 0.0f, 0.0f};
    ZKTest::PlaceTestCamera(game->GetCameraManager(), world);
    pads.pads[0].Analog(0, 0.0f).Analog(1, 0.8f);
    Step();
    Vector4 v = manipulator.GetVector(0);
    EXPECT_NEAR(v.x, 1.0f, 1e-5f);
    EXPECT_NEAR(v.y, 0.0f, 1e-6f);
    pads.pads[0].Analog(0, 0.8f).Analog(1, 0.0f);
    Step();
    v = manipulator.GetVector(0);
    EXPECT_NEAR(v.z, -1.0f, 1e-5f);
    // Without an active camera there is no move vector.
    game->GetCameraManager()->SetActiveOperator(-1);
    Step();
    EXPECT_EQ(MoveLength(), 0.0f);
}

TEST_F(PadTest, ASmallMoveNeverBecomesTheHeldVectorAndClearsItUnlessAnAttackHoldsIt) {
    pads.pads[0].Analog(1, 0.56f);  // length 0.7
    Step();
    EXPECT_NEAR(manipulator.GetHeldMoveVector().z, 0.7f, 1e-5f);
    // An attack keeps the held vector through a small move...
    Motion().attackActiveWord = 1;
    pads.pads[0].Analog(1, 0.2f);
    Step();
    EXPECT_NEAR(manipulator.GetHeldMoveVector().z, 0.7f, 1e-5f);
    EXPECT_NEAR(manipulator.GetLastMoveVector().z, 0.25f, 1e-5f);
    // ...unless swing-speed source word S2 is set; without an attack it goes at once.
    Motion().swingSpeedSourceWords[1] = 1;
    Step();
    EXPECT_EQ(manipulator.GetHeldMoveVector().z, 0.0f);
    Motion().swingSpeedSourceWords[1] = 0;
    pads.pads[0].Analog(1, 0.56f);
    Step();
    Motion().attackActiveWord = 0;
    pads.pads[0].Analog(1, 0.2f);
    Step();
    EXPECT_EQ(manipulator.GetHeldMoveVector().z, 0.0f);
    // Request counters 36 and 0 together replace the move vector by the held one.
    pads.pads[0].Analog(1, 0.56f);
    Step();
    Status().requestCounters[36] = 1;
    Status().requestCounters[0] = 1;
    Motion().attackActiveWord = 1;
    pads.pads[0].Analog(1, 0.0f);
    Step();
    EXPECT_NEAR(manipulator.GetVector(0).z, 0.7f, 1e-5f);
    EXPECT_NEAR(manipulator.GetLastMoveVector().z, 0.7f, 1e-5f) << "a zero move is not remembered";
}

TEST_F(PadTest, ADodgeRequestNeedsStaminaAndTakesItsWeightFromTheEquipmentLoad) {
    ASSERT_TRUE(Install(ChrParamSlot::ChrEquipLoadParam, {ChrParamRow(1, 20).F32(8, 25.0f).F32(16, 75.0f)}));
    ASSERT_TRUE(Install(ChrParamSlot::PlayerCommonParam, {ChrParamRow(0, ZKTest::kPlayerCommonRowSize).F32(100, 0.4f)}));
    ASSERT_TRUE(Install(ChrParamSlot::PlayerCommonParam, {ChrParamRow(0, ZKTest::kPlayerCommonRowSize).F32(8, 0.5f).F32(100, 0.4f)}));
    // A frontend operator that leaves the input to the player (without one the front end holds it).
    ZKTest::InstallFakeFrontendOperator(*game->GetFeManager());
    // The evasion button pressed, then released with the stick tilted inside the window: a roll.
    const auto roll = [this] {
        pads.pads[0] = PadBuilder();
        pads.pads[0].Press(5).Analog(0, 0.9f);
        Step();
        pads.pads[0] = PadBuilder();
        pads.pads[0].Release(5).Analog(0, 0.9f);
        Step();
    };
    struct Case {
        zk_float32 load;
        bool medium;
        bool heavy;
    };
    // At a limit the load still counts as the lighter class.
    const Case cases[] = {{0.2f, false, false},
                          {0.25f, false, false},
                          {0.5f, true, false},
                          {0.75f, true, false},
                          {0.9f, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.load);
        character->GetAttributeRecord()->loadFraction = c.load;
        Status().requestCounters[2] = 1;
        roll();
        EXPECT_TRUE(manipulator.TestBit1(5));
        EXPECT_EQ(manipulator.TestBit1(8), c.medium);
        EXPECT_EQ(manipulator.TestBit1(6), c.heavy);
        EXPECT_FALSE(manipulator.TestBit1(7));
        EXPECT_EQ(manipulator.GetPendingCode(), 0) << "the impulse step takes the code";
    }
    // Without stamina none of the bits, and the code goes in the same frame.
    character->GetGaugeRecord()->stamina.value = 0.0f;
    roll();
    EXPECT_FALSE(manipulator.TestBit1(5) || manipulator.TestBit1(8) || manipulator.TestBit1(6));
    EXPECT_EQ(manipulator.GetPendingCode(), 0);
    EXPECT_TRUE(manipulator.WasIssued());
}

TEST_F(PadTest, ABufferedRequestWaitsForPlayerCommonParamsBufferTime) {
    ASSERT_TRUE(Install(ChrParamSlot::PlayerCommonParam, {ChrParamRow(0, ZKTest::kPlayerCommonRowSize).F32(100, 0.25f)}));
    // A light press of hand 0 (its first button) while counter 38 permits it buffers code 1; the
    // resolver is asked each frame until the time runs out, and finds nothing while the
    // button-1 block holds.
    ArmHand0({{1, 501}}, {{501, 1}});
    Status().requestCounters[3] = 1;
    Status().requestCounters[38] = 1;
    Status().button1BlockWord = 1;
    pads.pads[0].Press(1);
    Step(0.1f);
    EXPECT_EQ(manipulator.GetPendingCode(), ChrPadManipulator::kPendingHand0Light);
    EXPECT_FLOAT_EQ(manipulator.GetPendingTimer(), 0.25f);
    EXPECT_EQ(manipulator.GetResolver().GetAttackCommand(0).kind, 0);
    pads.pads[0] = PadBuilder();
    Status().requestCounters[3] = 0;
    Step(0.1f);
    Step(0.1f);
    EXPECT_EQ(manipulator.GetPendingCode(), ChrPadManipulator::kPendingHand0Light);
    Step(0.1f);
    EXPECT_EQ(manipulator.GetPendingCode(), 0) << "0.25 s ran out";
    // Once the block lifts, the buffered press resolves and the command takes the code.
    Status().requestCounters[3] = 1;
    pads.pads[0].Press(1);
    Step(0.1f);
    pads.pads[0] = PadBuilder();
    Status().requestCounters[3] = 0;
    Status().button1BlockWord = 0;
    Step(0.1f);
    EXPECT_EQ(manipulator.GetResolver().GetAttackCommand(0).kind, 1) << "resolved from the buffer";
    EXPECT_TRUE(manipulator.TestBit0(8));
    EXPECT_EQ(manipulator.GetPendingCode(), 0);
    // Status flag 12 drops a buffered code at once.
    manipulator.SetPending(ChrPadManipulator::kPendingStep, 1.0f);
    Status().SetStatusFlag(ChrStatusFlag::DamageStart, true);
    Step(0.1f);
    EXPECT_EQ(manipulator.GetPendingCode(), 0);
}

TEST_F(PadTest, NewCommandsAreIssuedByHandWhereTheyMayStart) {
    // Hand 0 (style 6) holds its first button for sub-type 3; hand 1 (style 2) presses its first
    // for sub-type 16.
    ArmHand0({{1, 503}, {3, 509}}, {{503, 3}, {509, 9}, {601, 16}, {612, 12}}, {{1, 601}, {3, 612}});
    character->GetGaugeRecord()->stamina.value = 0.0f;
    manipulator.SetPending(ChrPadManipulator::kPendingTap1, 1.0f);
    pads.pads[0].Hold(1).Press(0);
    Step();
    EXPECT_FALSE(manipulator.TestBit0(8)) << "sub-type 3 needs stamina";
    EXPECT_TRUE(manipulator.TestBit0(9)) << "sub-type 16 needs none";
    EXPECT_EQ(manipulator.GetPendingCode(), 0) << "a pressed button takes the pending code";
    AttackCommand command;
    manipulator.GetAttackCommand(1, &command);
    EXPECT_EQ(command.subType, 16);
    EXPECT_EQ(command.attackMotionId, 601);
    manipulator.GetAttackCommand(2, &command);
    EXPECT_EQ(command.subType, 0) << "no third hand";
    // Sub-types 8-11 of a held button start without stamina; a cast does not.
    pads.pads[0] = PadBuilder();
    pads.pads[0].Hold(3).Press(2);
    Step();
    EXPECT_TRUE(manipulator.TestBit0(8));
    EXPECT_FALSE(manipulator.TestBit0(9));
    EXPECT_EQ(manipulator.GetResolver().GetCastCommand().castKind, 1) << "no spell: the cast fails";
    EXPECT_TRUE(manipulator.GetCommandFlag());
    // A cast pending during the move attack raises bit 11.
    manipulator.GetResolver().SetPendingCast(1.0f, 1, 1);
    Motion().nodeStates[kNodeSlotAttack] = kNodeStateActive;
    Step();
    EXPECT_TRUE(manipulator.TestBit0(11));
    CastCommandHead cast;
    manipulator.GetCastCommand(&cast);
    EXPECT_EQ(cast.castKind, 11);
    EXPECT_EQ(cast.hand, 1);
}

TEST_F(PadTest, RequestsDuringAnAttackWindowWaitAndAreIssuedWhenItEnds) {
    Motion().wordsA[3] = 1;  // A4: the window runs
    pads.pads[0].Press(8);
    Step();
    EXPECT_TRUE(manipulator.TestBit0(5));
    EXPECT_FALSE(manipulator.TestBit2(3));
    pads.pads[0] = PadBuilder();
    Step();
    EXPECT_TRUE(manipulator.TestBit0(5)) << "still waiting";
    Motion().wordsA[3] = 0;
    Motion().nodeStates[kNodeSlotMove] = kNodeStateActive;
    Step();
    EXPECT_TRUE(manipulator.TestBit2(3));
    Step();
    EXPECT_FALSE(manipulator.TestBit2(3)) << "issued once";
    // An item request waits for its item check.
    pads.pads[0].Press(11);
    Step();
    EXPECT_FALSE(manipulator.TestBit2(7));
    ZKTest::RegisteredLocalPlayer local(game->GetCharacterManager());
    ASSERT_TRUE(local.IsRegistered());
    local.Data().itemChecks[0] = true;
    Step();
    EXPECT_TRUE(manipulator.TestBit2(7));
}

// Detector 4 reads action 15 (press and hold) and 16 (second press); only a press while the
// key-guide manager shows a prompt is confirmed, and the prompt's kind and entity become the
// interaction's target.
TEST_F(PadTest, TheEventPressIsConfirmedOnlyByAShownPromptWhoseKindAndEntityItCarries) {
    const PadInputDetector4* detector = manipulator.GetDetector4();
    const ChrLogicalInput* input = manipulator.GetLogicalInput();
    pads.pads[0].Press(15).Press(16);
    Step();
    EXPECT_TRUE(detector->IsPress(input) && detector->IsHold(input) && detector->IsSecondPress(input));
    EXPECT_FALSE(detector->IsConfirmed()) << "no prompt";
    ChrTargetInfo info;
    manipulator.GetTargetInfo(&info);
    EXPECT_EQ(info.value, -1);

    ShowPrompt(kRestPromptKind);
    pads.pads[0] = PadBuilder();
    pads.pads[0].Press(16);
    Step();
    EXPECT_FALSE(detector->IsPress(input) || detector->IsConfirmed()) << "the second press alone";
    pads.pads[0] = PadBuilder();
    pads.pads[0].Press(15);
    Step();
    EXPECT_TRUE(detector->IsPress(input) && detector->IsConfirmed());
    manipulator.GetTargetInfo(&info);
    EXPECT_EQ(info.value, kRestPromptKind);
    const EventKeyGuideManager* guides = game->GetEventManager()->GetKeyGuideManager();
    const EventKeyGuideManager::Slot* shown = guides->FindPrompt(guides->GetCurrentHandle());
    ASSERT_NE(shown, nullptr);
    EXPECT_FALSE(info.target.IsEmpty());
    EXPECT_EQ(info.target.GetWord(), shown->entity.GetWord());
    // The values last one frame.
    pads.pads[0] = PadBuilder();
    Step();
    EXPECT_FALSE(detector->IsPress(input) || detector->IsHold(input) || detector->IsConfirmed());
    manipulator.GetTargetInfo(&info);
    EXPECT_EQ(info.value, -1);
}

// Detector 3 reads action 24: pressed alone it asks for request 7 (issued while the move node
// runs), held for the item-use repeat (group 2 bit 6, while the item-use node runs), pressed with
// the guard held for request 5; a special request buffered on status counter 24 is confirmed by
// the button still held with the guard.
TEST_F(PadTest, TheSpareButtonsTestsIssueTheirRequestsInTheirStates) {
    ChrMotionStateRecord* motion = character->GetMotionStateRecord();
    ASSERT_NE(motion, nullptr);
    struct Case {
        bool press, hold, guard;
        zk_int32 node;
        bool bit4, bit5, bit6;
    };
    const Case cases[] = {
        {true, true, false, kNodeSlotMove, true, false, false},
        {true, true, false, kNodeSlotItemUse, false, false, true},
        {false, true, false, kNodeSlotItemUse, false, false, true},
        {true, true, true, kNodeSlotMove, false, true, false},
        {false, true, false, kNodeSlotMove, false, false, false},
        {false, false, false, kNodeSlotItemUse, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "press " << c.press << " hold " << c.hold << " guard " << c.guard
                                        << " node " << c.node);
        motion->nodeStates[kNodeSlotMove] = 0;
        motion->nodeStates[kNodeSlotItemUse] = 0;
        motion->nodeStates[c.node] = kNodeStateActive;
        pads.pads[0] = PadBuilder();
        if (c.press) pads.pads[0].Press(24);
        if (c.hold) pads.pads[0].Hold(24);
        if (c.guard) pads.pads[0].Hold(PadInputDetector3::kActionGuard);
        Step();
        EXPECT_EQ(manipulator.TestBit2(4), c.bit4);
        EXPECT_EQ(manipulator.TestBit2(5), c.bit5);
        EXPECT_EQ(manipulator.TestBit2(6), c.bit6);
    }
    // A detector bound to no character answers nothing.
    PadInputDetector3 unbound;
    EXPECT_FALSE(unbound.Bind(nullptr));
    ChrLogicalInput input;
    input.pressed = input.held = 1u << PadInputDetector3::kActionButton;
    EXPECT_FALSE(unbound.IsFirst(&input) || unbound.IsSecond(&input) || unbound.IsThird(&input));
    EXPECT_TRUE(manipulator.GetDetector3()->IsFirst(&input));
    EXPECT_FALSE(manipulator.GetDetector3()->IsFirst(nullptr));
}

TEST_F(PadTest, AnActiveEventOrAnInputCancelTakesThePadsRequestsAway) {
    pads.pads[0].Press(15).Press(12).Press(24);
    character->GetEventTriggerCtrl()->AddTrigger(4, nullptr);
    Step();
    EXPECT_TRUE(manipulator.TestBit2(27) && manipulator.TestBit2(16) && manipulator.TestBit2(18));
    EXPECT_FALSE(manipulator.TestBit2(9)) << "nothing else on the event path";
    EXPECT_FALSE(manipulator.GetResolver().GetGuardToggle()) << "the resolver is not stepped";
    character->GetEventTriggerCtrl()->Reset();
    ASSERT_TRUE(character->GetEventTriggerCtrl()->Attach(character));

    // The interaction is issued when it may start (the basic movement state is active) and is
    // confirmed; it then cancels groups 0 and 1.
    ChrMotionStateRecord* motion = character->GetMotionStateRecord();
    ASSERT_NE(motion, nullptr);
    motion->nodeStates[kNodeSlotBasicMovement] = kNodeStateActive;
    // The frame also opens the evasion window, which the cancel closes again.
    ASSERT_TRUE(Install(ChrParamSlot::PlayerCommonParam, {ChrParamRow(0, ZKTest::kPlayerCommonRowSize).F32(8, 0.5f)}));
    // The press of action 15 is confirmed by the prompt the key-guide manager shows.
    ShowPrompt(kRestPromptKind);
    pads.pads[0] = PadBuilder();
    pads.pads[0].Press(5).Press(15);
    Step();
    EXPECT_TRUE(manipulator.TestBit2(16));
    EXPECT_FALSE(manipulator.TestBit1(0)) << "the guard went with the cancel";
    EXPECT_EQ(manipulator.GetEvasionInput()->GetWindowTimer(), 0.0f);
    motion->actionBlockWords[0] = 1;  // interactions blocked
    Step();
    EXPECT_FALSE(manipulator.TestBit2(16));
    EXPECT_TRUE(manipulator.TestBit1(0) && manipulator.TestBit1(1));
    EXPECT_TRUE(manipulator.TestBit2(17));
    // The target record's input-cancel request does the same.
    character->GetTargetRecord()->RequestCancelInput();
    Step();
    EXPECT_FALSE(manipulator.TestBit1(0));
}

TEST_F(PadTest, InputBlocksReleaseAfterTheirDelayAndIndexesOutside0To19AreIgnored) {
    ChrLogicalInputFilter& filter = manipulator.GetLogicalInput()->filter;
    manipulator.SetInputBlock(3, true);
    EXPECT_TRUE(filter.IsEntrySet(3));
    EXPECT_EQ(manipulator.GetBlockTimer(3), -1.0f);
    manipulator.SetInputBlock(3, false);
    EXPECT_FLOAT_EQ(manipulator.GetBlockTimer(3), 0.16f);
    Step(0.1f);
    // Off again while the timer runs does not restart it.
    manipulator.SetInputBlock(3, false);
    EXPECT_NEAR(manipulator.GetBlockTimer(3), 0.06f, 1e-6f);
    EXPECT_TRUE(filter.IsEntrySet(3));
    Step(0.1f);
    EXPECT_FALSE(filter.IsEntrySet(3));
    EXPECT_EQ(manipulator.GetBlockTimer(3), -1.0f);
    // Indexes outside the filter's entries change nothing.
    for (zk_int32 index : {-1, 20, 1000}) {
        manipulator.SetInputBlock(index, true);
        manipulator.SetInputBlock(index, false);
    }
    for (zk_int32 i = 0; i < ChrPadManipulator::kBlockTimerCount; ++i)
        EXPECT_EQ(manipulator.GetBlockTimer(i), -1.0f);
    EXPECT_FALSE(filter.AnyEnabled());
}

TEST_F(PadTest, PressedButtonsAndAStickFlickCountAsActivity) {
    pads.pads[0].Press(6).Press(15).Press(10);
    Step();
    EXPECT_EQ(manipulator.GetActivityCount(), 2);
    pads.pads[0] = PadBuilder();
    pads.pads[0].Analog(0, 0.9f);
    Step();
    EXPECT_EQ(manipulator.GetActivityCount(), 1) << "leaving the rest counts";
    Step();
    EXPECT_EQ(manipulator.GetActivityCount(), 0);
    pads.pads[0].Analog(0, 0.85f).Analog(1, 0.2f);  // about 13 degrees
    Step();
    EXPECT_EQ(manipulator.GetActivityCount(), 0);
    pads.pads[0].Analog(0, -0.9f).Analog(1, 0.0f);  // right to left
    Step();
    EXPECT_EQ(manipulator.GetActivityCount(), 1);
    // Without a pad state there is no activity.
    pads.pads[0].Press(7);
    game->GetPadOwnershipManager()->SetOwner(nullptr);
    manipulator.SetPadStateSource(nullptr);
    Step();
    EXPECT_EQ(manipulator.GetActivityCount(), 0);
}

TEST_F(PadTest, TheQueriesAnswerWhatThePadAndItsPartsHold) {
    pads.pads[0].Press(2).Press(22).Analog(2, 0.5f);
    Step();
    EXPECT_TRUE(manipulator.IsAttackRequested(false));
    EXPECT_FALSE(manipulator.IsAttackRequested(true));
    EXPECT_TRUE(manipulator.GetToggleA());
    EXPECT_FALSE(manipulator.GetToggleB());
    EXPECT_EQ(manipulator.GetCameraStick(0).x, 0.5f);
    EXPECT_EQ(manipulator.GetCameraStick(1).x, 0.0f);
    // The selections come from the player data.
    ChrSelectionRecord selection;
    manipulator.GetSelection(&selection);
    EXPECT_EQ(selection.usable, 0);
    ZKTest::RegisteredLocalPlayer local(game->GetCharacterManager());
    ASSERT_TRUE(local.IsRegistered());
    local.Data().selections[3] = 9;
    local.Data().selectionUsable = true;
    Status().requestCounters[28] = 1;
    manipulator.GetSelection(&selection);
    EXPECT_EQ(selection.values[3], 9);
    EXPECT_EQ(selection.counterRaised, 1);
    EXPECT_EQ(selection.usable, 1);
    // The lock-on target is the character's lock-on controller's.
    EXPECT_FALSE(manipulator.HasLockTarget());
    character->GetLockTargetCtrl()->LockOn(character, 0);
    EXPECT_TRUE(manipulator.HasLockTarget());
    character->GetLockTargetCtrl()->LockOn(nullptr, 0);
    EXPECT_FALSE(manipulator.HasLockTarget());
    // Forward and back past 0.2 of the stick.
    pads.pads[0] = PadBuilder();
    pads.pads[0].Analog(1, -0.25f);
    Step();
    EXPECT_TRUE(manipulator.TestBit1(3));
    EXPECT_FALSE(manipulator.TestBit1(2));
}

}  // namespace ChrPadManipulatorTest

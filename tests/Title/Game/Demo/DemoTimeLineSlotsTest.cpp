/*
 * Runs the effect and sound slots of the cut-scene time line over a game in play, first through
 * the controller that names, marks and releases them, then one slot at a time. A fake map object
 * and a fake character answer attachment point queries from a list of x offsets, so a test can
 * move or drop points and read the effect positions back. The fixture starts the game before each
 * test and destroys it afterwards. The fake objects start with one reference held by the test, so
 * a count of two means that a slot holds the object.
 */
#include "Title/Source/Game/Demo/DemoTimeLineSlots.h"

#include <gtest/gtest.h>

#include <cmath>

#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXEffectInstance.h"
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "Fixtures/GameInPlay.h"
#include "Title/Source/Game/Character/Core/CharacterCtrlBase.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterManager.h"
#include "Title/Source/Game/Demo/DemoTimeLineController.h"
#include "Title/Source/Game/Demo/DemoTimeLinePlayer.h"
#include "SfxFramework/Source/Handle/FXCGSfxCtrl.h"
#include "Title/Source/Game/Sfx/RaveloSfxSystem.h"
#include "Title/Source/Game/Map/MapStandIns.h"
#include "Title/Source/Game/Sound/SoundObject.h"
#include "Title/Source/Graphics/Model/DummyPolyMatrixQuery.h"
#include "Title/Source/Graphics/Model/FlverModelData.h"
#include "Title/Source/Graphics/Model/ModelMatrixMath.h"
#include "Title/Game/Sound/SoundPlaybackTestSupport.h"

namespace DemoTimeLineSlotsTest {

// A map object whose attachment points of one id sit at offsets from its placement. The test keeps
// a count of its own, so the slots' counts never free it.
class PointObject : public MapEntity {
public:
    PointObject() { AddReference(); }
    // With pointId 20, offsets {1, 2, 3} and a placement of x 100, the points go out at x 101, 102
    // and 103 with indices 0 to 2. Another id adds nothing.
    void CollectDummyPolys(zk_int32 id, ModelDummyPolyCollector* collector) override {
        for (zk_size_t i = 0; i < offsets.size(); ++i) {
            if (id != pointId) continue;
            Matrix44 local = Matrix44::Identity();
            local.row[3] = {offsets[i], 0.0f, 0.0f, 1.0f};
            // The placement is read at each query, so a MoveTo shows up the next time a slot
            // collects its points.
            const Matrix44& world = GetMatrix();
            query.Set(&Entry(), ModelMatrixMath::FromRowMatrix(local.Multiply(&world)), static_cast<zk_uint16>(i));
            collector->Add(query);
        }
    }
    // One static record serves all points, so the address given to Set stays valid however long a
    // query is kept.
    static const Flver::MdlDmyEntry& Entry() {
        static const Flver::MdlDmyEntry entry{{0, 0, 0, 1}, {0, 0, 1, 0}, {0, 1, 0, 0}, 1, 0, 0, -1, -1, 0};
        return entry;
    }
    // Replaces the whole matrix, so an earlier rotation or placement does not add up with the new
    // one.
    void MoveTo(float x) {
        Matrix44 m = Matrix44::Identity();
        m.row[3] = {x, 0.0f, 0.0f, 1.0f};
        SetMatrix(m);
    }
    zk_int32 pointId = 20;
    std::vector<float> offsets;
    DummyPolyMatrixQuery query;
};

// A character whose attachment points of id 20 sit at x offsets from the origin, counted by the test.
class PointCharacter : public CharacterCtrlBase {
public:
    PointCharacter() : CharacterCtrlBase(nullptr, 70, 1) { AddReference(); }
    void CollectDummyPolys(zk_int32 id, ModelDummyPolyCollector* collector) override {
        // The id is tested in the loop condition, so a different id ends the loop before the first
        // point. Unlike PointObject, the offsets are taken from the origin without the character's
        // own placement.
        for (zk_size_t i = 0; i < offsets.size() && id == 20; ++i) {
            Matrix44 local = Matrix44::Identity();
            local.row[3] = {offsets[i], 0.0f, 0.0f, 1.0f};
            query.Set(&PointObject::Entry(), ModelMatrixMath::FromRowMatrix(local), static_cast<zk_uint16>(i));
            collector->Add(query);
        }
    }
    std::vector<float> offsets;
    DummyPolyMatrixQuery query;
};

// Gives -1 when the handle or its instance is missing, so a test that expects a positive position
// fails cleanly instead of reading through null.
float EffectX(const DemoSfxSlot& slot, zk_int32 i) {
    const FX4CG::FXCGSfxCtrl* handle = slot.GetHandle(i);
    return handle != nullptr && handle->GetInstance() != nullptr ? handle->GetInstance()->local.position.x : -1.0f;
}

class DemoSlotTest : public ::testing::Test {
protected:
    // A fatal failure here skips the test body, but TearDown still runs.
    void SetUp() override {
        game = ZKTest::StartGameInPlay(&clock, memory);
        ASSERT_NE(game, nullptr);
        ASSERT_NE(game->GetSfxSystem(), nullptr);
        controller.Initialize(101000);
    }
    void TearDown() override {
        // The slots go before the game does, while the effect system that their effects play in
        // still exists. The heaps are released last, after the game manager has been destroyed.
        controller.Clear();
        DestroyGameManager(GetGlobalHeapAllocator());
        memory.ReleaseHeaps();
        // The manual clock is a member of this fixture, so the global clock pointer must be
        // cleared before the fixture goes away.
        ZKKR::SetClock(nullptr);
        AppLog::SetEnabled(true);
    }
    static Matrix44 At(float x) {
        Matrix44 m = Matrix44::Identity();
        m.row[3] = {x, 0.0f, 0.0f, 1.0f};
        return m;
    }
    ZKKR::ZKManualClock clock;
    AppMemoryManager memory;
    GameManagerImp* game = nullptr;
    // Slots are given the address of this context. It is declared before the controller and so is
    // destroyed after it.
    DemoTimeLineContext context;
    DemoTimeLineController controller{ZKKR::GetDefaultHeap()};
};

TEST_F(DemoSlotTest, AOneShotSlotOutlivesCutChangesUntilItsEffectsEnd) {
    ASSERT_TRUE(controller.StartSlotAt(5, 0xFFFF, DemoTimeLineController::kOneShotMark, u"c0100", &context, At(1), 0));
    // The name differs from the first one only in case, yet both slots are kept side by side.
    // Lookups ignore case as well, so the name alone does not tell them apart.
    ASSERT_TRUE(controller.StartSlotAt(6, 0xFFFF, 3, u"C0100", &context, At(2), 0));
    EXPECT_TRUE(controller.HasSlot(u"c0100"));
    EXPECT_EQ(controller.CountSlots(), 2);
    controller.BeginCut(1);
    controller.ReleaseUntouched();  // the marked slot was not touched by the new cut's tracks
    // Both slots lost their touch when cut 1 began. The one with mark 3 is gone, and the effect id
    // 5 below shows that the one-shot slot is the survivor.
    EXPECT_EQ(controller.CountSlots(), 1);
    DemoSfxSlot* slot = controller.FindSlot(u"c0100");
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(slot->GetEffectId(), 5);
    controller.Reap();
    EXPECT_EQ(controller.CountSlots(), 1);  // still playing
    // Ending the effect by hand stands for it running out. The Reap before this kept the slot and
    // the next one drops it.
    slot->GetHandle(0)->DeleteAll();
    controller.Reap();
    EXPECT_EQ(controller.CountSlots(), 0);
    EXPECT_FALSE(controller.HasSlot(u"c0100"));
}

// The last argument of StartSlotAt is the cut a slot is made in. Beginning cut 2 releases b from
// cut 2 and c from cut 3, and the one-shot mark does not protect c. The slots a, d and e come from
// cuts 0 and 1 and stay.
TEST_F(DemoSlotTest, BeginningACutReleasesTheSlotsMadeInItOrLater) {
    ASSERT_TRUE(controller.StartSlotAt(5, 0xFFFF, 1, u"a", &context, At(0), 0));
    ASSERT_TRUE(controller.StartSlotAt(5, 0xFFFF, 1, u"b", &context, At(0), 2));
    ASSERT_TRUE(controller.StartSlotAt(5, 0xFFFF, DemoTimeLineController::kOneShotMark, u"c", &context, At(0), 3));
    // More records than the four made up front: the fifth is new and freed on release.
    ASSERT_TRUE(controller.StartSlotAt(5, 0xFFFF, 2, u"d", &context, At(0), 1));
    ASSERT_TRUE(controller.StartSlotAt(5, 0xFFFF, 2, u"e", &context, At(0), 1));
    controller.BeginCut(2);
    EXPECT_TRUE(controller.HasSlot(u"a"));
    EXPECT_FALSE(controller.HasSlot(u"b"));
    EXPECT_FALSE(controller.HasSlot(u"c"));
    controller.ReleaseByMark(DemoTimeLineController::kOneShotMark);  // never by the one-shot mark
    controller.ReleaseByMark(2);
    EXPECT_FALSE(controller.HasSlot(u"d"));
    EXPECT_FALSE(controller.HasSlot(u"e"));
    // Only a is left, as it was made in cut 0 and carries mark 1, not the released mark 2.
    EXPECT_EQ(controller.CountSlots(), 1);
}

TEST_F(DemoSlotTest, AnUnattachedSlotFollowsOnlyItsTransformAndAnAttachedOneWithoutPointsFails) {
    DemoSfxSlot slot(ZKKR::GetDefaultHeap(), &context, false);
    slot.SetEffectId(9);
    ASSERT_TRUE(slot.StartAt(At(4), 0));
    EXPECT_EQ(slot.GetCount(), 1);
    EXPECT_EQ(slot.GetDummyPolyId(), -1);
    EXPECT_EQ(slot.CountAttachments(), 0);
    // Without attachments there is nothing to follow, so the effect is placed by the SetTransform
    // below.
    slot.FollowAttachment();
    Matrix44 turned;
    MatrixFromEulerAngles({0.0f, 1.0f, 0.0f, 0.0f}, &turned);  // about y
    turned.row[3] = {7.0f, 0.0f, 0.0f, 1.0f};
    slot.SetTransform(turned);
    ASSERT_FALSE(slot.GetHandle(0)->IsEmpty());
    ASSERT_NE(slot.GetHandle(0)->GetInstance(), nullptr);
    // Position and rotation: a half-angle quaternion about y.
    const PosQuat& placed = slot.GetHandle(0)->GetInstance()->local;
    EXPECT_FLOAT_EQ(placed.position.x, 7.0f);
    // A turn of 1 radian about y is the quaternion y = sin(0.5), w = cos(0.5). The absolute values
    // are compared because a quaternion and its negative are the same rotation.
    EXPECT_NEAR(std::fabs(placed.rotation.y), std::sin(0.5f), 1e-5f);
    EXPECT_NEAR(std::fabs(placed.rotation.w), std::cos(0.5f), 1e-5f);
    // The handle names no character, so the start fails. The slot still held the effect from
    // StartAt, and the count of 0 shows that a failed start clears that too.
    EXPECT_FALSE(slot.StartOnCharacter(ChrHandle(), 3, At(0), 0));
    EXPECT_EQ(slot.GetCount(), 0);
    slot.Reset();
}

TEST_F(DemoSlotTest, AModelWithThreePointsOfTheIdGetsThreeEffectsThatFollowUntilAPointGoes) {
    PointObject object;
    object.MoveTo(100.0f);
    object.offsets = {1.0f, 2.0f, 3.0f};
    DemoSfxSlot slot(ZKKR::GetDefaultHeap(), &context, true);
    slot.SetEffectId(9);
    ASSERT_TRUE(slot.StartOnModel(&object, 20, At(0), 0));
    // One reference is the test's and the other is the slot's, held until the Reset at the end.
    EXPECT_EQ(object.GetReferenceCount(), 2);
    EXPECT_EQ(slot.GetCount(), 3);
    EXPECT_EQ(slot.CountAttachments(), 3);
    for (zk_int32 i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(EffectX(slot, i), 101.0f + static_cast<float>(i));
    slot.SetTransform(At(-50.0f));  // attached: the transform does not place it
    object.MoveTo(200.0f);
    slot.FollowAttachment();
    for (zk_int32 i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(EffectX(slot, i), 201.0f + static_cast<float>(i));
    // Losing one of three points breaks the whole attachment: the count drops to 0, not 2, and
    // effect 0 keeps the 201 of the last follow although the object moves to 300.
    object.offsets.pop_back();
    EXPECT_EQ(slot.CountAttachments(), 0);
    object.MoveTo(300.0f);
    slot.FollowAttachment();
    EXPECT_FLOAT_EQ(EffectX(slot, 0), 201.0f);  // no longer following
    slot.Reset();
    EXPECT_EQ(slot.GetCount(), 0);
    EXPECT_EQ(object.GetReferenceCount(), 1);
}

TEST_F(DemoSlotTest, AModelStartFailsWithoutPointsAndAnUnattachedOneStartsAtTheModel) {
    PointObject object;
    object.MoveTo(40.0f);
    DemoSfxSlot slot(ZKKR::GetDefaultHeap(), &context, false);
    slot.SetEffectId(9);
    // The object has no offsets, so id 20 finds no point and the start fails even for an
    // unattached slot.
    EXPECT_FALSE(slot.StartOnModel(&object, 20, At(0), 0));
    EXPECT_EQ(slot.GetCount(), 0);
    EXPECT_EQ(object.GetReferenceCount(), 1);  // given back
    // The id -1 asks for no point at all, so the same object without points is now accepted with
    // one effect.
    ASSERT_TRUE(slot.StartOnModel(&object, -1, Matrix44::Identity(), 0));
    EXPECT_EQ(slot.GetCount(), 1);
    ASSERT_NE(slot.GetHandle(0)->GetInstance(), nullptr);
    // The slot is started again without a Reset in between, and afterwards it holds no reference
    // to the object.
    ASSERT_TRUE(slot.StartOnModel(nullptr, -1, At(5.0f), 0));  // the transform places it
    EXPECT_FLOAT_EQ(EffectX(slot, 0), 5.0f);
    EXPECT_EQ(object.GetReferenceCount(), 1);
    slot.Reset();
}

TEST_F(DemoSlotTest, ACharacterSlotStartsOnePerPointAndFailsWhenThereIsNone) {
    PointCharacter character;
    character.offsets = {1.0f, 2.0f};
    CharacterManager* characters = game->GetCharacterManager();
    // The character has to be known to the manager before a handle can find it, which the check on
    // the handle confirms.
    ASSERT_TRUE(characters->RegisterCharacter(&character));
    ChrHandle handle;
    handle.Assign(&character);
    ASSERT_EQ(handle.GetCharacter(), &character);
    DemoSfxSlot slot(ZKKR::GetDefaultHeap(), &context, true);
    slot.SetEffectId(9);
    ASSERT_TRUE(slot.StartOnCharacter(handle, 20, At(0), 0));
    EXPECT_EQ(slot.GetCount(), 2);
    EXPECT_FLOAT_EQ(EffectX(slot, 1), 2.0f);
    character.offsets.clear();
    EXPECT_FALSE(slot.StartOnCharacter(handle, 20, At(0), 0));
    EXPECT_EQ(slot.GetCount(), 0);
    // The character is a local of this test, so the manager has to let go of it before the test
    // returns.
    characters->UnregisterCharacter(&character);
    EXPECT_FALSE(slot.StartOnCharacter(handle, 20, At(0), 0));  // gone
}

TEST_F(DemoSlotTest, NamedSlotsMovedOntoAModelFollowItsPoints) {
    PointObject first;
    PointObject second;
    first.offsets = {1.0f};
    second.offsets = {1.0f};
    second.MoveTo(60.0f);
    ASSERT_TRUE(controller.StartSlotOnModel(9, 20, 1, u"o1234", &context, &first, At(0), 0));
    controller.BeginCut(1);  // the slot loses its touch, made in cut 0 it stays
    // The move finds the slot whatever the case of its name, hands the reference from the first
    // object to the second, and counts as a touch, so ReleaseUntouched keeps the slot.
    controller.MoveSlotsOnModel(&second, u"O1234", At(0));
    EXPECT_EQ(second.GetReferenceCount(), 2);
    EXPECT_EQ(first.GetReferenceCount(), 1);
    controller.ReleaseUntouched();
    ASSERT_EQ(controller.CountSlots(), 1);
    controller.UpdateAttachments();
    // The second object stands at 60 and its point is 1 further, hence 61.
    EXPECT_FLOAT_EQ(EffectX(*controller.FindSlot(u"o1234"), 0), 61.0f);
    // The controller outlives both local objects, so its slots must give up their references
    // before the test returns.
    controller.Clear();
    EXPECT_EQ(second.GetReferenceCount(), 1);
}

TEST_F(DemoSlotTest, SoundSlotsPlayOnePerPointUnpositionedOnRequestAndStopWithTheSlot) {
    using Library = SoundPlaybackTestSupport::SoundLibrary;
    SoundPlaybackTestSupport::ScopedSoundLibrary sound;
    ASSERT_TRUE(sound.Start(false));
    sound.Freeze();
    // Empties the command record, so the comparison further down sees only what this slot causes.
    Library::TakeCueCommands();
    PointObject object;
    object.offsets = {1.0f, 2.0f};
    DemoSoundSlot slot(ZKKR::GetDefaultHeap(), &context);
    // The sound number 77 shows up in the cue name padded to nine digits.
    slot.SetSoundId(3, 77);
    ASSERT_TRUE(slot.StartOnModel(&object, 20, At(0), 0));
    const zk_uint32 first = slot.GetSound(0), second = slot.GetSound(1);
    ASSERT_NE(first, 0u);
    ASSERT_NE(second, 0u);
    // The cut-scene holds the pause state: its sounds are of the paused period's group.
    EXPECT_EQ(Library::Cue(first).name, "c000000077");
    EXPECT_EQ(Library::Cue(first).group, static_cast<zk_uint32>(Sound::kGroupPausedPeriod));
    slot.Reset();
    const std::vector<Library::CueCommand> commands = Library::TakeCueCommands();
    // Each pair is a command and its cue, with 0 for a start and 1 for a stop.
    EXPECT_EQ(commands, (std::vector<Library::CueCommand>{{0, first}, {0, second}, {1, first}, {1, second}}))
        << "each started, then each stopped with the slot";
    ASSERT_TRUE(slot.StartAt(At(4.0f), 1));
    ASSERT_NE(slot.GetSound(0), 0u);
    EXPECT_EQ(Library::Cue(slot.GetSound(0)).name, "c000000077");
    // The slot still holds a sound when the sound system goes down, so the failing start after it
    // also has to leave the slot empty.
    sound.Down();
    EXPECT_FALSE(slot.StartAt(At(0), 0));  // no sound system: the slot stays empty
    EXPECT_EQ(slot.GetCount(), 0);
}

}  // namespace DemoTimeLineSlotsTest

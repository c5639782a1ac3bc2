// The small gimmicks over the gimmick base: the torch's burn time across lighting, running down
// and streaming, the statue's set-up into its area's statue list, the rope, the registered display
// class, and the map-object operations the character actions ask through their services.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/Reflection/ZKRuntimeClassRegistry.h"
#include "Fixtures/GameInPlay.h"
#include "Fixtures/MapObjGimmickTestSupport.h"
#include "Fixtures/ScriptedAnimation.h"
#include "Title/Source/Graphics/Animation/Skeleton/BoneTransform.h"
#include "Title/Source/Graphics/Animation/Skeleton/MdlSkeleton.h"
#include "Title/Source/Graphics/Animation/Skeleton/ModelBonePose.h"
#include "Title/App/GameTestSupport.h"
#include "Title/Game/Character/ChrPhysicalProxyTestAccess.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Status/ChrStatusRecord.h"
#include "Title/Source/Game/Map/Animation/MapAnimationComponents.h"
#include "Title/Source/Game/Map/Area/MapAreaCtrl.h"
#include "Title/Source/Game/Map/Gimmick/MapAreaGimmickLists.h"
#include "Title/Source/Game/Map/Stream/MapBackreadObj.h"
#include "Title/Source/Game/Map/Entity/MapEntity.h"
#include "Title/Source/Game/Map/Gimmick/MapObjDisplayComponent.h"
#include "Title/Source/Game/Map/Gimmick/MapObjRopeComponent.h"
#include "Title/Source/Game/Map/Object/MapObjStateActComponent.h"
#include "Title/Source/Game/Map/Gimmick/MapObjStatueComponent.h"
#include "Title/Source/Game/Map/Gimmick/MapObjTorchComponent.h"
#include "Title/Source/Game/Map/MapStandIns.h"
#include "Title/Source/Game/World/Entity/GameEntityHandle.h"
#include "Title/Source/Game/World/Manager/GameManagerImp.h"

namespace MapObjGimmickKindsTest {

// A map object (kind 1) with an object back-read component without a loader, an animation
// component, a state-act component over a fake control and the gimmick given; the entity owns and
// frees the components.
class KindObject {
public:
    // The components go in before the gimmick, and the vector keeps that order, because Build
    // hands the entity the same array. Each one comes from the default heap since the entity frees
    // it. A test therefore gives the gimmick away here and must not delete it, though it may use
    // its pointer while the object lives.
    explicit KindObject(MapObjGimmickComponent* gimmick) : entity(nullptr, MapEntity::kKindObject) {
        backread = Add(new (ZKKR::GetDefaultHeap()) MapObjBackreadComponent(nullptr, nullptr));
        Add(new (ZKKR::GetDefaultHeap()) MapMdlAnimationComponent());
        stateAct = Add(new (ZKKR::GetDefaultHeap()) MapObjStateActComponent());
        stateAct->SetCtrl(&ctrl);
        Add(gimmick);
    }
    // The state-act component is finalized before the entity tears down its components, while the
    // pointer to it still leads to a live object.
    ~KindObject() {
        stateAct->Finalize();
        entity.Finalize();
    }
    template <class T>
    T* Add(T* component) {
        entity.AddComponent(component);
        components.push_back(component);
        return component;
    }
    // The entity takes its components (the cache is built); the area is the test's.
    void Build(MapAreaCtrl* area = nullptr) {
        entity.Initialize(area, MsbPartEntry(), MsbModelEntry());
        // The entity gets a pointer into the vector and a count, so every Add belongs before this
        // call. A later Add would not be in the count and could move the vector's storage.
        entity.SetComponents(components.data(), static_cast<zk_int32>(components.size()));
    }
    // The back-read component spends the seconds in its present load state.
    void Wait(zk_float32 seconds) {
        // Only the back-read component is updated here. The gimmick sees none of these seconds
        // itself, which is what lets a test tell time spent streamed out from time spent in Step.
        GameFrameRecord frame;
        frame.frameTime = seconds;
        backread->Update(&frame);
    }

    // Declared ahead of the entity, so it is destroyed after it. The state-act component holds a
    // pointer to this control until the entity has gone.
    ZKTest::FakeStateActCtrl ctrl;
    MapEntity entity;
    std::vector<GameEntityComponent*> components;
    MapObjBackreadComponent* backread = nullptr;
    MapObjStateActComponent* stateAct = nullptr;
};

// A character whose status record lives in it.
class StatusCharacter : public CharacterCtrl {
public:
    // The base is built first and the status member after it, so the pointer can only be set in
    // the body, when the record exists.
    StatusCharacter() : CharacterCtrl(ZKKR::GetDefaultHeap(), 3, 1) { m_statusRecord = &status; }
    // The status member is destroyed before the base destructor runs. Clearing the pointer here
    // keeps the base from reaching a record that is gone or from taking it for its own.
    ~StatusCharacter() override { m_statusRecord = nullptr; }
    ChrStatusRecord status;
};

// A MapObjectTorchParam row: the burn time and the lit-at-start byte.
struct TorchRow {
    TorchRow(zk_float32 burnTime, zk_uint8 litAtStart) {
        // The burn time fills the first four bytes, and the lit-at-start byte is written after it.
        // The row then points into this very struct, so a TorchRow has to outlive its torch and
        // should not be copied: the copy's row would still point at the first one's bytes.
        std::memcpy(bytes, &burnTime, sizeof(burnTime));
        bytes[MapObjTorchComponent::kLitAtStartAt] = litAtStart;
        row.data = bytes;
        row.size = sizeof(bytes);
    }
    zk_uint8 bytes[8] = {};
    MapParamRow row;
};

// A game in play (state 30), so that gimmicks update.
class InGameTest : public GameTestSupport::GameTest {
protected:
    // The modules are registered before the game starts. The null check comes before the state is
    // set, because the failed assertion returns and keeps the next lines from using a null game.
    void SetUp() override {
        GameTest::SetUp();
        ZKTest::RegisterGameModules();
        game = StartInPlay();
        ASSERT_NE(game, nullptr);
        game->SetState(kGameStateInGame);
        ASSERT_TRUE(game->IsInGame());
    }
    // Calls Update directly instead of through the game's tasks, so the seconds given are exactly
    // what the gimmick is told has passed, whatever update group it is in.
    static void Step(MapObjGimmickComponent* gimmick, zk_float32 seconds) {
        GameFrameRecord frame;
        frame.frameTime = seconds;
        gimmick->Update(&frame);
    }

    GameManagerImp* game = nullptr;
};

using MapObjTorchTest = InGameTest;

TEST_F(MapObjTorchTest, ATorchWithoutEndlessBurnTimeGoesOutWhenItsTimeIsUp) {
    TorchRow five(5.0f, 0);
    auto* torch = new (ZKKR::GetDefaultHeap()) MapObjTorchComponent(five.row);
    KindObject object(torch);
    object.Build();
    // Initialize follows Build because the torch reaches its state-act component through the
    // entity. The checks below show that it also passes its first state on to that component.
    ASSERT_TRUE(torch->Initialize());
    EXPECT_TRUE(torch->IsAuthoritative());
    EXPECT_FALSE(torch->BurnsForEver());
    EXPECT_EQ(torch->GetInitialState(), MapObjTorchComponent::kStateOut);
    EXPECT_EQ(object.stateAct->GetInitialState(), MapObjTorchComponent::kStateOut);
    EXPECT_FALSE(torch->GivesLight());

    // Only a character with a light source lights it.
    StatusCharacter bearer;
    EXPECT_FALSE(torch->Light(nullptr));
    // This bearer exists but its ObjGenerate flag is still clear, so it is refused just like the
    // null one, and no signal reaches the control.
    EXPECT_FALSE(torch->Light(&bearer));
    EXPECT_TRUE(object.ctrl.signals.empty());
    bearer.status.SetStatusFlag(ChrStatusFlag::ObjGenerate, true);
    ASSERT_TRUE(torch->Light(&bearer));
    EXPECT_EQ(object.ctrl.state, MapObjTorchComponent::kStateBurning);
    EXPECT_TRUE(torch->GivesLight());
    // Lighting fills the remaining time from the row's burn time. It then runs down by the frame
    // time: 5.0 less 4.0 leaves 1.0.
    EXPECT_FLOAT_EQ(torch->GetRemainingTime(), 5.0f);

    Step(torch, 4.0f);
    EXPECT_EQ(object.ctrl.state, MapObjTorchComponent::kStateBurning);
    EXPECT_FLOAT_EQ(torch->GetRemainingTime(), 1.0f);
    // A step longer than what is left: 1.0 less 1.5 is held at 0 instead of going to -0.5, and the
    // torch goes out in the same update.
    Step(torch, 1.5f);
    EXPECT_EQ(object.ctrl.state, MapObjTorchComponent::kStateOut);
    EXPECT_FLOAT_EQ(torch->GetRemainingTime(), 0.0f);
    EXPECT_FALSE(torch->GivesLight());
}

TEST_F(MapObjTorchTest, ABurnTimeOfMinusOneBurnsForEverOnceLit) {
    // The lit-at-start byte is 0 here, so the endless burn time alone does not light the torch; it
    // still needs a bearer.
    TorchRow endless(-1.0f, 0);
    auto* torch = new (ZKKR::GetDefaultHeap()) MapObjTorchComponent(endless.row);
    KindObject object(torch);
    object.Build();
    ASSERT_TRUE(torch->Initialize());
    EXPECT_TRUE(torch->BurnsForEver());
    StatusCharacter bearer;
    bearer.status.SetStatusFlag(ChrStatusFlag::ObjGenerate, true);
    ASSERT_TRUE(torch->Light(&bearer));
    // Ten thousand seconds in all, far beyond any countdown the other cases use, and the state
    // must not move.
    for (zk_int32 i = 0; i < 10; ++i) Step(torch, 1000.0f);
    EXPECT_EQ(object.ctrl.state, MapObjTorchComponent::kStateBurning);
    EXPECT_TRUE(torch->GivesLight());
}

TEST_F(MapObjTorchTest, TheOwningSideTakesTheTimeStreamedOutOffWhatIsLeft) {
    TorchRow five(5.0f, 0);
    auto* torch = new (ZKKR::GetDefaultHeap()) MapObjTorchComponent(five.row);
    KindObject object(torch);
    object.Build();
    ASSERT_TRUE(torch->Initialize());
    // The torch has an update group only while it is streamed in. Activation puts it in the active
    // task slot and deactivation takes it back to -1.
    torch->OnBackreadActivate(object.backread, 0, 1);
    EXPECT_EQ(torch->GetUpdateGroup(), MapObjGimmickComponent::kActiveTaskSlot);
    StatusCharacter bearer;
    bearer.status.SetStatusFlag(ChrStatusFlag::ObjGenerate, true);
    ASSERT_TRUE(torch->Light(&bearer));
    // Streamed out for three seconds: no update runs meanwhile.
    torch->OnBackreadDeactivate(object.backread, 0, 1);
    EXPECT_EQ(torch->GetUpdateGroup(), -1);
    // The time away is counted by the back-read component and taken off when the torch is
    // activated again: 5.0 less 3.0 leaves 2.0.
    object.Wait(3.0f);
    torch->OnBackreadActivate(object.backread, 0, 1);
    EXPECT_FLOAT_EQ(torch->GetRemainingTime(), 2.0f);
    EXPECT_EQ(torch->GetUpdateGroup(), MapObjGimmickComponent::kActiveTaskSlot);
    // Away longer than it had left: nothing is left, and the next update puts it out.
    torch->OnBackreadDeactivate(object.backread, 0, 1);
    // Here 2.0 less 7.0 is held at 0. Activation changes only the remaining time; the change to
    // the out state is left to the next update, so even the short step below is enough.
    object.Wait(7.0f);
    torch->OnBackreadActivate(object.backread, 0, 1);
    EXPECT_FLOAT_EQ(torch->GetRemainingTime(), 0.0f);
    Step(torch, 0.1f);
    EXPECT_EQ(object.ctrl.state, MapObjTorchComponent::kStateOut);
}

TEST(MapObjTorchRowTest, TheFirstStateComesFromTheRowsLitAtStartByte) {
    TorchRow lit(5.0f, 1);
    TorchRow unlit(5.0f, 0);
    EXPECT_EQ(MapObjTorchComponent(lit.row).GetInitialState(), MapObjTorchComponent::kStateBurning);
    EXPECT_EQ(MapObjTorchComponent(unlit.row).GetInitialState(), MapObjTorchComponent::kStateOut);
    // Without a row there is no byte to read, and the torch counts as burning from the start.
    EXPECT_EQ(MapObjTorchComponent().GetInitialState(), MapObjTorchComponent::kStateBurning);
}

using MapObjStatueTest = InGameTest;

TEST_F(MapObjStatueTest, AStatueJoinsItsAreasListHiddenAndFailsWithoutOne) {
    MapAreaCtrl area;
    MapGroupMask shown;
    // A mask that is not empty, so that the zero read after Initialize proves the statue was
    // hidden and had not merely started without groups.
    shown.words[0] = 0x5;
    for (const bool withList : {false, true}) {
        MapAreaStatueCtrl statues(&area);
        // The list exists on both passes, but only the second makes it known to the area. On the
        // first pass the statue has to find nothing, fail its Initialize and stay out of the list.
        if (withList) area.SetPart(MapAreaPart::StatueCtrl, &statues);
        auto* statue = new (ZKKR::GetDefaultHeap()) MapObjStatueComponent();
        KindObject object(statue);
        object.Build(&area);
        object.entity.SetDrawMask(shown);
        EXPECT_EQ(statue->Initialize(), withList);
        EXPECT_EQ(statues.Contains(statue), withList);
        EXPECT_EQ(object.ctrl.remoteLocked, withList);
        // Hidden either way, and none of the base's parts.
        EXPECT_EQ(object.entity.GetDrawMask().words[0], 0u);
        EXPECT_EQ(statue->GetCtrl(), nullptr);
        EXPECT_EQ(statue->GetTimeActHandler(), nullptr);
        if (withList) {
            Matrix44 at = Matrix44::Identity();
            at.row[3] = {1.0f, 2.0f, 3.0f, 1.0f};
            // Place brings back what hiding took away: the matrix, the draw mask and the display
            // groups. It also sends one state signal.
            statue->Place(at, shown);
            EXPECT_EQ(object.entity.GetDrawMask().words[0], 0x5u);
            EXPECT_EQ(object.entity.GetDisplayGroups().words[0], 0x5u);
            EXPECT_EQ(object.entity.GetMatrix().row[3].y, 2.0f);
            ASSERT_EQ(object.ctrl.signals.size(), 1u);
            const zk_uint8 state = object.ctrl.signals[0];
            // Which of the five states comes is not fixed, so the check accepts each of them and
            // asks only that a single signal was sent.
            EXPECT_TRUE(state == 10 || state == 20 || state == 30 || state == 40 || state == 50) << int(state);
            statue->Hide();
            EXPECT_EQ(object.entity.GetDrawMask().words[0], 0u);
            // The teardown leaves the list only.
            statue->Finalize();
            EXPECT_FALSE(statues.Contains(statue));
            EXPECT_EQ(statues.GetCount(), 0);
        }
        // The list is local to this pass while the area lives on, so the area must let go of it
        // before the next pass builds another.
        area.SetPart(MapAreaPart::StatueCtrl, nullptr);
    }
}

TEST(MapAreaStatueCtrlTest, StatuesEnterAtTheHeadOnceAndLeaveFromAnywhere) {
    // The statues are linked through their own nextStatue, so the list needs no storage of its own
    // but a statue has to leave it before it is destroyed. After the first three calls the order
    // is c, b, a.
    MapObjStatueComponent a;
    MapObjStatueComponent b;
    MapObjStatueComponent c;
    MapAreaStatueCtrl list;
    list.Enter(&a);
    list.Enter(&b);
    list.Enter(&c);
    // Entering b again neither counts it twice nor moves it to the head, which stays c.
    list.Enter(&b);
    EXPECT_EQ(list.GetCount(), 3);
    EXPECT_EQ(list.GetHead(), &c);
    list.Leave(&b);
    EXPECT_EQ(list.GetCount(), 2);
    // Taking b out of the middle joins its neighbours, so c now leads straight to a.
    EXPECT_EQ(c.nextStatue, &a);
    // Leaving a list one is not in does nothing. Were the count lowered here as well, it would end
    // at -1 rather than 0.
    list.Leave(&b);
    list.Leave(&c);
    list.Leave(&a);
    EXPECT_EQ(list.GetHead(), nullptr);
    EXPECT_EQ(list.GetCount(), 0);
}

TEST(MapObjGimmickClassesTest, EveryKindIsAGimmickAndTheDisplayClassIsRegisteredByName) {
    // The classes must be registered before the lookup by name below can find one.
    RegisterTitleMapModule();
    const ZKRF::ZKRuntimeClass* gimmick = ZKRF::GetRuntimeClassOf<MapObjGimmickComponent>();
    for (const ZKRF::ZKRuntimeClass* cls :
         {ZKRF::GetRuntimeClassOf<MapObjRopeComponent>(), ZKRF::GetRuntimeClassOf<MapObjStatueComponent>(),
          ZKRF::GetRuntimeClassOf<MapObjTorchComponent>(), ZKRF::GetRuntimeClassOf<MapObjDisplayComponent>()})
        EXPECT_TRUE(ZKRF::IsInChain(cls, gimmick));
    EXPECT_EQ(ZKRF::FindRuntimeClassByName("MapObjDisplayComponent"),
              ZKRF::GetRuntimeClassOf<MapObjDisplayComponent>());
    MapObjRopeComponent rope;
    // The rope names no slot for its updates, unlike the torch, which names the one its activation
    // puts it in.
    EXPECT_EQ(rope.GetActiveTaskSlot(), -1);
    EXPECT_EQ(MapObjTorchComponent().GetActiveTaskSlot(), MapObjGimmickComponent::kActiveTaskSlot);
}

using ChrMapActionServicesDefaultTest = InGameTest;

// The default services answer the rope and event-action controls from the object's components.
TEST_F(ChrMapActionServicesDefaultTest, TheDefaultAnswersComeFromTheObjectsComponents) {
    ChrMapActionServices* services = GetChrMapActionServices();
    auto* rope = new (ZKKR::GetDefaultHeap()) MapObjRopeComponent();
    KindObject object(rope);
    object.Build();
    ASSERT_TRUE(rope->Initialize());
    ChrProxyTestMapArea area(game->GetMapManager(), 4);
    // The services take handles, not pointers, so the entity must be in an area of the game's map
    // manager before a handle can lead back to it.
    const GameEntityHandle handle = area.Add(object.entity);
    ASSERT_EQ(handle.GetEntity(), &object.entity);
    EXPECT_TRUE(services->HasRopeComponent(handle));
    // An empty handle gets a plain no, so a caller need not check the handle first.
    EXPECT_FALSE(services->HasRopeComponent(GameEntityHandle()));
    zk_float32 speed = 0.0f;
    ASSERT_TRUE(services->GetSpeedFactor(handle, &speed));
    EXPECT_FLOAT_EQ(speed, 1.0f);  // the graph has no animation
    zk_uint32 flags = 0;
    EXPECT_TRUE(services->GetStateActFlags(handle, &flags));
    EXPECT_EQ(flags, object.stateAct->GetFlags());
    EXPECT_EQ(services->GetFloorMaterial(handle), -1);
    // The level is not available yet: no point.
    Matrix44 point = Matrix44::Identity();
    EXPECT_FALSE(services->GetTargetPoint(handle, -1, &point));
    EXPECT_FALSE(services->GetTargetPoint(GameEntityHandle(), -1, &point));
    // A reaction the object does not allow (no reaction row) leaves the react flag clear.
    StatusCharacter character;
    services->ReactGimmick(handle, &character);
    // A null character must be tolerated too; the flag checked below stays clear after both calls.
    services->ReactGimmick(handle, nullptr);
    EXPECT_FALSE(object.stateAct->IsFixedSpeed());
}

// A character whose pose has a hand at (0, 1, 0) and a weapon 0.25 beside it.
class BonedCharacter : public CharacterCtrl {
public:
    BonedCharacter() : CharacterCtrl(ZKKR::GetDefaultHeap(), 3, 1), pose(ZKKR::GetDefaultHeap()) {
        // The second list gives the parents: the hand is the root with -1, and the weapon hangs
        // from bone 0. The weapon's local offset is therefore added to the hand's.
        skeleton = MakeTestSkeleton({u"R_Hand", u"R_Weapon"}, {-1, 0});
        std::vector<BoneTransform> local(2, BoneTransform::Identity());
        local[0].translation = {0.0f, 1.0f, 0.0f, 1.0f};
        local[1].translation = {0.25f, 0.0f, 0.0f, 1.0f};
        // Set only when the pose was really built; GetBonePose returns null until then, and the
        // tests assert it first.
        if (skeleton != nullptr) posed = pose.Init(skeleton, local.data());
    }
    // The pose was built over the skeleton, so it is released before this object gives up its
    // reference to the skeleton.
    ~BonedCharacter() override {
        pose.Release();
        if (skeleton != nullptr) skeleton->Unref();
    }
    ModelBonePose* GetBonePose() const override { return posed ? const_cast<ModelBonePose*>(&pose) : nullptr; }
    MdlSkeleton* skeleton = nullptr;
    ModelBonePose pose;
    bool posed = false;
};

// The default services find the character's bones in its skeleton and read them from its pose.
TEST_F(ChrMapActionServicesDefaultTest, TheBonesComeFromTheCharactersSkeletonAndPose) {
    // Null puts the default services back, so the answers below do not depend on services set
    // elsewhere.
    SetChrMapActionServices(nullptr);
    ChrMapActionServices* services = GetChrMapActionServices();
    BonedCharacter character;
    ASSERT_TRUE(character.posed);
    const zk_int32 hand = services->FindBone(&character, "R_Hand");
    const zk_int32 weapon = services->FindBone(&character, "R_Weapon");
    EXPECT_EQ(hand, 0);
    EXPECT_EQ(weapon, 1);
    EXPECT_EQ(services->FindBone(&character, "L_Weapon"), -1);
    Vector4 at{};
    ASSERT_TRUE(services->GetBoneModelPosition(&character, weapon, &at));
    // The weapon's local (0.25, 0, 0) under the hand at (0, 1, 0) gives (0.25, 1, 0).
    EXPECT_FLOAT_EQ(at.x, 0.25f);
    EXPECT_FLOAT_EQ(at.y, 1.0f) << "model space: the hand's height carries over";
    // With two bones the valid indices are 0 and 1, so 2 is the first one past the end. The -1
    // below is what FindBone returns for an unknown name, so a failed search can be passed
    // straight on and is still refused.
    EXPECT_FALSE(services->GetBoneModelPosition(&character, 2, &at));
    EXPECT_FALSE(services->GetBoneModelPosition(&character, -1, &at));
    StatusCharacter unposed;
    // This character has neither a skeleton nor a pose of its own, so the search fails and so does
    // the read, even for index 0.
    EXPECT_EQ(services->FindBone(&unposed, "R_Hand"), -1);
    EXPECT_FALSE(services->GetBoneModelPosition(&unposed, 0, &at));
}

}  // namespace MapObjGimmickKindsTest

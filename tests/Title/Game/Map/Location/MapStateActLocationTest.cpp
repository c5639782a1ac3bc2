// State-act locations: the trigger volume a state's location action places around a map object,
// which sets the object's signal when the characters its trigger mode answers enter it, or when
// they have left it; its shapes' inside tests and its placement at the owner.
#include "Title/Source/Game/Map/Location/MapStateActLocation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "Fixtures/ChrDamageTestCharacter.h"
#include "Title/Game/Event/EventFlagsTestSupport.h"
#include "Title/Game/Map/Object/MapObjStateActTestSupport.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterManager.h"
#include "Title/Source/Game/Map/Area/MapAreaCtrl.h"
#include "Title/Source/Game/Map/Entity/MapEntity.h"
#include "Title/Source/Game/Map/MapManagerStandIn.h"
#include "Title/Source/Game/Online/OnlineServicesStandIn.h"
#include "Title/StandIns/PlacedMapAreas.h"
#include "Title/Network/Session/support/NetPlayerTableTestSupport.h"

namespace MapStateActLocationTest {

constexpr zk_uint8 kNoSignal = 255;

MapStateActLocationRequest Request(zk_int32 shape, zk_int32 triggerMode, zk_uint8 state,
                                   const Vector4& position = {0.0f, 0.0f, 0.0f, 1.0f}, zk_float32 angle = 0.0f) {
    MapStateActLocationRequest request;
    request.position = position;
    request.angle = angle;
    request.triggerMode = triggerMode;
    request.state = state;
    request.shape = shape;
    request.sizes[0] = 2.0f;
    request.sizes[1] = 1.0f;
    request.sizes[2] = 3.0f;
    return request;
}

// An in-game game whose area slot 0 lists one map object with a state-act controller that keeps
// the signal it is given; the characters are the test's, registered with its own inside checks.
class StateActLocationTest : public EventFlagsTestSupport::EventFlagsTest {
protected:
    void SetUp() override {
        EventFlagsTest::SetUp();
        if (HasFatalFailure()) return;
        maps = game->GetMapManager();
        ASSERT_NE(maps, nullptr);
        area.buildStep = 12;
        area.entityTable = &table;
        table.entries = {&entity};
        entity.SetPartType(1);
        entity.SetAreaSlot(0);
        entity.SetIndex(0);
        component = new (ZKKR::GetDefaultHeap()) MapObjStateActTest::ScriptedComponent();
        entity.AddComponent(component);
        entity.SetKeptStateActComponent(component);
        component->SetCtrl(&ctrl);
        previous = maps->GetAreaCtrl(0);
        ZKTest::SetMapAreaCtrl(maps, 0, &area);
        registry.players = &players;
        SetNetManagerRegistry(&registry);
    }
    void TearDown() override {
        locations.clear();
        SetNetManagerRegistry(nullptr);
        if (maps != nullptr) ZKTest::SetMapAreaCtrl(maps, 0, previous);
        entity.SetKeptStateActComponent(nullptr);
        for (auto& character : characters) game->GetCharacterManager()->UnregisterCharacter(character.get());
        game->TakePlayer(nullptr);
        characters.clear();
        EventFlagsTest::TearDown();
    }
    // A character registered with the inside checks: the local player (class 1), or another one
    // of event class 2, a session member or not.
    ZKTest::ChrRecordsTestCharacter* Add(bool local, bool member) {
        CharacterManager* manager = game->GetCharacterManager();
        characters.push_back(std::make_unique<ZKTest::ChrRecordsTestCharacter>(
            static_cast<zk_uint32>(characters.size()), manager->GetNextSerial()));
        ZKTest::ChrRecordsTestCharacter* character = characters.back().get();
        character->attributes.mode = 1;
        character->SetChrType(14);
        character->AddReference();
        EXPECT_TRUE(manager->RegisterCharacter(character));
        if (local) game->TakePlayer(character);
        checks.RegisterCharacter(character);
        if (local) game->TakePlayer(nullptr);
        if (member) NetPlayerTableTestSupport::PutPlayer(players, players.GetRemoteCount() + 1, character);
        return character;
    }
    // A location at the map object, tracked by the test's inside checks.
    MapStateActLocation* Place(const MapStateActLocationRequest& request) {
        locations.emplace_back(new MapStateActLocation(ZKKR::GetDefaultHeap(), &entity, request));
        locations.back()->TrackForTest(&checks);
        return locations.back().get();
    }
    void Enter(MapStateActLocation* location, CharacterCtrlBase* character) {
        checks.ReportBegin(location, GameEntityHandle::FromEntity(character));
        checks.Update();
    }
    void Leave(MapStateActLocation* location, CharacterCtrlBase* character) {
        checks.ReportEnd(location, GameEntityHandle::FromEntity(character));
        checks.Update();
    }

    MapManager* maps = nullptr;
    MapAreaCtrl* previous = nullptr;
    MapAreaCtrl area{ZKKR::GetDefaultHeap(), nullptr};
    MapEntityTable table;
    MapEntity entity;
    MapObjStateActTest::ScriptedComponent* component = nullptr;
    MapObjStateActTest::ScriptedCtrl ctrl;
    NetPlayerManager players;
    NetRegistryStandIn registry;
    EventPointChrInsideCheckManager checks;
    std::vector<std::unique_ptr<ZKTest::ChrRecordsTestCharacter>> characters;
    std::vector<std::unique_ptr<MapStateActLocation>> locations;
};

TEST_F(StateActLocationTest, ModeZeroAnswersOnlyTheLocalPlayerAndModeTwoAnySessionMember) {
    ZKTest::ChrRecordsTestCharacter* local = Add(true, true);
    ZKTest::ChrRecordsTestCharacter* member = Add(false, true);
    ZKTest::ChrRecordsTestCharacter* stranger = Add(false, false);
    game->TakePlayer(local);
    ASSERT_EQ(checks.ClassesOfSlot(checks.SlotOf(local)) & 1u, 1u);
    struct Case {
        zk_int32 mode;
        CharacterCtrlBase* character;
        bool signals;
    };
    const Case cases[] = {
        {0, local, true},  {0, member, false}, {0, stranger, false},
        {2, local, true},  {2, member, true},  {2, stranger, false},
        {1, local, false}, {3, member, false},  // the leave modes do nothing on entry
    };
    for (const Case& c : cases) {
        MapStateActLocation* location = Place(Request(MapStateActLocationRequest::kSphere, c.mode, 7));
        ctrl.signal = kNoSignal;
        Enter(location, c.character);
        EXPECT_TRUE(location->IsCharacterInside(c.character));
        EXPECT_EQ(ctrl.signal, c.signals ? 7 : kNoSignal) << "mode " << c.mode << " character " << c.character;
        Leave(location, c.character);
        locations.clear();
    }
}

TEST_F(StateActLocationTest, LeaveModesSignalOnceTheirCharactersAreOutAndOnTheFirstUpdate) {
    ZKTest::ChrRecordsTestCharacter* local = Add(true, true);
    ZKTest::ChrRecordsTestCharacter* visitor = Add(false, true);
    game->TakePlayer(local);

    // Mode 1: only the local player's leaving counts.
    MapStateActLocation* byPlayer = Place(Request(MapStateActLocationRequest::kSphere, 1, 3));
    Enter(byPlayer, local);
    Enter(byPlayer, visitor);
    EXPECT_TRUE(byPlayer->IsClass1Inside());
    EXPECT_EQ(byPlayer->GetClass2InsideCount(), 2) << "the player is of class 2 as well";
    byPlayer->Update();
    EXPECT_TRUE(byPlayer->IsFirstCheckDone());
    EXPECT_EQ(ctrl.signal, kNoSignal) << "the player is inside at the first update";
    Leave(byPlayer, local);
    EXPECT_EQ(ctrl.signal, 3);
    ctrl.signal = kNoSignal;
    Leave(byPlayer, visitor);
    EXPECT_EQ(ctrl.signal, 3) << "the player is still out";
    locations.clear();

    // Mode 3: only once nobody of the player, visitor or host classes is left inside.
    MapStateActLocation* emptied = Place(Request(MapStateActLocationRequest::kSphere, 3, 4));
    Enter(emptied, local);
    Enter(emptied, visitor);
    ctrl.signal = kNoSignal;
    Leave(emptied, local);
    EXPECT_EQ(ctrl.signal, kNoSignal) << "the visitor is still inside";
    Leave(emptied, visitor);
    EXPECT_EQ(ctrl.signal, 4);
    locations.clear();

    // An empty volume signals at its first update, once; afresh after it is placed again.
    ctrl.signal = kNoSignal;
    MapStateActLocation* placed = Place(Request(MapStateActLocationRequest::kSphere, 3, 5));
    placed->Update();
    EXPECT_EQ(ctrl.signal, 5);
    ctrl.signal = kNoSignal;
    placed->Update();
    EXPECT_EQ(ctrl.signal, kNoSignal);
    placed->TrackForTest(&checks);
    placed->Update();
    EXPECT_EQ(ctrl.signal, 5);
}

TEST_F(StateActLocationTest, ClassTestsCountAfreshWhileTouchingCharactersAreNotYetEvaluated) {
    ZKTest::ChrRecordsTestCharacter* local = Add(true, true);
    game->TakePlayer(local);
    MapStateActLocation* location = Place(Request(MapStateActLocationRequest::kSphere, 1, 3));
    location->Touch(checks.SlotOf(local));
    // The tracking holds no one yet, but the player stands at the centre.
    EXPECT_TRUE(location->IsClass1Inside());
    location->Update();
    EXPECT_EQ(ctrl.signal, kNoSignal);
    // Far away, the same count finds no one.
    MapStateActLocation* far = Place(Request(MapStateActLocationRequest::kSphere, 1, 6, {100.0f, 0.0f, 0.0f, 1.0f}));
    far->Touch(checks.SlotOf(local));
    EXPECT_FALSE(far->IsClass1Inside());
    far->Update();
    EXPECT_EQ(ctrl.signal, 6);
}

TEST_F(StateActLocationTest, ShapesTestTheirVolumeAtTheRequestTurnedAboutTheVertical) {
    const zk_float32 kQuarter = 3.14159265f / 2.0f;
    struct Probe {
        Vector4 point;
        bool inside;
    };
    struct Case {
        zk_int32 shape;
        zk_float32 angle;
        std::vector<Probe> probes;
    };
    // Sizes 2, 1, 3 at (10, 5, 0).
    const Case cases[] = {
        {MapStateActLocationRequest::kSphere, 0.0f, {{{11.9f, 5, 0, 1}, true}, {{12.0f, 5, 0, 1}, false}}},
        {MapStateActLocationRequest::kCylinder,
         0.0f,
         {{{12.0f, 6.0f, 0, 1}, true}, {{10, 6.1f, 0, 1}, false}, {{10, 5, 2.1f, 1}, false}}},
        // A box stands on its position: its centre is raised by its half-height.
        {MapStateActLocationRequest::kBox,
         0.0f,
         {{{11.9f, 5.1f, 2.9f, 1}, true}, {{10, 4.9f, 0, 1}, false}, {{10, 7.0f, 0, 1}, true}, {{12.1f, 6, 0, 1}, false}}},
        // Turned a quarter: its 2 and 3 half sizes swap over x and z.
        {MapStateActLocationRequest::kBox, kQuarter, {{{12.9f, 6, 0, 1}, true}, {{10, 6, 2.1f, 1}, false}}},
    };
    for (const Case& c : cases) {
        MapStateActLocation location(ZKKR::GetDefaultHeap(), &entity,
                                     Request(c.shape, 0, 1, {10.0f, 5.0f, 0.0f, 1.0f}, c.angle));
        for (const Probe& p : c.probes)
            EXPECT_EQ(location.IsInside(p.point), p.inside)
                << "shape " << c.shape << " angle " << c.angle << " at " << p.point.x << ", " << p.point.y << ", "
                << p.point.z;
    }
    // Without an owner the volume stands at the identity.
    MapStateActLocation alone(ZKKR::GetDefaultHeap(), nullptr, Request(0, 0, 1, {10.0f, 5.0f, 0.0f, 1.0f}));
    EXPECT_TRUE(alone.IsInside({0.5f, 0, 0, 1}));
    EXPECT_TRUE(alone.GetOwner().IsEmpty());
}

TEST_F(StateActLocationTest, TheComponentPlacesAPhantomAndRequestsWithoutAVolumeAreRefused) {
    ZKTest::ChrRecordsTestCharacter* local = Add(true, true);
    game->TakePlayer(local);
    const zk_float32 sizes[3] = {2.0f, 0.0f, 0.0f};
    // The player is far from it: the first update finds it out.
    component->CreateLocation({50.0f, 0.0f, 0.0f, 1.0f}, 0.0f, 1, 9, MapStateActLocationRequest::kSphere, sizes);
    MapStateActLocation* location = component->GetLocation();
    ASSERT_NE(location, nullptr);
    EXPECT_TRUE(location->HasPhantom()) << "through the game's physics world and inside checks";
    EXPECT_EQ(location->GetOwner(), GameEntityHandle::FromMapEntity(&entity));
    component->Update(nullptr);
    EXPECT_EQ(ctrl.signal, 9);
    component->ReleaseLocation();
    EXPECT_EQ(component->GetLocation(), nullptr);

    const zk_float32 nan = std::nanf("");
    struct Bad {
        zk_int32 shape, mode;
        zk_float32 size, x, angle;
    };
    const Bad bad[] = {{3, 0, 1, 0, 0}, {-1, 0, 1, 0, 0}, {0, 4, 1, 0, 0}, {0, -1, 1, 0, 0},
                       {0, 0, -1, 0, 0}, {0, 0, nan, 0, 0}, {2, 0, 1, nan, 0}, {1, 0, 1, 0, INFINITY}};
    for (const Bad& b : bad) {
        MapStateActLocationRequest request = Request(b.shape, b.mode, 1, {b.x, 0.0f, 0.0f, 1.0f}, b.angle);
        request.sizes[1] = b.size;
        EXPECT_EQ(CreateMapStateActLocation(ZKKR::GetDefaultHeap(), &entity, request), nullptr)
            << b.shape << " " << b.mode << " " << b.size << " " << b.x << " " << b.angle;
    }
}

}  // namespace MapStateActLocationTest

// The event manager: the creation and fan-out orders of its sub-managers (through recording
// sub-managers), the map entry and its map change request, the fog stack, the locks, the event
// save block's layout and round trip, and the game's event manager in the running game's states.
#include "Title/Source/Game/Event/EventManager.h"
#include "Title/Game/Map/Environment/MapFilterOverrides.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKForwardingAllocator.h"
#include "ClassLibrary/Core/Util/ZKByteOrder.h"
#include "Fixtures/BufferHeap.h"
#include "Fixtures/ChrParamWriter.h"
#include "Fixtures/GameInPlay.h"
#include "Fixtures/SampleWorldEvent.h"
#include "Framework/Source/Resource/OrvaneData.h"
#include "Fixtures/PlayerTestCharacter.h"
#include "Title/App/GameTestSupport.h"
#include "Title/Game/Event/Point/EventPointsTestSupport.h"
#include "Title/Source/Game/Event/Scene/EventBonfireManager.h"
#include "Title/Source/Game/Event/Scene/EventBossBattleManager.h"
#include "Title/Source/Game/Event/Scene/EventCameraManager.h"
#include "Title/Source/Game/Event/Scene/EventClatteryItemDrop.h"
#include "Title/Source/Game/Event/Point/EventDeathSpotList.h"
#include "Title/Source/Game/Event/Scene/EventDrawCtrl.h"
#include "Title/Source/Game/Event/Flag/EventFlagManager.h"
#include "Title/Source/Game/Event/Scene/EventGraveCtrl.h"
#include "Title/Source/Game/Event/Point/EventKeyGuideManager.h"
#include "Title/Source/Game/Event/EventNotifyManager.h"
#include "Title/Source/Game/Event/Result/EventPacketCtrls.h"
#include "Title/Source/Game/Event/Point/EventPointManager.h"
#include "Title/Source/Game/Event/Scene/EventPositionSaveEstimator.h"
#include "Title/Source/Game/Event/Result/EventResidentActionSet.h"
#include "Title/Source/Game/Event/Result/EventResultManager.h"
#include "Title/Source/Game/Event/EventServices.h"
#include "Title/Source/Game/Event/Scene/EventSoundManager.h"
#include "Title/Source/Game/Event/Talk/EventTalkCtrl.h"
#include "Title/Source/Game/Event/Talk/EventTalkManager.h"
#include "Title/Source/Game/FrontEnd/FeManager.h"
#include "Title/Source/Game/Event/Script/EventTaskManager.h"
#include "Title/Source/Game/Event/Flag/EventTimerManager.h"
#include "Title/Source/Game/Event/Flag/EventValueManager.h"
#include "Title/Source/Game/Event/Scene/EventWarpRequest.h"
#include "Title/Source/Game/Event/Talk/EventWindowManager.h"
#include "Title/Source/Game/Event/Point/EventPointAreaCtrl.h"
#include "Title/Source/Game/Map/Area/MapAreaCtrl.h"
#include "Title/Source/Game/Map/Area/MapAreaGameProviders.h"
#include "Title/Source/Game/Map/Location/MapGeneralLocation.h"
#include "Title/Source/Game/Map/MapManagerStandIn.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterManager.h"
#include "Title/Source/Game/SaveData/SaveLoadSystem.h"
#include "Title/Source/Game/World/Manager/GameManagerImp.h"
#include "Title/Source/Game/World/Manager/GameObjectCreation.h"
#include "Title/Source/Game/World/Hit/AttackHitManager.h"
#include "Title/StandIns/GameObjectCreationControl.h"
#include "Title/StandIns/PlacedMapAreas.h"

namespace EventManagerTest {

// A map id packs its four name parts one byte each, highest first: 0x0A020000 is 10, 2, 0, 0 and
// so "m10_02_00_00", and 0x14150000 is 20, 21, 0, 0.
constexpr zk_int32 kMap10_02 = 0x0A020000;
constexpr zk_int32 kMap10_18 = 0x0A120000;
constexpr zk_int32 kMap20_21 = 0x14150000;

// What the recording sub-managers were told, "<class>.<step>", in order.
std::vector<std::string>& Log() {
    // The list is built on the first call and lives until the process ends, so lines from earlier
    // steps and earlier tests stay in it. A test clears it before each phase whose order it
    // checks.
    static std::vector<std::string> log;
    return log;
}

// A sub-manager of the shell's class that tells the log of each fan-out step and is active from
// its creation.
template <class Shell>
class Recording : public Shell {
public:
    // The Create line is written by the constructor, so the log order is the order in which the
    // manager builds its members. The manager's update passes over inactive members, so without
    // the activation here the Update lines would be missing.
    explicit Recording(const char* name) : m_name(name) {
        Log().push_back(m_name + ".Create");
        this->SetActive(true);
    }
    void Start() override {
        // The line is written before the shell's own step runs, and the same holds for the
        // overrides below. The shell still does its work, which the checks on the task manager's
        // running state rely on.
        Log().push_back(m_name + ".Start");
        Shell::Start();
    }
    void Stop() override {
        Log().push_back(m_name + ".Stop");
        Shell::Stop();
    }
    void Update(zk_float32 frameTime) override {
        Log().push_back(m_name + ".Update");
        Shell::Update(frameTime);
    }
    void OnAreaDeactivated(zk_int32 mapId) override {
        Log().push_back(m_name + ".OnAreaDeactivated");
        Shell::OnAreaDeactivated(mapId);
    }

private:
    std::string m_name;
};

// Puts a recording object in the place of each listed kind, so that the event manager under test
// runs its real fan-out code while the log shows whom it calls and when.
class RecordingFactory : public EventSubManagerFactory {
public:
    EventSubManager* Create(EventSubManagerKind kind, ZKKR::ZKAllocator* allocator) const override {
        const char* name = GetEventSubManagerName(kind);
        switch (kind) {
#define ZK_TEST_RECORDING(kind, type, getter) \
    case EventSubManagerKind::kind:           \
        return NewGameObject<Recording<type>>(allocator, name, name);
            ZK_EVENT_SUB_MANAGERS(ZK_TEST_RECORDING)
#undef ZK_TEST_RECORDING
            default:
                // A kind that the list does not hold yields null, which the event manager treats
                // as a member left out.
                return nullptr;
        }
    }
};

// The log's lines that end with the step, without it.
std::vector<std::string> Step(const std::string& step) {
    // The order of the log is kept. For the step "Start", the line "EventTaskManager.Start" has 22
    // characters, and 22 - 5 - 1 leaves the 16 of "EventTaskManager"; the extra 1 takes off the
    // dot. The strict size check keeps that subtraction from going below zero. The dot itself is
    // not compared, so a new step's name must not be the ending of another's.
    std::vector<std::string> names;
    for (const std::string& line : Log())
        if (line.size() > step.size() && line.compare(line.size() - step.size(), step.size(), step) == 0)
            names.push_back(line.substr(0, line.size() - step.size() - 1));
    return names;
}

// Walks one manager through its whole life and compares the log after each phase. The orders
// differ from phase to phase, so a change to one fan-out list shows up only in its own check.
TEST(EventManagerOrderTest, SubManagersAreMadeAndSteppedInTheirFixedOrders) {
    Log().clear();
    const RecordingFactory factory;
    EventManager events(ZKKR::GetFallbackHeap(), &factory);
    // 25 is the 22 members that come from the factory and appear in the log below, plus the flag,
    // value and timer managers, which the event manager makes itself and which therefore write no
    // lines.
    EXPECT_EQ(events.CountSubManagers(), 25);
    EXPECT_EQ(Step("Create"),
              (std::vector<std::string>{"EventSoundManager", "EventKeyGuideManager", "EventTalkManager",
                                        "EventTaskManager", "EventPointManager", "EventWindowManager",
                                        "EventBonfireManager", "EventCameraManager", "EventNotifyManager",
                                        "EventWarpRequest", "EventResultManager", "EventDrawCtrl",
                                        "EventBossBattleManager", "EventPositionSaveEstimator",
                                        "EventClatteryItemDrop", "EventDeathSpotList", "EventGraveCtrl",
                                        "EventResidentActionSet", "EventPacketConditionCtrl",
                                        "EventPacketResultCtrl", "EventPacketBossBattleCtrl", "EventPacketFlagCtrl"}));
    Log().clear();
    events.Start();
    // Start has an order of its own: the task manager comes first here, though it is made after
    // the sound, key guide and talk managers. Members that are missing from the list, such as the
    // point manager, get no Start call.
    EXPECT_EQ(Step("Start"), (std::vector<std::string>{"EventTaskManager", "EventSoundManager", "EventWindowManager",
                                                       "EventBonfireManager", "EventCameraManager",
                                                       "EventNotifyManager", "EventWarpRequest", "EventResultManager",
                                                       "EventDrawCtrl", "EventBossBattleManager",
                                                       "EventResidentActionSet"}));
    EXPECT_TRUE(events.GetTaskManager()->IsRunning());

    // Every sub-manager active but the resident actions (play start leaves them for the first frame)
    // and one more taken out: the update skips them.
    events.GetCameraManager()->SetActive(false);
    Log().clear();
    events.Update(0.25f);
    EXPECT_EQ(Step("Update"),
              (std::vector<std::string>{"EventBossBattleManager", "EventWindowManager", "EventPointManager",
                                        "EventResultManager", "EventTaskManager", "EventKeyGuideManager",
                                        "EventTalkManager", "EventSoundManager", "EventWarpRequest",
                                        "EventBonfireManager", "EventNotifyManager"}));
    EXPECT_FLOAT_EQ(events.GetElapsedTime(), 0.25f);
    // From here on the resident actions take part in the update. They run between the warp request
    // and the bonfires, so they take index 9 of the list and move the bonfire manager from 9 to
    // 10.
    events.ActivateTalkAndActions();
    Log().clear();
    events.Update(0.25f);
    EXPECT_EQ(Step("Update")[9], "EventResidentActionSet");

    Log().clear();
    events.OnAreaDeactivated(kMap10_02);
    // Only these four members hear of an area's deactivation, again in an order that is not the
    // creation order.
    EXPECT_EQ(Step("OnAreaDeactivated"),
              (std::vector<std::string>{"EventDeathSpotList", "EventTalkManager", "EventTaskManager",
                                        "EventPointManager"}));
    Log().clear();
    events.Stop();
    // Stop runs the start order backwards, except that the warp request, which does get a Start,
    // gets no Stop: 11 members are started and 10 stopped.
    EXPECT_EQ(Step("Stop"),
              (std::vector<std::string>{"EventResidentActionSet", "EventBossBattleManager", "EventDrawCtrl",
                                        "EventResultManager", "EventNotifyManager", "EventCameraManager",
                                        "EventBonfireManager", "EventWindowManager", "EventSoundManager",
                                        "EventTaskManager"}));
    EXPECT_FALSE(events.GetTaskManager()->IsRunning());
}

// Talks on a game with a front end.
class FrontEndTalks : public EventTalkManager {
public:
    FeManager* GetFrontEnd() const override { return &frontEnd; }
    // Mutable because the const getter above has to hand out a pointer through which the front end
    // can be changed.
    mutable FeManager frontEnd;
};

class TalksFactory : public EventSubManagerFactory {
public:
    EventSubManager* Create(EventSubManagerKind kind, ZKKR::ZKAllocator* allocator) const override {
        // Only the talk kind is replaced; the base factory makes the others as usual. The object
        // keeps the name "EventTalkManager", so creation control by name still finds it.
        if (kind == EventSubManagerKind::Talk) return NewGameObject<FrontEndTalks>(allocator, "EventTalkManager");
        return EventSubManagerFactory::Create(kind, allocator);
    }
};

// A loaded area's event record reaches the tasks: its task table and both scripts (each held while
// the map's task area exists), its event-location rows become the map's point area and its talk
// table the map's talks.
TEST(EventManagerAreaTest, AnActivatedAreaHandsItsTasksScriptsAndLocationsOver) {
    // Declared before the manager, which is given its address, so that the factory is destroyed
    // after it.
    const TalksFactory factory;
    EventManager events(ZKKR::GetFallbackHeap(), &factory);
    events.Initialize();
    ZKTest::BufferHeap heap(1 << 17);
    OrvaneData* scripts[2] = {OrvaneData::Create(heap.get()), OrvaneData::Create(heap.get())};
    for (OrvaneData* script : scripts) {
        ASSERT_NE(script, nullptr);
        // The test's own reference. It keeps the scripts alive once the task area lets go, and it
        // is the 1 that remains in the count after the deactivation below.
        script->AddRef();
    }
    const ZKTest::Bytes tasks = ZKTest::SampleEventTaskTable();
    const ZKTest::Bytes locations = ZKTest::SampleEventLocationTable();
    MapAreaCtrl area;
    area.mapId = kMap10_02;
    area.view.eventParam = ParamTable(tasks.data(), tasks.size());
    area.view.talkScript = scripts[0];
    area.view.eventScript = scripts[1];
    area.locationTable = ParamTable(locations.data(), locations.size());
    // One row with the id 100 and the full size of a talk row is enough for the map's talk table
    // to count as loaded.
    const ZKTest::Bytes talks =
        ZKTest::WriteChrParamTable({ZKTest::ChrParamRow(100, static_cast<zk_uint32>(EventTalkRow::kSize))});
    area.view.npcTalkParam = ParamTable(talks.data(), talks.size());
    events.OnAreaActivated(kMap10_02, &area);
    EXPECT_EQ(events.GetTaskManager()->GetPendingAreaCount(), 1);
    ASSERT_NE(events.GetTalkManager(), nullptr);
    EXPECT_TRUE(events.GetTalkManager()->FindMapTable(kMap10_02).IsLoaded());
    // Two references: the test's own and the one taken for the map's task area. A count of 1 here
    // would mean that the area uses a script it does not hold.
    for (OrvaneData* script : scripts) EXPECT_EQ(script->GetRefCount(), 2);
    const EventPointAreaCtrl* points = events.GetPointManager()->FindArea(kMap10_02);
    ASSERT_NE(points, nullptr);
    // The speaker's point is a plain location; the region, an event trigger, stands only while
    // the game's inside checks can track it (none here).
    EXPECT_NE(points->FindLocation(ZKTest::kSampleSpeakerPointId), nullptr);
    // The region's row is a box standing on its base point: a point on the walk line 1 m above
    // the ground in it is inside, a point 10 m ahead of it and one above it are not.
    MapGeneralLocationSetup setup;
    // The region is built by hand from its table row because the point area does not keep it in
    // this set-up. That way its shape can still be checked without a running game.
    setup.eventId = ZKTest::kSampleEventRegionId;
    const ParamRowView row = area.locationTable.GetRowById(static_cast<zk_uint32>(ZKTest::kSampleEventRegionId));
    ASSERT_TRUE(EventLocationRow::Read(row.data, area.locationTable.BytesFrom(row.data), &setup.row));
    // Overwrites the kind after the read, so it must stay below it. As kind 0 the location can be
    // activated without a game to track it, while its shape and place still come from the row.
    setup.row.kind = 0;
    std::unique_ptr<MapGeneralLocation> made(CreateMapGeneralLocation(setup));
    ASSERT_TRUE(made != nullptr && made->Activate());
    const MapGeneralLocation* region = made.get();
    const zk_float32 z = ZKTest::kSampleEventRegionPosition[2];
    EXPECT_TRUE(region->IsPointInside(Vector4{0.0f, 1.0f, z, 1.0f}));
    // Each of the two outside points differs from the inside one in a single coordinate, z here
    // and y in the next line, so a failure tells which extent of the box is wrong.
    EXPECT_FALSE(region->IsPointInside(Vector4{0.0f, 1.0f, z + 10.0f, 1.0f}));
    EXPECT_FALSE(region->IsPointInside(Vector4{0.0f, 4.0f, z, 1.0f}));
    made->Deactivate();

    // The deactivation has to undo each part of the hand-over: the pending tasks, the point area,
    // the talk table and the references to the scripts.
    events.OnAreaDeactivated(kMap10_02);
    EXPECT_EQ(events.GetTaskManager()->GetPendingAreaCount(), 0);
    EXPECT_EQ(events.GetPointManager()->FindArea(kMap10_02), nullptr);
    EXPECT_FALSE(events.GetTalkManager()->FindMapTable(kMap10_02).IsLoaded());
    for (OrvaneData* script : scripts) {
        EXPECT_EQ(script->GetRefCount(), 1);
        // Gives back the test's reference, the last one. This has to happen before the heap the
        // scripts were made in goes out of scope at the end of the test.
        script->Unref();
    }
    events.Clear();
}

// The heap the manager frees its members to, in order.
class FreeRecordingHeap : public ZKKR::ZKForwardingAllocatorTo<ZKKR::ZKAllocator> {
public:
    FreeRecordingHeap() : ZKForwardingAllocatorTo(ZKKR::GetFallbackHeap()) {}
    void Free(void* block) override {
        // Notes the address before the block is given back. The list is used only to compare
        // addresses; nothing may be read through it, since the blocks are gone by then.
        frees.push_back(block);
        ZKForwardingAllocatorTo::Free(block);
    }
    std::vector<void*> frees;
};

// The flag, value and timer managers, made by the manager itself, fall between the shells: all 25
// are made in one order and freed in its reverse.
TEST(EventManagerOrderTest, TheFlagValueAndTimerManagersTakeTheirPlacesInBothOrders) {
    // The 22 factory-made members stand in the same order as in the test above. The flag and value
    // managers come right after the key guide manager, and the timer manager right after the point
    // manager.
    const std::vector<std::string> order = {
        "EventSoundManager", "EventKeyGuideManager", "EventFlagManager", "EventValueManager", "EventTalkManager",
        "EventTaskManager", "EventPointManager", "EventTimerManager", "EventWindowManager", "EventBonfireManager",
        "EventCameraManager", "EventNotifyManager", "EventWarpRequest", "EventResultManager", "EventDrawCtrl",
        "EventBossBattleManager", "EventPositionSaveEstimator", "EventClatteryItemDrop", "EventDeathSpotList",
        "EventGraveCtrl", "EventResidentActionSet", "EventPacketConditionCtrl", "EventPacketResultCtrl",
        "EventPacketBossBattleCtrl", "EventPacketFlagCtrl"};
    // The creation control is shared by all tests in the process. It is reset first, so that names
    // noted earlier do not count, and again at the end, so that nothing set here reaches the next
    // test.
    ResetGameObjectCreationControl();
    GetGameObjectCreationControl().recordCreations = true;
    FreeRecordingHeap heap;
    std::vector<std::pair<void*, std::string>> members;
    {
        // The inner block ends the manager's life before the frees are examined. The heap is
        // declared outside it because the destructor still frees into it.
        EventManager events(&heap);
        // Recording stops as soon as the constructor is done, so that only creations asked for
        // during construction are in the list.
        GetGameObjectCreationControl().recordCreations = false;
        std::vector<std::string> made;
        // Objects under other names may be created during construction too, so only names from the
        // expected order are kept. A repeated name would appear twice and fail the comparison.
        for (const std::string& name : GetGameObjectCreationControl().askedCreations)
            if (std::find(order.begin(), order.end(), name) != order.end()) made.push_back(name);
        EXPECT_EQ(made, order);
        // The addresses have to be collected while the manager lives, since its getters cannot be
        // asked afterwards. After the block they serve only as keys for the freed blocks.
        members = {{events.GetFlagManager(), "EventFlagManager"},
                   {events.GetValueManager(), "EventValueManager"},
                   {events.GetTimerManager(), "EventTimerManager"}};
        for (zk_int32 kind = 0; kind < kEventSubManagerKindCount; ++kind)
            members.emplace_back(events.GetSubManager(static_cast<EventSubManagerKind>(kind)),
                                 GetEventSubManagerName(static_cast<EventSubManagerKind>(kind)));
    }
    std::vector<std::string> freed;
    // Picks the members' blocks out of everything that was freed. This works because a member's
    // pointer, turned into a void pointer, equals the start of its block; a class with another
    // base placed before the sub-manager base would not be matched.
    for (void* block : heap.frees)
        for (const auto& member : members)
            if (member.first == block) freed.push_back(member.second);
    // Read from the back, the order begins with "EventPacketFlagCtrl" and ends with
    // "EventSoundManager": what was made first is freed last.
    EXPECT_EQ(freed, std::vector<std::string>(order.rbegin(), order.rend()));
    ResetGameObjectCreationControl();
}

// A sub-manager whose allocation fails stays null; the others work and the destructor skips it.
TEST(EventManagerOrderTest, ASubManagerWithoutMemoryIsLeftOut) {
    ResetGameObjectCreationControl();
    // Makes the allocation of this one name fail, which leaves 25 - 1 = 24 members.
    GetGameObjectCreationControl().failCreation = {"EventTalkManager"};
    {
        EventManager events(ZKKR::GetFallbackHeap());
        EXPECT_EQ(events.GetTalkManager(), nullptr);
        EXPECT_EQ(events.CountSubManagers(), 24);
        // Each of the following steps runs with the talk manager null, and the test passes only if
        // none of them reaches through it. ActivateTalkAndActions matters most here, as activating
        // the talks is part of its work.
        events.Initialize();
        events.OnMapEnter();
        events.Start();
        events.ActivateTalkAndActions();
        events.Update(0.5f);
        events.OnAreaDeactivated(kMap10_02);
        events.OnMapLeave();
        events.Clear();
    }
    // Comes after the inner block, so the failing name stays set for the manager's whole life, and
    // then keeps the failure from reaching later tests.
    ResetGameObjectCreationControl();
}

// ---- In the game: the map manager, the save system and the data the manager reaches.

class EventManagerGameTest : public GameTestSupport::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        ZKTest::RegisterGameModules();
        game = StartInPlay();
        ASSERT_NE(game, nullptr);
        events = game->GetEventManager();
        maps = game->GetMapManager();
        ASSERT_TRUE(events != nullptr && maps != nullptr);
        // The two calls are made by hand, in this order, so that each test begins with a manager
        // that has been initialized and has entered its map.
        events->Initialize();
        events->OnMapEnter();
    }

    // A request as the game manager's default leaves it.
    static MapEntryRequest Unplaced() {
        // The -1 values let a test tell whether GetMapEntryRequest wrote anything: a request that
        // was left alone still shows them.
        MapEntryRequest request;
        request.placementKind = -1;
        request.transitionType = -1;
        request.mapId = -1;
        request.cameraMode = -1;
        return request;
    }

    // Neither the game nor the two managers taken from it are freed by this fixture; the pointers
    // must not be used after its TearDown.
    GameManagerImp* game = nullptr;
    EventManager* events = nullptr;
    MapManager* maps = nullptr;
};

// Drives the manager through the notices of the map areas instead of calling it directly, in the
// order of a real area's life: begin, finished, leaving, gone.
TEST_F(EventManagerGameTest, AnAreasBuildAndTeardownNoticesReachTheGamesEventManager) {
    const ZKTest::Bytes tasks = ZKTest::SampleEventTaskTable();
    const ZKTest::Bytes locations = ZKTest::SampleEventLocationTable();
    MapAreaCtrl area;
    area.mapId = kMap10_02;
    area.view.eventParam = ParamTable(tasks.data(), tasks.size());
    area.locationTable = ParamTable(locations.data(), locations.size());
    MapAreaProviders* providers = MapAreaGameProviders::Get();
    providers->Notify(MapAreaNotice::EventBeginLoading, area);
    EXPECT_EQ(events->GetPointManager()->FindArea(kMap10_02), nullptr)
        << "points come once the area is loaded";
    providers->Notify(MapAreaNotice::EventFinishedLoading, area);
    EXPECT_NE(events->GetPointManager()->FindArea(kMap10_02), nullptr);
    EXPECT_EQ(events->GetTaskManager()->GetPendingAreaCount(), 1);
    // The leaving notice alone already removes the points and the tasks. The gone notice that
    // follows completes the sequence and finds nothing of them left.
    providers->Notify(MapAreaNotice::EventLeaving, area);
    EXPECT_EQ(events->GetPointManager()->FindArea(kMap10_02), nullptr);
    EXPECT_EQ(events->GetTaskManager()->GetPendingAreaCount(), 0);
    providers->Notify(MapAreaNotice::EventGone, area);
}

TEST_F(EventManagerGameTest, TheMapEntryFillsTheMapChangeRequestByItsMode) {
    // The request still holds the point of an earlier entry: the default place clears it.
    MapEntryRequest request = Unplaced();
    request.SetPointId(1700000);
    events->GetMapEntryRequest(request);
    EXPECT_EQ(request.placementKind, 2);
    EXPECT_EQ(request.transitionType, 1);
    EXPECT_EQ(request.mapId, kMap10_02);
    EXPECT_EQ(request.areaByte, 3);
    EXPECT_EQ(request.GetPointId(), 0) << "no target";

    // Mode 0 gives placement kind 3 and mode 1 gives kind 4. In both the map and the point id come
    // from the entry, while the transition type and the area byte are the same as for the default
    // place.
    struct Case {
        zk_int32 mode;
        zk_int32 kind;
    } cases[] = {{0, 3}, {1, 4}};
    for (const Case& c : cases) {
        events->SetMapEntry(kMap10_18, c.mode, 1234);
        // Made anew in each round, so that values written in the round before cannot satisfy the
        // checks.
        request = Unplaced();
        events->GetMapEntryRequest(request);
        EXPECT_EQ(request.placementKind, c.kind) << c.mode;
        EXPECT_EQ(request.transitionType, 1);
        EXPECT_EQ(request.mapId, kMap10_18);
        EXPECT_EQ(request.areaByte, 3);
        EXPECT_EQ(request.GetPointId(), 1234);
    }
    // A map the map manager does not know, or a mode of no meaning, leaves the request alone.
    ZKTest::SetMapTable(maps, {kMap10_02});
    // The table now holds a single map, so this id is unknown to it. Mode 1 was accepted above,
    // which leaves the map as the only reason for the request to stay untouched.
    events->SetMapEntry(kMap10_18, 1, 5);
    request = Unplaced();
    events->GetMapEntryRequest(request);
    EXPECT_EQ(request.placementKind, -1);
    // The reverse case: the map is known and the mode is not. The request can be used again as it
    // is, because the call before left it unplaced.
    events->SetMapEntry(kMap10_02, 7, 5);
    events->GetMapEntryRequest(request);
    EXPECT_EQ(request.placementKind, -1);
}

// The game's event manager with a point manager that knows the locations the test gives it.
using PointManagerFake = EventPointsTestSupport::FakePointManager;

class FakePointsFactory : public EventSubManagerFactory {
public:
    EventSubManager* Create(EventSubManagerKind kind, ZKKR::ZKAllocator* allocator) const override {
        if (kind == EventSubManagerKind::Point) return NewGameObject<PointManagerFake>(allocator, "EventPointManager");
        return EventSubManagerFactory::Create(kind, allocator);
    }
};

class EventManagerPointsTest : public EventManagerGameTest {
protected:
    void SetUp() override {
        // Has to come before the base set-up, which starts the game and with it creates the event
        // manager from this factory.
        SetGameEventSubManagerFactory(&factory);
        EventManagerGameTest::SetUp();
        // The static cast checks nothing at run time. It holds because the factory above makes
        // this very type for the point kind.
        points = static_cast<PointManagerFake*>(events->GetPointManager());
        ASSERT_NE(points, nullptr);
        // The local player whose game data keeps the return positions; the test holds a reference
        // so that the character manager never frees it.
        player.AddReference();
        // Slot 0 makes this the local player, the one whose game data the return positions are
        // read from.
        ASSERT_TRUE(game->GetCharacterManager()->RegisterPlayerSlot(&player, 0));
    }
    void TearDown() override {
        // The character manager must forget the player, a member of this fixture, before the game
        // is torn down. The game is null if the start failed, since TearDown runs even then.
        if (game != nullptr) game->GetCharacterManager()->ClearLists();
        EventManagerGameTest::TearDown();
        // Only after the game has gone, and before the factory, also a member of this fixture, is
        // destroyed with it; a later game would otherwise be built through a dead object.
        SetGameEventSubManagerFactory(nullptr);
    }
    FakePointsFactory factory;
    PointManagerFake* points = nullptr;
    ZKTest::PlayerTestCharacter player;
};

TEST_F(EventManagerPointsTest, TheReturnPointEntryMovesTheReturnPositionsOnlyWhenItsPointIsKnown) {
    // This local variable is the player's game data and hides the fixture's member of the same
    // name.
    PlayerGameData* player = GetLocalPlayerGameData();
    ASSERT_NE(player, nullptr);
    // The entry is stored whether or not its point is known; only the move of the return positions
    // depends on the point.
    events->SetMapEntry(kMap20_21, 1, 1700000);
    EXPECT_EQ(events->GetMapEntry().mapId, kMap20_21);
    EXPECT_EQ(events->GetMapEntry().mode, 1);
    EXPECT_EQ(events->GetMapEntry().value, 1700000);
    // No event point is known yet, so no return position moved.
    for (const auto& entry : player->returnPositions) EXPECT_EQ(entry.mapId, -1);

    points->Add(kMap20_21, MapGeneralLocationTestSupport::LocationRow(1700000).At(4.0f, 5.0f, 6.0f));
    // Another point, or the point under another mode, moves nothing either.
    events->SetMapEntry(kMap20_21, 1, 1700001);
    // The point itself is known by now, so it is mode 0 that keeps the positions still. The line
    // before has the right mode and an unknown point.
    events->SetMapEntry(kMap20_21, 0, 1700000);
    for (const auto& entry : player->returnPositions) EXPECT_EQ(entry.mapId, -1);
    // Map, mode and point now all match, so every return position takes the point's map and place,
    // with x = 4 and z = 6.
    events->SetMapEntry(kMap20_21, 1, 1700000);
    for (const auto& entry : player->returnPositions) {
        EXPECT_EQ(entry.mapId, kMap20_21);
        EXPECT_FLOAT_EQ(entry.position[0], 4.0f);
        EXPECT_FLOAT_EQ(entry.position[2], 6.0f);
    }
}

// An unloaded area's registrations that do not persist go; those of other maps and the persistent
// ones stay.
TEST_F(EventManagerGameTest, AnUnloadedAreaDropsOnlyItsOwnPassingHitRegistrations) {
    AttackHitManager* hits = game->GetAttackHitManager();
    ASSERT_NE(hits, nullptr);
    // The order of the table fixes the map indices that the registrations take as their first
    // argument: 0 is m10_02 and 1 is m10_18.
    ZKTest::SetMapTable(maps, {kMap10_02, kMap10_18});
    ASSERT_TRUE(AddAreaHitRegistration(1, 7, 100));
    ASSERT_TRUE(AddAreaHitRegistration(1, 7, 101));
    // The same numbers as the first area registration, yet it counts as an entry of its own: three
    // for map index 1 and one for map index 0 make the 4 expected below.
    ASSERT_TRUE(AddPersistentHitRegistration(1, 7, 100));
    ASSERT_TRUE(AddAreaHitRegistration(0, 7, 100));
    events->OnAreaUnloaded(0x0B000000);
    EXPECT_EQ(hits->GetDamageExclusionSize(), 4) << "a map the map manager does not know";
    // Unloading m10_18 takes away the two passing entries of index 1, which leaves 4 - 2 = 2.
    events->OnAreaUnloaded(kMap10_18);
    EXPECT_EQ(hits->GetDamageExclusionSize(), 2);
    // Adding an entry that is already there returns false, so a refused add proves that the
    // earlier one survived.
    EXPECT_FALSE(AddPersistentHitRegistration(1, 7, 100)) << "the persistent one is still there";
    EXPECT_FALSE(AddAreaHitRegistration(0, 7, 100)) << "so is the other map's";
}

// Reset empties the counters and marks of a play without touching the map entry.
TEST_F(EventManagerGameTest, ResetClearsThePlaysCountersAndMarks) {
    // Gives each counter and mark a value other than its cleared one first, so that the checks
    // after Reset show a real change.
    events->Update(0.5f);
    events->LockSave();
    events->RaiseScriptHold();
    // The mark is only pending at first; the next map entry turns it into the special entry, which
    // is why OnMapEnter has to follow.
    events->SetPendingSpecialEntry();
    events->OnMapEnter();
    ASSERT_TRUE(events->IsSpecialEntry());
    events->SetMapEntry(kMap10_18, 1, 5);
    events->Reset();
    EXPECT_FLOAT_EQ(events->GetElapsedTime(), 0.0f);
    EXPECT_EQ(events->GetSaveLockCount(), 0);
    EXPECT_EQ(events->GetScriptHoldCount(), 0);
    EXPECT_FALSE(events->IsSpecialEntry());
    EXPECT_EQ(events->GetMapEntry().mapId, kMap10_18);
}

TEST_F(EventManagerGameTest, FogOverridesStackFourDeepAndRevertTopmostFirst) {
    // The map's fog takes the first override and keeps it while the event stacks the rest; each
    // event revert lets the map's go.
    ZKTest::MapFilterOverrides filters(maps);
    const char* const fog = "フォグ";
    // Pushes 10, 20, 30, 40 and 50. The first four fill slots 0 to 3 and the 50 is dropped, so
    // slot 3 still holds 40.
    for (zk_int32 value = 1; value <= 5; ++value) events->PushFog(value * 10, 1.0f);
    EXPECT_EQ(events->GetFogSlot(3), 40) << "a fifth push does nothing";
    // The depth is the index of the topmost override, so 0 means that the map holds exactly one
    // and -1 that it holds none.
    EXPECT_EQ(filters.Depth(fog), 0);
    EXPECT_EQ(filters.Top(fog), 10);
    EXPECT_FLOAT_EQ(filters.Time(fog), 1.0f);
    // Frees the event's slot 3 and reverts the map's only override, although that one came from
    // the first push. The event still has three values stacked while the map has none.
    events->PopFog(2.0f);
    EXPECT_EQ(events->GetFogSlot(3), EventManager::kFreeFogSlot);
    EXPECT_EQ(filters.Depth(fog), -1);
    EXPECT_FLOAT_EQ(filters.Time(fog), 2.0f);
    // Leaving the map reverts the rest over time 0, topmost first.
    events->PushFog(50, 1.0f);
    // The map's fog was empty after the pop, so it accepts this push. That gives the closing of
    // the map something to revert.
    ASSERT_EQ(filters.Top(fog), 50);
    events->OnMapClosing();
    for (zk_int32 slot = 0; slot < EventManager::kFogSlotCount; ++slot)
        EXPECT_EQ(events->GetFogSlot(slot), EventManager::kFreeFogSlot) << slot;
    EXPECT_EQ(filters.Depth(fog), -1);
    EXPECT_FLOAT_EQ(filters.Time(fog), 0.0f);
    events->PopFog(1.0f);
    EXPECT_FLOAT_EQ(filters.Time(fog), 0.0f) << "an empty stack pops nothing";
    // A new map forgets overrides without reverting them.
    events->PushFog(7, 0.0f);
    events->OnMapReady();
    EXPECT_EQ(events->GetFogSlot(0), EventManager::kFreeFogSlot);
    // The event's slots are free again while the map still shows 7: OnMapReady drops the record
    // without sending a revert.
    EXPECT_EQ(filters.Top(fog), 7);
}

TEST_F(EventManagerGameTest, SaveLocksCountAndThePositionSaveBlockStaysWithinItsByte) {
    SaveLoadSystem* saves = game->GetSaveLoadSystem();
    ASSERT_NE(saves, nullptr);
    events->UnlockSave();
    EXPECT_TRUE(saves->IsAllowMarkSet()) << "unlocking at 0 changes nothing";
    events->LockSave();
    // Locks are counted, so two of them need two unlocks; the mark in the save system comes back
    // only when the count reaches 0.
    events->LockSave();
    EXPECT_FALSE(saves->IsAllowMarkSet());
    events->UnlockSave();
    EXPECT_FALSE(saves->IsAllowMarkSet());
    events->UnlockSave();
    EXPECT_TRUE(saves->IsAllowMarkSet());
    events->LockSave();
    // Drops the whole count at once, however many locks were taken.
    events->ResetSaveLock();
    EXPECT_TRUE(saves->IsAllowMarkSet());
    EXPECT_EQ(events->GetSaveLockCount(), 0);
    events->LockSave();
    events->OnMapLeave();
    EXPECT_TRUE(saves->IsAllowMarkSet()) << "leaving the map allows saving again";

    // With the argument 1 the call raises nothing; the calls with 0 below are the ones that count.
    events->RaisePositionSaveBlock(1);
    EXPECT_FALSE(events->IsPositionSaveBlocked());
    // 300 raises go past what a byte holds. The counter stops at 255; if it wrapped it would show
    // 300 - 256 = 44.
    for (zk_int32 i = 0; i < 300; ++i) events->RaisePositionSaveBlock(0);
    EXPECT_EQ(events->GetPositionSaveEstimator()->GetCounter(), 255);
    // 255 - 254 leaves 1, and a single remaining block is enough to forbid the position save.
    for (zk_int32 i = 0; i < 254; ++i) events->LowerPositionSaveBlock(0);
    EXPECT_TRUE(events->IsPositionSaveBlocked());
    events->LowerPositionSaveBlock(0);
    // One more than needed: the counter is already 0 and has to stay there instead of wrapping to
    // 255.
    events->LowerPositionSaveBlock(0);
    EXPECT_FALSE(events->IsPositionSaveBlocked());
    EXPECT_EQ(events->GetPositionSaveEstimator()->GetCounter(), 0);
}

// Reads a signed 32-bit word at a byte offset, lowest byte first, whatever the byte order of the
// machine. Four bytes of 0xFF come out as -1, the mark of an empty map entry.
zk_int32 Word(const zk_uint8* block, zk_size_t at) { return static_cast<zk_int32>(ZKUT::LoadLittleEndian32(block + at)); }

TEST_F(EventManagerGameTest, TheSaveBlockCarriesTheLoadedMapsAndTheMapEntryAndReadsBackTheSame) {
    ZKTest::SetMapTable(maps, {kMap10_02, kMap10_18});
    const ZKTest::LoadedMapAreas loaded(maps, {kMap10_18});
    // The area has to be announced after the map counts as loaded and before its flags are set, so
    // that the manager has a place for them.
    events->OnAreaLoaded(kMap10_18);
    ASSERT_TRUE(SetEventFlag(100100, true));
    ASSERT_TRUE(SetEventFlag(118000081, true));
    ASSERT_TRUE(SetEventValue(5, -9));
    events->SetMapEntry(kMap10_18, 0, 4321);

    static zk_uint8 block[EventManager::kSaveBlockSize];
    events->SaveEvents(block);
    // Three map entries of 316 bytes begin at byte 4580, each opening with its map id. They start
    // at 4580, 4896 and 5212 and end before 5528.
    EXPECT_EQ(Word(block, 4580), kMap10_18);
    EXPECT_EQ(Word(block, 4580 + 316), -1) << "fewer than three loaded maps";
    EXPECT_EQ(Word(block, 4580 + 632), -1);
    for (zk_int32 k = 1; k < 3; ++k)
        for (zk_size_t at = 4580 + 316 * k + 4; at < 4580 + 316 * (k + 1); ++at) ASSERT_EQ(block[at], 0) << at;
    // Flag 100100 is number 100 counted from 100000. 100 = 12 * 8 + 4, which is byte 12, and bits
    // are counted from the highest: 0x80 shifted right by 4 is 0x08.
    EXPECT_EQ(block[12], 0x08) << "flag 100100";
    // The values are words from byte 3556 on, so value 5 lies at 3556 + 20 = 3576.
    EXPECT_EQ(Word(block, 3556 + 4 * 5), -9);
    // The map entry lies at 8600 as three words: map, value and mode.
    EXPECT_EQ(Word(block, 8600), kMap10_18);
    EXPECT_EQ(Word(block, 8604), 4321);
    EXPECT_EQ(Word(block, 8608), 0);

    static zk_uint8 again[EventManager::kSaveBlockSize];
    // Loading the block and saving again has to give the same bytes throughout, which also covers
    // the parts that no check above names.
    EXPECT_EQ(events->LoadEvents(block, sizeof block, false), EventLoadResult::kLoaded);
    events->SaveEvents(again);
    EXPECT_EQ(std::vector<zk_uint8>(block, block + sizeof block), std::vector<zk_uint8>(again, again + sizeof again));

    // A short block is refused whole: the map entry stays.
    events->SetMapEntry(kMap10_02, 2, 0);
    EXPECT_EQ(events->LoadEvents(block, sizeof block - 1, false), EventLoadResult::kShortBlock);
    EXPECT_EQ(events->GetMapEntry().mapId, kMap10_02);
    // A null block is reported as a short one, even with the full size given.
    EXPECT_EQ(events->LoadEvents(nullptr, sizeof block, false), EventLoadResult::kShortBlock);
    // A load takes the map entry, also with the keep-areas mark.
    EXPECT_EQ(events->LoadEvents(block, sizeof block, true), EventLoadResult::kLoaded);
    EXPECT_EQ(events->GetMapEntry().value, 4321);

    // The keep-areas mark skips the three map entries: the loaded map's flags and values stay
    // as they are; without it they come from the block.
    static zk_uint8 changed[EventManager::kSaveBlockSize];
    // Works on a copy, so that the original block stays as the reference. Flipping one bit at each
    // of two places in the first map entry makes sure that the copy differs there.
    std::memcpy(changed, block, sizeof changed);
    changed[4580 + 4] ^= 0x01;
    changed[4580 + 60] ^= 0x01;
    EXPECT_EQ(events->LoadEvents(changed, sizeof changed, true), EventLoadResult::kLoaded);
    events->SaveEvents(again);
    // The map's state was not taken from the changed block, so saving gives the original bytes.
    // After the second load, without the mark, the flipped ones come back.
    EXPECT_EQ(again[4580 + 4], block[4580 + 4]);
    EXPECT_EQ(again[4580 + 60], block[4580 + 60]);
    EXPECT_EQ(events->LoadEvents(changed, sizeof changed, false), EventLoadResult::kLoaded);
    events->SaveEvents(again);
    EXPECT_EQ(again[4580 + 4], changed[4580 + 4]);
    EXPECT_EQ(again[4580 + 60], changed[4580 + 60]);
}

TEST_F(EventManagerGameTest, TheServicesReachTheGamesEventManager) {
    // In the running game no creation fails, so the count is the full one.
    EXPECT_EQ(events->CountSubManagers(), EventManager::kSubManagerCount);
    EXPECT_EQ(GetEventManagerOfGame(), events);
    // 0 is no flag id: reading it gives false and setting it is refused, whereas 100001 below is
    // accepted and reads back.
    EXPECT_FALSE(GetEventFlag(0));
    EXPECT_FALSE(SetEventFlag(0, true));
    EXPECT_TRUE(SetEventFlag(100001, true));
    EXPECT_TRUE(GetEventFlag(100001));
    EXPECT_TRUE(SetEventValue(3, 7));
    EXPECT_EQ(GetEventValue(3), 7);
}

}  // namespace EventManagerTest

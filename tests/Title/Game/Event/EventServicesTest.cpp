// The event service functions: the name swap through its table, the attack-hit registrations, the
// probability roll, the event equipment of generated characters, the event actions' dispatch on
// map objects, and the warp requests.
#include "Title/Game/Map/Object/MapObjStateActTestSupport.h"
#include "Title/Source/Game/Event/EventServices.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "ClassLibrary/Core/Util/XorShiftRandom.h"
#include "ClassLibrary/Core/Util/ZKByteOrder.h"
#include "Fixtures/ChrDamageTestCharacter.h"
#include "Fixtures/EventFlagsInPlay.h"
#include "Fixtures/GameInPlay.h"
#include "Fixtures/NgpWriter.h"
#include "Fixtures/ParamTableWriter.h"
#include "Framework/Source/Memory/AppMemoryManager.h"
#include "Framework/Source/Resource/FrameworkResourceModule.h"
#include "Framework/Source/Resource/ParamFileResourceObject.h"
#include "Title/App/GameTestSupport.h"
#include "Title/Source/Game/Character/Core/ChrType.h"
#include "Title/Source/Game/Event/EventManager.h"
#include "Title/Source/Game/Event/Scene/EventWarpRequest.h"
#include "Title/Source/Game/Map/MapStandIns.h"
#include "Title/Source/Game/Map/Gimmick/MapObjDoorComponent.h"
#include "Title/Source/Game/Map/Gimmick/MapObjWhiteDoorComponent.h"
#include "Title/Source/Game/Map/Object/MapObjSupportComponents.h"
#include "Title/Source/Game/Online/OnlineServicesStandIn.h"
#include "Title/Source/Game/Online/NetGameLinkStandIn.h"
#include "Title/Source/Game/Navigation/Graph/NvNaviGraphData.h"
#include "Title/Source/Game/Navigation/Graph/NvNaviGraphIds.h"
#include "Title/Source/Game/Navigation/Graph/NvNaviGraphParts.h"
#include "Title/Source/Game/Navigation/NvNaviGraphWorld.h"
#include "Title/Source/Game/Navigation/NvNavigationSystem.h"
#include "Title/Source/Game/World/Manager/GameManagerImp.h"
#include "Title/Source/Game/World/Hit/AttackHitManager.h"
#include "Title/Source/Graphics/AppModel/AppResourceManager.h"
#include "Title/Source/Game/Map/Entity/MapEntity.h"
#include "Title/Source/Game/Sign/ActiveSignManager.h"
#include "Title/Source/Game/Sign/SignKeyGuideCtrl.h"
#include "Title/Source/Game/Sign/SignManager.h"
#include "Title/Source/Game/Sign/SignSetCtrlInterfaces.h"
#include "Title/Source/Network/Server/NetSvrSignEventListener.h"
#include "Title/Network/Session/support/NetPlayerTableTestSupport.h"

namespace EventServicesTest {

// Drives the event service functions against a game that is in play and reads their effects back
// through that game's managers. SetUp starts the game, opens the event flags and lets the event
// manager acquire its parameter tables from a resource manager owned here. The tables start
// without rows, so a test that needs some calls Deliver with rows made by Words, and the others
// see the answers for an unloaded table. TearDown runs the other way round: tables released,
// resource manager destroyed, then the game.
class EventServiceTest : public GameTestSupport::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        ZKTest::RegisterGameModules();
        RegisterFrameworkResourceModule();
        game = StartInPlay();
        ASSERT_NE(game, nullptr);
        events = ZKTest::OpenEventFlags();
        ASSERT_NE(events, nullptr);
        resources = std::make_unique<AppResourceManager>(ZKKR::GetFallbackHeap(), ZKKR::GetFallbackHeap());
        events->AcquireParams(resources.get());
    }
    void TearDown() override {
        // The pointer is still null when an assertion stopped SetUp early. The release has to come
        // before the reset below, because the tables were acquired from that resource manager.
        if (events != nullptr) events->ReleaseParams();
        resources.reset();
        GameTest::TearDown();
    }
    // Hands the table's image to the resource the manager holds, as the loader would.
    void Deliver(EventManager::Table table, const std::vector<ZKTest::ParamTableRow>& rows) {
        // An assertion that fails in here ends only this helper, not the calling test, which then
        // goes on with the table unfilled.
        ZKTest::ParamTableDescription description;
        description.rows = rows;
        // The image goes into a member before it is read, so its bytes outlive this call; the
        // resource is handed only a pointer and a size.
        images.push_back(ZKTest::WriteParamTable(description).bytes);
        ParamFileResourceObject* file = resources->GetParamFileResourceObject(EventManager::GetTablePath(table), nullptr, 0);
        ASSERT_NE(file, nullptr);
        ASSERT_TRUE(file->OnFileRead(images.back().data(), static_cast<zk_uint32>(images.back().size())));
        file->SetLoadState(kResourceLoadLoaded);
    }
    // Builds a row that is nothing but 32-bit little-endian words, so word i sits at byte 4 * i:
    // {0, 555} makes 8 bytes with 555 at offset 4.
    static ZKTest::ParamTableRow Words(zk_uint32 id, std::vector<zk_uint32> words) {
        ZKTest::ParamTableRow row;
        row.id = id;
        row.data.resize(4 * words.size());
        for (zk_size_t i = 0; i < words.size(); ++i) ZKUT::StoreLittleEndian32(row.data.data() + 4 * i, words[i]);
        return row;
    }

    // Both raw pointers are borrowed: the fixture never deletes what they point to.
    GameManagerImp* game = nullptr;
    EventManager* events = nullptr;
    std::unique_ptr<AppResourceManager> resources;
    std::vector<ZKTest::Bytes> images;
};

// The row id is the name id divided by 100, and a row holds a flag and then the replacement. 1399
// finds row 13, whose flag 100200 is unset, so the answer is 777; once the flag is set the answer
// is the quotient 13 itself. The quotient is also the answer when the flag word is 0 or the row is
// missing.
TEST_F(EventServiceTest, TheNameSwapAnswersTheRowsSecondWordWhileItsFlagIsUnset) {
    Deliver(EventManager::kNpcNameSwapParam, {Words(12, {0, 555}), Words(13, {100200, 777})});
    EXPECT_EQ(SwapNpcName(1234), 12) << "a row without a flag swaps nothing";
    EXPECT_EQ(SwapNpcName(1399), 777);
    ASSERT_TRUE(SetEventFlag(100200, true));
    EXPECT_EQ(SwapNpcName(1399), 13);
    EXPECT_EQ(SwapNpcName(4200), 42) << "no row";
    // Division truncates toward zero, so -1250 gives -12 and not -13.
    EXPECT_EQ(SwapNpcName(-1250), -12) << "signed division";
    // Only the name swap table was delivered here; the common table was acquired but never filled,
    // and a read from it gives 0 instead of failing.
    EXPECT_EQ(events->GetEventCommonInt(0), 0) << "a table that is not loaded";
}

TEST_F(EventServiceTest, TheCommonAndNpcTablesAnswerByPositionAndById) {
    Deliver(EventManager::kEventCommonParam, {Words(900, {11}), Words(5, {22})});
    // The fields asked for below start at the seventh word: field 0 is word 6 (60) and field 5 is
    // word 11 (65). Field 6 would lie past the last one and gives 0, as does the missing row 4.
    Deliver(EventManager::kNpcInfoParam, {Words(3, {1, 2, 3, 4, 5, 6, 60, 61, 62, 63, 64, 65})});
    // By position: the table is sorted by id, so row 5 comes first.
    EXPECT_EQ(events->GetEventCommonInt(0), 22);
    EXPECT_EQ(events->GetEventCommonInt(1), 11);
    EXPECT_EQ(events->GetEventCommonInt(2), 0);
    EXPECT_EQ(events->GetNpcInfoField(3, 0), 60);
    EXPECT_EQ(events->GetNpcInfoField(3, 5), 65);
    EXPECT_EQ(events->GetNpcInfoField(3, 6), 0);
    EXPECT_EQ(events->GetNpcInfoField(4, 0), 0);
}

// A registration is compared as a whole, keep mark included, so the same three numbers can be held
// twice: once for the area and once as persistent.
TEST_F(EventServiceTest, AreaHitRegistrationsTakeNoEqualRecordAndNoThirtyThird) {
    AttackHitManager* hits = game->GetAttackHitManager();
    ASSERT_NE(hits, nullptr);
    EXPECT_TRUE(AddAreaHitRegistration(3, 7, 100));
    EXPECT_FALSE(AddAreaHitRegistration(3, 7, 100)) << "an equal record";
    EXPECT_TRUE(AddPersistentHitRegistration(3, 7, 100)) << "the keep mark tells them apart";
    // Two records are already in, so this adds the capacity less two. Each id is new, since an
    // equal record would be refused. The assertion also ends the loop: after a refused add the
    // size would stop growing and the condition would stay true for ever.
    for (zk_int32 id = 1; hits->GetDamageExclusionSize() < AttackHitManager::kDamageExclusionCapacity; ++id)
        ASSERT_TRUE(AddAreaHitRegistration(4, 0, id));
    // This record equals none in the table, so only the lack of room can refuse it.
    EXPECT_FALSE(AddAreaHitRegistration(5, 0, 999)) << "a full table";
    EXPECT_EQ(hits->GetDamageExclusionSize(), AttackHitManager::kDamageExclusionCapacity);
    // The map's registrations that do not persist go; the persistent one stays.
    RemoveAreaHitRegistrations(3);
    // Map 3 held two records and lost the one without the keep mark. Removing map 4's records next
    // leaves that persistent one alone.
    EXPECT_EQ(hits->GetDamageExclusionSize(), AttackHitManager::kDamageExclusionCapacity - 1);
    RemoveAreaHitRegistrations(4);
    EXPECT_EQ(hits->GetDamageExclusionSize(), 1);
}

TEST_F(EventServiceTest, TheRollDrawsOnceFromTheGamesGenerator) {
    // A copy by value runs ahead of the game's generator without moving it. The three draws taken
    // from it are the ones the three rolls below will get, provided that each roll draws exactly
    // once and nothing else draws in between.
    XorShiftRandom copy = game->GetRandom();
    const zk_uint32 first = copy.Next();
    const zk_uint32 second = copy.Next();
    const zk_uint32 third = copy.Next();
    ProbabilityRecord record;
    ProbabilityRecordInit(&record);
    EXPECT_EQ(record.chance, 0);
    EXPECT_EQ(record.range, 1);
    // The draw is reduced modulo range + 1. With -1 that modulus would be 0, and the draw is then
    // used as it is.
    record.range = -1;
    // The chance equals the draw, and the roll fails: a draw has to be strictly below the chance
    // to pass.
    record.chance = static_cast<zk_int32>(first);
    EXPECT_FALSE(ProbabilityRoll(&record)) << "the raw draw against the chance";
    EXPECT_EQ(record.result, 0);
    // A chance one above the raw draw (both compared unsigned) passes.
    record.chance = static_cast<zk_int32>(second + 1u);
    // If the draw is 0xFFFFFFFF, adding one wraps the chance to 0, and no unsigned number is below
    // 0. The expected answer allows for that one value.
    EXPECT_EQ(ProbabilityRoll(&record), second != 0xFFFFFFFFu);
    // Range 9 gives results from 0 to 9. A draw of 27, for example, reduces to 7, and the chance
    // is set to 8, so the roll passes.
    record.range = 9;
    record.chance = static_cast<zk_int32>(third % 10 + 1);
    EXPECT_TRUE(ProbabilityRoll(&record));
    EXPECT_EQ(record.result, 1);
}

// Four event values, indices 240 to 243, stand for slots 6 to 9. While none is set, the input is
// copied through unchanged.
TEST_F(EventServiceTest, EventEquipmentDressesTheArmourSlotsOnlyWhenAValueIsSet) {
    EquipSetEntry in[kEquipSlotCount];
    in[7].ref = EquipSlotRef::Init(kEquipItemTypeProtector, 42);
    in[7].quantity = 3;
    EquipSetEntry out[kEquipSlotCount];
    ApplyEventEquipment(out, in);
    for (zk_int32 slot = 0; slot < kEquipSlotCount; ++slot) EXPECT_EQ(out[slot].ref.paramId, in[slot].ref.paramId);
    EXPECT_EQ(out[7].quantity, 3);

    // Value 241 belongs to slot 7, the second of the four. One set value is enough to replace all
    // four slots: slot 7 takes 5000 in place of the input's 42, and the other three take their own
    // defaults, 11001100 plus their place in the group.
    ASSERT_TRUE(SetEventValue(241, 5000));
    ApplyEventEquipment(out, in);
    const zk_int32 expected[4] = {11001100, 5000, 11001102, 11001103};
    for (zk_int32 k = 0; k < 4; ++k) {
        EXPECT_EQ(out[6 + k].ref.paramId, expected[k]) << k;
        EXPECT_EQ(out[6 + k].ref.itemType, GetEquipSlotInfo(6 + k).itemType);
        // The input's quantity of 3 does not survive: a replaced slot starts afresh with quantity
        // 1 and durability -1.
        EXPECT_EQ(out[6 + k].quantity, 1);
        EXPECT_FLOAT_EQ(out[6 + k].durability, -1.0f);
    }
    EXPECT_EQ(GetEventEquipmentSlot(3).valueIndex, 243);
}

// A map object with the components the event actions ask.
class ActionObject : public MapEntity {
public:
    ActionObject() {
        stateAct.SetCtrl(&stateActCtrl);
        AddComponent(&stateAct);
        AddComponent(&gimmick);
        AddComponent(&wall);
        AddComponent(&ownership);
    }
    // The components are members of this class, so they are destroyed before the MapEntity base
    // is. They are taken out here so that the base's destructor finds no pointers to dead
    // components.
    ~ActionObject() override {
        RemoveComponent(&stateAct, false);
        RemoveComponent(&gimmick, false);
        RemoveComponent(&wall, false);
        RemoveComponent(&ownership, false);
    }
    MapObjStateActTest::ScriptedComponent stateAct;
    // Its operation count is how the tests see whether an action reached the object's state-act
    // entity.
    MapObjStateActTest::ScriptedCtrl stateActCtrl;
    MapObjGimmickComponent gimmick;
    MapObjWhiteDoorComponent wall;
    MapObjChrOwnershipComponent ownership;
};

TEST_F(EventServiceTest, EventActionsDispatchByTypeAndTellTheObjectsStateActEntity) {
    ActionObject object;
    ActionObject actor;
    // Type -1 and the unknown type 99 are both refused, though object and actor are present.
    EXPECT_FALSE(CanDoEventAction(-1, &object, &actor));
    EXPECT_FALSE(DoEventAction(-1, &object, &actor));
    EXPECT_TRUE(object.stateActCtrl.operations == 0) << "type -1 tells nothing";
    EXPECT_FALSE(CanDoEventAction(99, &object, &actor));

    // A gimmick object takes the actor its state-act entity accepts.
    EXPECT_TRUE(CanDoEventAction(17, &object, &actor));
    // Makes the state-act entity reject the actor. That changes the answer to the question only:
    // the action below is still carried out and returns true.
    object.stateAct.operatorValid = false;
    EXPECT_FALSE(CanDoEventAction(17, &object, &actor));
    EXPECT_TRUE(DoEventAction(17, &object, &actor));
    // The count is exactly one, so none of the questions asked before it told the entity anything.
    EXPECT_EQ(object.stateActCtrl.operations, 1);
    // A white door takes only characters.
    EXPECT_FALSE(CanDoEventAction(23, &object, &actor));
    // The same actor, which is no character, was turned down by the question for type 23; the
    // action of type 24 still reports success.
    EXPECT_TRUE(DoEventAction(24, &object, &actor));
    // Only a character can own the object: this actor is none.
    AttachActorToObject(5, &object, &actor);
    EXPECT_FALSE(object.ownership.GetOwnerHandle().IsSet());
    // A player action of anything but the local player is no notice.
    EXPECT_FALSE(NotifyPlayerAction(&object, &actor));
}

// A 4 x 4-cell graph of area 10 (the maps m10_*) in the game's navigation system.
// Counts the signs used, as the online manager hears them.
struct SignUses : SignEventListener {
    void OnBlockEnter(const zk_int32&, zk_int32) override {}
    void OnBlockLeave(const zk_int32&, zk_int32) override {}
    // Keeps the handles and not just a number, so a test can check which sign was used as well as
    // how often.
    void OnSignUsed(zk_uint32 handle) override { used.push_back(handle); }
    void OnSignUseEnded(zk_uint32, zk_int32) override {}
    void OnPreviewStart(zk_uint32) override {}
    void OnPreviewEnd(zk_uint32) override {}
    std::vector<zk_uint32> used;
};

TEST_F(EventServiceTest, TheActionOnASignsKeyGuideEntityUsesTheSignItShowsOnce) {
    SignManager* signs = game->GetSignManager();
    ASSERT_NE(signs, nullptr);
    SignUses heard;
    // The listener is a local of this test, so it has to be removed again before the test returns.
    ASSERT_TRUE(signs->AddListener(&heard));
    NetSvrSignPlacement where;
    zk_uint32 handle = 0;
    GetBloodstainSetCtrl()->CreateServerBloodstain(&handle, where, 7);
    ASSERT_NE(handle, 0u);
    SignKeyGuideEntity* entity = signs->GetKeyGuideEntity(0);
    ASSERT_NE(entity, nullptr);
    entity->SetSignHandle(handle);
    // For a key-guide entity the question itself uses the sign: the listener has heard the handle
    // before any action is done. Asking is therefore not free of effects here.
    EXPECT_TRUE(CanDoEventAction(16, entity, nullptr));
    EXPECT_EQ(heard.used, (std::vector<zk_uint32>{handle}));
    EXPECT_TRUE(signs->GetActiveSignManager()->IsInUse(9));
    // The action's end finds the sign still there and uses it no second time.
    EXPECT_TRUE(DoEventAction(46, entity, nullptr));
    EXPECT_EQ(heard.used.size(), 1u);
    // A slot that shows no sign, and an object that is no key-guide entity, use nothing.
    entity->SetSignHandle(0);
    EXPECT_FALSE(CanDoEventAction(16, entity, nullptr));
    // An ordinary map entity is refused by its kind, without any sign handle being involved.
    MapEntity plain;
    EXPECT_FALSE(CanDoEventAction(43, &plain, nullptr));
    EXPECT_EQ(heard.used.size(), 1u);
    signs->RemoveListener(&heard);
}

TEST_F(EventServiceTest, NavigationMarksAndTheBoxQueryGoToTheGraphOfTheMapsArea) {
    ZKTest::NgpGridOptions options;
    options.area = 10;
    options.cellsX = 4;
    options.cellsZ = 4;
    const ZKTest::Bytes bytes = ZKTest::WriteNgp(ZKTest::MakeNgpGrid(options));
    NvNaviGraphData* graph = NvNaviGraphData::Create(GetSystemHeapAllocator());
    // This reference is the test's own and is paired with the Unref at the end. It keeps the graph
    // valid for the test even after the world has let go of it.
    graph->AddRef();
    ASSERT_TRUE(graph->Load(bytes.data(), static_cast<zk_int64>(bytes.size())));
    ASSERT_NE(game->GetNavigationSystem(), nullptr);
    NvNaviGraphWorld* world = game->GetNavigationSystem()->GetGraphWorld();
    ASSERT_TRUE(world->AddGraphData(graph));
    const NvNaviGraphParts& part = *graph->GetPart(0);
    // The flags the triangle starts with, kept so that the checks can show that marking adds bits
    // to them and clearing takes only those bits away.
    const zk_uint32 plain = part.GetTriangleFlags(3);

    const zk_int32 nodes[2] = {NvMakeNodeId(NvPartKey(10, 0), 3), NvMakeNodeId(NvPartKey(10, 0), 5)};
    // The top byte of the map id picks the graph: 0x0A is area 10, the area the grid was built
    // with. 0x0B, used further down, is area 11, which has no graph.
    SetNavNodeMarks(nodes, 2, 0x100, 0x0A010000);
    EXPECT_EQ(part.GetTriangleFlags(3), plain | 0x100);
    EXPECT_EQ(part.GetTriangleFlags(5), plain | 0x100);
    // The count of 1 limits the clearing to the first node of the list, so triangle 5 keeps its
    // mark.
    ClearNavNodeMarks(nodes, 1, 0x100, 0x0A010000);
    EXPECT_EQ(part.GetTriangleFlags(3), plain);
    EXPECT_EQ(part.GetTriangleFlags(5), plain | 0x100);
    // An empty list, a zero mask or a map of an area without a graph marks nothing.
    SetNavNodeMarks(nodes, 0, 0x200, 0x0A010000);
    SetNavNodeMarks(nodes, 2, 0, 0x0A010000);
    SetNavNodeMarks(nodes, 2, 0x200, 0x0B010000);
    EXPECT_EQ(part.GetTriangleFlags(3), plain);

    // The box, given with its corners upside down, is 0.5 x 2 x 0.5 about the object's position
    // (2.5, 0, 0.5): it meets the two triangles of cell (2, 0) only.
    MapEntity object;
    object.SetMapId(0x0A010000);
    Matrix44 at = Matrix44::Identity();
    at.row[3] = {2.5f, 0.0f, 0.5f, 1.0f};
    object.SetMatrix(at);
    ZKUT::PODVector<zk_int32> found(GetSystemHeapAllocator());
    EXPECT_FALSE(QueryNavAroundEntity(found, &object, -1)) << "no collision box";
    object.hasCollisionBox = true;
    // The minimum's y (1) is above the maximum's (-1), so the query has to put the corners in
    // order itself. Around the object the box spans x 2.25 to 2.75 and z 0.25 to 0.75, well inside
    // one cell.
    object.collisionBoxMin = {-0.25f, 1.0f, -0.25f, 1.0f};
    object.collisionBoxMax = {0.25f, -1.0f, 0.25f, 1.0f};
    ASSERT_TRUE(QueryNavAroundEntity(found, &object, -1));
    std::vector<zk_int32> cells(found.begin(), found.end());
    // Sorted first, so that the check does not depend on the order in which the query finds the
    // triangles.
    std::sort(cells.begin(), cells.end());
    // Each cell has two triangles, numbered in sequence, so cell 2 of the first row owns 2 * 2 = 4
    // and 5.
    EXPECT_EQ(cells, (std::vector<zk_int32>{NvMakeTriangleId(NvPartKey(10, 0), 4),
                                            NvMakeTriangleId(NvPartKey(10, 0), 5)}));
    object.SetMapId(0x0B010000);
    EXPECT_FALSE(QueryNavAroundEntity(found, &object, -1)) << "no graph for the map";

    // The world gives up the graph before the test drops its own reference.
    world->RemoveGraphData(graph);
    graph->Unref();
}

TEST_F(EventServiceTest, TheBuildContextStartsEmptyWithTheBonfireManagerAndTheValue) {
    EventBuildContext context;
    // The context is made dirty first, with three entries and a counter of 7; otherwise the checks
    // could not tell clearing from leaving alone.
    context.entries.Resize(3);
    context.counters[1] = 7;
    EventBuildContextInit(&context, GetSystemHeapAllocator(), 44);
    EXPECT_EQ(context.entries.size(), 0u);
    EXPECT_EQ(context.entries.GetAllocator(), GetSystemHeapAllocator());
    EXPECT_EQ(context.counters[0], 0);
    EXPECT_EQ(context.counters[1], 0);
    EXPECT_EQ(context.bonfires, events->GetBonfireManager());
    // Needed beside the comparison above, which would also hold if both pointers were null.
    EXPECT_NE(context.bonfires, nullptr);
    EXPECT_EQ(context.value, 44);
    EXPECT_FALSE(context.guest) << "offline";
}

TEST_F(EventServiceTest, AMapComponentCopiesItsEntitysWorldMatrix) {
    ActionObject object;
    Matrix44 at = Matrix44::Identity();
    at.row[3] = {1.0f, 2.0f, 3.0f, 1.0f};
    object.SetMatrix(at);
    // Starts out zeroed, so the values read below can only come from the copy. The translation is
    // in row 3, and the 1 in row 0 shows that the rotation part is copied too.
    Matrix44 out{};
    object.gimmick.GetWorldMatrix(&out);
    EXPECT_FLOAT_EQ(out.row[3].y, 2.0f);
    EXPECT_FLOAT_EQ(out.row[0].x, 1.0f);
}

TEST_F(EventServiceTest, WarpsGoToTheWarpRequestWithReasonFive) {
    EventWarpRequest* warp = events->GetWarpRequest();
    ASSERT_NE(warp, nullptr);
    EXPECT_FALSE(RequestBonfireWarp(4650)) << "an empty bonfire table knows no bonfire";
    // The point id is taken without any table having been delivered, whereas the bonfire warp
    // above needs a row to succeed.
    EXPECT_TRUE(RequestPointWarp(0x0A040000, 300020));
    EXPECT_EQ(warp->GetRecord().request.placementKind, 4);
    EXPECT_EQ(warp->GetRecord().request.transitionType, 5);
    EXPECT_EQ(warp->GetRecord().request.GetPointId(), 300020);
    EXPECT_EQ(warp->GetRecord().request.areaByte, 3);
    EXPECT_EQ(warp->GetRecord().specialEntryMark, 1);
    // Without a lit return bonfire the return goes to the default map; the special entry always to
    // its point.
    EXPECT_TRUE(RequestReturnWarp());
    EXPECT_EQ(warp->GetRecord().request.placementKind, 2);
    EXPECT_EQ(warp->GetRecord().request.mapId, kDefaultEntryMapId);
    // Registers a special entry. The same return request, which went to the default map a moment
    // ago, now becomes a point warp to 1700000.
    events->SetMapEntry(0x14150000, 1, 1700000);
    EXPECT_TRUE(RequestReturnWarp());
    EXPECT_EQ(warp->GetRecord().request.placementKind, 4);
    EXPECT_EQ(warp->GetRecord().request.GetPointId(), 1700000);
    // An invalid record becomes the map-default warp with reason -1.
    warp->SetWarp(EventWarpRecord::MakeDefault());
    EXPECT_EQ(warp->GetRecord().request.mapId, kDefaultEntryMapId);
    EXPECT_EQ(warp->GetRecord().request.transitionType, -1);
}

TEST_F(EventServiceTest, EntityKindsFollowTheModeByteAndTheTypesRole) {
    ZKTest::ChrRecordsTestCharacter character(3, 1);
    EXPECT_EQ(GetEntityEventKind(nullptr), 0);
    // The type stays at 14 so that only the mode decides. The rows sit on both sides of each
    // change: 5 gives 2 and 6 gives 4, then 17 gives 4 and 18 gives 32.
    const struct {
        zk_uint8 mode;
        zk_int8 type;
        zk_uint8 kind;
    } cases[] = {{1, 14, 2}, {5, 14, 2}, {6, 14, 4}, {17, 14, 4}, {18, 14, 32}, {19, 14, 32}};
    for (const auto& c : cases) {
        character.attributes.mode = c.mode;
        character.SetChrType(c.type);
        EXPECT_EQ(GetEntityEventKind(&character), c.kind) << int(c.mode);
    }
    // Outside the modes, types of role 3 to 5 (npc, plain, boss) are 16.
    character.attributes.mode = 0;
    for (zk_int8 type = 0; type < ChrType::kCount; ++type) {
        character.SetChrType(type);
        const zk_uint8 role = ChrType::GetRole(type);
        EXPECT_EQ(GetEntityEventKind(&character), role >= 3 && role <= 5 ? 16 : 0) << int(type);
    }

    // The local player adds 1 offline, 9 online while its map-match mark is clear; online, the
    // character the player table holds under 0x7F00 adds 8.
    character.attributes.mode = 1;
    character.SetChrType(14);
    ZKTest::ChrRecordsTestCharacter host(4, 1);
    host.attributes.mode = 1;
    host.SetChrType(14);
    game->TakePlayer(&character);
    // No registry is set yet, so the game counts as offline and the local player gets just the 1.
    EXPECT_EQ(GetEntityEventKind(&character), 2 + 1);
    NetPlayerManager players;
    NetPlayerTableTestSupport::PutPlayer(players, 0x7F00, &host);
    NetRegistryStandIn registry;
    registry.players = &players;
    NetBasicManager* net = game->GetNetBasicManager();
    ASSERT_NE(net, nullptr);
    SetNetManagerRegistry(&registry);
    NetGetBasicManagerGame()->mapMatchMark = false;
    // The 9 is the offline 1 plus a further 8, which goes away again when the mark is set.
    EXPECT_EQ(GetEntityEventKind(&character), 2 + 9);
    NetGetBasicManagerGame()->mapMatchMark = true;
    EXPECT_EQ(GetEntityEventKind(&character), 2 + 1);
    NetGetBasicManagerGame()->mapMatchMark = false;
    // The host is not the local player, so it gets the 8 for its place in the table without the 1.
    EXPECT_EQ(GetEntityEventKind(&host), 2 + 8);
    // Besides going offline, this drops the pointer to a registry that is a local of this test.
    SetNetManagerRegistry(nullptr);
    EXPECT_EQ(GetEntityEventKind(&host), 2) << "offline the table is not asked";
    SetNetManagerRegistry(nullptr);
    // The game outlives this test body and the character does not, so the game must give up its
    // player before the character is destroyed.
    game->TakePlayer(nullptr);
}

}  // namespace EventServicesTest

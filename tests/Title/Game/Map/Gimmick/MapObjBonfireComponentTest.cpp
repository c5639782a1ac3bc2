// The bonfire's gimmick: its visible state against the lit flag, kindling (effect, state, packet,
// zone weight, respawn point), resting (who may, the hostile cylinder, the refusal window) and the
// arrival point of a character travelling to it.
#include "Title/Source/Game/Map/Gimmick/MapObjBonfireComponent.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <memory>
#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Math/ZKQuaternion.h"
#include "ClassLibrary/Core/Util/ZKByteOrder.h"
#include "Fixtures/AreaParamWriter.h"
#include "Fixtures/BonfireTableWriter.h"
#include "Fixtures/MessageTexts.h"
#include "Fixtures/ParamTableWriter.h"
#include "Framework/Source/Resource/ParamTable.h"
#include "Title/Game/Event/EventFlagsTestSupport.h"
#include "Title/Game/Map/Object/MapObjStateActTestSupport.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterManager.h"
#include "Title/Source/Game/Character/Status/ChrAttributeRecord.h"
#include "Title/Source/Game/Event/Scene/EventBonfireManager.h"
#include "Title/Source/Game/Event/Talk/EventWindowManager.h"
#include "Title/Source/Game/FrontEnd/FeManager.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "Fixtures/MapObjGimmickTestSupport.h"
#include "Title/Source/Game/Map/Animation/MapAnimationComponents.h"
#include "Title/Source/Game/Map/Area/MapAreaCtrl.h"
#include "Title/Source/Game/Map/Area/MapAreaMultiPlayZoneCtrl.h"
#include "Title/Source/Game/Map/Entity/MapEntity.h"
#include "Title/Source/Game/Map/Model/MapModelComponent.h"
#include "Title/Source/Game/Map/Object/MapSfxSlotComponent.h"
#include "Title/Source/Game/Online/OnlineServicesStandIn.h"
#include "Title/Source/Game/Online/NetGameLinkStandIn.h"
#include "Title/Source/Game/SaveData/SaveLoadSystem.h"
#include "Title/Source/Game/World/Entity/GameEntityHandle.h"
#include "Title/StandIns/FeMenuOperatorFakes.h"
#include "Title/StandIns/PlacedMapAreas.h"
#include "Title/Network/Session/support/NetSummonStateSupport.h"

namespace MapObjBonfireComponentTest {

using namespace EventFlagsTestSupport;

constexpr zk_int32 kBonfireId = 10;
// Written into both the bonfire row (action2Value) and the play-area row, so the two tables name
// the same zone. If they differed, the weight checks would read a zone the bonfire does not touch.
constexpr zk_int32 kZoneId = 3;
// 2.5 has an exact float form, so the tests can compare the zone's weight with EXPECT_EQ.
constexpr zk_float32 kZoneWeight = 2.5f;
constexpr zk_float32 kRestRadius = 2.0f;
constexpr zk_float32 kRestHeight = 1.5f;
// The area slot and entity index of the bonfire object.
constexpr zk_int32 kAreaSlot = 2;
// Must be the object's position in the entity table, which SetUp fills as {nullptr, object}.
constexpr zk_int16 kEntityIndex = 1;
// Teams: the local player's, one hostile to it, one friendly.
constexpr zk_uint8 kPlayerTeam = 0;
constexpr zk_uint8 kHostileTeam = 6;
constexpr zk_uint8 kFriendlyTeam = 19;
constexpr zk_uint8 kGeneratedTeam = 17;
// The packet of a kindled bonfire.
constexpr zk_uint8 kKindledPacket = 74;

// A character of a team with hit points, at a position; the fixture's own reference keeps the
// character manager from destroying it.
class TeamCharacter : public CharacterCtrl {
public:
    // The attributes member is already constructed when this body runs, so the record pointer can
    // be set to it here. The 100 hit points make the character count as alive until SetHitPoints
    // says otherwise.
    TeamCharacter(zk_uint32 slot, zk_uint8 team) : CharacterCtrl(ZKKR::GetDefaultHeap(), slot, 1u + slot) {
        attributes.teamByte = team;
        m_attributeRecord = &attributes;
        m_gauge.hitPoints = 100;
        AddReference();
    }
    // Derived members are destroyed before the base destructor runs, so the pointer to attributes
    // is cleared first and the base class does not see a dangling record.
    ~TeamCharacter() override { m_attributeRecord = nullptr; }
    // The translation sits in row 3 of the matrix and the rest stays identity, so a placed
    // character has no rotation.
    void PlaceAt(const Vector4& position) {
        Matrix44 m = Matrix44::Identity();
        m.row[3] = position;
        SetWorldMatrix(m);
    }
    void SetHitPoints(zk_int32 value) { m_gauge.hitPoints = value; }
    ChrAttributeRecord attributes;
};

// An area whose multiplay zone control the test hands in (not owned).
class ZoneArea : public MapAreaCtrl {
public:
    // Writes the area's part slot directly. The pointer is borrowed: the fixture's unique_ptr owns
    // the control, and the destructor below empties the slot before the base class is torn down.
    void SetZones(MapAreaMultiPlayZoneCtrl* zones) {
        m_parts[static_cast<zk_int32>(MapAreaPart::MultiPlayZoneCtrl)] = zones;
    }
    ~ZoneArea() override { SetZones(nullptr); }
};

// The bonfire object: the bonfire component over a scripted state-act component and effect slots
// (without a model: the kindling's flame finds no dummy polygon and is skipped), in the area.
class BonfireObject : public MapEntity {
public:
    // The components are members rather than heap objects. The scripted control is handed to the
    // state-act component before that component joins the entity, and the tests read the bonfire's
    // requests back from this control.
    explicit BonfireObject(const MapParamRow& row) : bonfire(row, kBonfireId) {
        SetPartType(1);
        AddComponent(&sfx);
        AddComponent(&bonfire);
        stateAct.SetCtrl(&ctrl);
        AddComponent(&stateAct);
        SetKeptStateActComponent(&stateAct);
    }
    // Takes the member components off the entity while they still exist. The MapEntity destructor
    // runs after they are destroyed and would otherwise find pointers to dead objects in its list.
    ~BonfireObject() override {
        RemoveComponent(&sfx, false);
        RemoveComponent(&bonfire, false);
        RemoveComponent(&stateAct, false);
    }
    void PlaceAt(const Matrix44& matrix) { SetMatrix(matrix); }

    MapSfxSlotComponent sfx;
    MapObjBonfireComponent bonfire;
    MapObjStateActTest::ScriptedComponent stateAct;
    MapObjStateActTest::ScriptedCtrl ctrl;
};

// Builds an 8-byte row whose first four bytes are the zone id in little-endian order, with the
// other four zero. Zone 3 gives 03 00 00 00 00 00 00 00.
ZKTest::ParamTableRow ZoneRow(zk_uint32 id, zk_int32 zoneId) {
    ZKTest::ParamTableRow row;
    row.id = id;
    row.data.assign(8, 0);
    // The id is made unsigned before the shift, so a negative one would be split into its plain
    // bit pattern without sign extension.
    for (zk_size_t i = 0; i < 4; ++i) row.data[i] = static_cast<zk_uint8>(static_cast<zk_uint32>(zoneId) >> (8 * i));
    return row;
}

// The refusal's message text.
class Texts : public ZKTest::MessageTexts {
public:
    Texts() {
        Set(MapObjBonfireComponent::kRefusalCategory, MapObjBonfireComponent::kRefusalMessage, u"Cannot rest now");
    }
};

// Builds one unlit bonfire at origin, in an area registered under kAreaSlot, with a parameter row,
// a one-zone play-area table, a local player and a network context. Much of this is lent to the
// game's managers as raw pointers to fixture members, so whatever SetUp installs, TearDown has to
// take out again before those members die.
class BonfireTest : public EventFlagsTest {
protected:
    void SetUp() override {
        EventFlagsTest::SetUp();
        // A failed ASSERT in the base SetUp returns from that function only, so without this check
        // the code below would go on with managers that may be null.
        if (HasFatalFailure()) return;
        texts.emplace();
        bonfires = events->GetBonfireManager();
        ASSERT_NE(bonfires, nullptr);
        ZKTest::BonfireRowSpec spec{static_cast<zk_uint32>(kBonfireId), 10020000};
        spec.action2Value = kZoneId;
        spec.zoneWeight = kZoneWeight;
        spec.restRadius = kRestRadius;
        spec.restHeight = kRestHeight;
        table = ZKTest::WriteBonfireTable({spec});
        ASSERT_TRUE(ZKTest::InstallMapParamTable(maps->GetParams(), MapParamContainer::kMapObjectBonfireParam, table));
        bonfires->Initialize();
        ASSERT_TRUE(bonfires->Exists(kBonfireId));

        // Map m10_02_00_00 has play-area rows 100200.. : zone 3 holds one.
        ZKTest::ParamTableDescription zoneRows;
        zoneRows.rows = {ZoneRow(100201, kZoneId)};
        zoneRows.namedRows = false;
        zoneImage = ZKTest::WriteParamTable(zoneRows).bytes;
        // The table is given a raw pointer to zoneImage's bytes. That buffer is a fixture member
        // and is not changed after this point.
        zoneTable.SetData(zoneImage.data(), zoneImage.size());
        zones = std::make_unique<MapAreaMultiPlayZoneCtrl>(ZKKR::GetDefaultHeap(), kMap10_02, &zoneTable);
        area.SetZones(zones.get());
        area.mapId = kMap10_02;
        area.slot = kAreaSlot;
        area.buildStep = GameEntityHandle::kAreaLoadedState;
        area.entityTable = &entities;
        ZKTest::SetMapAreaCtrl(maps, kAreaSlot, &area);

        // Built after bonfires->Initialize(), because the component's parameter row comes from the
        // manager's GetRow.
        object = std::make_unique<BonfireObject>(MapParamRow{bonfires->GetRow(kBonfireId), 48});
        ASSERT_TRUE(object->Initialize(&area, MsbPartEntry(), MsbModelEntry()));
        // Index and table position have to agree: index 1 is the second entry below, where the
        // object's pointer is stored.
        object->SetIndex(kEntityIndex);
        entities.entries = {nullptr, object.get()};
        Matrix44 at = Matrix44::Identity();
        at.row[3] = origin;
        object->PlaceAt(at);

        characters = game->GetCharacterManager();
        ASSERT_NE(characters, nullptr);
        player.PlaceAt(origin);
        // The player is a fixture member lent to the game. It is not entered in the character
        // manager, so the hostile checks meet just the characters made by Add.
        game->TakePlayer(&player);
        ASSERT_NE(game->GetNetBasicManager(), nullptr);
        game->GetNetBasicManager()->SetNetContext(&context);
    }
    // Runs even when SetUp stopped early, hence the null checks. In that case characters may still
    // be null, but registered is empty and the loop does not touch it. The base TearDown comes
    // last, since the steps before it still use the game, maps and bonfires pointers.
    void TearDown() override {
        texts.reset();
        for (TeamCharacter* character : registered) characters->UnregisterCharacter(character);
        if (game != nullptr) {
            game->TakePlayer(nullptr);
            if (game->GetNetBasicManager() != nullptr) game->GetNetBasicManager()->SetNetContext(nullptr);
        }
        // The object goes while its area is still registered and alive; the area's slot is emptied
        // on the next line.
        object.reset();
        if (maps != nullptr) ZKTest::SetMapAreaCtrl(maps, kAreaSlot, nullptr);
        if (bonfires != nullptr) bonfires->Clear();
        if (maps != nullptr)
            ZKTest::InstallMapParamTable(maps->GetParams(), MapParamContainer::kMapObjectBonfireParam, {});
        EventFlagsTest::TearDown();
    }

    // A character of the team at the offset from the bonfire, in the character manager.
    TeamCharacter& Add(zk_uint8 team, const Vector4& offset) {
        // The slot number comes from others.size(), and Remove does not shrink that list, so no
        // slot is used twice in a test: the first character gets 40, the next 41. The player has
        // 30.
        others.push_back(std::make_unique<TeamCharacter>(40 + static_cast<zk_uint32>(others.size()), team));
        TeamCharacter& character = *others.back();
        // The offset's w is ignored, and the position gets w = 1 as a point.
        character.PlaceAt({origin.x + offset.x, origin.y + offset.y, origin.z + offset.z, 1.0f});
        EXPECT_TRUE(characters->RegisterCharacter(&character));
        registered.push_back(&character);
        // The reference stays valid while others grows, because the vector holds unique_ptrs and
        // the character itself does not move.
        return character;
    }
    // The character must be registered at this point: erase on the end iterator is undefined. The
    // object itself lives on in others until the fixture is destroyed.
    void Remove(TeamCharacter& character) {
        characters->UnregisterCharacter(&character);
        registered.erase(std::find(registered.begin(), registered.end(), &character));
    }
    zk_uint32 Handle() const { return GameEntityHandle::FromMapEntity(object.get()).GetWord(); }
    // Map, mode and value all have to match, so an entry that names the same map for another
    // purpose does not pass.
    bool RespawnIsTheBonfire() const {
        const EventMapEntry& entry = events->GetMapEntry();
        return entry.mapId == kMap10_02 && entry.mode == 0 && entry.value == kBonfireId;
    }
    // Writes an entry that differs from the bonfire's in map, mode and value. A later
    // RespawnIsTheBonfire() can then succeed only if the entry has been written again.
    void ForgetRespawn() { events->SetMapEntry(kMap10_18, 2, 0); }
    MapObjBonfireComponent& Bonfire() { return object->bonfire; }
    // The state the bonfire last asked its graph for (as the graph's signal or as a state
    // request); 0 when it asked for none.
    zk_uint8 Asked() const {
        // A signal of 255 means none was given. A signal wins over state requests, and among the
        // requests the latest counts: signal 255 with requests 1 then 2 gives 2.
        if (object->ctrl.signal != 255) return object->ctrl.signal;
        return object->ctrl.requested.empty() ? 0 : object->ctrl.requested.back();
    }
    // Both channels are cleared, because Asked() would otherwise fall back to an old request once
    // the signal is gone.
    void ForgetAsked() {
        object->ctrl.signal = 255;
        object->ctrl.requested.clear();
    }

    // The coordinates are non-zero and differ from each other, so a result that left out the
    // bonfire's position or mixed up two axes would not match.
    const Vector4 origin{10.0f, 5.0f, 20.0f, 1.0f};
    EventBonfireManager* bonfires = nullptr;
    CharacterManager* characters = nullptr;
    ZKTest::Bytes table;
    // Members die in reverse order: the area first, then the zone control, its table, and last
    // these bytes. Moving a declaration can leave one of them pointing at something already
    // destroyed.
    ZKTest::Bytes zoneImage;
    ParamTable zoneTable;
    std::unique_ptr<MapAreaMultiPlayZoneCtrl> zones;
    ZoneArea area;
    MapEntityTable entities;
    std::unique_ptr<BonfireObject> object;
    TeamCharacter player{30, kPlayerTeam};
    std::vector<std::unique_ptr<TeamCharacter>> others;
    std::vector<TeamCharacter*> registered;
    NetManagerContext context;
    std::optional<Texts> texts;
};

// ---- Set-up

// A bonfire object with what the gimmick base's set-up needs (back-read, model and animation
// components), in the fixture's area.
class SetUpObject {
public:
    // The entity is initialized here, but the tests call the bonfire component's own Initialize,
    // so they can look at the manager's list and the zone weight before and after it.
    SetUpObject(MapAreaCtrl* area, zk_int32 bonfireId, const MapParamRow& row) : entity(nullptr, MapEntity::kKindObject) {
        for (GameEntityComponent* component :
             std::initializer_list<GameEntityComponent*>{new (ZKKR::GetDefaultHeap()) ZKTest::LoadStateBackread(),
                                                         new (ZKKR::GetDefaultHeap()) MapModelComponent(),
                                                         new (ZKKR::GetDefaultHeap()) MapMdlAnimationComponent()}) {
            entity.AddComponent(component);
            components.push_back(component);
        }
        bonfire = new (ZKKR::GetDefaultHeap()) MapObjBonfireComponent(row, bonfireId);
        entity.AddComponent(bonfire);
        components.push_back(bonfire);
        entity.Initialize(area, MsbPartEntry(), MsbModelEntry());
        // Comes after the last push_back, because the entity receives the vector's storage pointer
        // and further growth could move that storage.
        entity.SetComponents(components.data(), static_cast<zk_int32>(components.size()));
    }
    ~SetUpObject() { entity.Finalize(); }

    MapEntity entity;
    std::vector<GameEntityComponent*> components;
    MapObjBonfireComponent* bonfire = nullptr;
};

TEST_F(BonfireTest, SetUpListsTheBonfireAndAnUnlitOneAddsItsZoneWeight) {
    const MapParamRow row{bonfires->GetRow(kBonfireId), 48};
    {
        // The inner scope matters: its closing brace destroys unlit, whose destructor finalizes
        // the entity, and the count after the brace is checked against that.
        SetUpObject unlit(&area, kBonfireId, row);
        ASSERT_TRUE(unlit.bonfire->Initialize());
        EXPECT_EQ(bonfires->FindComponent(kBonfireId), unlit.bonfire);
        EXPECT_EQ(bonfires->GetComponentCount(), 1);
        EXPECT_EQ(zones->GetWeight(kZoneId), kZoneWeight);
        unlit.bonfire->Finalize();
        EXPECT_EQ(bonfires->FindComponent(kBonfireId), nullptr);
        EXPECT_EQ(bonfires->GetComponentCount(), 0);
        // Set up again: listed once more (the teardown of the entity unlists it again).
        ASSERT_TRUE(unlit.bonfire->Initialize());
        EXPECT_EQ(bonfires->GetComponentCount(), 1);
    }
    EXPECT_EQ(bonfires->GetComponentCount(), 0) << "the entity's teardown unlists it";
    // A lit bonfire leaves its zone as it is.
    bonfires->MarkLit(kBonfireId, false);
    // The unlit object above was set up twice, so the zone's weight is read here as a baseline.
    // Only the change made by the lit bonfire's set-up is tested.
    const zk_float32 before = zones->GetWeight(kZoneId);
    SetUpObject lit(&area, kBonfireId, row);
    ASSERT_TRUE(lit.bonfire->Initialize());
    EXPECT_EQ(zones->GetWeight(kZoneId), before);
    EXPECT_EQ(bonfires->FindComponent(kBonfireId), lit.bonfire);
}

// ---- Visible state

TEST_F(BonfireTest, AStreamInShowsTheLitFlagAndARefreshOfDetailDoesNot) {
    ForgetAsked();
    Bonfire().OnBackreadActivate(nullptr, 0, 0);
    EXPECT_EQ(Asked(), 0) << "a level-of-detail refresh changes nothing";
    // The last argument decides: with 0 nothing was asked, with 1 the state matching the lit flag
    // is asked for. The second argument is 0 here and 1 in the next call, and the flag is followed
    // both times.
    Bonfire().OnBackreadActivate(nullptr, 0, 1);
    EXPECT_EQ(Asked(), MapObjBonfireComponent::kStateUnlit);
    bonfires->MarkLit(kBonfireId, false);
    Bonfire().OnBackreadActivate(nullptr, 1, 1);
    EXPECT_EQ(Asked(), MapObjBonfireComponent::kStateLit);

    // A guest in another world leaves the host's bonfire as it is.
    GoOnline();
    GetGameWorld()->SetMultiplayFlag(true);
    // Clears the lit state asked for above, so a 0 afterwards shows that RefreshLitState itself
    // asked for nothing although the flag is still lit.
    ForgetAsked();
    Bonfire().RefreshLitState();
    EXPECT_EQ(Asked(), 0);
}

TEST_F(BonfireTest, ItGivesLightInEveryStateButTheUnlitOne) {
    object->ctrl.state = MapObjBonfireComponent::kStateUnlit;
    EXPECT_FALSE(Bonfire().GivesLight());
    object->ctrl.state = MapObjBonfireComponent::kStateLit;
    EXPECT_TRUE(Bonfire().GivesLight());
    MapObjBonfireComponent alone;
    EXPECT_FALSE(alone.GivesLight()) << "no state-act component";
}

// ---- Kindling

TEST_F(BonfireTest, TheLocalPlayerKindlesLightsTellsThePeersAndLowersTheZone) {
    GoOnline();
    ForgetRespawn();
    EXPECT_TRUE(Bonfire().Kindle(&player));
    EXPECT_TRUE(bonfires->IsLit(kBonfireId));
    EXPECT_EQ(Asked(), MapObjBonfireComponent::kStateLit);
    // The fixture's own object has added no weight, so the zone starts at 0 and kindling takes it
    // to 0 - 2.5 = -2.5.
    EXPECT_EQ(zones->GetWeight(kZoneId), -kZoneWeight);
    const auto sent = Sent(kKindledPacket);
    ASSERT_EQ(sent.size(), 1u);
    ASSERT_EQ(sent[0].size(), 4u);
    const zk_uint32 handle = Handle();
    // Rules out a match between two zero handles, which would make the payload comparison below
    // meaningless.
    EXPECT_NE(handle, 0u);
    EXPECT_EQ(ZKUT::LoadLittleEndian32(sent[0].data()), handle);
    EXPECT_TRUE(RespawnIsTheBonfire());
}

TEST_F(BonfireTest, KindlingALitBonfireChangesNothingButStillRecordsTheRespawnPoint) {
    GoOnline();
    bonfires->MarkLit(kBonfireId, false);
    ForgetRespawn();
    ForgetAsked();
    // False means that nothing was newly lit. The respawn point does not depend on this result, as
    // the check below shows.
    EXPECT_FALSE(Bonfire().Kindle(&player));
    EXPECT_EQ(Asked(), 0);
    EXPECT_EQ(zones->GetWeight(kZoneId), 0.0f);
    EXPECT_TRUE(Sent(kKindledPacket).empty());
    EXPECT_TRUE(RespawnIsTheBonfire());

    // A guest in another world records nothing.
    GetGameWorld()->SetMultiplayFlag(true);
    ForgetRespawn();
    EXPECT_FALSE(Bonfire().Kindle(&player));
    EXPECT_FALSE(RespawnIsTheBonfire());
}

// Kindling by someone other than the local player still returns true, lights the flag and asks for
// the lit state. The packet, the zone weight and the respawn point belong to the local player's
// kindling alone.
TEST_F(BonfireTest, AnotherCharacterKindlesWithoutPacketZoneOrRespawnPoint) {
    GoOnline();
    ForgetRespawn();
    TeamCharacter& other = Add(kFriendlyTeam, {0.0f, 0.0f, 1.0f, 0.0f});
    EXPECT_TRUE(Bonfire().Kindle(&other));
    EXPECT_TRUE(bonfires->IsLit(kBonfireId));
    EXPECT_EQ(Asked(), MapObjBonfireComponent::kStateLit);
    EXPECT_TRUE(Sent(kKindledPacket).empty());
    EXPECT_EQ(zones->GetWeight(kZoneId), 0.0f);
    EXPECT_FALSE(RespawnIsTheBonfire());
}

// ---- Resting

TEST_F(BonfireTest, HostilesInsideTheRestCylinderForbidRestingOthersDoNot) {
    // Offsets are from the bonfire at (10, 5, 20). Both outer limits are inclusive and hit exactly
    // in floats: x = 10 + 2 = 12 for the radius and y = 5 + 1.5 = 6.5 for the height. Below the
    // bonfire the limit lies between 0.4 and 0.6, so a hostile at y = 4.6 forbids resting and one
    // at y = 4.4 does not.
    const struct {
        const char* what;
        zk_uint8 team;
        Vector4 offset;
        bool clear;
    } cases[] = {
        {"0.4 below, inside the radius", kHostileTeam, {1.0f, -0.4f, 0.0f, 0.0f}, false},
        {"0.6 below", kHostileTeam, {1.0f, -0.6f, 0.0f, 0.0f}, true},
        {"exactly at the radius", kHostileTeam, {kRestRadius, 0.0f, 0.0f, 0.0f}, false},
        {"beyond the radius", kHostileTeam, {0.0f, 0.0f, kRestRadius + 0.01f, 0.0f}, true},
        {"at the rest height", kHostileTeam, {0.0f, kRestHeight, 0.0f, 0.0f}, false},
        {"above the rest height", kHostileTeam, {0.0f, kRestHeight + 0.1f, 0.0f, 0.0f}, true},
        {"friendly, inside", kFriendlyTeam, {0.5f, 0.0f, 0.5f, 0.0f}, true},
        // Type 17 counts only through a generator entry that marks it: it has none.
        {"generated without an entry", kGeneratedTeam, {0.5f, 0.0f, 0.5f, 0.0f}, true},
    };
    ASSERT_NE(game->GetEnemyGeneratorManager(), nullptr);
    // Baseline with no other character registered, so a false in the loop comes from the character
    // added there.
    EXPECT_TRUE(Bonfire().IsClearOfHostiles());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TeamCharacter& other = Add(c.team, c.offset);
        EXPECT_EQ(Bonfire().IsClearOfHostiles(), c.clear);
        // Each case must stand alone: a hostile left inside the cylinder would turn the later
        // clear cases false.
        Remove(other);
    }
    // A dead hostile does not count.
    TeamCharacter& dead = Add(kHostileTeam, {0.5f, 0.0f, 0.0f, 0.0f});
    dead.SetHitPoints(0);
    EXPECT_TRUE(Bonfire().IsClearOfHostiles());
    // Without the local player's attributes nothing is known to be clear.
    player.attributes.teamByte = kPlayerTeam;
    game->TakePlayer(nullptr);
    // The dead hostile is still registered but was just shown not to count, so this false comes
    // from the missing player.
    EXPECT_FALSE(Bonfire().IsClearOfHostiles());
}

TEST_F(BonfireTest, TheLocalPlayerRestsWhenClearAndEveryRefusalShowsTheMessage) {
    EventWindowManager* windows = events->GetWindowManager();
    ASSERT_NE(windows, nullptr);
    ForgetRespawn();
    EXPECT_TRUE(Bonfire().Rest(&player));
    EXPECT_EQ(bonfires->GetRestState(), EventBonfireManager::kSittingDown);
    EXPECT_NE(windows->GetKind(), EventWindowManager::kMessage);
    EXPECT_TRUE(RespawnIsTheBonfire());
    // Ends the rest just begun. Otherwise the running rest would refuse every row below and hide
    // the condition that row is meant to test.
    bonfires->Stop();

    // A running rest, a multiplay flow, no online context and a hostile each refuse it; the local
    // player's refused rest still records the respawn point.
    NetSummonStateSupport::SummonState summon;
    // Lets the network context see the join flows started through summon. It points at a local
    // object, so it is set back to null at the end of the test.
    context.summons = &summon.manager;
    const struct {
        const char* what;
        zk_int32 guestFlowGroup;
        bool withContext;
        bool hostile;
        bool resting;
    } refusals[] = {{"a rest runs", 0, true, false, true},
                    {"the local player is in a guest flow", 1, true, false, false},
                    {"no online context", 0, false, false, false},
                    {"a hostile stands near", 0, true, true, false}};
    // Each pass sets up one reason for refusal and undoes it at the end, so the reasons do not
    // pile up.
    for (const auto& r : refusals) {
        SCOPED_TRACE(r.what);
        // Restarting the windows drops the message of the previous pass, so the kMessage found
        // below was opened by this refusal.
        windows->Stop();
        windows->Start();
        ForgetRespawn();
        if (r.guestFlowGroup != 0) ASSERT_NE(summon.StartJoin(r.guestFlowGroup), nullptr);
        game->GetNetBasicManager()->SetNetContext(r.withContext ? &context : nullptr);
        TeamCharacter* hostile = r.hostile ? &Add(kHostileTeam, {0.5f, 0.0f, 0.0f, 0.0f}) : nullptr;
        // Starts the rest through the manager, bypassing the component's checks, so that the
        // component's Rest meets one already running.
        if (r.resting) ASSERT_TRUE(bonfires->BeginRest(kBonfireId));
        EXPECT_FALSE(Bonfire().Rest(&player));
        EXPECT_EQ(windows->GetKind(), EventWindowManager::kMessage);
        EXPECT_TRUE(RespawnIsTheBonfire());
        if (hostile != nullptr) Remove(*hostile);
        bonfires->Stop();
        summon.EndFlows();
        game->GetNetBasicManager()->SetNetContext(&context);
    }
    context.summons = nullptr;
}

// Offline play: the game's own online manager answers with its idle context, so the local player
// rests; the bonfire menu the rest opens is left at the front end's next update (a player leaving
// at once), whose end asks for the menus' save.
TEST_F(BonfireTest, OfflineTheLocalPlayerRestsAndLeavingTheMenuRequestsTheSave) {
    FeManager* frontEnd = game->GetFeManager();
    SaveLoadSystem* saves = game->GetSaveLoadSystem();
    ASSERT_TRUE(frontEnd != nullptr && saves != nullptr);
    FeLeavingMenuFactory leavingMenus;
    frontEnd->SetOperatorFactory(&leavingMenus);
    frontEnd->ReleaseMenus();
    // An idle context: no multiplay flow runs.
    game->GetNetBasicManager()->SetNetContext(&context);
    // No save may be waiting yet, or the pending request found after the menu closes would prove
    // nothing.
    ASSERT_FALSE(saves->HasRequestPending());
    const zk_int32 restsBefore = bonfires->GetRestCount();
    EXPECT_TRUE(Bonfire().Rest(&player));
    EXPECT_EQ(bonfires->GetRestCount(), restsBefore + 1);
    EXPECT_TRUE(frontEnd->IsBonfireMenuOpen());
    // A single update is enough: the menu opened by Rest is left during it, and the save request
    // is there when it returns.
    frontEnd->Update(1.0f / 60.0f);
    EXPECT_FALSE(frontEnd->IsBonfireMenuOpen());
    EXPECT_TRUE(saves->HasRequestPending());
    EXPECT_EQ(saves->GetPendingCode(), static_cast<zk_int32>(SaveRequestCode::MenuClosed));
    // A menu the player stays in is not left by itself, and a refused rest counts no rest.
    FeHeldMenuFactory heldMenus;
    frontEnd->SetOperatorFactory(&heldMenus);
    frontEnd->ReleaseMenus();
    // The window flags must have settled to 0 before the menu is opened by hand; the assertion
    // below confirms that three updates are enough.
    for (int i = 0; i < 3; ++i) frontEnd->UpdateWindowFlags();
    ASSERT_EQ(frontEnd->GetWindowFlags(), 0u);
    frontEnd->OpenBonfireMenu(0);
    frontEnd->Update(1.0f / 60.0f);
    EXPECT_TRUE(frontEnd->IsBonfireMenuOpen());
    frontEnd->CloseBonfireMenu();
    frontEnd->ReleaseMenus();
    // Stop has not been called since the first rest, and a running rest refuses another. The count
    // therefore stays at restsBefore + 1.
    EXPECT_FALSE(Bonfire().Rest(&player));
    EXPECT_EQ(bonfires->GetRestCount(), restsBefore + 1);
    bonfires->Stop();
    frontEnd->ReleaseMenus();
    // Both factories are locals of this test, so the front end has to let go of them before they
    // leave scope.
    frontEnd->SetOperatorFactory(nullptr);
}

TEST_F(BonfireTest, AnotherCharacterIsRefusedAndNeverMovesTheRespawnPoint) {
    EventWindowManager* windows = events->GetWindowManager();
    ASSERT_NE(windows, nullptr);
    ForgetRespawn();
    TeamCharacter& other = Add(kFriendlyTeam, {0.0f, 0.0f, 1.0f, 0.0f});
    EXPECT_FALSE(Bonfire().Rest(&other));
    EXPECT_EQ(windows->GetKind(), EventWindowManager::kMessage);
    EXPECT_EQ(bonfires->GetRestState(), EventBonfireManager::kIdle);
    EXPECT_FALSE(RespawnIsTheBonfire());
    // A null character is a valid argument and is refused like a stranger. The respawn entry has
    // not been reset since the start, so this check covers both refusals.
    EXPECT_FALSE(Bonfire().Rest(nullptr));
    EXPECT_FALSE(RespawnIsTheBonfire());
}

// ---- Arrival

void ExpectNear(const Vector4& actual, const Vector4& expected) {
    // Compares each component with its sign. A quaternion and its negative are the same rotation
    // but would fail here, so expected values need the sign GetArrivalPoint returns.
    EXPECT_NEAR(actual.x, expected.x, 1e-5f);
    EXPECT_NEAR(actual.y, expected.y, 1e-5f);
    EXPECT_NEAR(actual.z, expected.z, 1e-5f);
    EXPECT_NEAR(actual.w, expected.w, 1e-5f);
}

// The arrival point lies 1.1 from the bonfire against its local Z axis. Unrotated at z = 20 that
// gives z = 18.9, and the identity rotation faces +Z, back towards the bonfire.
TEST_F(BonfireTest, ATravellerArrivesBehindTheBonfireFacingIt) {
    Vector4 position;
    Vector4 rotation;
    Bonfire().GetArrivalPoint(&position, &rotation);
    ExpectNear(position, {origin.x, origin.y, origin.z - 1.1f, 1.0f});
    ExpectNear(rotation, Quaternion::Identity());

    // Sine and cosine of 45 degrees, about 0.7071. A quaternion holds half the angle, so a quarter
    // turn about Y is (0, h, 0, h) and a half turn is (0, 1, 0, 0).
    const zk_float32 h = std::sqrt(0.5f);
    const struct {
        const char* what;
        Vector4 localZ;
        Vector4 localX;
        Vector4 expectedRotation;
    } cases[] = {
        {"a quarter turn", {1.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, -1.0f, 0.0f}, {0.0f, h, 0.0f, h}},
        {"a half turn", {0.0f, 0.0f, -1.0f, 0.0f}, {-1.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f, 0.0f}},
        {"tilted forward: only the yaw", {0.0f, -h, h, 0.0f}, {1.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 1.0f}},
    };
    // The position follows the full local Z, tilt included, while the rotation keeps the yaw
    // alone. For the tilted case Z is (0, -h, h), so the point is y = 5 + 0.778 and z = 20 - 0.778
    // with an identity rotation.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Matrix44 at = Matrix44::Identity();
        // The matrix rows are the object's local axes in world space: X in row 0, Y in row 1, Z in
        // row 2, and the position in row 3.
        at.row[0] = c.localX;
        at.row[2] = c.localZ;
        // Y = Z x X completes a right-handed frame.
        at.row[1] = {c.localZ.y * c.localX.z - c.localZ.z * c.localX.y, c.localZ.z * c.localX.x - c.localZ.x * c.localX.z,
                     c.localZ.x * c.localX.y - c.localZ.y * c.localX.x, 0.0f};
        at.row[3] = origin;
        object->PlaceAt(at);
        Bonfire().GetArrivalPoint(&position, &rotation);
        ExpectNear(position, {origin.x - 1.1f * c.localZ.x, origin.y - 1.1f * c.localZ.y,
                              origin.z - 1.1f * c.localZ.z, 1.0f});
        ExpectNear(rotation, c.expectedRotation);
    }
}

// ---- The bonfire manager's list

TEST_F(BonfireTest, TheManagerFindsTheLastListedComponentOfAnIdAndForgetsRemovedOnes) {
    // Two components share id 20, which the installed table does not contain. The list works from
    // the component's id alone, so default rows are enough.
    MapObjBonfireComponent first(MapParamRow(), 20);
    MapObjBonfireComponent second(MapParamRow(), 20);
    bonfires->AddComponent(&first);
    bonfires->AddComponent(&second);
    // Adding a listed component again must not link it a second time: the count stays 2.
    bonfires->AddComponent(&second);
    EXPECT_EQ(bonfires->GetComponentCount(), 2);
    EXPECT_EQ(bonfires->FindComponent(20), &second);
    bonfires->RemoveComponent(&second);
    // Components are chained through their own nextBonfire field, so removal has to clear it, or
    // the removed one would still point into the list.
    EXPECT_EQ(second.nextBonfire, nullptr);
    EXPECT_EQ(bonfires->FindComponent(20), &first);
    bonfires->RemoveComponent(&first);
    // Removing a component that is no longer listed does nothing, and the count does not go below
    // 0.
    bonfires->RemoveComponent(&first);
    EXPECT_EQ(bonfires->GetComponentCount(), 0);
    EXPECT_EQ(bonfires->FindComponent(20), nullptr);
}

}  // namespace MapObjBonfireComponentTest

// The game's side of the summon manager: a real summon manager over the installed game makes the
// real flows and registers the summon packet receiver; the host's world data built from a world in
// play carries its event flags and goes back into a guest's world; a flow's warp becomes the game
// manager's map change.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "Fixtures/LocalPlayerFixture.h"
#include "Title/App/GameTestSupport.h"
#include "Title/Network/Session/support/NetSessionManagerFake.h"
#include "Title/Source/Game/Event/EventManager.h"
#include "Title/Source/Game/Event/Flag/EventFlagBuffer.h"
#include "Title/Source/Game/Event/Flag/EventFlagManager.h"
#include "Title/Source/Game/Online/NetGameSummonFlowOwner.h"
#include "Title/Source/Game/Online/NetGameSummonManager.h"
#include "Title/Source/Game/Online/NetGameSummonWarp.h"
#include "Title/Source/Game/Online/NetGameSummonWorldData.h"
#include "Title/Source/Game/Online/NetMultiplayCtrlGameLink.h"
#include "Title/Source/Game/SaveData/GameOptionsRecord.h"
#include "Title/Source/Game/SaveData/PlayerStatusRecord.h"
#include "Title/Source/Game/World/Data/GameDataManager.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Network/Server/NetSvrDuelData.h"
#include "Title/Source/Network/Session/NetDuelAcceptMultiplayCtrl.h"
#include "Title/Source/Network/Session/NetDuelJoinMultiplayCtrl.h"
#include "Title/Source/Network/Session/NetManagerRegistry.h"
#include "Title/Source/Network/Session/NetMultiplayRecords.h"
#include "Title/Source/Network/Session/NetPlayerManager.h"
#include "Title/Source/Network/Session/NetPlayerWatcher.h"
#include "Title/Source/Network/Session/NetSummonAcceptMultiplayCtrl.h"
#include "Title/Source/Network/Session/NetSummonJoinMultiplayCtrl.h"
#include "Title/Source/Network/Session/NetSummonPackets.h"

namespace NetGameSummonTest {

using NetSessionTestSupport::NetSessionManagerFake;
using NetSessionTestSupport::NetTestMember;

// The summon manager over the game's answers, with a session to register its receiver with.
class SummonOverGame : public ::testing::Test {
protected:
    // The global registry gets a pointer to the fixture's own registry, whose session is the fake
    // one that receivers register with. Local and host peer are the same member, so a test starts
    // out as the session host; one that wants to be the guest changes only localPeer.
    void SetUp() override {
        SetNetManagerRegistry(&registry);
        registry.sessionManager = &session;
        session.localPeer = NetTestMember(1);
        session.hostPeer = NetTestMember(1);
        NetGameSummonInstall();
    }
    // The registry is a member of the fixture, so the global pointer to it has to be cleared
    // before the fixture goes. The summon answers come out first, while the registry is still
    // published.
    void TearDown() override {
        NetGameSummonUninstall();
        SetNetManagerRegistry(nullptr);
    }

    NetManagerRegistry registry;
    NetSessionManagerFake session;
    NetPlayerWatcher watcher;
};

// Walks one manager through its life: start, the four kinds of flow in turn, shutdown. It starts
// no flow of its own class here; the concrete types found by dynamic_cast show that the installed
// game object made them.
TEST_F(SummonOverGame, TheManagerMakesTheRealFlowsAndItsReceiverThroughTheGame) {
    ASSERT_NE(NetGameSummonInstalled(), nullptr);
    EXPECT_EQ(&NetGetSummonManagerGame(), static_cast<INetSummonManagerGame*>(NetGameSummonInstalled()));
    {
        // The inner block ends the manager's life before the uninstall below, so it does not
        // outlive the game object it was bound to.
        NetSummonManager manager(nullptr, nullptr);
        ASSERT_TRUE(manager.Initialize(&watcher));
        EXPECT_EQ(NetGameSummonInstalled()->GetBoundManager(), &manager);
        ASSERT_NE(manager.GetPacketCtrl(), nullptr);
        // The bounds are both registered ids, hence the <= in the loop. The cast to int makes a
        // failure print the id as a number instead of a character.
        for (zk_uint8 type = NetSummonPacket::kGuestRequest; type <= NetSummonPacket::kEndNoticeRequest; ++type) {
            EXPECT_EQ(session.FindReceiver(type), manager.GetPacketCtrl()) << int(type);
            EXPECT_EQ(session.minimumStates[type], 1) << int(type);
        }

        NetPartnerRecord request;
        request.multiplayType = 1;
        request.partnerId = 77;
        ASSERT_TRUE(manager.StartSummonAccept("0000000000000002", request, nullptr));
        ASSERT_EQ(manager.GetAcceptCtrls().size(), 1u);
        auto* accept = dynamic_cast<NetSummonAcceptMultiplayCtrl*>(manager.GetAcceptCtrls()[0]);
        ASSERT_NE(accept, nullptr);
        EXPECT_EQ(accept->GetPartner().partnerId, 77u);
        // The id goes in as a narrow string and is kept as the partner's UTF-16 name, character
        // for character.
        EXPECT_EQ(accept->GetPartner().name, u"0000000000000002");
        // Summon and duel accepts exclude each other here: with the summon accept still alive the
        // duel accept is refused. The same call with the same arguments succeeds after
        // EndAllFlows, which shows that the existing flow was the reason.
        EXPECT_FALSE(manager.StartDuelAccept("0000000000000003", 16, 0, false)) << "an accept flow exists";
        manager.EndAllFlows();

        ASSERT_TRUE(manager.StartDuelAccept("0000000000000003", 16, 0, false));
        EXPECT_NE(dynamic_cast<NetDuelAcceptMultiplayCtrl*>(manager.GetAcceptCtrls()[0]), nullptr);
        manager.EndAllFlows();
        ASSERT_TRUE(manager.StartSummonJoin(nullptr, request, 0));
        EXPECT_NE(dynamic_cast<NetSummonJoinMultiplayCtrl*>(manager.GetJoinCtrl()), nullptr);
        manager.EndAllFlows();
        // This flow is left running on purpose, with no EndAllFlows after it, so that the checks
        // after Shutdown can see that it survives.
        ASSERT_TRUE(manager.StartDuelJoin(nullptr, 16, 2, 0));
        EXPECT_NE(dynamic_cast<NetDuelJoinMultiplayCtrl*>(manager.GetJoinCtrl()), nullptr);

        // The receiver's ids go in the reverse of their registration, the flows stay the manager's.
        manager.Shutdown(&watcher);
        EXPECT_EQ(manager.GetPacketCtrl(), nullptr);
        EXPECT_TRUE(session.receivers.empty());
        // The ids run from 18 down to 4 without a gap in the count: 18 - 4 + 1 = 15.
        ASSERT_EQ(session.unregistered.size(), 15u);
        EXPECT_EQ(session.unregistered.front(), 18);
        EXPECT_EQ(session.unregistered.back(), 4);
        EXPECT_NE(manager.GetJoinCtrl(), nullptr);
    }
    NetGameSummonUninstall();
    EXPECT_EQ(NetGameSummonInstalled(), nullptr);
    EXPECT_NE(&NetGetSummonManagerGame(), nullptr);
    // Puts back the state SetUp left, so that TearDown has an installed object to remove.
    NetGameSummonInstall();
}

// Initialize is all or nothing: one refused packet type makes it fail, keeps no packet receiver
// and takes back the registrations already made.
TEST_F(SummonOverGame, AReceiverThatCannotRegisterLeavesTheManagerUnstartedAndMakesNoFlow) {
    session.refusedTypes = {NetSummonPacket::kWorldData};
    NetSummonManager manager(nullptr, nullptr);
    EXPECT_FALSE(manager.Initialize(&watcher));
    EXPECT_EQ(manager.GetPacketCtrl(), nullptr);
    EXPECT_TRUE(session.receivers.empty()) << "the types registered before the refusal went again";

    // A manager the game never bound gets no flow: nothing could answer it.
    NetGameSummonManager game;
    NetPartnerRecord request;
    EXPECT_EQ(game.CreateSummonJoin(request, nullptr, 0), nullptr);
    EXPECT_EQ(game.CreateSummonAccept(manager.GetSlotAreaManager(), request), nullptr);
    game.Bind(manager);
    NetJoinMultiplayCtrl* join = game.CreateSummonJoin(request, nullptr, 0);
    EXPECT_NE(join, nullptr);
    // Called directly, the create function hands the flow to its caller, so the test has to delete
    // it. No manager list holds it.
    delete join;
}

// The argument comes back unchanged as the record's multiplay type. The context value is compared
// with the link's current answer rather than a constant, so the test holds whatever value the link
// gives.
TEST_F(SummonOverGame, TheRequestRecordIsTheOnlineFeaturesJoinRecordAndPassesTheHostsContextCheck) {
    NetGameSummonManager game;
    const NetPartnerRecord record = game.BuildRequestRecord(12);
    EXPECT_EQ(record.multiplayType, 12);
    EXPECT_EQ(record.areaState, 1);
    EXPECT_EQ(record.areaFlag, 0);
    EXPECT_EQ(record.kind, NetPartnerRecord::kKindAll);
    EXPECT_EQ(record.contextValue, NetMultiplayCtrlGameLink::Instance().GetMultiplayContextValue());
}

TEST_F(SummonOverGame, TheDuelWarpGoesToTheDuellistsPointOfTheArena) {
    const DuelBattleMap arena(2);
    NetWarpRequest request;
    // Local and host peer are still equal from SetUp, so this call answers for the host and picks
    // warp point 0 of arena 2.
    ASSERT_TRUE(NetMultiplayCtrlGameLink::Instance().BuildDuelFieldWarp(2, request));
    EXPECT_EQ(request.type, NetWarpRequest::kMapKind1);
    EXPECT_EQ(request.mapId, arena.GetMapId());
    EXPECT_EQ(request.eventWord, arena.GetWarpPoint(0)) << "the session host";
    // Only the local peer changes, so it no longer equals the host peer. The same arena then gives
    // warp point 1, while the map stays a matter of the arena alone.
    session.localPeer = NetTestMember(2);
    ASSERT_TRUE(NetMultiplayCtrlGameLink::Instance().BuildDuelFieldWarp(2, request));
    EXPECT_EQ(request.eventWord, arena.GetWarpPoint(1)) << "the guest";
    // Arenas are counted from 0, so the count itself is the first index out of range and no warp
    // is built for it.
    EXPECT_FALSE(NetMultiplayCtrlGameLink::Instance().BuildDuelFieldWarp(DUEL_BATTLE_MAP_COUNT, request));
}

// The guest has to be added before its place is stored: StoreGuestPlace takes no handle, and the
// place turns up in the pending record that AddGuestToPlayerTable filled at index 0.
TEST_F(SummonOverGame, AGuestsRecordAndType14PlaceGoToThePlayerTable) {
    NetPlayerManager players;
    registry.players = &players;
    NetGameSummonManager game;
    NetGuestCharacterRecord guest;
    guest.record.SetType(14);
    ASSERT_TRUE(game.AddGuestToPlayerTable(NetTestMember(5), guest));
    EXPECT_EQ(players.GetPendingRecord(0).handle, NetTestMember(5));
    EXPECT_EQ(players.GetPendingRecord(0).ready, 1);

    // The place the sign carried, turned a quarter about the vertical axis.
    const zk_float32 position[4] = {1.0f, 2.0f, 3.0f, 1.0f};
    // A quaternion holds half the turn: for 90 degrees that is 45 degrees, or 0.7854 radians,
    // giving (0, 0.7071, 0, 0.7071).
    const zk_float32 half = 0.25f * 3.14159265f;
    const zk_float32 rotation[4] = {0.0f, std::sin(half), 0.0f, std::cos(half)};
    game.StoreGuestPlace(position, rotation);
    zk_float32 stored[4];
    // The position is read from transform + 48 and the rotation from the start of the same field.
    // Code that changes the record's layout has to keep both spots in step with this test.
    std::memcpy(stored, players.GetPendingRecord(0).record.transform + 48, sizeof stored);
    EXPECT_FLOAT_EQ(stored[0], 1.0f);
    EXPECT_FLOAT_EQ(stored[2], 3.0f);
    zk_float32 turned[4];
    std::memcpy(turned, players.GetPendingRecord(0).record.transform, sizeof turned);
    // The second value is the quaternion's y part, 0.7071. The first row of a matrix for the same
    // turn would have 0 there, so this also tells which form is stored.
    EXPECT_NEAR(turned[1], rotation[1], 1e-5f);

    // A place from outside that is not finite leaves the record as it was.
    const zk_float32 broken[4] = {std::nanf(""), 0.0f, 0.0f, 1.0f};
    // One NaN in x is enough to refuse the whole place, even though the rotation beside it is
    // sound; x still reads 1 from the earlier call.
    game.StoreGuestPlace(broken, rotation);
    std::memcpy(stored, players.GetPendingRecord(0).record.transform + 48, sizeof stored);
    EXPECT_FLOAT_EQ(stored[0], 1.0f);
    // The table is a local of this test while the registry belongs to the fixture, so the pointer
    // has to go before the test ends. The null pointer also serves as the last case: a guest
    // cannot be added without a table.
    registry.players = nullptr;
    EXPECT_FALSE(game.AddGuestToPlayerTable(NetTestMember(6), guest)) << "no player table";
}

// ---- A game in play

// The game manager's local player for one scope: a registered test player standing at a place,
// turned by a yaw.
class TakenLocalPlayer {
public:
    // Builds the world matrix by rows: row 2 is the forward direction (sin yaw, 0, cos yaw) and
    // row 3 the position, with the height always 0. A yaw of 0.25 gives a forward row of about
    // (0.247, 0, 0.969). The game receives a plain pointer to the player held here, so this object
    // must not outlive the game.
    TakenLocalPlayer(GameManagerImp* game, zk_float32 x, zk_float32 z, zk_float32 yaw)
        : m_game(game), m_local(game->GetCharacterManager()) {
        Matrix44 world = Matrix44::Identity();
        world.row[0] = {std::cos(yaw), 0.0f, -std::sin(yaw), 0.0f};
        world.row[2] = {std::sin(yaw), 0.0f, std::cos(yaw), 0.0f};
        world.row[3] = {x, 0.0f, z, 1.0f};
        m_local.player.SetWorldMatrix(world);
        m_local.player.SetVitals(100, 100);
        game->TakePlayer(&m_local.player);
    }
    // The body runs before the members are destroyed, so the game lets go of the player while it
    // still exists.
    ~TakenLocalPlayer() { m_game->TakePlayer(nullptr); }
    // A constructor cannot return a failure, so tests assert this before they rely on the player.
    bool IsRegistered() const { return m_local.IsRegistered(); }

private:
    GameManagerImp* m_game;
    ZKTest::RegisteredLocalPlayer m_local;
};

class SummonInPlay : public GameTestSupport::GameTest {
protected:
    // Returns null both when the start fails and when the game never reaches the in-game state, so
    // callers have to check the result before using it.
    GameManagerImp* EnterGame() {
        GameManagerImp* game = StartInPlay();
        if (game == nullptr) return nullptr;
        // The limit of 2000 steps keeps a game that gets stuck while loading from hanging the test
        // run.
        for (int i = 0; i < 2000 && game->GetState() != kGameStateInGame; ++i) game->Step(GameTestSupport::Frame(0.1f));
        return game->GetState() == kGameStateInGame ? game : nullptr;
    }
};

TEST_F(SummonInPlay, AFlowsWarpToTheHostsPlaceIsTheGameManagersMapChange) {
    GameManagerImp* game = EnterGame();
    ASSERT_NE(game, nullptr);
    ASSERT_NE(game->GetCurrentMapId(), -1);
    // The game's online link installed the summon answers.
    ASSERT_NE(NetGameSummonInstalled(), nullptr);
    EXPECT_EQ(&NetGetSummonManagerGame(), static_cast<INetSummonManagerGame*>(NetGameSummonInstalled()));

    NetWarpRequest request;
    request.type = NetWarpRequest::kPosition;
    request.kind = 2;
    request.mapId = game->GetCurrentMapId();
    request.position[0] = 3.0f;
    request.position[1] = -1.5f;
    request.position[2] = 8.0f;
    const zk_float32 yaw = 0.5f;
    // The direction is the forward vector of the yaw: 0.5 gives about (0.479, 0.878) in x and z.
    // The start record holds a rotation instead, and the check below turns that back into 0.5.
    request.direction[0] = std::sin(yaw);
    request.direction[2] = std::cos(yaw);

    // A place that is not finite is no warp.
    NetWarpRequest broken = request;
    broken.position[1] = std::nanf("");
    // This has to come before the good warp. Once the game is leaving, further warps are refused
    // anyway, and a refusal would no longer show that the NaN was noticed.
    EXPECT_FALSE(NetMultiplayCtrlGameLink::Instance().RequestWarp(broken, true));
    EXPECT_FALSE(game->IsLeaving());

    ASSERT_TRUE(NetMultiplayCtrlGameLink::Instance().RequestWarp(request, true));
    EXPECT_TRUE(game->IsLeaving());
    const MapEntryRequest& record = game->GetStartRecord();
    // A warp to a position becomes placement kind 0, and the request's own kind, 2, is carried
    // over as the transition type.
    EXPECT_EQ(record.placementKind, 0);
    EXPECT_EQ(record.transitionType, 2);
    EXPECT_EQ(record.mapId, request.mapId);
    EXPECT_FLOAT_EQ(record.position[0], 3.0f);
    EXPECT_FLOAT_EQ(record.position[1], -1.5f);
    EXPECT_FLOAT_EQ(record.position[2], 8.0f);
    EXPECT_NEAR(GameManagerImp::StartYawOfRotation(record.rotation), yaw, 1e-5f);
    EXPECT_FALSE(NetMultiplayCtrlGameLink::Instance().RequestWarp(request, true)) << "already leaving";
    EXPECT_TRUE(game->IsMultiplayFlag()) << "the guest goes into the host's world";
}

TEST_F(SummonInPlay, TheGuestsWayHomeTakesTheGameOutOfTheHostsWorld) {
    GameManagerImp* game = EnterGame();
    ASSERT_NE(game, nullptr);
    // Set by hand to stand for a guest already in a host's world, without playing the way in.
    game->SetMultiplayFlag(true);
    NetWarpRequest refused;
    refused.type = NetWarpRequest::kMapKind1;
    refused.mapId = -1;
    // The flag may change only once the warp is accepted. Clearing it first would leave a guest in
    // the host's world with the flag gone after a refusal such as this one for map -1.
    EXPECT_FALSE(NetMultiplayCtrlGameLink::Instance().RequestWarp(refused, true));
    EXPECT_TRUE(game->IsMultiplayFlag()) << "a refused warp changes nothing";

    NetWarpRequest home;
    home.type = NetWarpRequest::kMapKind1;
    home.mapId = game->GetCurrentMapId();
    home.eventWord = 1;
    // The second argument is true here as on the way in, yet the flag is cleared: a warp by map
    // kind leads out of the host's world, a warp to a position leads into it.
    ASSERT_TRUE(NetMultiplayCtrlGameLink::Instance().RequestWarp(home, true));
    EXPECT_FALSE(game->IsMultiplayFlag());
}

TEST_F(SummonInPlay, AHostsOwnWarpToAPlaceLeavesTheMultiplayFlagClear) {
    GameManagerImp* game = EnterGame();
    ASSERT_NE(game, nullptr);
    NetWarpRequest host;
    host.type = NetWarpRequest::kPosition;
    host.mapId = game->GetCurrentMapId();
    host.direction[2] = 1.0f;
    // The same warp type as the guest's way in, but with false as the second argument. The flag
    // therefore depends on both the type of warp and this argument.
    ASSERT_TRUE(NetMultiplayCtrlGameLink::Instance().RequestWarp(host, false));
    EXPECT_FALSE(game->IsMultiplayFlag());
}

TEST_F(SummonInPlay, TheDuelFieldWarpIsTheArenasEventPointWarpAndScriptsHoldTheEventLock) {
    GameManagerImp* game = EnterGame();
    ASSERT_NE(game, nullptr);
    NetWarpRequest request;
    ASSERT_TRUE(NetMultiplayCtrlGameLink::Instance().BuildDuelFieldWarp(0, request));
    MapEntryRequest entry;
    // Only converts the request into an entry record; the game is not asked to move, so the event
    // lock checks below still run in the entered world.
    ASSERT_TRUE(NetGameSummonWarp::MakeEntryRequest(request, entry));
    EXPECT_EQ(entry.placementKind, 4);
    EXPECT_EQ(entry.transitionType, 4);
    EXPECT_EQ(entry.mapId, DuelBattleMap(0).GetMapId());
    EXPECT_EQ(entry.GetPointId(), DuelBattleMap(0).GetWarpPoint(0));
    EXPECT_EQ(entry.areaByte, 3);

    EXPECT_FALSE(NetMultiplayCtrlGameLink::Instance().IsEventLockHeld());
    // Raise and lower are kept as a pair, so the hold does not stay behind in the event manager.
    game->GetEventManager()->RaiseScriptHold();
    EXPECT_TRUE(NetMultiplayCtrlGameLink::Instance().IsEventLockHeld());
    game->GetEventManager()->LowerScriptHold();
}

TEST_F(SummonInPlay, ThereIsNoWarpWithoutAGameOrToNothing) {
    NetWarpRequest request;
    request.type = NetWarpRequest::kPosition;
    // Runs before EnterGame, while there is no game manager to take the warp.
    EXPECT_FALSE(NetGameSummonWarp::Request(request));
    GameManagerImp* game = EnterGame();
    ASSERT_NE(game, nullptr);
    request.type = NetWarpRequest::kNone;
    EXPECT_FALSE(NetGameSummonWarp::Request(request));
    request.type = NetWarpRequest::kMapKind1;
    request.mapId = -1;
    EXPECT_FALSE(NetGameSummonWarp::Request(request));
    // Checked once at the end, because none of the refused requests may have started a map change
    // on the way.
    EXPECT_FALSE(game->IsLeaving());
}

TEST_F(SummonInPlay, TheHostsWorldDataCarriesItsMapsFlagsIntoTheGuestsWorld) {
    NetSummonManager manager(nullptr, nullptr);
    // One owner serves both worlds of this test and is made before either exists. It must look up
    // the current game at the time of a call and not keep a pointer to an earlier one.
    NetGameSummonFlowOwner owner(manager);
    GameManagerImp* host = EnterGame();
    ASSERT_NE(host, nullptr);
    const zk_int32 mapId = host->GetCurrentMapId();
    EventFlagManager* flags = host->GetEventManager()->GetFlagManager();
    ASSERT_NE(flags, nullptr);
    // The areas of this world come without files: the map's flags are taken in by hand.
    flags->OnAreaLoaded(mapId);
    // Taken before the flags are set. The later comparison with it proves that setting them
    // changed the image, so matching the built block against the image means something.
    zk_uint8 before[EventFlagManager::kAreaImageSize] = {};
    ASSERT_TRUE(flags->GetAreaImage(before, mapId));
    for (zk_uint32 id : {100000u, 200001u}) ASSERT_TRUE(flags->SetFlagRaw(id, true));
    zk_uint8 image[EventFlagManager::kAreaImageSize] = {};
    ASSERT_TRUE(flags->GetAreaImage(image, mapId));

    NetWorldDataRecord built;
    owner.BuildWorldData(built);
    // The block carries the map's flag image byte for byte at the event flag offset, so the guest
    // can take it over without conversion.
    EXPECT_EQ(0, std::memcmp(built.block.data() + NetWorldDataRecord::kEventFlagsOffset, image, sizeof image));
    EXPECT_NE(0, std::memcmp(image, before, sizeof image));
    // The wire form the guest receives.
    const std::vector<zk_uint8> wire = WorldData::Build(built);
    ASSERT_EQ(wire.size(), NetWorldDataRecord::kBlockBytes);
    NetWorldDataRecord received;
    ASSERT_EQ(WorldData::Parse(wire.data(), zk_uint32(wire.size()), received), NetSummonReadResult::kOk);

    // Another world: the guest's, entered in the same map.
    DestroyGameManager(GetGlobalHeapAllocator());
    EXPECT_EQ(NetGameSummonInstalled(), nullptr) << "the online link took its answers with it";
    GameManagerImp* guest = EnterGame();
    ASSERT_NE(guest, nullptr);
    ASSERT_EQ(guest->GetCurrentMapId(), mapId);
    EventFlagManager* guestFlags = guest->GetEventManager()->GetFlagManager();
    ASSERT_NE(guestFlags, nullptr);
    // The slot must not name the map yet, otherwise the check after ApplyWorldData would pass
    // without it having done anything.
    EXPECT_NE(guestFlags->GetBuffer()->guestSlotMapIds[0], mapId);
    owner.ApplyWorldData(received);
    EXPECT_EQ(guestFlags->GetBuffer()->guestSlotMapIds[0], mapId);
    // Flag 100000 is the top bit of the first byte: 0x80 is 1000 0000 in binary, so flags are
    // counted from the high bit down.
    EXPECT_EQ(guestFlags->GetBuffer()->guestBlock10[0] & 0x80, 0x80) << "flag 100000 of the host";
}

TEST_F(SummonInPlay, WithoutAGameTheWorldDataStaysZeroAndNothingIsApplied) {
    NetWorldDataRecord world;
    NetGameSummonWorldData::Build(world);
    EXPECT_EQ(world.block, std::vector<zk_uint8>(NetWorldDataRecord::kBlockBytes, 0));
    world.block[NetWorldDataRecord::kEventFlagsOffset] = 0xFF;
    // With no game there is no flag manager to write to, so even a block with a flag byte set is
    // simply dropped.
    NetGameSummonWorldData::Apply(world);
    world.block.resize(10);
    GameManagerImp* game = EnterGame();
    ASSERT_NE(game, nullptr);
    NetGameSummonWorldData::Apply(world);  // a block of the wrong size: nothing read
    NetGameSummonWorldData::Build(world);
    // Build does not bring a block of the wrong size back to the full length; it leaves the 10
    // bytes as they are.
    EXPECT_EQ(world.block.size(), 10u);
}

}  // namespace NetGameSummonTest

namespace NetGameSummonTest {

TEST_F(SummonInPlay, TheAnswersComeFromTheWorldInPlayAndAreOfflineWithoutIt) {
    NetSummonManager manager(nullptr, nullptr);
    NetGameSummonFlowOwner owner(manager);
    NetGameSummonManager answers;
    NetPlaceRecord place;
    EXPECT_FALSE(owner.HasLocalPlayer());
    EXPECT_FALSE(owner.GetLocalPlace(place));
    // Busy is the answer whenever the world cannot be used: with no game, with no local player and
    // while a warp is pending. Only a game in play with a player reads as free.
    EXPECT_TRUE(owner.IsWorldBusy());
    EXPECT_EQ(owner.GetCurrentMapId(), -1);
    EXPECT_EQ(owner.GetOwnName(), u"");
    EXPECT_FALSE(answers.IsInGame());
    EXPECT_FALSE(answers.HasLocalCharacter());

    GameManagerImp* game = EnterGame();
    ASSERT_NE(game, nullptr);
    EXPECT_TRUE(answers.IsInGame());
    EXPECT_FALSE(answers.IsWarpPending());
    EXPECT_FALSE(answers.HasLocalCharacter()) << "this world made no player";
    EXPECT_TRUE(owner.IsWorldBusy());
    // Adding the player is the one change between the checks above and below, so it alone turns
    // the answers over. It is declared after the game was entered and leaves at the end of the
    // test, before the fixture's teardown.
    TakenLocalPlayer local(game, 4.0f, -2.0f, 0.25f);
    ASSERT_TRUE(local.IsRegistered());
    EXPECT_TRUE(answers.HasLocalCharacter());
    EXPECT_TRUE(owner.HasLocalPlayer());
    EXPECT_TRUE(owner.HasLocalCharacterData());
    EXPECT_FALSE(owner.IsWorldBusy());
    ASSERT_TRUE(owner.GetLocalPlace(place));
    EXPECT_FLOAT_EQ(place.x, 4.0f);
    EXPECT_FLOAT_EQ(place.z, -2.0f);
    EXPECT_GE(owner.GetCurrentRound(), 1);
    EXPECT_FALSE(owner.GetDuelFieldPlace(99, place)) << "no such arena";

    PlayerStatusRecord* status = game->GetGameDataManager()->GetPlayerStatus();
    ASSERT_NE(status, nullptr);
    status->SetName(u"Host");
    // The name is read from the player status at the time of the call, so a change shows at once.
    EXPECT_EQ(owner.GetOwnName(), u"Host");

    GameOptionsRecord* options = game->GetGameDataManager()->GetOptions();
    ASSERT_NE(options, nullptr);
    // Byte 11 of the game options: any value but 0 keeps voice chat off.
    options->SetGameByte(11, 0);
    EXPECT_FALSE(answers.IsVoiceChatOff());
    options->SetGameByte(11, 1);
    EXPECT_TRUE(answers.IsVoiceChatOff());

    EventManager* events = game->GetEventManager();
    EXPECT_EQ(answers.GetEventLockCount(), 0);
    events->RaiseScriptHold();
    EXPECT_EQ(answers.GetEventLockCount(), 1);
    events->LowerScriptHold();

    // Kept for last, since nothing here takes the reload back. The player is still present, so it
    // is the pending warp alone that makes the world busy again.
    ASSERT_TRUE(game->RequestReload(GameManagerImp::MakeDefaultStartRecord(), false));
    EXPECT_TRUE(answers.IsWarpPending());
    EXPECT_TRUE(owner.IsWorldBusy());
}

}  // namespace NetGameSummonTest

namespace NetGameSummonTest {

// The source is complete only when a game, a local player and a player table are all there. The
// test adds them one at a time and checks after each step that the missing one is still enough to
// hold it back.
TEST_F(SummonInPlay, AGuestsReturnPointIsFilledFromTheWorldAndLeadsBackThroughTheGameManager) {
    NetReturnPointSource source;
    NetMultiplayCtrlGameLink::Instance().GetReturnPointSource(source);
    EXPECT_FALSE(source.complete) << "no world";

    GameManagerImp* game = EnterGame();
    ASSERT_NE(game, nullptr);
    NetMultiplayCtrlGameLink::Instance().GetReturnPointSource(source);
    EXPECT_FALSE(source.complete) << "no local player";
    TakenLocalPlayer local(game, 6.0f, 9.0f, -0.75f);
    ASSERT_TRUE(local.IsRegistered());
    EventManager* events = game->GetEventManager();
    // These two values come back below as the map kind, 1, and the event word, 1700.
    events->SetMapEntry(game->GetCurrentMapId(), 1, 1700);
    NetMultiplayCtrlGameLink::Instance().GetReturnPointSource(source);
    EXPECT_FALSE(source.complete) << "no player table";
    // The player table of an online world.
    NetManagerRegistry registry;
    NetPlayerManager players;
    registry.players = &players;
    SetNetManagerRegistry(&registry);
    NetMultiplayCtrlGameLink::Instance().GetReturnPointSource(source);
    // The registry and table are locals, so they are withdrawn right after the one call that needs
    // them. Doing it before the ASSERT matters: a failed ASSERT leaves the function and would keep
    // a pointer to dead objects published.
    SetNetManagerRegistry(nullptr);
    ASSERT_TRUE(source.complete);
    EXPECT_FLOAT_EQ(source.position[0], 6.0f);
    EXPECT_FLOAT_EQ(source.position[2], 9.0f);
    EXPECT_NEAR(NetYawFromRotation(source.rotation), -0.75f, 1e-5f);
    EXPECT_EQ(source.mapId, game->GetCurrentMapId());
    EXPECT_EQ(source.mapKind, 1);
    EXPECT_EQ(source.eventWord, 1700);

    // Back by map to its event point (map kind 1).
    ReturnPoint point;
    point.Fill(source);
    NetWarpRequest request;
    request.type = NetWarpRequest::kMapKind1;
    request.kind = 5;
    request.mapId = point.mapId;
    request.eventWord = point.eventWord;
    ASSERT_TRUE(NetMultiplayCtrlGameLink::Instance().RequestWarp(request, true));
    const MapEntryRequest& record = game->GetStartRecord();
    // The way back by map kind gives placement kind 4, unlike the 0 of a warp to a position. The
    // request's kind 5 becomes the transition type and the event word 1700 the point id.
    EXPECT_EQ(record.placementKind, 4);
    EXPECT_EQ(record.transitionType, 5);
    EXPECT_EQ(record.mapId, source.mapId);
    EXPECT_EQ(record.GetPointId(), 1700);
}

}  // namespace NetGameSummonTest

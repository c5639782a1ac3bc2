#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "Fixtures/RecordingSummonSignGame.h"
#include "Fixtures/SummonSignBlobWriter.h"
#include "Title/Source/Network/Server/INetSvrSummonSignInterface.h"
#include "Title/Source/Network/Server/NetSvrJob.h"
#include "Title/Source/Network/Server/NetSvrJobRunner.h"
#include "Title/Source/Network/Server/NetSvrQuery.h"
#include "Title/Source/Network/Server/NetSvrStateChartManager.h"
#include "Title/Source/Network/Server/NetSvrSummonSignManager.h"
#include "Title/Source/Network/Server/NetSvrSummonSignUtil.h"

namespace NetSvrSummonSignManagerTestSupport {

using ZKTest::RecordingSummonSignGame;

// Each byte of the id becomes two decimal digits of the map number: 0x0A, 0x01, 0x02, 0x03 read as
// 10 01 02 03. The request lines compared below contain the decimal form, while the world and the
// readers use the packed one.
constexpr zk_uint32 kMapId = 0x0A010203u;  // map number 10010203

// A job the test finishes: held until its control says how it ends.
struct Control {
    // Both flags count only once done is set: fail alone leaves the job waiting, so a failing test
    // sets done and fail together.
    bool done = false;
    bool fail = false;
};
// The job keeps a pointer to its Control and reads it at each poll, so flipping a flag after the
// job was handed out still steers it. Jobs built on the same Control end together, and the Control
// has to outlive them.
struct HeldJob : NetJob::WaitUntilJob {
    explicit HeldJob(Control* control) : control(control) {}
    // The two answers exclude each other: with done set, fail alone decides which of them is true,
    // so one poll can't report both success and failure.
    bool IsConditionMet() override { return control->done && !control->fail; }
    bool IsFailed() override { return control->done && control->fail; }
    Control* control;
};

// A sign interface recording every request as a line; requests finish at once with success
// (creations hand out the next sign id) unless the test holds them.
struct RecordingSignRequests : INetSvrSummonSignInterface {
    std::string name;
    // A line is added when the manager asks for the job, not when the job finishes. The order of
    // lines is therefore the order of the manager's calls, and a request can be checked before any
    // frame has run.
    std::vector<std::string> requests;
    zk_uint32 nextSignId = 100;
    Control creations;
    // Creations start out released, so a plain test needs no setup for them. Setting
    // creations.fail alone then makes every later creation fail, because done is already true.
    explicit RecordingSignRequests(const char* n) : name(n) { creations.done = true; }

    // The map number, cell and sign id are joined with slashes, so the first own sign placed on
    // the test map reads 10010203/4/100.
    static std::string Id(const SUMMON_SIGN_ID& id) {
        return std::to_string(id.mapNumber) + "/" + std::to_string(id.cellId) + "/" + std::to_string(id.signId);
    }
    struct CreateJob : HeldJob {
        CreateJob(Control* c, zk_uint32* out, zk_uint32 id) : HeldJob(c), out(out), id(id) {}
        // The id is written only on success. A held or failed creation leaves the caller's
        // variable untouched, which is how the tests see that no server id was handed over.
        bool IsConditionMet() override {
            if (!HeldJob::IsConditionMet()) return false;
            *out = id;
            return true;
        }
        zk_uint32* out;
        zk_uint32 id;
    };
    INetSvrJob* CreateSummonSign(zk_uint32 mapNumber, zk_uint32 cellId, const Marn2Sv::MatchingParameter&,
                                 zk_uint32 signType, const NetSvrSummonSignAppData& data, zk_uint32* newSignId) override {
        requests.push_back("create " + std::to_string(mapNumber) + "/" + std::to_string(cellId) + " type " +
                           std::to_string(signType) + " kind " + std::to_string(data.kind));
        // The id is used up when the request is made, even if the creation later fails. The first
        // two creations of an interface get 100 and 101. The job points at this object's creations
        // flags, so the interface must live as long as the job.
        return NetSvrNewJob<CreateJob>(&creations, newSignId, nextSignId++);
    }
    INetSvrJob* UpdateSummonSign(const SUMMON_SIGN_ID& sign) override {
        requests.push_back("update " + Id(sign));
        return NewSuccessJob();
    }
    INetSvrJob* RemoveSummonSign(const SUMMON_SIGN_ID& sign) override {
        requests.push_back("remove " + Id(sign));
        return NewSuccessJob();
    }
    INetSvrJob* RejectSummonSign(const SUMMON_SIGN_ID& sign, zk_uint32 summoner, zk_uint32 code) override {
        requests.push_back("reject " + Id(sign) + " by " + std::to_string(summoner) + " code " + std::to_string(code));
        return NewSuccessJob();
    }
};

// Where the player stands: map kMapId, area 5, a grid of 10-unit cells, the area loaded at 0.
struct PlayerWhere : INetSvrGameReader {
    // With cells 10 units wide and an origin of 0, position 5 lies in cell 0 on each axis. Tests
    // move the player one cell along the first axis by writing 15, and two cells by writing 25.
    zk_float32 position[3] = {5.0f, 5.0f, 5.0f};
    zk_uint32 global = 1;
    bool GetOwnLocation(zk_uint32* mapId, zk_int32* areaId) override {
        *mapId = kMapId;
        *areaId = 5;
        return true;
    }
    bool GetPlayerPosition(zk_float32 (&out)[3]) override {
        for (int i = 0; i < 3; ++i) out[i] = position[i];
        return true;
    }
    // A map other than kMapId has no grid, which together with GetLoadedBlockOrigin and
    // IsLoadedMapId makes it count as not loaded.
    bool GetMapGrid(zk_uint32 mapId, zk_float32 (&origin)[3], zk_float32 (&cellSize)[3]) override {
        if (mapId != kMapId) return false;
        for (int i = 0; i < 3; ++i) origin[i] = 0.0f, cellSize[i] = 10.0f;
        return true;
    }
    void GetMapRecords(std::vector<MapRecord>& out) override { out = {{kMapId, 8}}; }
    // The origin is filled with zeros in either case; only the return value tells whether the map
    // is the loaded one.
    bool GetLoadedBlockOrigin(zk_uint32 mapId, zk_float32 (&origin)[3]) override {
        for (int i = 0; i < 3; ++i) origin[i] = 0.0f;
        return mapId == kMapId;
    }
    bool IsLoadedMapId(zk_uint32 mapId) override { return mapId == kMapId; }
    // Read afresh on each call, so a test could change the value while the manager is running.
    zk_uint32 GetGlobalMatchingValue() override { return global; }
    bool GetPlayerGround(zk_uint32* kind, bool* known) override {
        *kind = 1;
        *known = true;
        return true;
    }
    bool GetPlayerCharacter(zk_int32* type, zk_int32* locationType, zk_int32* locationValue) override {
        *type = 0, *locationType = 0, *locationValue = 0;
        return true;
    }
};

// A game that allows everything unless a test says otherwise.
struct AllowingGame : INetSvrSummonSignManagerGame {
    // The placement returned for the own sign. Its cell id 4 is fixed and independent of
    // PlayerWhere's position, which is why own sign requests read 10010203/4 wherever the player
    // stands.
    NetSvrSignPlacement place;
    std::vector<zk_uint32> disabled, adopted;
    std::vector<std::string> joins;
    std::vector<std::pair<zk_uint32, zk_uint32>> kindsSet;
    bool acceptsRequest = true, busy = false, acceptsMultiplay = true, slotCheck = false;
    zk_uint32 propertiesValue = 0;
    zk_uint8 covenant = 1;
    Params params;

    AllowingGame() {
        place.mapId = zk_int32(kMapId);
        place.x = 3.0f;
        place.cellId = 4;
        // One second is ten frames of the default 0.1 step. Tests that need other timings
        // overwrite params before they run any frames.
        params.mirrorKnightSignLifetime = 1.0f;
    }
    bool GetPlacePlacement(NetSvrSignPlacement& out, zk_uint32& floor) override {
        out = place;
        // The floor number sits above the low ten bits: 2 << 10 is 2048, and the first placing
        // test expects the world sign to be created with floor 2.
        floor = 2u << 10;
        return true;
    }
    bool IsDisabled(zk_uint32 handle) override {
        for (zk_uint32 h : disabled)
            if (h == handle) return true;
        return false;
    }
    // Handles are appended without a duplicate check, so the vector shows both the order and the
    // number of Disable calls. Tests compare it directly, as with {1, 2, 3} for three summoned
    // signs.
    void Disable(zk_uint32 handle) override { disabled.push_back(handle); }
    void Enable(zk_uint32 handle) override {
        // The loop runs backwards because erasing an entry shifts the ones after it; those have
        // already been visited, so none is skipped. Every entry of the handle goes, and a handle
        // disabled twice is enabled by one call.
        for (size_t i = disabled.size(); i-- > 0;)
            if (disabled[i] == handle) disabled.erase(disabled.begin() + std::ptrdiff_t(i));
    }
    bool filtering = false;
    FilterInputs filter;
    // The inputs are copied out even while filtering is false; the return value alone says whether
    // they apply. Filtering is off by default, so a test of sign visibility has to turn it on.
    bool GetFilterInputs(FilterInputs& out) override {
        out = filter;
        return filtering;
    }
    void AdoptSign(zk_uint32 handle) override { adopted.push_back(handle); }
    void SetKind(zk_uint32 handle, zk_uint32 kind) override { kindsSet.push_back({handle, kind}); }
    bool IsOnlinePlayReady() override { return true; }
    bool IsGroupAllowed(zk_int32) override { return true; }
    bool IsAreaSignFlagSet() override { return true; }
    bool AcceptsPlacing(zk_uint32) override { return true; }
    bool IsKindEnabled(zk_uint32, bool) override { return true; }
    bool areaUsable = true;
    bool IsMultiplayAreaUsable(zk_uint32) override { return areaUsable; }
    zk_uint32 PropertiesMatchingValue() override { return propertiesValue; }
    zk_uint8 CovenantByte() override { return covenant; }
    bool CanAcceptMultiplayRequest(zk_uint32) override { return acceptsMultiplay; }
    bool IsSummonManagerBusy() override { return busy; }
    bool CanAcceptRequest(zk_uint32, zk_uint32) override { return acceptsRequest; }
    bool SummonSlotCheck(zk_uint32) override { return slotCheck; }
    std::vector<zk_uint32> characterHandles, phantoms;
    bool onlineFlag = false;
    void CollectCharacterSigns(zk_uint32 mapId, std::vector<zk_uint32>& out) override {
        // The output is emptied first, so a map other than kMapId yields no character signs even
        // if the caller passes in a used vector.
        out.clear();
        if (mapId == kMapId) out = characterHandles;
    }
    bool IsOnlineFlagSet() override { return onlineFlag; }
    void SummonCharacterPhantom(zk_uint32 entry) override { phantoms.push_back(entry); }
    // The two bytes are written with no separator: first 1 and second 0 give "900 kind 2 10",
    // where the last part is 1 then 0 and not ten. std::to_string turns each byte into digits, not
    // a character.
    void JoinSummoner(const NetSvrSummonSignSummonsRecord& push, zk_uint32 kind, zk_uint8 first, zk_uint8 second) override {
        joins.push_back(std::to_string(push.summonerPlayerId) + " kind " + std::to_string(kind) + " " +
                        std::to_string(first) + std::to_string(second));
    }
    Params GetParams() override { return params; }
};

// The manager with its requests recorded: the list request hands the test's answer over when the
// test releases it; summons and monitors wait.
class TestedManager : public NetSvrSummonSignManager {
public:
    using NetSvrSummonSignManager::NetSvrSummonSignManager;
    RecordingSignRequests summonSigns{"summon"};
    RecordingSignRequests knightSigns{"knight"};
    // One Control serves all jobs of its sort. Releasing summons ends every summon job in flight,
    // in whichever slot it runs, and it stays released for later jobs until a test resets it.
    Control list;
    Control summons;
    Control monitor;
    zk_int32 listRequests = 0;
    std::vector<Marn2ClientLib::SignCellGetInfo> lastCells;
    Marn2ClientLib::Marn2Vector<Marn2Sv::SignInfo> answerValid;
    Marn2ClientLib::Marn2Vector<Marn2ClientLib::SignData> answerNew;

    struct ListJob : HeldJob {
        ListJob(TestedManager* m, Marn2ClientLib::Marn2Vector<Marn2Sv::SignInfo>* v,
                Marn2ClientLib::Marn2Vector<Marn2ClientLib::SignData>* n)
            : HeldJob(&m->list), manager(m), valid(v), fresh(n) {}
        // The answers are copied when the job is first polled after release, not when the request
        // is made. A test may therefore let the manager send its request, fill answerValid and
        // answerNew, and only then set done.
        bool IsConditionMet() override {
            if (!HeldJob::IsConditionMet()) return false;
            *valid = manager->answerValid;
            *fresh = manager->answerNew;
            return true;
        }
        TestedManager* manager;
        Marn2ClientLib::Marn2Vector<Marn2Sv::SignInfo>* valid;
        Marn2ClientLib::Marn2Vector<Marn2ClientLib::SignData>* fresh;
    };

protected:
    // Only the Mirror Knight kind goes to knightSigns. Keeping two recorders lets a test tell
    // which interface a create, remove or reject went through, even though the lines look alike.
    INetSvrSummonSignInterface* InterfaceFor(zk_int32 kind) override {
        return kind == kMirrorKnightKind ? static_cast<INetSvrSummonSignInterface*>(&knightSigns) : &summonSigns;
    }
    INetSvrJob* NewListRequest(zk_uint32, const Marn2ClientLib::Marn2Vector<Marn2ClientLib::SignCellGetInfo>& cells,
                               zk_uint32, bool, Marn2ClientLib::Marn2Vector<Marn2Sv::SignInfo>* valid,
                               Marn2ClientLib::Marn2Vector<Marn2ClientLib::SignData>* fresh) override {
        // Counting here measures how often the manager asks, whether or not the answer has
        // arrived. The cells are copied because tests read them after the call has returned.
        ++listRequests;
        lastCells.assign(cells.begin(), cells.end());
        return NetSvrNewJob<ListJob>(this, valid, fresh);
    }
    INetSvrJob* NewSummonJob(const NetSvrSummonSignInfo&, NetSvrSummonSlot*) override {
        return NetSvrNewJob<HeldJob>(&summons);
    }
    INetSvrJob* NewMonitorJob(zk_int32) override { return NetSvrNewJob<HeldJob>(&monitor); }
    INetSvrJob* NewMirrorKnightListRequest(zk_uint32, Marn2ClientLib::Marn2Vector<Marn2ClientLib::SignData>* signs) override {
        ++knightListRequests;
        return NetSvrNewJob<KnightListJob>(this, signs);
    }
    // The owner is recorded when the job is created, so the choice of sign can be checked without
    // running frames. The job shares the summons control with ordinary summons and ends together
    // with them.
    INetSvrJob* NewMirrorKnightSummonJob(const NetSvrMirrorKnightSignRecord& sign, const NetSvrSignPlacement&,
                                         NetSvrSummonSlot*) override {
        knightSummoned.push_back(sign.ownerPlayerId);
        return NetSvrNewJob<HeldJob>(&summons);
    }

public:
    Control knightList;
    zk_int32 knightListRequests = 0;
    Marn2ClientLib::Marn2Vector<Marn2ClientLib::SignData> knightAnswer;
    std::vector<zk_uint32> knightSummoned;
    struct KnightListJob : HeldJob {
        KnightListJob(TestedManager* m, Marn2ClientLib::Marn2Vector<Marn2ClientLib::SignData>* out)
            : HeldJob(&m->knightList), manager(m), out(out) {}
        // As with ListJob, the answer is read at release time, so knightAnswer can be filled while
        // the request is still waiting.
        bool IsConditionMet() override {
            if (!HeldJob::IsConditionMet()) return false;
            *out = manager->knightAnswer;
            return true;
        }
        TestedManager* manager;
        Marn2ClientLib::Marn2Vector<Marn2ClientLib::SignData>* out;
    };
};

struct ToManager : INetSvrJobResultSink {
    NetSvrSummonSignManager* manager = nullptr;
    void DispatchJobResult(zk_int32 ownerId, zk_int32 kind, NetSvrJobResult result) override {
        // Results carry the id of the manager that started the job; a result for any other owner
        // is dropped instead of reaching OnJobFinished. The pointer is null until SetUp sets it,
        // which has to happen before the runner's first update.
        if (ownerId == manager->GetId()) manager->OnJobFinished(kind, result);
    }
};

class NetSvrSummonSignManagerTest : public ::testing::Test {
protected:
    // The chart state, the result sink and the static services are all in place before Open and
    // OnLogin, so the manager can use them from its first call. No frame runs here: a test's first
    // Frames call is also the manager's first update.
    void SetUp() override {
        chart.BeginActivity(6);
        chart.CompleteActivity(6);  // logged in, alone
        sink.manager = &manager;
        AbstractNetSvrSubManager::SetServices(&runner, &chart);
        NetSvrSummonSignUtil::SetGame(&world);
        NetSvrQuery::SetGameReader(&where);
        NetSvrSummonSignManager::SetGame(&game);
        manager.Open();
        manager.OnLogin();
    }
    // Close comes first and the runner gets one more update while the services, the world and the
    // game are still set. Only then are the static pointers cleared; they would otherwise point at
    // this fixture's members after it is gone and leak into the next test.
    void TearDown() override {
        manager.Close();
        runner.Update(0.0f);
        AbstractNetSvrSubManager::SetServices(nullptr, nullptr);
        NetSvrSummonSignUtil::SetGame(nullptr);
        NetSvrQuery::SetGameReader(nullptr);
        NetSvrSummonSignManager::SetGame(nullptr);
    }
    void Frames(int count, float dt = 0.1f) {
        for (int i = 0; i < count; ++i) {
            // The runner goes first, so a job result delivered in a frame is already known to the
            // manager's update of that same frame. Jobs the manager starts in its update are
            // polled from the next frame on.
            runner.Update(dt);
            manager.Update(dt);
        }
    }
    // Places the own sign and lets its creation finish; its server id.
    zk_uint32 PlaceOwn(zk_int32 kind) {
        // A refused placement marks the test as failed but does not stop it, since a method
        // returning a value can't use ASSERT. Three frames are enough because creations succeed as
        // soon as they are polled; the id returned is only meaningful when they do.
        EXPECT_TRUE(manager.PlaceOwnSign(kind));
        Frames(3);
        return manager.GetOwnSign().signId;
    }
    NetSvrSummonSignSummonsRecord Summons(zk_uint32 signId, zk_uint32 cellId, zk_uint32 summoner = 900) {
        NetSvrSummonSignSummonsRecord push;
        push.signId = signId;
        push.summonerPlayerId = summoner;
        // The server's decimal map number, the same map as kMapId.
        push.session.mapNumber = 10010203;
        push.session.cellId = cellId;
        return push;
    }
    static Marn2ClientLib::SignData Listed(zk_uint32 signId, zk_uint32 owner) {
        Marn2ClientLib::SignData sign;
        sign.sign_info.sign_id = signId;
        sign.sign_info.player_id = owner;
        sign.area_id = 10010203;
        // This is the cell used by AllowingGame's placement. Tests that call Listed only care
        // about the sign id and the owner, so the rest is one fixed, parseable sign.
        sign.cell_id = 4;
        const std::vector<std::uint8_t> blob = ZKTest::SummonSignBlobWriter::SignData(32, 0, 0, 0, 2, 0, 0, u"Solaire");
        sign.sign_data.assign(blob.begin(), blob.end());
        return sign;
    }
    std::vector<zk_uint32> CreatedServerSignIds() const {
        std::vector<zk_uint32> out;
        // Only world signs created with a server sign id are listed; entries with id 0 are passed
        // over. The order is the order of creation.
        for (const auto& c : world.created)
            if (c.signId != 0) out.push_back(c.signId);
        return out;
    }

    // Members are built in this order and destroyed in reverse. The chart and the sink come before
    // the runner that takes their addresses, and the manager is destroyed before the runner
    // although held jobs point into its Controls. Closing the manager in TearDown ends that
    // dependency earlier.
    NetSvrStateChartManager chart;
    ToManager sink;
    NetSvrJobRunner runner{GetSystemHeapAllocator(), &chart, &sink};
    RecordingSummonSignGame world;
    PlayerWhere where;
    AllowingGame game;
    TestedManager manager{GetSystemHeapAllocator(), nullptr};
};

TEST_F(NetSvrSummonSignManagerTest, PlacingTheOwnSignCreatesItAndKeepsItsIdInTheHistory) {
    ASSERT_EQ(PlaceOwn(2), 100u);
    EXPECT_TRUE(manager.GetOwnSign().placed);
    ASSERT_EQ(world.created.size(), 1u);
    EXPECT_EQ(world.created[0].floor, 2u);
    ASSERT_FALSE(manager.summonSigns.requests.empty());
    EXPECT_EQ(manager.summonSigns.requests[0], "create 10010203/4 type 2 kind 2");
    ASSERT_EQ(manager.GetOwnSignHistory().size(), 1u);
    EXPECT_EQ(manager.GetOwnSignHistory()[0].id.signId, 100u);

    // Placing again removes the old server sign first, and its world sign.
    manager.summonSigns.requests.clear();
    ASSERT_EQ(PlaceOwn(2), 101u);
    EXPECT_EQ(manager.summonSigns.requests,
              (std::vector<std::string>{"remove 10010203/4/100", "create 10010203/4 type 2 kind 2"}));
    EXPECT_EQ(world.removed.size(), 1u);
}

TEST_F(NetSvrSummonSignManagerTest, APlaceWhoseAreaIsNotLoadedKeepsThePlacedSign) {
    const zk_uint32 own = PlaceOwn(2);
    manager.summonSigns.requests.clear();
    game.place.mapId = 0x0B000000;  // an area not loaded: no sign data
    EXPECT_FALSE(manager.PlaceOwnSign(2));
    // A placement that can't be resolved must fail before anything is replaced: no creation is
    // sent, the world sign stays, and the old server id is still the own sign's.
    for (const std::string& request : manager.summonSigns.requests) EXPECT_EQ(request.find("create"), std::string::npos);
    EXPECT_TRUE(world.removed.empty());
    EXPECT_EQ(world.created.size(), 1u);
    EXPECT_EQ(manager.GetOwnSign().signId, own);
    EXPECT_TRUE(manager.GetOwnSign().placed);
}

TEST_F(NetSvrSummonSignManagerTest, AFailedCreationTakesTheWorldSignAwayWithANotice) {
    // The creation flags are already done, so this alone fails the next creation at its first
    // poll. PlaceOwnSign itself still returns true, because the failure arrives only with a later
    // frame. The history stays empty, as an id is kept there only after a success.
    manager.summonSigns.creations.fail = true;
    ASSERT_TRUE(manager.PlaceOwnSign(2));
    Frames(3);
    EXPECT_FALSE(manager.GetOwnSign().placed);
    EXPECT_EQ(world.removed.size(), 1u);
    EXPECT_FALSE(world.shown.empty());
    EXPECT_TRUE(manager.GetOwnSignHistory().empty());
}

TEST_F(NetSvrSummonSignManagerTest, SummonsOfTheOwnSignAreRepliedInOrderOrJoined) {
    const zk_uint32 own = PlaceOwn(2);
    // Each row removes one more obstacle, which shows which check wins. With all three in the way
    // the reply is code 1; once a summons is permitted, code 2; with only the busy flag left, code
    // 0. The joining row has to be last, since it leaves activity 13 running.
    struct Case {
        bool permitBeingSummoned, acceptsMultiplay, busy;
        const char* reply;  // null: joined
    } cases[] = {
        {false, false, true, "code 1"},
        {true, false, true, "code 2"},
        {true, true, true, "code 0"},
        {true, true, false, nullptr},
    };
    for (const Case& c : cases) {
        manager.summonSigns.requests.clear();
        game.joins.clear();
        if (!c.permitBeingSummoned) chart.BeginActivity(13);  // already being summoned
        game.acceptsMultiplay = c.acceptsMultiplay;
        game.busy = c.busy;
        manager.OnSummons(Summons(own, 4));
        if (!c.permitBeingSummoned) chart.CancelActivity(13);
        if (c.reply != nullptr) {
            ASSERT_EQ(manager.summonSigns.requests.size(), 1u) << c.reply;
            EXPECT_EQ(manager.summonSigns.requests[0], "reject 10010203/4/" + std::to_string(own) + " by 900 " + c.reply);
            EXPECT_TRUE(game.joins.empty());
        } else {
            EXPECT_TRUE(manager.summonSigns.requests.empty());
            EXPECT_EQ(game.joins, (std::vector<std::string>{"900 kind 2 10"}));
            EXPECT_TRUE(chart.IsActivityRunning(13));
        }
    }
}

TEST_F(NetSvrSummonSignManagerTest, SummonsOfAnOlderOwnSignAreRefusedThroughThatKindsInterface) {
    // Starting at 900 keeps the knight's id apart from the 100 and up given to ordinary signs. The
    // summoner id is 900 too by default, so the reject line ends up naming 900 twice with
    // different meanings.
    manager.knightSigns.nextSignId = 900;
    const zk_uint32 knight = PlaceOwn(14);
    // These get ids 100 to 103, which with the knight sign fills the history to five. The knight
    // sign is still found there, so its refusal goes to the knight interface.
    for (int i = 0; i < 4; ++i) PlaceOwn(2);
    ASSERT_EQ(manager.GetOwnSignHistory().size(), 5u);
    manager.OnSummons(Summons(knight, 4));
    EXPECT_EQ(manager.knightSigns.requests.back(), "reject 10010203/4/" + std::to_string(knight) + " by 900 code 2");

    // One more sign pushes the knight sign out of the five kept: its kind is no longer known.
    PlaceOwn(2);
    const size_t before = manager.knightSigns.requests.size();
    manager.OnSummons(Summons(knight, 4));
    EXPECT_EQ(manager.knightSigns.requests.size(), before);
    EXPECT_EQ(manager.summonSigns.requests.back(), "reject 10010203/4/" + std::to_string(knight) + " by 900 code 2");
}

TEST_F(NetSvrSummonSignManagerTest, GivenUpSummonsKeepTheLast31IdsAndListsDropThem) {
    // Handle i stands for sign 500 + i of owner 40 + i, so the runs give up signs 501 to 533. Only
    // 31 ids are kept, so the first two, 501 and 502, fall out and 503 is the oldest left.
    for (zk_uint32 i = 1; i <= 33; ++i) {
        world.AddServerSign(i, kMapId, 500 + i, 40 + i);
        world.signs[i].kind = 2;
        ASSERT_TRUE(manager.SummonSign(i)) << i;
        manager.OnSummonEvent(2, 40 + i, 2);
        EXPECT_EQ(manager.GetSlot(0).state, 2u);
        manager.summons.done = manager.summons.fail = true;
        Frames(2);
        // Every summon job reads this same Control, so it goes back to held before the next round
        // starts its own job.
        manager.summons = Control();
        ASSERT_TRUE(manager.GetSlot(0).IsFree()) << i;
    }
    const std::vector<zk_uint32> rejected = manager.GetRejectedSigns();
    ASSERT_EQ(rejected.size(), 31u);
    EXPECT_EQ(rejected.front(), 503u);
    EXPECT_EQ(rejected.back(), 533u);

    // A list answer with a rejected, a kept-out and a fresh sign places only the fresh one.
    Frames(1);
    ASSERT_EQ(manager.listRequests, 1);
    // 533 is still among the rejected ids and is dropped. 502 was pushed out of the 31 kept, so it
    // counts as a new sign again and is placed along with 600.
    for (zk_uint32 id : {533u, 502u, 600u}) manager.answerNew.push_back(Listed(id, id - 500));
    manager.list.done = true;
    Frames(2);
    EXPECT_EQ(CreatedServerSignIds(), (std::vector<zk_uint32>{502, 600}));
}

TEST_F(NetSvrSummonSignManagerTest, AnEmptyValidListRemovesEveryServerSignOfTheMapAndSkipsOwnSigns) {
    world.AddServerSign(0x31, kMapId, 701, 71);
    world.AddServerSign(0x32, kMapId, 702, 72);
    // The signs must lie in a requested cell. Otherwise the request itself would drop them as out
    // of range and the removal could not be put down to the empty answer. That is also why they
    // appear as held signs in the first cell.
    world.signs[0x31].placement.cellId = NetSvrQuery::OwnCell();
    world.signs[0x32].placement.cellId = NetSvrQuery::OwnCell();
    Frames(1);
    ASSERT_EQ(manager.listRequests, 1);
    ASSERT_FALSE(manager.lastCells.empty());
    EXPECT_EQ(manager.lastCells[0].cell_id, NetSvrQuery::OwnCell());
    EXPECT_EQ(manager.lastCells[0].held_signs.size(), 2u);
    EXPECT_TRUE(world.removed.empty());

    // The answer's own sign (owner = the player, 0 without a client) is not placed.
    manager.answerNew.push_back(Listed(801, 0));
    manager.answerNew.push_back(Listed(802, 55));
    manager.list.done = true;
    Frames(2);
    EXPECT_EQ(world.removed, (std::vector<zk_uint32>{0x31, 0x32}));
    EXPECT_EQ(CreatedServerSignIds(), (std::vector<zk_uint32>{802}));
}

TEST_F(NetSvrSummonSignManagerTest, ANewCellIsListedOnlyAfterTheMinimumIntervalAndWhenNotServed) {
    game.params.listMinInterval = 1.0f;
    // A refresh interval far longer than the test rules out periodic refreshes, so each extra
    // request counted here comes from a change of cell or from a cell no longer being served.
    game.params.listRefreshInterval = 100.0f;
    Frames(1);
    manager.list.done = true;
    Frames(2);
    ASSERT_EQ(manager.listRequests, 1);

    where.position[0] = 15.0f;  // the next cell, while the minimum interval runs
    // Three frames add 0.3 seconds, which keeps the time since the first request below the 1.0
    // second minimum. The next ten frames carry it past the limit.
    Frames(3);
    EXPECT_EQ(manager.listRequests, 1);
    Frames(10);  // the interval ends: listed at once
    EXPECT_EQ(manager.listRequests, 2);
    EXPECT_EQ(manager.GetListCell(), NetSvrQuery::OwnCell());
    // Another 1.5 seconds let the interval of the second request run out, so that the served cell
    // is the only thing that can hold back a third.
    Frames(15);

    // A cell holding an enabled server sign is already served.
    where.position[0] = 25.0f;
    world.AddServerSign(0x41, kMapId, 901, 91);
    // OwnCell follows the player's position, so it is read after the move; the sign then lies in
    // the new cell. Once the sign is disabled the cell no longer counts as served, and since the
    // interval is over, one frame is enough for the request.
    world.signs[0x41].placement.cellId = NetSvrQuery::OwnCell();
    Frames(15);
    EXPECT_EQ(manager.listRequests, 2);
    game.disabled.push_back(0x41);
    Frames(1);
    EXPECT_EQ(manager.listRequests, 3);
}

TEST_F(NetSvrSummonSignManagerTest, AFourthSignOrOneAlreadyBeingSummonedIsNotTouched) {
    for (zk_uint32 i = 1; i <= 4; ++i) {
        world.AddServerSign(i, kMapId, 500 + i, 40 + i);
        world.signs[i].kind = 2;
    }
    for (zk_uint32 i = 1; i <= 3; ++i) ASSERT_TRUE(manager.SummonSign(i));
    EXPECT_FALSE(manager.SummonSign(4));
    EXPECT_FALSE(manager.SummonSign(2));
    // The refused calls left no trace: each accepted sign was disabled once and the fourth not at
    // all. Slots fill in the order of the calls, so slot 2 holds sign 503.
    EXPECT_EQ(game.disabled, (std::vector<zk_uint32>{1, 2, 3}));
    EXPECT_EQ(manager.GetSlot(2).signId, 503u);

    // A failed summon frees its slot and its sign.
    manager.summons.done = manager.summons.fail = true;
    Frames(2);
    EXPECT_TRUE(manager.GetSlot(0).IsFree());
    EXPECT_EQ(world.removed.size(), 3u);
}

TEST_F(NetSvrSummonSignManagerTest, ARejectionEndsTheRunningSummonAndRemembersTheSign) {
    world.AddServerSign(1, kMapId, 501, 41);
    world.signs[1].kind = 2;
    ASSERT_TRUE(manager.SummonSign(1));
    Frames(1);
    // No slot holds sign 999, so the running summon must not be touched. The summon job is held
    // throughout, which means that the ended mark can only come from the matching rejection of
    // 501.
    manager.OnRejection({999, 1});
    EXPECT_EQ(manager.GetSlot(0).ended, 0);
    manager.OnRejection({501, 1});
    EXPECT_EQ(manager.GetSlot(0).ended, 1);
    EXPECT_EQ(manager.GetRejectedSigns(), (std::vector<zk_uint32>{501}));
}

TEST_F(NetSvrSummonSignManagerTest, AMirrorKnightSignIsRecreatedWithANewKindWhenItsLifetimeEnds) {
    game.covenant = 1;
    const zk_uint32 first = PlaceOwn(14);
    ASSERT_NE(first, 0u);
    EXPECT_EQ(manager.GetOwnSign().kind, 14);
    // With the three frames in PlaceOwn this makes about 1.5 seconds, past the one second
    // lifetime. The frames after the change also show that it happens once: a single SetKind call
    // is recorded, and the timer ends below zero.
    Frames(12);
    const zk_int32 expected = NetSvrSummonSignUtil::SubstituteKindByTableOne(7, 1, 0);
    EXPECT_EQ(manager.GetOwnSign().kind, expected);
    ASSERT_EQ(game.kindsSet.size(), 1u);
    EXPECT_EQ(game.kindsSet[0].second, zk_uint32(expected));
    // The new kind belongs to the other interface, so the removal goes to the knight recorder and
    // the creation to the summon recorder.
    EXPECT_EQ(manager.knightSigns.requests.back(), "remove 10010203/4/" + std::to_string(first));
    EXPECT_EQ(manager.summonSigns.requests.back(), "create 10010203/4 type " + std::to_string(expected) + " kind " +
                                                       std::to_string(expected));
    EXPECT_NE(manager.GetOwnSign().signId, 0u);
    EXPECT_LT(manager.GetMirrorKnightTimer(), 0.0f);
}

TEST_F(NetSvrSummonSignManagerTest, JoiningThroughTheOwnSignWithdrawsItAndAFailedJoinRecreatesIt) {
    const zk_uint32 own = PlaceOwn(2);
    manager.OnSummons(Summons(own, 4));
    ASSERT_TRUE(chart.IsActivityRunning(13));

    // The join failed: the summons ends and the sign is placed anew.
    manager.summonSigns.requests.clear();
    manager.OnJoinEvent(2, 1);
    EXPECT_FALSE(chart.IsActivityRunning(13));
    // Both requests are made inside OnJoinEvent, before any frame runs. The frames that follow let
    // the new creation finish, so that the next placement starts from a settled sign.
    EXPECT_EQ(manager.summonSigns.requests,
              (std::vector<std::string>{"remove 10010203/4/" + std::to_string(own), "create 10010203/4 type 2 kind 2"}));
    Frames(6);

    const zk_uint32 second = PlaceOwn(2);
    ASSERT_NE(second, 0u);

    // Joined: the summons completes and the sign is taken off the server and the world.
    manager.OnSummons(Summons(second, 4));
    ASSERT_TRUE(chart.IsActivityRunning(13));
    manager.OnJoinEvent(2, 2);
    EXPECT_FALSE(chart.IsActivityRunning(13));
    EXPECT_FALSE(manager.GetOwnSign().placed);
    EXPECT_EQ(manager.summonSigns.requests.back(), "remove 10010203/4/" + std::to_string(second));
    // Kinds the manager cannot use and events past 4 change nothing.
    manager.OnJoinEvent(99, 3);
    manager.OnJoinEvent(2, 5);
    EXPECT_FALSE(chart.IsActivityRunning(12));
}

TEST_F(NetSvrSummonSignManagerTest, AFailedMonitorWithdrawsTheOwnSignWithItsNotice) {
    const zk_uint32 own = PlaceOwn(2);
    // Earlier steps may already have shown notices, so the test compares against this count
    // instead of expecting a fixed number.
    const size_t notices = world.shown.size();
    manager.monitor.done = manager.monitor.fail = true;
    Frames(2);
    EXPECT_FALSE(manager.GetOwnSign().placed);
    EXPECT_EQ(world.removed.size(), 1u);
    EXPECT_EQ(manager.summonSigns.requests.back(), "remove 10010203/4/" + std::to_string(own));
    EXPECT_GT(world.shown.size(), notices);
}

TEST_F(NetSvrSummonSignManagerTest, AChangedMatchingValueRecreatesTheOwnSign) {
    const zk_uint32 own = PlaceOwn(2);
    manager.summonSigns.requests.clear();
    game.propertiesValue = 3;
    Frames(3);
    EXPECT_EQ(manager.summonSigns.requests,
              (std::vector<std::string>{"remove 10010203/4/" + std::to_string(own), "create 10010203/4 type 2 kind 2"}));
    EXPECT_EQ(manager.GetOwnSign().propertyValue, 3u);
    // A second quiet stretch shows that the new value was stored with the recreated sign. If the
    // old one were kept, the values would differ again on each update and the sign would be
    // recreated without end.
    manager.summonSigns.requests.clear();
    Frames(3);
    EXPECT_TRUE(manager.summonSigns.requests.empty());
}

TEST_F(NetSvrSummonSignManagerTest, ListedMirrorKnightsAreSummonedFromTheLastOne) {
    manager.SetMirrorKnightListing(true);
    Frames(3);
    EXPECT_EQ(manager.knightListRequests, 1);  // not asked again while the answer is on its way
    EXPECT_EQ(manager.listRequests, 0);
    for (zk_uint32 owner : {61u, 62u}) {
        Marn2ClientLib::SignData sign;
        sign.sign_info.player_id = owner;
        // Owners 61 and 62 get signs 161 and 162, so slot 0 holding 162 confirms that the last
        // sign of the list was taken first.
        sign.sign_info.sign_id = owner + 100;
        manager.knightAnswer.push_back(sign);
    }
    manager.knightList.done = true;
    Frames(2);
    ASSERT_EQ(manager.CountPendingMirrorKnightSigns(), 2u);

    NetSvrSignPlacement place;
    ASSERT_TRUE(manager.SummonMirrorKnightSign(place));
    EXPECT_EQ(manager.knightSummoned, (std::vector<zk_uint32>{62}));
    EXPECT_TRUE(manager.IsMirrorKnightSummonRunning());
    EXPECT_EQ(manager.GetSlot(0).signId, 162u);

    // A refused request uses the sign up all the same.
    game.acceptsRequest = false;
    // This call takes the remaining sign of owner 61 and is refused by the game; the pending count
    // still falls to 0. The call after it fails simply because no sign is left.
    EXPECT_FALSE(manager.SummonMirrorKnightSign(place));
    EXPECT_EQ(manager.CountPendingMirrorKnightSigns(), 0u);
    EXPECT_FALSE(manager.SummonMirrorKnightSign(place));
}

TEST_F(NetSvrSummonSignManagerTest, ServerSignsAreShownByTheirKindsAreaTestAndMatchingValue) {
    // Factors: first 2, second 2, third 0.5, fourth 0.5; every row factor 3.
    game.filtering = true;
    // With these factors the plain bound is 2 x 3 = 6, and a sign whose matching value equals the
    // player's non-zero one gets 6 x 0.5 = 3. The row of kind 4 with an area value of exactly 6
    // shows that the bound itself passes. The kind 7 rows have an area value of 0 and turn on the
    // matching value alone.
    for (zk_float32& f : game.filter.rowFactor) f = 3.0f;
    game.filter.filterFactor[0] = game.filter.filterFactor[1] = 2.0f;
    game.filter.filterFactor[2] = game.filter.filterFactor[3] = 0.5f;
    struct Case {
        zk_uint32 kind;
        zk_uint8 value;
        zk_uint32 matching;
        zk_float32 areaValue;
        bool areaFlag;
        zk_uint8 areaByte;
        bool shown;
    } cases[] = {
        {1, 0, 0, 5.0f, false, 0, false},  // 2 x 3 > 5
        {1, 0, 0, 7.0f, false, 0, true},
        {1, 0, 0, 7.0f, true, 0, false},  // the area flag needs the area byte
        {1, 0, 0, 7.0f, true, 1, true},
        {1, 4, 4, 5.0f, false, 0, true},  // the owner's value scales by the third factor: 3 <= 5
        {3, 0, 0, 5.0f, false, 0, false},
        {2, 0, 0, 5.0f, false, 0, false},  // 5 < 2 x 3
        {2, 4, 4, 5.0f, false, 0, true},   // scaled: 5 >= 3
        {4, 0, 0, 6.0f, false, 0, true},
        {7, 4, 5, 0.0f, false, 0, false},  // another matching value
        {7, 5, 5, 0.0f, false, 0, true},
    };
    zk_uint32 handle = 0x70;
    for (const Case& c : cases) {
        ++handle;
        world.AddServerSign(handle, kMapId, handle, 1);
        world.signs[handle].kind = c.kind;
        world.signs[handle].thirdValue = c.value;
        game.propertiesValue = c.matching;
        game.filter.areaValue = c.areaValue;
        game.filter.areaFlag = c.areaFlag;
        game.filter.areaByte = c.areaByte;
        // Starting out disabled means a shown sign needs an actual Enable call, while a hidden one
        // merely stays in the list. Updating with a step of 0 runs the visibility test without
        // moving any timer.
        game.disabled = {handle};  // a passing sign is enabled again
        manager.Update(0.0f);
        EXPECT_EQ(!game.IsDisabled(handle), c.shown) << "kind " << c.kind << " area " << c.areaValue;
        world.signs.erase(handle);
    }
}

TEST_F(NetSvrSummonSignManagerTest, UsingASignSummonsItOrLeavesTheRefusalForTheNextUpdate) {
    world.AddServerSign(1, kMapId, 501, 41);
    world.signs[1].kind = 2;
    EXPECT_FALSE(manager.UseSign(99));

    // The area cannot take a summons now: the slot check's answer is returned, and a refusal
    // shows its notice on the next update.
    game.areaUsable = false;
    // Set to true so that the return value can only stem from the slot check: the slot staying
    // free proves that no summons was started.
    game.slotCheck = true;
    EXPECT_TRUE(manager.UseSign(1));
    EXPECT_TRUE(manager.GetSlot(0).IsFree());
    world.shown.clear();
    Frames(1);
    ASSERT_EQ(world.shown.size(), 1u);
    EXPECT_NE(world.shown[0].find("t3334.215"), std::string::npos) << world.shown[0];
    // The stored refusal is used up by the update that shows it, so a further frame adds no second
    // notice.
    Frames(1);
    EXPECT_EQ(world.shown.size(), 1u);

    game.areaUsable = true;
    EXPECT_TRUE(manager.UseSign(1));
    EXPECT_EQ(manager.GetSlot(0).signId, 501u);
    EXPECT_EQ(manager.GetSlot(0).ownerPlayerId, 41u);
}

TEST_F(NetSvrSummonSignManagerTest, ARemovedSignEndsItsSummonWithTheRemovalNotice) {
    world.AddServerSign(1, kMapId, 501, 41);
    world.signs[1].kind = 2;
    ASSERT_TRUE(manager.SummonSign(1));
    Frames(1);
    world.shown.clear();
    // The record names the owner first and then the sign, here owner 41 and sign 501. Unlike a
    // rejection, a removal does not enter the rejected ids, so the sign is not kept out of later
    // lists.
    manager.OnRemoval({41, 501});
    EXPECT_EQ(manager.GetSlot(0).ended, 1);
    EXPECT_EQ(world.shown, (std::vector<std::string>{"notice 2 6"}));
    EXPECT_TRUE(manager.GetRejectedSigns().empty());
}

TEST_F(NetSvrSummonSignManagerTest, PlacingByCovenantPlacesTheSubstitutedKind) {
    game.covenant = 1;
    ASSERT_TRUE(manager.PlaceOwnSignByCovenant(1));
    EXPECT_EQ(manager.GetOwnSign().kind, NetSvrSummonSignUtil::SubstituteKindByTableOne(1, 1, 0));
    // Makes sure the table really changes kind 1 for this covenant; without that, the check above
    // would also hold if no substitution took place.
    EXPECT_NE(manager.GetOwnSign().kind, 1);
}

TEST_F(NetSvrSummonSignManagerTest, CharacterSignsHideOnlineOnlyWhileSignsMayNotBeShown) {
    game.filtering = true;
    // High enough for the kind 2 sign to pass the area test, so the changes below depend only on
    // the chart, the online flag and the matching value.
    game.filter.areaValue = 100.0f;
    NetSvrCharacterSignInfo npc;
    npc.valid = true;
    npc.kind = 2;
    npc.generatorEntry = 4321;
    world.characterSigns[0x61] = npc;
    game.characterHandles = {0x61};
    chart.BeginActivity(33);  // signs may not be shown now

    manager.Update(0.0f);
    EXPECT_FALSE(game.IsDisabled(0x61));  // offline: the acceptance test alone
    game.onlineFlag = true;
    manager.Update(0.0f);
    EXPECT_TRUE(game.IsDisabled(0x61));
    chart.CancelActivity(33);
    manager.Update(0.0f);
    EXPECT_FALSE(game.IsDisabled(0x61));
    // The online flag is still set but activity 33 has been cancelled, so the sign is hidden here
    // by the mismatch of 3 against 0 alone.
    game.propertiesValue = 3;  // a character sign carries value 0
    manager.Update(0.0f);
    EXPECT_TRUE(game.IsDisabled(0x61));
}

TEST_F(NetSvrSummonSignManagerTest, UsingACharacterSignHandsItsGeneratorEntryToThePhantomSummon) {
    NetSvrCharacterSignInfo npc;
    npc.valid = true;
    npc.kind = 2;
    npc.generatorEntry = 4321;
    world.characterSigns[0x61] = npc;
    ASSERT_TRUE(manager.UseSign(0x61));
    EXPECT_EQ(game.phantoms, (std::vector<zk_uint32>{4321}));
    EXPECT_EQ(world.removed, (std::vector<zk_uint32>{0x61}));
    // A character sign is summoned through the game and leaves every slot free, so it takes no
    // room from player signs.
    for (zk_int32 i = 0; i < NetSvrSummonSignManager::kSlotCount; ++i) EXPECT_TRUE(manager.GetSlot(i).IsFree());
}

TEST_F(NetSvrSummonSignManagerTest, AListRequestDropsSignsOutsideItsCellsButNotOnesBeingSummoned) {
    zk_uint32 farCell = 0;
    // The player stands in cell 0 on each axis, so cell 40, 0, 40 is well outside the cells asked
    // for. Both signs lie there, and the running summon is the only difference between them.
    ASSERT_TRUE(NetSvrQuery::PackCell(40, 0, 40, &farCell));
    world.AddServerSign(0x51, kMapId, 751, 81);
    world.AddServerSign(0x52, kMapId, 752, 82);
    world.signs[0x51].placement.cellId = farCell;
    world.signs[0x52].placement.cellId = farCell;
    world.signs[0x52].kind = 2;
    ASSERT_TRUE(manager.SummonSign(0x52));
    Frames(1);
    ASSERT_EQ(manager.listRequests, 1);
    EXPECT_EQ(world.removed, (std::vector<zk_uint32>{0x51}));
    // The spared sign is still not reported to the server, since its cell is not one of those
    // requested.
    for (const auto& cell : manager.lastCells) EXPECT_TRUE(cell.held_signs.empty()) << cell.cell_id;
}

}  // namespace NetSvrSummonSignManagerTestSupport

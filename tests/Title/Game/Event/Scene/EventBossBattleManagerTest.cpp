// The boss battle: starting (groups gathered, at most 20 a group, gauges, the camera parameter,
// the player's status value, the generators' marks), a second start that resets the battle, a
// battle without members, the gauges following health and phantoms, the victory (its delay, the
// result it queues and waits for, the reward and the bullet, the flags and the value, the area's
// victory step) and the abort.
#include "Title/Source/Game/Event/Scene/EventBossBattleManager.h"
#include "Title/Source/Game/EnemyGenerator/EnemyGeneratorManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <memory>
#include <string>
#include <vector>

#include "ClassLibrary/Core/Util/ZKByteOrder.h"
#include "Fixtures/ChrDamageTestCharacter.h"
#include "Fixtures/ChrParamWriter.h"
#include "Fixtures/EventFlagsInPlay.h"
#include "Fixtures/ParamTableWriter.h"
#include "Fixtures/PlayerTestCharacter.h"
#include "Title/Game/Event/EventTablesTestSupport.h"
#include "Title/Game/FrontEnd/support/FeGameHud.h"
#include "Framework/Source/Resource/FrameworkResourceModule.h"
#include "Framework/Source/Resource/ParamFileResourceObject.h"
#include "Title/Game/World/Entity/EntityHandleTestSupport.h"
#include "Title/Source/Game/Camera/CameraManager.h"
#include "Title/Source/Game/Camera/IngameCameraOperator.h"
#include "Title/Source/Game/Character/Core/ChrBossBattleStandIns.h"
#include "Title/Source/Game/Character/Core/ChrCoreStandIns.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterManager.h"
#include "Title/Source/Game/Event/Scene/EventCameraManager.h"
#include "Title/Source/Game/Event/EventManager.h"
#include "Title/Source/Game/Event/Result/EventPacketCtrls.h"
#include "Title/Source/Game/Event/Result/EventResultManager.h"
#include "Title/Source/Game/Event/EventServices.h"
#include "Title/Source/Game/FrontEnd/FeManager.h"
#include "Title/Source/Game/World/AppLog.h"
#include "Title/Source/Graphics/AppModel/AppResourceManager.h"
#include "Title/Network/Session/support/NetSummonManagerTestSupport.h"

namespace EventBossBattleManagerTest {

constexpr zk_int32 kBattle = 7;
constexpr zk_int32 kMapIndex = 3;
constexpr zk_uint8 kGroupA = 10;
constexpr zk_uint8 kGroupB = 11;
constexpr zk_int32 kValueIndex = 5;
const zk_uint32 kFlagA = ZKTest::EventTestFlag(16);
const zk_uint32 kFlagB = ZKTest::EventTestFlag(20);

// The groups a test gives the battle, by enemy group id.
class GroupedBattle : public EventBossBattleManager {
public:
    std::vector<CharacterCtrlBase*> groups[256];

protected:
    void CollectGroupCharacters(zk_int32 mapIndex, zk_uint8 groupId,
                                std::vector<CharacterCtrlBase*>& out) const override {
        if (mapIndex == kMapIndex) out = groups[groupId];
    }
};

// The local player: game data to take the reward, a target record for its status value.
class Player : public ZKTest::PlayerTestCharacter {
public:
    Player() { m_targetRecord = &target; }
    ~Player() override { m_targetRecord = nullptr; }
    ChrTargetRecord target;
};

// A row of 68 bytes: reward word 500, bullet 1, the two flags, value 5, camera parameter 41, status 9,
// gauge kinds 1 and 2, result byte 1, groups 10 and 11, name ids 900-902, delay 2.5 s, no bonfire,
// area value 0.75.
ZKTest::ParamTableRow BattleRow(zk_uint32 id) {
    ZKTest::ParamTableRow row;
    row.id = id;
    row.data.assign(EventBossBattleManager::kRowSize, 0);
    auto word = [&](zk_size_t at, zk_uint32 v) { ZKUT::StoreLittleEndian32(row.data.data() + at, v); };
    word(0, 500);
    word(4, 1);
    word(16, kFlagA);
    word(20, kFlagB);
    word(24, kValueIndex);
    word(28, 41);
    word(32, 9);
    row.data[36] = 1;
    row.data[37] = 2;
    row.data[39] = 1;
    row.data[40] = kGroupA;
    row.data[41] = kGroupB;
    word(44, 900);
    word(48, 901);
    word(52, 902);
    word(56, std::bit_cast<zk_uint32>(2.5f));
    word(64, std::bit_cast<zk_uint32>(0.75f));
    return row;
}

class BossBattleTest : public EntityHandleTestSupport::HandleWorldTest {
protected:
    void SetUp() override {
        HandleWorldTest::SetUp();
        events = ZKTest::OpenEventFlags();
        ASSERT_NE(events, nullptr);
        frontEnd = game->GetFeManager();
        ASSERT_NE(frontEnd, nullptr);
        ASSERT_TRUE(hud.Install(frontEnd));
        CameraManager* cameras = game->GetCameraManager();
        ASSERT_NE(cameras, nullptr);
        if (cameras->GetIngameCamera() == nullptr) ASSERT_TRUE(cameras->CreateOperator(CameraManager::kIngameSlot));
        RegisterFrameworkResourceModule();
        resources = std::make_unique<AppResourceManager>(ZKKR::GetFallbackHeap(), ZKKR::GetFallbackHeap());
        events->AcquireParams(resources.get());
        ZKTest::ParamTableRow shortRow = BattleRow(8);
        shortRow.data.resize(60);
        Deliver({BattleRow(kBattle), shortRow});
        game->TakePlayer(&player);
        results = events->GetResultManager();
        ASSERT_NE(results, nullptr);
        // The results play as at a map's start, so the victory's result is queued and played.
        results->Start();
        battle.Start();
    }
    void TearDown() override {
        battle.Stop();
        if (results != nullptr) results->Stop();
        if (game) game->TakePlayer(nullptr);
        if (events) events->ReleaseParams();
        resources.reset();
        if (characters) characters->ClearLists();
        owned.clear();
        HandleWorldTest::TearDown();
    }
    void Deliver(const std::vector<ZKTest::ParamTableRow>& rows) {
        ZKTest::ParamTableDescription description;
        description.rows = rows;
        images.push_back(ZKTest::WriteParamTable(description).bytes);
        ParamFileResourceObject* file = resources->GetParamFileResourceObject(
            EventManager::GetTablePath(EventManager::kBossBattleParam), nullptr, 0);
        ASSERT_NE(file, nullptr);
        ASSERT_TRUE(file->OnFileRead(images.back().data(), static_cast<zk_uint32>(images.back().size())));
        file->SetLoadState(kResourceLoadLoaded);
    }
    // A registered member of the group with the health.
    ZKTest::DamageTestCharacter* Member(zk_uint8 group, zk_int32 health, zk_int32 maximum = 100, zk_int8 type = 14,
                                        bool playerSlot = false) {
        ZKTest::DamageTestCharacter* c = ZKTest::MakeDamageTestCharacter(characters, nextSlot++, type, playerSlot);
        owned.emplace_back(c);
        c->SetVitalLimit(maximum);
        c->GetGaugeRecord()->hitPoints = health;
        battle.groups[group].push_back(c);
        return c;
    }
    // The usual battle: group A two members (100 and 40 of 100), group B one dead member.
    void Begin() {
        Member(kGroupA, 100);
        Member(kGroupA, 40);
        Member(kGroupB, 0);
        ASSERT_TRUE(battle.BeginBattle(kMapIndex, kBattle));
    }
    // Whether the world's generators of the map index are marked as in battle.
    bool InBattle(zk_int32 mapIndex) const {
        const EnemyGeneratorManager* generators = game != nullptr ? game->GetEnemyGeneratorManager() : nullptr;
        return generators != nullptr && generators->IsInBattle(mapIndex);
    }
    bool Logged(const std::string& line) const {
        const auto& lines = GameCallLog::Lines();
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
    zk_int32 Count(const std::string& line) const {
        const auto& lines = GameCallLog::Lines();
        return static_cast<zk_int32>(std::count(lines.begin(), lines.end(), line));
    }
    const IngameCameraOperator::RequestList& CameraRequests() const {
        return game->GetCameraManager()->GetIngameCamera()->GetRequests();
    }
    // Declares the victory and runs the frames to the hand-out: the delay, then the frame that
    // finds the result gone.
    void Win() {
        battle.DeclareVictory();
        battle.Update(3.0f);
        // The victory's result plays its chain out.
        for (zk_int32 i = 0; i < 20 && results->IsResultQueued(EventBossBattleManager::kVictoryResultType); ++i)
            results->Update(0.0f);
        battle.Update(0.1f);
    }

    EventManager* events = nullptr;
    FeManager* frontEnd = nullptr;
    // The HUD's boss gauges as the front end shows them.
    FeHudTest::GameHud hud;
    const FeHudTest::RecordingScenes::Gauge* gauges = hud.scenes.gauges;
    EventResultManager* results = nullptr;
    std::unique_ptr<AppResourceManager> resources;
    std::vector<ZKTest::Bytes> images;
    zk_uint32 nextSlot = 10;
    Player player;
    GroupedBattle battle;
    std::vector<std::unique_ptr<ZKTest::DamageTestCharacter>> owned;
};

TEST_F(BossBattleTest, ABattleGathersItsGroupsOpensTheirGaugesAndHoldsTheCameraAndTheGenerators) {
    Begin();
    EXPECT_EQ(battle.GetState(), EventBossBattleManager::kFighting);
    EXPECT_EQ(battle.GetBattleId(), kBattle);
    EXPECT_EQ(battle.GetMapIndex(), kMapIndex);
    EXPECT_EQ(battle.GetResultByte(), 1);
    const EventBossBattleManager::Group* a = battle.GetGroup(0);
    EXPECT_EQ(a->memberCount, 2);
    EXPECT_EQ(a->totalMaxHealth, 200);
    EXPECT_EQ(a->totalHealth, 140);
    EXPECT_EQ(a->livingCount, 2);
    EXPECT_EQ(battle.GetGroup(1)->livingCount, 0);
    EXPECT_EQ(battle.GetGroup(2)->memberCount, 0);
    // Kind 1 shows health against the total maximum, kind 2 members against their number.
    EXPECT_TRUE(gauges[0].open);
    EXPECT_EQ(gauges[0].maximum, 200);
    EXPECT_EQ(gauges[0].nameId, 900);
    EXPECT_EQ(gauges[1].showDamage, 2);
    EXPECT_EQ(gauges[1].maximum, 1);
    EXPECT_EQ(gauges[1].nameId, 901);
    EXPECT_FALSE(gauges[2].open);
    ASSERT_EQ(CameraRequests().size(), 1u);
    EXPECT_EQ(CameraRequests()[0].kind, 9);
    EXPECT_EQ(CameraRequests()[0].parameterId, 41);
    EXPECT_EQ(CameraRequests()[0].first, std::bit_cast<zk_uint32>(3.0f));
    EXPECT_EQ(CameraRequests()[0].second, std::bit_cast<zk_uint32>(3.0f));
    EXPECT_EQ(player.target.stanceValue, 9);
    EXPECT_NE(player.target.requestFlags & ChrTargetRecord::kRequestStanceValue, 0u);
    EXPECT_TRUE(InBattle(kMapIndex));

    // A frame: negative health counts as none, and the gauges show what is left.
    owned[1]->GetGaugeRecord()->hitPoints = -5;
    battle.Update(0.1f);
    EXPECT_EQ(battle.GetBossHp(0), 100);
    EXPECT_EQ(battle.GetBossLiveByte(0), 1);
    EXPECT_EQ(gauges[0].value, 100);
    EXPECT_EQ(gauges[1].value, 0);
    EXPECT_TRUE(characters->GetBossBattleMark());
}

// A member that goes (its handle no longer resolves) leaves the battle's maximum as it was
// gathered: the frame counts only what is left of the health and of the living.
TEST_F(BossBattleTest, AMemberThatGoesKeepsTheGroupsMaximumAsGathered) {
    Begin();
    characters->UnregisterCharacter(owned[1].get());
    battle.Update(0.1f);
    EXPECT_EQ(battle.GetBossHp(0), 100);
    EXPECT_EQ(battle.GetBossLiveByte(0), 1);
    EXPECT_EQ(battle.GetBossMaxHp(0), 200);
}

// Beginning again while a battle runs answers false and resets the battle, whose state stays.
TEST_F(BossBattleTest, BeginningDuringABattleResetsItButKeepsItsState) {
    Begin();
    battle.OnCharacterKilled(owned[0].get(), nullptr);
    EXPECT_FALSE(battle.GetLastKilled().IsEmpty());
    EXPECT_FALSE(battle.BeginBattle(kMapIndex, kBattle));
    EXPECT_EQ(battle.GetState(), EventBossBattleManager::kFighting);
    EXPECT_EQ(battle.GetBattleId(), 0);
    EXPECT_EQ(battle.GetMapIndex(), -1);
    EXPECT_EQ(battle.GetRow(), nullptr);
    EXPECT_TRUE(battle.GetLastKilled().IsEmpty());
    EXPECT_EQ(battle.GetGroup(0)->memberCount, 0);
    EXPECT_FALSE(battle.GetGroup(0)->members[0].IsSet());
    EXPECT_FALSE(characters->GetBossBattleMark());
}

// The battle that lost its row to a second start still ends whole, by an abort or a victory: its
// gauges close, the camera parameter goes, the status value and the generators are given back.
TEST_F(BossBattleTest, ABattleResetByASecondStartStillEndsWhole) {
    for (bool victory : {false, true}) {
        SCOPED_TRACE(victory ? "victory" : "abort");
        characters->ClearLists();
        owned.clear();
        for (auto& group : battle.groups) group.clear();
        Begin();
        ASSERT_FALSE(battle.BeginBattle(kMapIndex, kBattle));
        battle.Update(0.1f);
        if (victory) {
            battle.DeclareVictory();
            battle.Update(0.1f);
        } else {
            battle.AbortBattle();
        }
        EXPECT_EQ(battle.GetState(), EventBossBattleManager::kIdle);
        EXPECT_EQ(hud.scenes.OpenGauges(), 0);
        EXPECT_TRUE(CameraRequests().empty());
        EXPECT_EQ(player.target.stanceValue, -1);
        EXPECT_FALSE(InBattle(kMapIndex));
        EXPECT_FALSE(characters->GetBossBattleMark());
        EXPECT_FALSE(Logged("EventResultManager.AddResult 18")) << "no row, nothing to hand out";
    }
}

TEST_F(BossBattleTest, ABattleWithoutMembersOrWithoutAWholeRowIsNotStarted) {
    EXPECT_FALSE(battle.BeginBattle(kMapIndex, kBattle)) << "no group gathers a character";
    Member(kGroupA, 100);
    EXPECT_FALSE(battle.BeginBattle(kMapIndex, 8)) << "a row shorter than 68 bytes";
    EXPECT_FALSE(battle.BeginBattle(kMapIndex, 99)) << "no row";
    // A short row with a whole one after it: the battle must not read on into the next row.
    ZKTest::ParamTableRow cut = BattleRow(8);
    cut.data.resize(EventBossBattleManager::kRowSize - 1);
    Deliver({BattleRow(kBattle), cut, BattleRow(9)});
    EXPECT_FALSE(battle.BeginBattle(kMapIndex, 8)) << "a row one byte short, before a whole row";
    EXPECT_EQ(battle.GetState(), EventBossBattleManager::kIdle);
    EXPECT_EQ(hud.scenes.OpenGauges(), 0);
    EXPECT_TRUE(CameraRequests().empty());
}

// The battle parameters keep a group within 20: any further character is left out.
TEST_F(BossBattleTest, AGroupTakesItsFirstTwentyCharacters) {
    for (int i = 0; i < 25; ++i) Member(kGroupA, 10, 10);
    ASSERT_TRUE(battle.BeginBattle(kMapIndex, kBattle));
    EXPECT_EQ(battle.GetGroup(0)->memberCount, EventBossBattleManager::kGroupCapacity);
    EXPECT_EQ(battle.GetBossMaxHp(0), 200);
    EXPECT_TRUE(battle.GetGroup(0)->members[19].Equals(owned[19]->GetHandleWord()));
}

TEST_F(BossBattleTest, AChangedGaugeKindClosesTheOpenGaugeAndOpensOneOfTheNewKind) {
    Begin();
    battle.SetGroupGauge(0, 2);
    EXPECT_EQ(gauges[0].showDamage, 2);
    EXPECT_EQ(gauges[0].maximum, 2);
    battle.SetGroupGauge(0, 0);
    EXPECT_FALSE(gauges[0].open);
    battle.SetGroupGauge(5, 1);
    EXPECT_EQ(std::count(hud.scenes.closed.begin(), hud.scenes.closed.end(), "boss0"), 2);
}

// A larger phantom count (the session's or the host's) scales every member still there, once,
// and opens the gauges again; a smaller one is kept without scaling.
TEST_F(BossBattleTest, MorePhantomsScaleTheMembersOnceAndReopenTheGauges) {
    Begin();
    GameCallLog::Clear();
    battle.OnPhantomCount(2);
    EXPECT_EQ(Count("ChrBossBattle.ScaleHealth 2"), 3);
    EXPECT_TRUE(std::any_of(hud.scenes.requests.begin(), hud.scenes.requests.end(),
                            [](const std::string& line) { return line.rfind("ShowBossGauge 0 ", 0) == 0; }));
    EXPECT_EQ(battle.GetPhantomCount(), 2);
    battle.OnPhantomCount(1);
    EXPECT_EQ(battle.GetPhantomCount(), 1);
    EXPECT_EQ(Count("ChrBossBattle.ScaleHealth 1"), 0);
    battle.OnPhantomCount(2);
    EXPECT_EQ(Count("ChrBossBattle.ScaleHealth 2"), 3) << "already at 2";
    battle.Update(0.1f);
    EXPECT_EQ(characters->GetBossBattlePhantomCount(), 2);
}

// The victory waits the row's delay, queues result 18 and waits while it is queued; then the
// reward (none: its amount has no rule, so one line says so and no bullet follows), the flags,
// the value one above, the area's victory step, and the end.
TEST_F(BossBattleTest, TheVictoryWaitsItsDelayAndTheResultThenHandsOutTheReward) {
    // A victim of type 0, which is not of an active class.
    ZKTest::DamageTestCharacter* victim = Member(kGroupA, 0, 100, 0);
    Begin();
    SetEventValue(kValueIndex, 4);
    battle.AddGeneratorId(12);
    battle.OnCharacterKilled(victim, nullptr);
    const zk_uint32 souls = player.gameData.GetCurrency();
    battle.DeclareVictory();
    battle.Update(2.0f);
    EXPECT_EQ(battle.GetState(), EventBossBattleManager::kWon);
    EXPECT_TRUE(gauges[0].open);
    battle.Update(0.5f);
    EXPECT_EQ(battle.GetState(), EventBossBattleManager::kHandingOut);
    EXPECT_EQ(hud.scenes.OpenGauges(), 0);
    EXPECT_TRUE(results->IsResultQueued(18));
    battle.Update(0.1f);
    EXPECT_EQ(battle.GetState(), EventBossBattleManager::kHandingOut) << "the result is still queued";
    for (zk_int32 i = 0; i < 20 && results->IsResultQueued(18); ++i) results->Update(0.0f);
    AppLog::SetEnabled(true);  // the game's fixture keeps its lines quiet
    testing::internal::CaptureStdout();
    battle.Update(0.1f);
    const std::string printed = testing::internal::GetCapturedStdout();
    AppLog::SetEnabled(false);
    EXPECT_EQ(battle.GetState(), EventBossBattleManager::kIdle);
    EXPECT_EQ(player.gameData.GetCurrency(), souls);
    EXPECT_NE(printed.find("the reward's amount has no rule yet, so nothing is given"), std::string::npos) << printed;
    EXPECT_TRUE(bullets->GetBullets().empty());
    EXPECT_TRUE(Logged("EventWindowManager.RequestBossDefeatWindow"));
    EXPECT_TRUE(GetEventFlag(kFlagA));
    EXPECT_TRUE(GetEventFlag(kFlagB));
    EXPECT_EQ(GetEventValue(kValueIndex), 5);
    ASSERT_EQ(maps->bossVictorySteps.size(), 1u);
    EXPECT_EQ(maps->bossVictorySteps[0].battleId, kBattle);
    EXPECT_EQ(maps->bossVictorySteps[0].mapIndex, kMapIndex);
    EXPECT_FLOAT_EQ(maps->bossVictorySteps[0].value, 0.75f);
    // The end: no camera parameter, the status value -1, no marks, nothing of the battle kept.
    EXPECT_TRUE(CameraRequests().empty());
    EXPECT_EQ(player.target.stanceValue, -1);
    EXPECT_EQ(battle.GetGeneratorIdCount(), 0u);
    EXPECT_FALSE(characters->GetBossBattleMark());
    EXPECT_FALSE(InBattle(kMapIndex));
    EXPECT_EQ(battle.GetBattleId(), 0);
    EXPECT_EQ(battle.GetPhantomCount(), 0);
}

// A player whose mode is of class 12 (column 0 of the character-mode table) is not rewarded, yet
// the battle ends as a victory.
TEST_F(BossBattleTest, ThePlayersModeClassTwelveIsNotRewardedYetTheBattleEndsAsAVictory) {
    const ZKTest::Bytes modes = ZKTest::WriteChrParamTable(
        {ZKTest::ChrParamRow(0, ZKTest::kChrModeRowSize).U8(0, 12), ZKTest::ChrParamRow(5, ZKTest::kChrModeRowSize).U8(0, 7)});
    ASSERT_TRUE(GetChrStandInTables().SetTable(ChrStandInTables::kChrModeParam, modes.data(), modes.size()));
    const struct {
        zk_uint8 mode;
        zk_int32 modeClass;
    } kClasses[] = {{0, 12}, {5, 7}, {3, 0}, {18, 0}};
    for (const auto& c : kClasses) EXPECT_EQ(CharacterManager::GetModeClass(c.mode), c.modeClass) << int(c.mode);
    Begin();
    AppLog::SetEnabled(true);  // the game's fixture keeps its lines quiet
    testing::internal::CaptureStdout();
    Win();
    const std::string printed = testing::internal::GetCapturedStdout();
    AppLog::SetEnabled(false);
    GetChrStandInTables().SetTable(ChrStandInTables::kChrModeParam, nullptr, 0);
    EXPECT_EQ(printed.find("the reward's amount"), std::string::npos) << "no reward is asked for";
    EXPECT_TRUE(bullets->GetBullets().empty());
    EXPECT_FALSE(GetEventFlag(kFlagA));
    EXPECT_EQ(maps->bossVictorySteps.size(), 1u);
    EXPECT_EQ(battle.GetState(), EventBossBattleManager::kIdle);
    EXPECT_EQ(CharacterManager::GetModeClass(0), 0) << "no table";

    player.status.SetStatusFlag(ChrStatusFlag::Dead, true);
    ASSERT_TRUE(battle.BeginBattle(kMapIndex, kBattle));
    Win();
    EXPECT_TRUE(bullets->GetBullets().empty());
    EXPECT_TRUE(GetEventFlag(kFlagA)) << "the flags do not wait on the reward";
}

// With a bonfire named at +60 the value becomes one above the bonfire's rest level, whatever it
// held.
TEST_F(BossBattleTest, ANamedBonfireGivesTheValueOneAboveItsRestLevel) {
    std::vector<ZKTest::ParamTableRow> rows = {BattleRow(kBattle)};
    ZKUT::StoreLittleEndian32(rows[0].data.data() + 60, 4650);
    Deliver(rows);
    Begin();
    SetEventValue(kValueIndex, 7);
    Win();
    EXPECT_EQ(GetEventValue(kValueIndex), events->GetBonfireRestLevel(4650) + 1);
}

TEST_F(BossBattleTest, AnAbortEndsAFoughtBattleWithoutAVictory) {
    battle.AbortBattle();
    characters->SetBossBattleMark(true);
    battle.AbortBattle();
    EXPECT_TRUE(characters->GetBossBattleMark()) << "nothing is fought";
    Begin();
    battle.AddGeneratorId(12);
    battle.AbortBattle();
    EXPECT_EQ(battle.GetState(), EventBossBattleManager::kIdle);
    EXPECT_EQ(hud.scenes.OpenGauges(), 0);
    EXPECT_TRUE(CameraRequests().empty());
    EXPECT_EQ(player.target.stanceValue, -1);
    EXPECT_EQ(battle.GetGeneratorIdCount(), 0u);
    EXPECT_FALSE(InBattle(kMapIndex));
    EXPECT_TRUE(maps->bossVictorySteps.empty());
    EXPECT_FALSE(Logged("EventResultManager.AddResult 18"));
}

// A victory declared while no battle runs has no row to wait on or reward to give.
TEST_F(BossBattleTest, AVictoryWithoutABattleGoesBackToIdle) {
    battle.DeclareVictory();
    battle.Update(0.1f);
    EXPECT_EQ(battle.GetState(), EventBossBattleManager::kIdle);
    EXPECT_FALSE(Logged("EventResultManager.AddResult 18"));
    // A peer's report runs the area's step for the battle's row.
    battle.OnVictoryReport(kBattle, 2);
    battle.OnVictoryReport(99, 2);
    ASSERT_EQ(maps->bossVictorySteps.size(), 1u);
    EXPECT_EQ(maps->bossVictorySteps[0].mapIndex, 2);
}

// Online: the host's victory sets the row's flags and value, sends them and the victory (packet 76)
// and runs the area's step; a guest's victory takes the reward alone, and none of the host's.
class OnlineBossBattleTest : public EventTablesTestSupport::EventTablesTest {
protected:
    // A flag of the first area block of map index 0, which a guest may set too.
    static constexpr zk_uint32 kAreaFlag = 102000005;

    void SetUp() override {
        EventTablesTest::SetUp();
        if (HasFatalFailure()) return;
        GoOnline();
    }
    void TearDown() override {
        battle.Stop();
        if (game != nullptr) game->TakePlayer(nullptr);
        if (CharacterManager* characters = game != nullptr ? game->GetCharacterManager() : nullptr)
            characters->ClearLists();
        owned.clear();
        EventTablesTest::TearDown();
    }
    // The battle's row with its first flag in an area block, a member in group A, a started
    // battle, and its victory run to the end.
    void BeginAndWin() {
        flags->OnAreaLoaded(EventFlagsTestSupport::kMap10_02);
        ZKTest::ParamTableRow row = BattleRow(kBattle);
        ZKUT::StoreLittleEndian32(row.data.data() + 16, kAreaFlag);
        Deliver(EventManager::kBossBattleParam, {row});
        game->TakePlayer(&player);
        CharacterManager* characters = game->GetCharacterManager();
        ASSERT_NE(characters, nullptr);
        owned.emplace_back(ZKTest::MakeDamageTestCharacter(characters, 10, 14, false));
        owned.back()->SetVitalLimit(100);
        owned.back()->GetGaugeRecord()->hitPoints = 100;
        battle.groups[kGroupA] = {owned.back().get()};
        battle.Start();
        ASSERT_TRUE(battle.BeginBattle(kMapIndex, kBattle));
        SetEventValue(kValueIndex, 4);
        session.sent.clear();
        GameCallLog::Clear();
        battle.DeclareVictory();
        battle.Update(3.0f);
        EventResultManager* results = events->GetResultManager();
        for (zk_int32 i = 0; i < 20 && results->IsResultQueued(EventBossBattleManager::kVictoryResultType); ++i)
            results->Update(0.0f);
        battle.Update(0.1f);
        ASSERT_EQ(battle.GetState(), EventBossBattleManager::kIdle);
    }
    bool Logged(const std::string& line) const {
        const auto& lines = GameCallLog::Lines();
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }

    Player player;
    GroupedBattle battle;
    std::vector<std::unique_ptr<ZKTest::DamageTestCharacter>> owned;
};

// The victory ends the summoned players' stay: the summon manager tells its host flows and the
// listeners that multiplay ends.
class MultiplayEndListener : public NetEventListener {
public:
    void OnMultiplayEnd() override { ++ends; }
    zk_int32 ends = 0;
};

TEST_F(OnlineBossBattleTest, TheVictoryEndsTheMultiplayOfTheSummonManager) {
    NetSummonManager summons(nullptr, nullptr);
    NetSummonTestSupport::StubAccept* guest =
        NetSummonTestSupport::AddAccept(summons, new NetSummonTestSupport::StubAccept());
    ASSERT_NE(guest, nullptr);
    MultiplayEndListener listener;
    registry.summons = &summons;
    registry.eventListeners.push_back(&listener);
    BeginAndWin();
    EXPECT_EQ(listener.ends, 1);
    EXPECT_EQ(guest->ends, std::vector<zk_int32>{1});
    registry.eventListeners.pop_back();
    registry.summons = nullptr;
}

TEST_F(OnlineBossBattleTest, TheHostsVictorySetsAndSendsTheRowsFlagsAndValueThenThePacket76) {
    const zk_uint32 souls = player.gameData.GetCurrency();
    BeginAndWin();
    EXPECT_EQ(player.gameData.GetCurrency(), souls) << "the reward's amount has no rule yet";
    EXPECT_TRUE(Logged("EventWindowManager.RequestBossDefeatWindow"));
    EXPECT_TRUE(GetEventFlag(kAreaFlag));
    EXPECT_TRUE(GetEventFlag(kFlagB));
    EXPECT_EQ(GetEventValue(kValueIndex), 5);
    ASSERT_EQ(Sent(34).size(), 1u);
    EXPECT_EQ(Sent(34)[0][0], kValueIndex);
    EXPECT_EQ(ZKUT::LoadLittleEndian32(Sent(34)[0].data() + 16), 5u);
    ASSERT_EQ(Sent(EventPacketBossBattleCtrl::kVictory).size(), 1u);
    EXPECT_EQ(Sent(EventPacketBossBattleCtrl::kVictory)[0],
              (std::vector<zk_uint8>{kBattle, 0, 0, 0, kMapIndex, 0, 0, 0}));
    ASSERT_EQ(maps->bossVictorySteps.size(), 1u);
    EXPECT_EQ(maps->bossVictorySteps[0].battleId, kBattle);
    // The victory packet follows the value it counted up.
    zk_size_t valueAt = session.sent.size(), victoryAt = session.sent.size();
    for (zk_size_t i = 0; i < session.sent.size(); ++i) {
        if (session.sent[i].type == 34 && valueAt == session.sent.size()) valueAt = i;
        if (session.sent[i].type == EventPacketBossBattleCtrl::kVictory) victoryAt = i;
    }
    EXPECT_LT(valueAt, victoryAt);
}

TEST_F(OnlineBossBattleTest, AGuestsVictoryEndsWithNoneOfTheHostsFlagsValueWindowOrPacket) {
    BecomeGuest();
    events->AcquireParams(resources.get());
    const zk_uint32 souls = player.gameData.GetCurrency();
    BeginAndWin();
    EXPECT_EQ(player.gameData.GetCurrency(), souls) << "the reward's amount has no rule yet";
    EXPECT_FALSE(Logged("EventWindowManager.RequestBossDefeatWindow"));
    EXPECT_FALSE(GetEventFlag(kAreaFlag));
    EXPECT_EQ(GetEventValue(kValueIndex), 4);
    EXPECT_TRUE(Sent(EventPacketBossBattleCtrl::kVictory).empty());
    EXPECT_TRUE(maps->bossVictorySteps.empty()) << "the host's report runs the area's step";
    // The battle still ends: no marks, nothing of the battle kept.
    EXPECT_FALSE(game->GetCharacterManager()->GetBossBattleMark());
    EXPECT_EQ(battle.GetBattleId(), 0);
    // The flag was the gate's to keep off: a guest may set it.
    EXPECT_TRUE(SetEventFlag(kAreaFlag, true));
}

}  // namespace EventBossBattleManagerTest

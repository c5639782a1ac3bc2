// A boss's add generator: the range its BossEnemyGenerateParam row gives (and a short table
// refused), the spawn points cycling through the dummy polygons, the generator-id choice of each
// step, the spawn flags, the four-add limit, the multiplayer forward, the status record's
// requests and the release of finished adds. The boss has a model with dummy polygons 10-12; the
// adds are characters registered in the game's character manager, so their handles resolve as
// the game's do; the generator, event and multiplayer services are the recording stand-in.
#include "Title/Source/Game/Character/Action/Enemy/BossEnemyGeneratorCtrl.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <tuple>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "Fixtures/ChrParamWriter.h"
#include "Title/Game/Character/ChrParamTableTestSupport.h"
#include "Title/Game/World/Entity/EntityHandleTestSupport.h"
#include "Title/Game/Character/Action/Enemy/BossAddServicesRecorder.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Action/Enemy/BossActionCtrl.h"
#include "Title/Source/Graphics/Model/DummyPolyMatrixQuery.h"
#include "Title/Source/Graphics/Model/FlverModelData.h"
#include "Title/Source/Graphics/Model/ModelMatrixMath.h"
#include "Fixtures/TestCharacterModelCtrl.h"
#include "Title/Source/Game/Character/Model/CharacterModelCtrl.h"

namespace BossEnemyGeneratorCtrlTest {

using Release = RecordingBossAddServices::Release;
using ZKTest::ChrParamRow;

// A model whose dummy polygons 10, 11 and 12 sit at x = 1, 2 and 3 in model space.
class BossModel : public ZKTest::TestCharacterModelCtrl {
public:
    BossModel() {
        for (zk_int32 i = 0; i < kCount; ++i) {
            entries[i] = Flver::MdlDmyEntry{};
            entries[i].position = {static_cast<zk_float32>(i + 1), 0.0f, 0.0f, 1.0f};
            entries[i].forward = {0.0f, 0.0f, 1.0f, 0.0f};
            entries[i].upward = {0.0f, 1.0f, 0.0f, 0.0f};
            entries[i].referenceId = static_cast<zk_int16>(10 + i);
        }
    }
    bool FindDummyPoly(DummyPolyMatrixQuery& query, zk_int32 id, const Matrix44& reference) override {
        for (zk_int32 i = 0; i < kCount; ++i) {
            if (entries[i].referenceId != id) continue;
            query.Set(&entries[i], ModelMatrixMath::FromRowMatrix(reference), static_cast<zk_uint16>(i));
            return true;
        }
        return false;
    }
    bool GetDummyPoly(DummyPolyMatrixQuery& query, zk_int32 entry, const Matrix44& reference) override {
        if (entry < 0 || entry >= kCount) return false;
        query.Set(&entries[entry], ModelMatrixMath::FromRowMatrix(reference), static_cast<zk_uint16>(entry));
        return true;
    }
    static constexpr zk_int32 kCount = 3;
    Flver::MdlDmyEntry entries[kCount];
};

// The boss: its status record and model, standing at (100, 0, 50); its parameter id names its
// generate row.
class Boss : public CharacterCtrl {
public:
    Boss() : CharacterCtrl(ZKKR::GetDefaultHeap(), 9, 1) {
        m_statusRecord = &status;
        m_motionStateRecord = &motion;
        m_targetRecord = &target;
        m_attributeRecord = &attribute;
        m_modelCtrl = &model;
        Matrix44 world = Matrix44::Identity();
        world.row[3] = {100.0f, 0.0f, 50.0f, 1.0f};
        SetWorldMatrix(world);
        SetParamId(kRowId);
    }
    ~Boss() override {
        m_statusRecord = nullptr;
        m_motionStateRecord = nullptr;
        m_targetRecord = nullptr;
        m_attributeRecord = nullptr;
        m_modelCtrl = nullptr;
    }
    static constexpr zk_int32 kRowId = 7;
    ChrStatusRecord status;
    ChrMotionStateRecord motion;
    ChrTargetRecord target;
    ChrAttributeRecord attribute;
    BossModel model;
};

struct Range {
    zk_int32 firstGenerator = 100;
    zk_int32 lastGenerator = 103;
    zk_uint16 firstDummy = 10;
    zk_uint16 lastDummy = 12;
    zk_uint8 flagA = 0;
    zk_uint8 flagB = 0;
};

ChrParamRow GenerateRow(zk_uint32 id, const Range& range, zk_uint32 size = BossEnemyGeneratorCtrl::kRowSize) {
    ChrParamRow row(id, size);
    row.I32(0, range.firstGenerator).I32(4, range.lastGenerator);
    row.Put(8, &range.firstDummy, 2).Put(10, &range.lastDummy, 2);
    return row.U8(12, range.flagA).U8(13, range.flagB);
}

class BossAddTest : public EntityHandleTestSupport::HandleWorldTest {
protected:
    void SetUp() override {
        HandleWorldTest::SetUp();
        tables = std::make_unique<ChrParamTableTestSupport::ChrParamTableInstaller>(characters);
        boss = std::make_unique<Boss>();
        observer.SetMapId(0x0A0B0C0D);
        services.observer = &observer;
        SetBossAddServices(&services);
    }
    void TearDown() override {
        SetBossAddServices(nullptr);
        boss.reset();
        tables.reset();
        HandleWorldTest::TearDown();
    }
    // The boss's row holds the range, and the generator is set up with it.
    void SetUp(const Range& range) {
        ASSERT_TRUE(tables->Install(ChrParamSlot::BossEnemyGenerateParam,
                                    ZKTest::WriteChrParamTable({GenerateRow(Boss::kRowId, range)})));
        ASSERT_TRUE(generator.Initialize(boss.get()));
    }
    // Each of the next spawns answers the handle of a new registered character; the characters in
    // spawn order.
    std::vector<CharacterCtrlBase*> PrepareAdds(zk_uint32 count) {
        std::vector<CharacterCtrlBase*> adds;
        for (zk_uint32 i = 0; i < count; ++i) {
            CharacterCtrlBase* add = AddCharacter(20 + static_cast<zk_uint32>(services.spawnHandles.size()));
            services.spawnHandles.push_back(add != nullptr ? add->GetHandleWord() : 0u);
            adds.push_back(add);
        }
        return adds;
    }
    std::vector<zk_int32> AddIds() const {
        std::vector<zk_int32> ids;
        for (const BossEnemyGeneratorCtrl::Add& add : generator.GetAdds()) ids.push_back(add.generatorId);
        return ids;
    }

    std::unique_ptr<ChrParamTableTestSupport::ChrParamTableInstaller> tables;
    std::unique_ptr<Boss> boss;
    MapEntity observer;
    RecordingBossAddServices services;
    BossEnemyGeneratorCtrl generator;
};

TEST_F(BossAddTest, InitializeTakesTheBossRowAndWithoutOneKeepsAZeroRange) {
    Range range;
    range.flagA = 5;
    SetUp(range);
    EXPECT_EQ(generator.GetBoss(), boss.get());
    EXPECT_EQ(generator.GetFirstGeneratorId(), 100);
    EXPECT_EQ(generator.GetLastGeneratorId(), 103);
    EXPECT_EQ(generator.GetFirstDummyPoly(), 10);
    EXPECT_EQ(generator.GetLastDummyPoly(), 12);
    EXPECT_EQ(generator.GetFlagA(), 1) << "any non-zero byte is the option";
    EXPECT_EQ(generator.GetFlagB(), 0);

    // Another boss's row, and a table one byte short (refused whole): nothing is read.
    for (const ZKTest::Bytes& table : {ZKTest::WriteChrParamTable({GenerateRow(Boss::kRowId + 1, range)}),
                                       ZKTest::WriteChrParamTable({GenerateRow(
                                           Boss::kRowId, range, BossEnemyGeneratorCtrl::kRowSize - 1)})}) {
        tables->Install(ChrParamSlot::BossEnemyGenerateParam, table);
        BossEnemyGeneratorCtrl fresh;
        EXPECT_TRUE(fresh.Initialize(boss.get()));
        EXPECT_EQ(fresh.GetBoss(), boss.get());
        EXPECT_EQ(fresh.GetFirstGeneratorId() | fresh.GetLastGeneratorId() | fresh.GetFirstDummyPoly() |
                      fresh.GetLastDummyPoly() | fresh.GetFlagA() | fresh.GetFlagB(),
                  0);
        // Generator id 0 is no generator: nothing spawns.
        EXPECT_FALSE(fresh.Spawn(-1));
    }
    EXPECT_TRUE(services.spawns.empty());
}

TEST_F(BossAddTest, SpawnsCycleThroughTheDummyPolygonsAndAFifthIsRefused) {
    SetUp(Range{});
    const std::vector<CharacterCtrlBase*> adds = PrepareAdds(4);
    for (zk_int32 i = 0; i < 4; ++i) ASSERT_TRUE(generator.Spawn(-1)) << i;
    EXPECT_FALSE(generator.Spawn(-1));
    ASSERT_EQ(services.spawns.size(), 4u);
    // Dummy polygons 10, 11, 12, 10 lie at x = 1, 2, 3, 1 from the boss.
    const zk_float32 xs[4] = {101.0f, 102.0f, 103.0f, 101.0f};
    for (zk_uint32 i = 0; i < 4; ++i) {
        const RecordingBossAddServices::Spawn& spawn = services.spawns[i];
        EXPECT_EQ(spawn.generatorId, 100 + static_cast<zk_int32>(i));
        EXPECT_EQ(spawn.mapId, 0x0A0B0C0D);
        EXPECT_FLOAT_EQ(spawn.position.x, xs[i]) << i;
        EXPECT_FLOAT_EQ(spawn.position.z, 50.0f) << i;
        EXPECT_FLOAT_EQ(spawn.rotation.w, 1.0f) << i;
        EXPECT_EQ(spawn.flags, 0u);
        EXPECT_EQ(spawn.optionA, 1);
        EXPECT_EQ(spawn.optionB, 1);
        EXPECT_EQ(generator.GetAdds()[i].handle, adds[i]->GetHandleWord());
    }
    EXPECT_EQ(generator.GetSpawnCount(), 4);
    EXPECT_EQ(generator.NextDummyPoly(), 11);
}

TEST_F(BossAddTest, WithoutTheDummyPolygonTheBossTransformIsTheSpawnPoint) {
    // A range whose last polygon is not above its first always gives the first; the model has
    // no polygon 20.
    Range range;
    range.firstDummy = range.lastDummy = 20;
    SetUp(range);
    Matrix44 world;
    const Vector4 at = {-4.0f, 2.0f, 9.0f, 1.0f};
    Matrix44::FromPositionYaw(&world, &at, 1.5707964f);
    boss->SetWorldMatrix(world);
    ASSERT_TRUE(generator.Spawn(-1));
    ASSERT_TRUE(generator.Spawn(-1));
    ASSERT_EQ(services.spawns.size(), 2u);
    for (const RecordingBossAddServices::Spawn& spawn : services.spawns) {
        EXPECT_FLOAT_EQ(spawn.position.x, -4.0f);
        EXPECT_FLOAT_EQ(spawn.position.y, 2.0f);
        EXPECT_FLOAT_EQ(spawn.position.z, 9.0f);
        // A quarter turn about y, normalised.
        EXPECT_NEAR(std::fabs(spawn.rotation.y), 0.70710677f, 1e-5f);
        EXPECT_NEAR(std::fabs(spawn.rotation.w), 0.70710677f, 1e-5f);
        EXPECT_NEAR(spawn.rotation.x, 0.0f, 1e-6f);
        EXPECT_NEAR(spawn.rotation.z, 0.0f, 1e-6f);
    }
    EXPECT_EQ(generator.NextDummyPoly(), 20);
}

TEST_F(BossAddTest, TheStepChoosesTheGeneratorId) {
    struct Case {
        zk_int32 first, last;
        std::vector<zk_int8> earlier;  // steps of the spawns made before
        zk_int8 step;
        zk_int32 expected;
    };
    const Case cases[] = {
        // Steps of 0 or more walk from the first id toward the last and stop at it.
        {100, 103, {}, 2, 102},
        {100, 103, {}, 5, 103},
        {100, 103, {5}, 5, -1},
        {100, 103, {0}, 0, -1},
        // A negative step takes the first free id, none when all are taken.
        {100, 103, {0, 1}, -1, 102},
        {100, 103, {1}, -1, 100},
        {100, 103, {-1, -1, -1, -1}, -1, -1},
        // From a first id above the last the walk goes down to it.
        {105, 103, {}, 1, 104},
        {105, 103, {}, 5, 103},
        {105, 103, {}, -1, 105},
        {105, 103, {0}, -1, -1},
        {100, 100, {}, 3, 100},
    };
    for (const Case& c : cases) {
        Range range;
        range.firstGenerator = c.first;
        range.lastGenerator = c.last;
        SetUp(range);
        PrepareAdds(static_cast<zk_uint32>(c.earlier.size()));
        for (zk_int8 step : c.earlier) ASSERT_TRUE(generator.Spawn(step));
        EXPECT_EQ(generator.ChooseGeneratorId(c.step), c.expected)
            << c.first << "-" << c.last << " step " << static_cast<int>(c.step);
        // Spawn refuses exactly when no id is free.
        const zk_size_t before = services.spawns.size();
        if (c.earlier.size() < 4) {
            EXPECT_EQ(generator.Spawn(c.step), c.expected >= 1);
            EXPECT_EQ(services.spawns.size(), before + (c.expected >= 1 ? 1 : 0));
        }
        services.spawns.clear();
        services.spawnHandles.clear();
        characters->ClearLists();
    }
}

TEST_F(BossAddTest, TheRowOptionsGiveTheSpawnFlags) {
    for (const auto& [a, b, flags] : {std::tuple{0, 0, 0u}, {1, 0, 2u}, {0, 9, 4u}, {1, 1, 6u}}) {
        Range range;
        range.flagA = static_cast<zk_uint8>(a);
        range.flagB = static_cast<zk_uint8>(b);
        SetUp(range);
        ASSERT_TRUE(generator.Spawn(-1));
        EXPECT_EQ(services.spawns.back().flags, flags) << a << b;
    }
}

TEST_F(BossAddTest, WithoutObserverOrGeneratorManagerNothingSpawns) {
    SetUp(Range{});
    services.observer = nullptr;
    EXPECT_FALSE(generator.Spawn(-1));
    services.observer = &observer;
    services.generatorManager = false;
    EXPECT_FALSE(generator.Spawn(-1));
    EXPECT_TRUE(services.spawns.empty());
    EXPECT_TRUE(services.forwards.empty());
    EXPECT_EQ(generator.GetSpawnCount(), 0);
}

TEST_F(BossAddTest, InASessionAGuestForwardsTheSpawnAndOnlyAnAllowedMachineSpawns) {
    struct Case {
        bool online, session, forward, localAllowed, networkFlag;
        bool spawns, forwards;
    };
    const Case cases[] = {
        // The session's answers count only while the game is online with an active session.
        {false, true, true, false, false, true, false},
        {true, false, true, false, false, true, false},
        {true, true, true, false, false, false, true},
        {true, true, true, true, false, false, true},
        {true, true, false, false, false, false, false},
        {true, true, false, true, false, true, false},
        // The game manager's network flag stops any local spawn.
        {false, false, false, true, true, false, false},
    };
    SetUp(Range{});
    for (const Case& c : cases) {
        services.online = c.online;
        services.sessionActive = c.session;
        services.forward = c.forward;
        services.localAllowed = c.localAllowed;
        services.networkFlag = c.networkFlag;
        services.spawns.clear();
        services.forwards.clear();
        const zk_int32 count = generator.GetSpawnCount();
        // The answer is true whether it spawned, forwarded or found no spawn due here.
        EXPECT_TRUE(generator.Spawn(-1));
        EXPECT_EQ(services.spawns.size(), c.spawns ? 1u : 0u) << c.online << c.session << c.forward;
        ASSERT_EQ(services.forwards.size(), c.forwards ? 1u : 0u) << c.online << c.session << c.forward;
        EXPECT_EQ(generator.GetSpawnCount(), count + (c.spawns ? 1 : 0));
        if (c.forwards) {
            // The host gets the spawn point of the next dummy polygon.
            EXPECT_FLOAT_EQ(services.forwards[0].position.x, 101.0f + static_cast<zk_float32>(count % 3));
            EXPECT_FLOAT_EQ(services.forwards[0].rotation.w, 1.0f);
        }
        if (generator.GetAdds().full()) generator.Initialize(boss.get());
    }
}

TEST_F(BossAddTest, ReleaseRemovesFinishedAddsAndDropsThoseThatAreGone) {
    SetUp(Range{});
    const std::vector<CharacterCtrlBase*> adds = PrepareAdds(4);
    for (zk_int32 i = 0; i < 4; ++i) ASSERT_TRUE(generator.Spawn(-1));
    // Adds 0 and 3 finished, add 1 is gone, add 2 goes on: dropping add 0 moves add 3 into its
    // place, and it is released as well.
    services.finished = {adds[0], adds[3]};
    RemoveCharacter(adds[1]);
    generator.ReleaseFinished();
    EXPECT_EQ(AddIds(), (std::vector<zk_int32>{102}));
    ASSERT_EQ(services.releases.size(), 6u);
    for (zk_uint32 n = 0; n < 2; ++n) {
        CharacterCtrlBase* add = adds[n == 0 ? 0 : 3];
        const Release* r = &services.releases[3 * n];
        EXPECT_EQ(r[0].kind, Release::kRemove);
        EXPECT_EQ(r[0].options, (std::vector<zk_int32>{1, 1, 1, 0, 0}));
        EXPECT_EQ(r[1].kind, Release::kLeave);
        EXPECT_EQ(r[2].kind, Release::kReleaseEntry);
        EXPECT_EQ(r[2].options, (std::vector<zk_int32>{1, 1}));
        for (zk_uint32 k = 0; k < 3; ++k) EXPECT_EQ(r[k].character, add) << n << k;
    }
    // The freed ids are offered again.
    EXPECT_EQ(generator.ChooseGeneratorId(-1), 100);
}

TEST_F(BossAddTest, UpdateDropsGoneAddsThenServesTheSpawnAndReleaseRequests) {
    SetUp(Range{});
    const std::vector<CharacterCtrlBase*> adds = PrepareAdds(3);
    ChrStatusRecord& status = boss->status;

    // Nothing asked: nothing happens.
    generator.Update(0.016f);
    EXPECT_TRUE(services.spawns.empty());

    status.requestWord = BossEnemyGeneratorCtrl::kRequestSpawn | 1u;
    status.stepByte = 2;
    generator.Update(0.016f);
    EXPECT_EQ(AddIds(), (std::vector<zk_int32>{102}));
    EXPECT_EQ(status.requestWord, 1u) << "only the served bit is cleared";
    EXPECT_EQ(status.stepByte, -1);
    // A refused spawn clears its request all the same.
    status.requestWord = BossEnemyGeneratorCtrl::kRequestSpawn;
    status.stepByte = 2;
    generator.Update(0.016f);
    EXPECT_EQ(services.spawns.size(), 1u);
    EXPECT_EQ(status.requestWord, 0u);
    EXPECT_EQ(status.stepByte, -1);

    status.requestWord = BossEnemyGeneratorCtrl::kRequestSpawn;
    generator.Update(0.016f);
    EXPECT_EQ(AddIds(), (std::vector<zk_int32>{102, 100}));

    // An add that is gone leaves at the next update, before the requests: its id is free for
    // the spawn of the same frame.
    RemoveCharacter(adds[0]);
    services.finished = {adds[1]};
    status.requestWord = BossEnemyGeneratorCtrl::kRequestSpawn | BossEnemyGeneratorCtrl::kRequestRelease;
    status.stepByte = 2;
    generator.Update(0.016f);
    EXPECT_EQ(services.spawns.size(), 3u);
    EXPECT_EQ(services.spawns.back().generatorId, 102);
    // The release ran after the spawn: the new add (handle of adds[2]) stays.
    EXPECT_EQ(AddIds(), (std::vector<zk_int32>{102}));
    EXPECT_EQ(generator.GetAdds()[0].handle, adds[2]->GetHandleWord());
    EXPECT_EQ(status.requestWord, 0u);
    ASSERT_EQ(services.releases.size(), 3u);
    EXPECT_EQ(services.releases[0].character, adds[1]);
}

TEST_F(BossAddTest, TheBossActionControlSetsTheGeneratorUpWithTheBossAndStepsIt) {
    ASSERT_TRUE(tables->Install(ChrParamSlot::BossEnemyGenerateParam,
                                ZKTest::WriteChrParamTable({GenerateRow(Boss::kRowId, Range{})})));
    BossActionCtrl action(boss.get());
    ASSERT_TRUE(action.Initialize());
    EXPECT_EQ(action.GetEnemyGeneratorCtrl().GetBoss(), boss.get());
    EXPECT_EQ(action.GetEnemyGeneratorCtrl().GetLastGeneratorId(), 103);
    EXPECT_TRUE(action.GetUniqueCtrl().Initialize(boss.get()));

    boss->status.requestWord = BossEnemyGeneratorCtrl::kRequestSpawn;
    boss->status.stepByte = 1;
    GameFrameRecord frame;
    frame.frameTime = 0.016f;
    // The add generator steps with the effects, not with the action update.
    action.Update(frame);
    EXPECT_TRUE(services.spawns.empty());
    action.UpdateEffects(frame);
    ASSERT_EQ(services.spawns.size(), 1u);
    EXPECT_EQ(services.spawns[0].generatorId, 101);
    EXPECT_EQ(boss->status.requestWord, 0u);
    action.Finalize();
}

}  // namespace BossEnemyGeneratorCtrlTest

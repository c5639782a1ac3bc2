/*
 * Runs numbered FFX actions against an effect instance and checks what they leave behind. The
 * fixture registers the handler under test ahead of a recorder with a manager, so an action is
 * checked either through counters and last values on a fake entity or adapter, or through the ids
 * the manager offers to the recorder. Most actions go through the handler's table with
 * ExecuteAction; a few static methods are called directly where their own result matters. State
 * builds up on one root instance within a test, so many expected counts are running totals that
 * depend on the order of the calls.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <cmath>
#include <vector>

#include "ApplicationLibrary/FFX/FXLibrary/Source/Ahandler/FXActionRecords.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Ahandler/FXBasicActionHandler.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Ahandler/FXClusterActions.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Ahandler/FXPointLightRecord.h"
#include "tests/ApplicationLibrary/FFX/FXActionTestSupport.h"

namespace FXClusterActionsTest {

using namespace FXTestSupport;
using namespace FXActionTestSupport;
using FFX::FXEffectInstance;
using FFX::FXRunRecord;

// A particle part's flat block: type id, then the extra word at 20 and the count floats at 24.
struct alignas(16) PartBlock {
    zk_uint32 words[12] = {};
    // The arguments are named after byte offsets, and a word index is the offset divided by 4, so
    // 24 is words[6]. The floats are copied as raw bits because the block is an array of integers;
    // words not set here stay zero.
    PartBlock(zk_uint32 extra, zk_float32 f24, zk_float32 f28, zk_float32 f32) {
        words[0] = 27;
        words[5] = extra;
        std::memcpy(&words[6], &f24, 4);
        std::memcpy(&words[7], &f28, 4);
        std::memcpy(&words[8], &f32, 4);
    }
};

// Shared setup for the action tests. Parameters come from store, while part blocks are locals of
// the tests, so the two need different cleanup.
class FXClusterActions : public ManagerTest {
protected:
    void SetUp() override {
        // The base must run first, since the handlers are built on its manager.
        ManagerTest::SetUp();
        store = std::make_unique<ParamStore>();
        basic = std::make_unique<FFX::FXBasicActionHandler>(manager.get(), &adapter);
        recorder = std::make_unique<RecordingHandler>(manager.get(), std::vector<zk_uint32>{});
        manager->AddActionHandler(basic.get(), -1);
        manager->AddActionHandler(recorder.get(), -1);
        adapter.drawContext = &drawContext;
        root = CreateRoot(1);
        ASSERT_NE(root, nullptr);
        // The current tick that later expectations refer to: the appearance's tick, the light's
        // start tick and the tick branch.
        root->totalTick = 2.5f;
    }
    void TearDown() override {
        // The manager was given raw handler pointers, so it is finalised and dropped while both
        // handlers still exist.
        manager->Finalize();
        manager.reset();
        recorder.reset();
        basic.reset();
        // The blocks are the test's: the lists must not free them.
        for (FFX::FXParamList* list : blockLists) list->partParamBlock = nullptr;
        // Goes after the loop above, which still writes to lists the store made.
        store.reset();
        definitions.clear();
        EnvironmentTest::TearDown();
    }
    // True says that the id was handled, not that the action achieved anything: a refused emitter
    // still returns true. Leaving out run gives the action a null run argument.
    bool Run(zk_uint32 id, FXEffectInstance* instance, FFX::FXParamList* params, void* run = nullptr) {
        return basic->ExecuteAction(id, instance, params, run);
    }
    // Makes a new list without entries on each call and remembers it, so that TearDown can detach
    // the block. Attaching a block by hand without adding the list to blockLists would leave it
    // attached when the store is destroyed.
    FFX::FXParamList* WithBlock(PartBlock* block) {
        FFX::FXParamList* list = store->List({});
        list->partParamBlock = block;
        blockLists.push_back(list);
        return list;
    }
    // The ids that reached the recorder, in order and without their second halves. They pile up
    // until a test clears recorder->offered.
    std::vector<zk_uint32> Offered() const {
        std::vector<zk_uint32> ids;
        for (const auto& o : recorder->offered) ids.push_back(o.first);
        return ids;
    }

    std::unique_ptr<ParamStore> store;
    std::unique_ptr<FFX::FXBasicActionHandler> basic;
    std::unique_ptr<RecordingHandler> recorder;
    std::vector<FFX::FXParamList*> blockLists;
    FXEffectInstance* root = nullptr;
    int drawContext = 0;
};

// ---- Cluster assembly

TEST(FXClusterCountLimit, FollowsLimitRateAndBase) {
    struct Case {
        FXRunRecord run;
        zk_float32 f24, f28, f32;
        zk_int32 expected;
    };
    // The rows fit c = f24 * (f28 + f32) and v = trunc(c * rate + 1) + base. In the first, c = 2 *
    // (3 + 1) = 8 and 8 * 0.25 + 1 = 3, so v = 3 + 3 = 6. The smaller of v and the limit wins,
    // with -1 standing for no limit.
    const Case cases[] = {
        {{-1, 0.25f, 3}, 2.0f, 3.0f, 1.0f, 6},    // c = 8: trunc(3) + 3
        {{5, 0.25f, 3}, 2.0f, 3.0f, 1.0f, 5},     // the limit is smaller
        {{10, 0.5f, 2}, 2.0f, 10.0f, 0.0f, 10},   // c = 20: v = 13
        {{-1, 0.5f, 0}, 2.0f, 10.0f, 0.0f, 11},   // no limit: v
        {{7, 100.0f, -1}, 2.0f, 3.0f, 1.0f, 7},   // base -1 keeps the limit
        {{-1, 100.0f, -1}, 2.0f, 3.0f, 1.0f, -1},
        {{7, 100.0f, 2}, -2.0f, 3.0f, 1.0f, 7},   // c < 0 keeps the limit
        {{-1, 1e30f, 0}, 2.0f, 3.0f, 1.0f, 2147483647},  // saturates
    };
    for (const Case& c : cases)
        EXPECT_EQ(FFX::FXClusterActions::ComputeClusterCountLimit(c.run, c.f24, c.f28, c.f32), c.expected)
            << c.run.limit << " " << c.run.rate << " " << c.run.base;
}

TEST_F(FXClusterActions, AppearancesAreMadeFromThePartBlockAndSetUpWithTheDrawContext) {
    PartBlock block(0xABCD, 2.0f, 3.0f, 1.0f);
    FXTest::FXRecordingEntity* entity = Entity(root);
    for (zk_uint32 id : {27u, 66u, 70u, 71u, 82u, 108u}) {
        entity->hasCluster = 0;
        // The same numbers as the first row of the count limit test, hence the 6 expected below.
        FXRunRecord run{-1, 0.25f, 3};
        ASSERT_TRUE(Run(id, root, WithBlock(&block), &run));
        EXPECT_EQ(entity->lastCountLimit, 6) << id;
        EXPECT_EQ(entity->lastBlock, &block);
        EXPECT_EQ(entity->lastExtraWord, 0xABCDu);
        EXPECT_EQ(entity->lastTick, 2.5f);
        EXPECT_EQ(entity->lastDrawContext, &drawContext);
    }
    EXPECT_EQ(entity->clusterSetups, 6);
    // Through the table there is no run record: no limit; nor with an effect as run argument.
    ASSERT_TRUE(Run(27, root, WithBlock(&block)));
    EXPECT_EQ(entity->lastCountLimit, -1);
    entity->hasCluster = 0;
    FFX::FXRunEffect effectRun(nullptr);
    ASSERT_TRUE(Run(27, root, WithBlock(&block), &effectRun));
    EXPECT_EQ(entity->lastCountLimit, -1);
    for (zk_uint32 id : {3u, 20u, 40u, 43u, 59u, 61u, 107u}) ASSERT_TRUE(Run(id, root, WithBlock(&block)));
    // One creation and one setup for each of the seven ids.
    EXPECT_EQ(entity->particleCreates, 7);
    EXPECT_EQ(entity->particleSetups, 7);
    // A refused appearance is not set up; no part block asks for nothing.
    entity->createSucceeds = 0;
    entity->hasParticleAppearance = 0;
    entity->hasCluster = 0;
    // Called directly, because the 0 returned for a refusal is what is being checked.
    EXPECT_EQ(FFX::FXClusterActions::ParticleAppearance(basic.get(), root, WithBlock(&block), nullptr), 0);
    FXRunRecord run{-1, 0.25f, 3};
    EXPECT_EQ(FFX::FXClusterActions::ClusterAppearance(basic.get(), root, WithBlock(&block), &run), 0);
    EXPECT_EQ(entity->particleSetups, 7);
    // Six from the loop and two from the runs without a limit; the refused one adds nothing here.
    EXPECT_EQ(entity->clusterSetups, 8);
    EXPECT_EQ(FFX::FXClusterActions::ParticleAppearance(basic.get(), root, store->List({}), nullptr), 0);
    EXPECT_EQ(FFX::FXClusterActions::ClusterAppearance(basic.get(), root, store->List({}), &run), 0);
    EXPECT_EQ(entity->particleCreates, 8);
    // The refused attempt counts as a creation, so 6 + 2 + 1 = 9. The call without a part block
    // adds none, which shows that it stops before asking the entity.
    EXPECT_EQ(entity->clusterCreates, 9);
}

TEST_F(FXClusterActions, ASecondEmitterActionOnlyAddsItsLimitToTheEmittedCount) {
    PartBlock block(0, 0.0f, 0.0f, 0.0f);
    FXTest::FXRecordingEntity* entity = Entity(root);
    FXRunRecord run{4, 0.0f, 0};
    // No cluster yet: the emitter is refused and nothing is counted.
    ASSERT_TRUE(Run(28, root, WithBlock(&block), &run));
    EXPECT_EQ(entity->emitCount, 0);
    EXPECT_FALSE(entity->HasFrameworkBit6());
    entity->hasCluster = 1;
    ASSERT_TRUE(Run(29, root, WithBlock(&block), &run));
    EXPECT_TRUE(entity->HasFrameworkBit6());
    EXPECT_EQ(entity->emitCount, 4);
    // These lists carry no part block: once an emitter is attached, the run record's limit is
    // enough.
    for (zk_uint32 id : {30u, 31u, 32u, 33u, 45u, 117u}) ASSERT_TRUE(Run(id, root, store->List({}), &run));
    // The refused attempt by 28 and the successful one by 29; the six later actions attach
    // nothing.
    EXPECT_EQ(entity->emitterAttaches, 2);
    // 4 from action 29, then six more times 4.
    EXPECT_EQ(entity->emitCount, 28);
    // Another kind of run argument carries no limit to add.
    FFX::FXRunEffect effectRun(nullptr);
    ASSERT_TRUE(Run(30, root, WithBlock(&block), &effectRun));
    EXPECT_EQ(entity->emitCount, 28);
    for (zk_uint32 id : {55u, 84u, 105u}) ASSERT_TRUE(Run(id, root, WithBlock(&block)));
    ASSERT_TRUE(Run(55, root, store->List({})));
    // The last run of 55 has no part block and so attaches no movement.
    EXPECT_EQ(entity->movementAttaches, 3);
}

TEST_F(FXClusterActions, ThePointLightRecordTakesItsParametersInTheirPlaces) {
    std::vector<FFX::FXParam*> entries;
    for (zk_int32 i = 0; i < 12; ++i)
        entries.push_back(store->Sequence<FFX::FXFloatSequenceParamReal, zk_float32>({{0.0f, zk_float32(i)}}));
    // Entries 3 and 4 are read as plain values rather than kept as curves, so they get types and
    // numbers of their own.
    entries[3] = store->Int(42);
    entries[4] = store->Float(1.5f);
    FFX::FXParamList* params = store->List(entries);
    ASSERT_TRUE(Run(24, root, params));
    ASSERT_EQ(adapter.pointLights, 1);
    EXPECT_EQ(adapter.lastPointLightEntity, root->GetEntity());
    const FFX::FXPointLightRecord& r = *adapter.lastPointLight;
    EXPECT_EQ(r.params, params);
    const FFX::FXParam* curves[] = {r.curveA, r.curveB, r.curveC, r.curveD, r.curveE,
                                    r.curveF, r.curveG, r.curveH, r.curveI, r.curveJ};
    // Position i holds the list index expected in the i-th curve, so curveA is entry 2 and curveJ
    // is entry 5. Entries 3 and 4 are absent because they fill integer and value. Comparing
    // pointers shows up any swap.
    const zk_int32 sources[] = {2, 0, 1, 6, 7, 8, 9, 10, 11, 5};
    for (zk_int32 i = 0; i < 10; ++i) EXPECT_EQ(curves[i], entries[sources[i]]) << i;
    EXPECT_EQ(r.integer, 42);
    EXPECT_EQ(r.value, 1.5f);
    EXPECT_EQ(r.startTick, 2.5f);
}

// ---- Control

TEST_F(FXClusterActions, AttachmentModeTotalTickAndDeletion) {
    FXEffectInstance* child = CreateChild(2, root, nullptr, true, true, false);
    ASSERT_NE(child, nullptr);
    ASSERT_EQ(child->GetEntity()->GetAttachmentMode(), 0);
    // The root has no parent to attach to, so its mode stays 0; the same action on the child sets
    // 1.
    ASSERT_TRUE(Run(12, root, &emptyParams));
    EXPECT_EQ(root->GetEntity()->GetAttachmentMode(), 0);
    ASSERT_TRUE(Run(12, child, &emptyParams));
    EXPECT_EQ(child->GetEntity()->GetAttachmentMode(), 1);
    ASSERT_TRUE(Run(13, child, &emptyParams));
    EXPECT_EQ(child->GetEntity()->GetAttachmentMode(), 0);

    ASSERT_TRUE(Run(63, root, store->List({store->Tick(7.25f)})));
    EXPECT_EQ(root->totalTick, 7.25f);

    EXPECT_EQ(child->GetDeleteLink(), 0u);
    ASSERT_TRUE(Run(5, child, &emptyParams));
    // Deletion is seen here as a nonzero delete link; the child can still be queried after the
    // action.
    EXPECT_NE(child->GetDeleteLink(), 0u);
}

TEST_F(FXClusterActions, IntegerSumStoresAtLeastMinusOne) {
    struct Case {
        zk_int32 a, b, expected;
    };
    // Covers the clamp (-5 + 2 = -3 becomes -1), a plain sum, the bound itself, and a sum past the
    // largest integer, which saturates instead of wrapping to a negative number that would clamp
    // to -1.
    for (const Case& c : {Case{-5, 2, -1}, Case{3, 4, 7}, Case{-1, 0, -1}, Case{2147483647, 1, 2147483647}}) {
        // The first list entry is the destination. It starts at 99, which no case expects, so a
        // missing store is noticed.
        FFX::FXParam* target = store->Int(99);
        ASSERT_TRUE(Run(21, root, store->List({target, store->Int(c.a), store->Int(c.b)})));
        EXPECT_EQ(static_cast<FFX::FXIntParam*>(target)->GetValue(root), c.expected) << c.a << " " << c.b;
    }
}

TEST_F(FXClusterActions, BranchesRunTheChosenActionPassingIdZeroOn) {
    struct Case {
        zk_int32 a, b;
        zk_uint32 expected;
    };
    // Entries 2, 3 and 4 are the actions for a > b, a < b and a == b.
    for (const Case& c : {Case{3, 1, 37}, Case{1, 3, 38}, Case{2, 2, 39}}) {
        recorder->offered.clear();
        ASSERT_TRUE(Run(22, root, store->List({store->Int(c.a), store->Int(c.b), store->Action(37), store->Action(38),
                                               store->Action(39)})));
        EXPECT_EQ(Offered(), std::vector<zk_uint32>{c.expected}) << c.a << " " << c.b;
    }
    // Id 0 goes on as well (no handler takes it); a missing entry runs nothing.
    recorder->offered.clear();
    ASSERT_TRUE(Run(22, root, store->List({store->Int(1), store->Int(1), nullptr, nullptr, store->Action(0)})));
    EXPECT_EQ(Offered(), std::vector<zk_uint32>{0});
    ASSERT_TRUE(Run(22, root, store->List({store->Int(5), store->Int(1), nullptr})));
    // The recorder was not cleared after the previous run, so the one id is still that 0 and the
    // null entry added nothing.
    EXPECT_EQ(Offered().size(), 1u);

    struct TickCase {
        zk_float32 t;
        zk_uint32 expected;
    };
    // The current tick is 2.5.
    for (const TickCase& c : {TickCase{2.5f, 37}, TickCase{1.0f, 37}, TickCase{2.75f, 38}, TickCase{NAN, 38}}) {
        recorder->offered.clear();
        ASSERT_TRUE(Run(23, root, store->List({store->Tick(c.t), store->Action(37), store->Action(38)})));
        EXPECT_EQ(Offered(), std::vector<zk_uint32>{c.expected}) << c.t;
    }
}

TEST_F(FXClusterActions, ListsRunUpToTheRecordsLastIndexOrEight) {
    std::vector<FFX::FXParam*> effects;
    // Nine entries, one more than the default cap of eight, with effect ids cycling through 1 to
    // 4.
    for (zk_uint32 i = 0; i < 9; ++i) effects.push_back(store->Effect(1 + i % 4));
    FFX::FXParamList* params = store->List(effects);
    ASSERT_TRUE(Run(14, root, params));
    EXPECT_EQ(root->GetChildCount(), 8);
    // Clears the first run's children so that the next count starts from zero.
    manager->DeleteDescendants(root);
    FFX::FXActionLastParamIndex last;
    // The index is inclusive: 2 runs entries 0, 1 and 2, hence three children.
    last.SetLastIndex(2);
    params->preparedData = &last;
    ASSERT_TRUE(Run(85, root, params));
    EXPECT_EQ(root->GetChildCount(), 3);
    // last is a local, while the list lives in the store until TearDown, so the pointer must not
    // stay behind.
    params->preparedData = nullptr;

    // 16: table ids run there, others go to the manager; 0 and null entries are skipped.
    FFX::FXParamList* actions = store->List({store->Action(37), nullptr, store->Action(0),
                                             store->Action(63, store->List({store->Tick(9.0f)})), store->Action(38),
                                             store->Action(39), store->Action(42), store->Action(44),
                                             store->Action(47)});
    ASSERT_TRUE(Run(16, root, actions));
    // 63 is missing because the handler ran it itself, as the new total tick shows. 47 is missing
    // because it is the ninth entry: null and id 0 entries are skipped but still use up places
    // among the eight.
    EXPECT_EQ(Offered(), (std::vector<zk_uint32>{37, 38, 39, 42, 44}));
    EXPECT_EQ(root->totalTick, 9.0f);
    recorder->offered.clear();
    actions->preparedData = &last;
    // Entries 0 and 1 only, and entry 1 is null, so 37 alone is offered.
    last.SetLastIndex(1);
    ASSERT_TRUE(Run(16, root, actions));
    EXPECT_EQ(Offered(), std::vector<zk_uint32>{37});
    actions->preparedData = nullptr;
}

}  // namespace FXClusterActionsTest

/*
 * Runs the basic action handler's chaining actions against a live manager and checks which effects
 * they create, which actions they start and what those receive. The fixture puts a recording
 * function into one slot of the global action table and adds a second handler that notes the ids
 * the table leaves empty. A test builds a parameter list, runs an action id on the root instance,
 * then reads the global record, the list of offered ids or the root's children. Random choices
 * become predictable by fixing the next draw word just before the call. The last test stands apart
 * and checks that threads do not share a random generator.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "ApplicationLibrary/FFX/FXLibrary/Source/Ahandler/FXActionRecords.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Ahandler/FXBasicActionHandler.h"
#include "ClassLibrary/Core/Kernel/ZKClock.h"
#include "ClassLibrary/Core/Kernel/ZKPanic.h"
#include "tests/ApplicationLibrary/FFX/FXActionTestSupport.h"

namespace FXChainActionsTest {

using namespace FXTestSupport;
using namespace FXActionTestSupport;
using FFX::FXEffectInstance;

// What the test entry saw: the run argument's words when it was a run record, the effect
// parameter when it was one, and how often it ran. It can create children of its own.
struct Seen {
    // Keeps its last value when a later run argument is not a run record, so a test must reset it
    // or check the call count before relying on it.
    FFX::FXRunRecord record{0, 0.0f, 0};
    void* run = nullptr;
    // The effect a run argument of that kind named, read while it was alive.
    FFX::FXParam* runEffect = nullptr;
    // Actions answer true even when they start nothing, so this count is what shows whether the
    // entry ran.
    zk_int32 calls = 0;
    zk_int32 childrenToCreate = 0;
};
// A table entry is a plain function pointer and carries no state of its own, so it reports through
// this global. SetUp clears it for each test.
Seen seen;
zk_int32 RecordRun(FFX::FXBasicActionHandler* self, FXEffectInstance* instance, FFX::FXParamList*, void* run) {
    seen.run = run;
    seen.runEffect = FFX::GetRunEffect(run);
    ++seen.calls;
    // New children go to the instance the action runs on, which lets the entry play the first
    // action of a follow-up pair.
    for (zk_int32 i = 0; i < seen.childrenToCreate; ++i) self->CreateChild(instance, 2, nullptr, 0);
    return 0;
}
zk_int32 RecordRunRecord(FFX::FXBasicActionHandler* self, FXEffectInstance* instance, FFX::FXParamList* params,
                         void* run) {
    // Copies the record during the call, since the caller's run argument need not exist once the
    // action has returned.
    if (const FFX::FXRunRecord* record = FFX::GetRunRecord(run)) seen.record = *record;
    return RecordRun(self, instance, params, run);
}

constexpr zk_uint32 kTestAction = 36;

class FXChainActions : public ManagerTest {
protected:
    void SetUp() override {
        ManagerTest::SetUp();
        AddDefinition(MakeSimpleDefinition(2034));
        store = std::make_unique<ParamStore>();
        basic = std::make_unique<FFX::FXBasicActionHandler>(manager.get(), &adapter);
        // Takes id 19, which the basic table leaves empty, so an entry in its offered list proves
        // that an action went by way of the manager.
        recorder = std::make_unique<RecordingHandler>(manager.get(), std::vector<zk_uint32>{19});
        manager->AddActionHandler(basic.get(), -1);
        manager->AddActionHandler(recorder.get(), -1);
        // The table outlives the fixture, so the old entry is saved before it is replaced and put
        // back in TearDown; otherwise later tests would call the recorder.
        savedEntry = FFX::GetBasicActionHandler(kTestAction);
        FFX::SetBasicActionHandler(kTestAction, &RecordRunRecord);
        seen = Seen{};
        panicMode = ZKKR::GetPanicMode();
        // Makes a panic throw, so that PanicMessage can catch it and the test process goes on.
        ZKKR::SetPanicMode(ZKKR::kPanicThrowException);
        root = CreateRoot(1);
        ASSERT_NE(root, nullptr);
    }
    // The order matters. The manager holds raw pointers to both handlers, so it is finalised and
    // destroyed before them, and the parameters go after everything that may still read them. The
    // call to EnvironmentTest::TearDown passes over the direct base, so the manager and the
    // definitions are released here.
    void TearDown() override {
        ZKKR::SetPanicMode(panicMode);
        FFX::SetBasicActionHandler(kTestAction, savedEntry);
        manager->Finalize();
        manager.reset();
        recorder.reset();
        basic.reset();
        store.reset();
        definitions.clear();
        EnvironmentTest::TearDown();
    }
    // Calls the handler directly, without the manager's choice of a handler. The result says that
    // the id was handled, not that the action had any effect.
    bool Run(zk_uint32 id, FXEffectInstance* instance, FFX::FXParamList* params) {
        return basic->HandleAction(&id, instance, params);
    }
    std::vector<zk_int32> ChildKeys(FXEffectInstance* instance) const {
        std::vector<zk_int32> keys;
        // Follows the sibling chain, so the keys come out in the order of the children, which the
        // list tests rely on.
        for (FXEffectInstance* c = instance->firstChild; c != nullptr; c = c->nextSibling)
            keys.push_back(c->definition->GetKey());
        return keys;
    }
    // Effects 1 ... count (key 0 where keys say so) behind the weights.
    FFX::FXParamList* RandomEffects(std::initializer_list<zk_int32> weights, std::vector<zk_uint32> keys) {
        // Position 0 holds the weight array and candidate i sits at position i + 1. The array may
        // be shorter than the list of candidates.
        std::vector<FFX::FXParam*> entries{store->Weights(weights)};
        for (zk_uint32 key : keys) entries.push_back(store->Effect(key));
        return store->List(entries);
    }
    std::string PanicMessage(zk_int32 count, bool actions) {
        // An empty parameter list leaves the candidate count as the only possible reason for a
        // panic. An empty result means that none was raised.
        try {
            if (actions)
                FFX::FXBasicActionHandler::ExecuteRandomAction(basic.get(), root, &emptyParams, count);
            else
                FFX::FXBasicActionHandler::CreateRandomEffect(basic.get(), root, &emptyParams, count);
        } catch (const corvale2::ZKPanicException& e) {
            return e.what();
        }
        return std::string();
    }

    std::unique_ptr<ParamStore> store;
    std::unique_ptr<FFX::FXBasicActionHandler> basic;
    std::unique_ptr<RecordingHandler> recorder;
    FFX::FXActionHandlerFunc savedEntry = nullptr;
    FXEffectInstance* root = nullptr;
    zk_int32 panicMode = 0;
};

// ---- Random choice

TEST_F(FXChainActions, MoreThanSixtyFourCandidatesPanicAndSixtyFourDoNot) {
    // The limit of 64 is the same for both draws, but each has its own message. Only a fragment is
    // searched for, so text around it does not matter.
    EXPECT_NE(PanicMessage(65, false).find("ランダム発生の候補は多すぎる"), std::string::npos);
    EXPECT_NE(PanicMessage(65, true).find("ランダムアクションの候補は多すぎる"), std::string::npos);
    EXPECT_EQ(PanicMessage(64, false), "");
    EXPECT_EQ(PanicMessage(64, true), "");
}

TEST_F(FXChainActions, TheWeightedDrawWalksTheValidCandidates) {
    struct Case {
        zk_uint32 word;
        std::initializer_list<zk_int32> weights;
        std::vector<zk_uint32> keys;
        zk_int32 expectedKey;  // 0: nothing created
    };
    // The draw u picks r = u * (total - 1), cut to an integer. Weights 3, 0, 7 total 10, so u 0.5
    // gives 4.5 and r 4: the first candidate uses up 3, the second has no share, and the remaining
    // 1 falls into the third.
    const Case cases[] = {
        {0x80000000u, {3, 0, 7}, {1, 2, 3}, 3},  // u 0.5: r 4 passes 3, skips 0, stops in 7
        {0x80000000u, {0, 5, 5}, {1, 2, 3}, 2},  // r 4 stops in the first 5
        {0xFFFFFFFFu, {1, 1}, {1, 2}, 2},        // u 1: r = total - 1
        {0u, {1, 1}, {1, 2}, 1},                 // u 0: r 0
        {0x80000000u, {4, 4}, {0, 2}, 2},        // key 0 is no candidate: its weight does not count
        {0x80000000u, {0, 0, 0}, {1, 2, 3}, 3},  // all weights 0: the last candidate
        {0x80000000u, {0, 0, 0}, {1, 2, 0}, 0},  // ... which names nothing: nothing is made
        {0xFFFFFFFFu, {2}, {1, 2, 3}, 1},        // weights past the array read 0
    };
    for (const Case& c : cases) {
        FFX::FXParamList* params = RandomEffects(c.weights, c.keys);
        // Fixes only the coming draw, so it has to be repeated for each case, right before the
        // call.
        SetNextDrawWord(c.word);
        FXEffectInstance* made = FFX::FXBasicActionHandler::CreateRandomEffect(basic.get(), root, params,
                                                                               static_cast<zk_int32>(c.keys.size()));
        if (c.expectedKey == 0) {
            EXPECT_EQ(made, nullptr);
            continue;
        }
        ASSERT_NE(made, nullptr) << c.expectedKey;
        EXPECT_EQ(made->definition->GetKey(), c.expectedKey);
        EXPECT_EQ(made->parent, root);
        // Removes the child so that the next case starts from a root without children.
        manager->DeleteInstance(made);
    }
}

TEST_F(FXChainActions, TheRandomActionRunsThroughTheTableOrTheManager) {
    // Candidate 1 lies past the weight array: not a candidate, so weight 0 everywhere falls back to it.
    FFX::FXParamList* params = store->List({store->Weights({0}), store->Action(3), store->Action(kTestAction)});
    SetNextDrawWord(0x80000000u);
    // The answer 1 stands for an action run through the table; the manager's route below answers 0
    // even though its handler was reached.
    EXPECT_EQ(FFX::FXBasicActionHandler::ExecuteRandomAction(basic.get(), root, params, 2), 1);
    EXPECT_EQ(seen.calls, 1);
    // An id the table leaves empty goes to the manager's handlers and answers 0.
    params = store->List({store->Weights({1}), store->Action(19)});
    EXPECT_EQ(FFX::FXBasicActionHandler::ExecuteRandomAction(basic.get(), root, params, 1), 0);
    ASSERT_EQ(recorder->offered.size(), 1u);
    EXPECT_EQ(recorder->offered[0].first, 19u);
    // Without a weight array, or when the choice names nothing, nothing runs.
    EXPECT_EQ(FFX::FXBasicActionHandler::ExecuteRandomAction(basic.get(), root,
                                                             store->List({store->Action(kTestAction)}), 1),
              0);
    EXPECT_EQ(FFX::FXBasicActionHandler::CreateRandomEffect(basic.get(), root, store->List({store->Effect(1)}), 1),
              nullptr);
    // Still 1: the list without weights holds the test action, which would have raised the count
    // had it run.
    EXPECT_EQ(seen.calls, 1);
    params = store->List({store->Weights({1}), store->Action(0)});
    EXPECT_EQ(FFX::FXBasicActionHandler::ExecuteRandomAction(basic.get(), root, params, 1), 0);
    // Action 0 is no candidate, so it is not passed on to the manager either.
    EXPECT_EQ(recorder->offered.size(), 1u);
}

TEST_F(FXChainActions, RandomEffectActionsChooseAmongTheirCandidateCounts) {
    for (zk_uint32 id : {58u, 93u, 94u, 96u}) {
        FFX::FXParamList* params = RandomEffects({0, 1}, {1, 3});
        // The lowest draw gives r 0, yet the first candidate must not be taken: its weight is 0,
        // so the choice moves on to key 3.
        SetNextDrawWord(0u);
        EXPECT_TRUE(Run(id, root, params));
        EXPECT_EQ(ChildKeys(root), std::vector<zk_int32>{3}) << id;
        manager->DeleteDescendants(root);
    }
}

// ---- Child creation

TEST_F(FXChainActions, ListsCreateTheirNamedEffectsUpToTheRecordsLastIndex) {
    // Null entries and an effect with key 0 leave gaps in the list. The action has to step over
    // them without stopping, since keys 2, 3 and 4 come later.
    std::vector<FFX::FXParam*> entries(16, nullptr);
    entries[0] = store->Effect(1);
    entries[1] = store->Effect(0);
    entries[2] = store->Effect(2);
    entries[9] = store->Effect(3);
    entries[15] = store->Effect(4);
    FFX::FXParamList* params = store->List(entries);
    EXPECT_TRUE(Run(87, root, params));
    EXPECT_EQ(ChildKeys(root), (std::vector<zk_int32>{1, 2, 3, 4}));
    manager->DeleteDescendants(root);

    FFX::FXActionLastParamIndex last;
    // The last index is inclusive: position 9 with key 3 is still created, position 15 with key 4
    // is not.
    last.SetLastIndex(9);
    params->preparedData = &last;
    EXPECT_TRUE(Run(87, root, params));
    EXPECT_EQ(ChildKeys(root), (std::vector<zk_int32>{1, 2, 3}));
    manager->DeleteDescendants(root);
    // A last index past the list keeps to the list; last index 0 creates at most the first.
    last.SetLastIndex(1000);
    // The index passed here counts, not the prepared record, which says 1000 at this point.
    FFX::FXBasicActionHandler::CreateEffectList(basic.get(), root, params, 0);
    EXPECT_EQ(ChildKeys(root), std::vector<zk_int32>{1});
    manager->DeleteDescendants(root);
    // With the index 1000 the walk must end at the list's 16 entries.
    EXPECT_TRUE(Run(95, root, params));
    EXPECT_EQ(ChildKeys(root), (std::vector<zk_int32>{1, 2, 3, 4}));
    // The record is a local variable while the list belongs to the store, which lives until
    // TearDown, so the pointer must not stay behind.
    params->preparedData = nullptr;
}

TEST_F(FXChainActions, ActionSeventyNineCreatesOneChildOnlyForAKey) {
    FFX::FXParamList* creation = store->List({});
    EXPECT_TRUE(Run(79, root, store->List({store->Effect(0)})));
    EXPECT_EQ(root->firstChild, nullptr);
    EXPECT_TRUE(Run(79, root, store->List({store->Effect(2, creation)})));
    ASSERT_NE(root->firstChild, nullptr);
    EXPECT_EQ(root->firstChild->definition->GetKey(), 2);
    // The child gets the very list the effect parameter names, compared by address.
    EXPECT_EQ(root->firstChild->creationParams, creation);
    // A position holding another kind of parameter, or none, creates nothing.
    EXPECT_TRUE(Run(79, root, store->List({store->Int(2)})));
    EXPECT_TRUE(Run(79, root, &emptyParams));
    // Still the one child from the valid key: neither the integer parameter nor the empty list
    // added another.
    EXPECT_EQ(root->GetChildCount(), 1);
}

// A stored effect parameter names its key and its own list; a reference reads the one it finds
// in the running instance's creation list.
TEST_F(FXChainActions, StoredAndReferenceEffectParametersNameTheirKeyAndList) {
    auto* owned = new FFX::FXParamList();
    FFX::FXParam* stored = store->Keep(std::make_unique<FFX::FXEffectParamReal>(2, owned));
    FFX::FXParamList* saved = root->creationParams;
    // The reference carries key 0 and would create nothing by itself, so key 2 can only come from
    // the entry put into the root's creation list.
    root->creationParams = store->List({stored});
    EXPECT_TRUE(Run(79, root, store->List({store->Effect(0, nullptr, 1)})));
    // Puts the root's own list back before anything else runs. The second reference below depends
    // on it, as it must find nothing there.
    root->creationParams = saved;
    ASSERT_NE(root->firstChild, nullptr);
    EXPECT_EQ(root->firstChild->definition->GetKey(), 2);
    EXPECT_EQ(root->firstChild->creationParams, owned);
    // A reference that finds nothing names no effect.
    EXPECT_TRUE(Run(79, root, store->List({store->Effect(0, nullptr, 1)})));
    EXPECT_EQ(root->GetChildCount(), 1);
}

// ---- Chaining

TEST_F(FXChainActions, TheLifeLimitedRunComputesItsRunRecord) {
    // Builds the eight-parameter list. The sequence goes from 1 to n, so a base equal to n shows
    // that its largest value is taken and not its first.
    const auto params = [this](zk_int32 repeat, zk_float32 duration, zk_float32 n, zk_float32 end, zk_int32 maxLife,
                               zk_float32 start) {
        return store->List({store->Action(kTestAction), store->Int(repeat), store->Tick(duration),
                            store->Sequence<FFX::FXFloatSequenceParamReal, zk_float32>({{0.0f, 1.0f}, {1.0f, n}}),
                            store->Tick(9.0f), store->Tick(end), store->Int(maxLife), store->Tick(start)});
    };
    struct Case {
        FFX::FXParamList* params;
        zk_int32 limit;
        zk_float32 rate;
        zk_int32 base;
    };
    // The rate is n divided by end minus start: 4 / (1 - 0.5) = 8 and 3 / (2.5 - 0.5) = 1.5. When
    // end equals start the rate is 60 * 4 = 240. A maxLife of 3 lowers the limit from 9 to 3,
    // while 0 sets no cap and leaves 5.
    const Case cases[] = {
        {params(0, 0.5f, 4.0f, 1.0f, 3, 0.5f), 3, 8.0f, 4},     // v 9, then M 3
        {params(2, 1.0f, 3.0f, 2.5f, 0, 0.5f), 5, 1.5f, 3},     // L n 6, v 5
        {params(0, 0.0f, 4.0f, 1.0f, 0, 1.0f), -1, 240.0f, 4},  // no span: 60 n
    };
    for (const Case& c : cases) {
        seen.calls = 0;
        EXPECT_TRUE(Run(54, root, c.params));
        ASSERT_EQ(seen.calls, 1);
        EXPECT_EQ(seen.record.limit, c.limit);
        EXPECT_FLOAT_EQ(seen.record.rate, c.rate);
        EXPECT_EQ(seen.record.base, c.base);
    }
    // Seven parameters: the start is 0.
    FFX::FXParamList* seven = store->List({store->Action(kTestAction), store->Int(0), store->Tick(0.0f),
                                           store->Sequence<FFX::FXFloatSequenceParamReal, zk_float32>({{0.0f, 2.0f}}),
                                           store->Tick(0.0f), store->Tick(0.5f), store->Int(0)});
    // With the start missing the span is 0.5 - 0, so the rate is 2 / 0.5 = 4.
    EXPECT_TRUE(Run(54, root, seven));
    EXPECT_FLOAT_EQ(seen.record.rate, 4.0f);
    // Definition key 2034 takes M as the limit whatever it is.
    FXEffectInstance* special = CreateRoot(2034);
    // The same parameters would give another definition a rate of 3 / 2 and a base of 3; here both
    // are -1, and even a negative maxLife is passed on unchanged.
    EXPECT_TRUE(Run(54, special, params(2, 1.0f, 3.0f, 2.0f, -4, 0.0f)));
    EXPECT_EQ(seen.record.limit, -4);
    EXPECT_EQ(seen.record.rate, -1.0f);
    EXPECT_EQ(seen.record.base, -1);
    // A float-sequence slot holding another kind reads the stand-by 0.
    FFX::FXParamList* noSequence = store->List({store->Action(kTestAction), store->Int(0), store->Tick(0.0f),
                                                store->Int(7), store->Tick(0.0f), store->Tick(0.5f), store->Int(0)});
    EXPECT_TRUE(Run(54, root, noSequence));
    EXPECT_EQ(seen.record.base, 0);
    EXPECT_EQ(seen.record.rate, 0.0f);
    // No action, a short list or a slot of another kind: nothing runs.
    seen.calls = 0;
    FFX::FXParam* n = store->Sequence<FFX::FXFloatSequenceParamReal, zk_float32>({{0.0f, 2.0f}});
    // Each of these lists differs from a working one in a single way: no action, only four
    // parameters, or a float where a tick belongs. Run still answers true, so only the call count
    // tells that nothing started.
    EXPECT_TRUE(Run(54, root,
                    store->List({store->Action(0), store->Int(0), store->Tick(0.0f), n, store->Tick(0.0f),
                                 store->Tick(0.5f), store->Int(0)})));
    EXPECT_TRUE(Run(54, root, store->List({store->Action(kTestAction), store->Int(0), store->Tick(0.0f), n})));
    EXPECT_TRUE(Run(54, root,
                    store->List({store->Action(kTestAction), store->Int(0), store->Float(0.0f), n, store->Tick(0.0f),
                                 store->Tick(0.5f), store->Int(0)})));
    EXPECT_TRUE(Run(111, root, store->List({store->Action(kTestAction), store->Int(0)})));
    EXPECT_EQ(seen.calls, 0);
}

TEST_F(FXChainActions, TheSequenceFormReadsItsLargestAndSmallestKeys) {
    FFX::FXParamList* params = store->List(
        {store->Action(kTestAction), store->Sequence<FFX::FXIntSequenceParamReal, zk_int32>({{0.0f, 2}, {1.0f, 1}}),
         store->Sequence<FFX::FXTickSequenceParamReal, zk_float32>({{0.0f, 1.0f}, {1.0f, 0.5f}}),
         store->Sequence<FFX::FXFloatSequenceParamReal, zk_float32>({{0.0f, 3.0f}}), store->Tick(0.0f),
         store->Sequence<FFX::FXTickSequenceParamReal, zk_float32>({{0.0f, 4.0f}, {1.0f, 2.0f}}), store->Int(0)});
    // Repeat 2 and n 3 are the largest keys and give the limit 5, as in the plain form. The end
    // uses its smallest key, 2, so the rate is 3 / 2 = 1.5; with the largest, 4, it would be 0.75.
    EXPECT_TRUE(Run(111, root, params));
    EXPECT_EQ(seen.record.limit, 5);
    EXPECT_FLOAT_EQ(seen.record.rate, 1.5f);
    EXPECT_EQ(seen.record.base, 3);
}

TEST_F(FXChainActions, GatedActionsRunOnlyWhileTheRootChains) {
    FFX::FXParam* effect = store->Effect(2);
    FFX::FXParamList* withEffect = store->List({store->Action(kTestAction), effect});
    FFX::FXParamList* followUp = store->List({store->Action(kTestAction), effect, store->Action(0)});
    FFX::FXParamList* counted = store->List(
        {store->Action(kTestAction), store->Sequence<FFX::FXIntSequenceParamReal, zk_int32>({{0.0f, 6}, {1.0f, 9}})});
    root->totalTick = 1.5f;
    EXPECT_TRUE(Run(52, root, withEffect));
    // The entry receives the effect parameter itself as its run argument, so the addresses match.
    EXPECT_EQ(seen.runEffect, effect);
    EXPECT_TRUE(Run(98, root, followUp));
    EXPECT_EQ(seen.runEffect, effect);
    // A plain integer is not accepted where the action expects a sequence, so the count stays at
    // 2.
    EXPECT_TRUE(Run(56, root, store->List({store->Action(kTestAction), store->Int(9)})));
    EXPECT_EQ(seen.calls, 2);
    for (zk_uint32 id : {56u, 114u}) {
        // Starts from a rate of 9, so the 0 expected below has to come from this run and not from
        // the record's default. The limit is the largest key, 9 rather than 6.
        seen.record = FFX::FXRunRecord{0, 9.0f, 0};
        EXPECT_TRUE(Run(id, root, counted));
        EXPECT_EQ(seen.record.limit, 9);
        EXPECT_EQ(seen.record.rate, 0.0f);
        EXPECT_EQ(seen.record.base, -1);
    }
    EXPECT_EQ(seen.calls, 4);
    // The flag is read from the root of the tree, so clearing it there stops the chaining for the
    // instance.
    root->root->chainEnabled = 0;
    for (zk_uint32 id : {52u, 98u}) EXPECT_TRUE(Run(id, root, id == 52 ? withEffect : followUp));
    EXPECT_TRUE(Run(56, root, counted));
    EXPECT_EQ(seen.calls, 4);
    // Switched on again so that the next two runs can fail only because of their parameters.
    root->root->chainEnabled = 1;
    // No effect key or no action: nothing.
    EXPECT_TRUE(Run(52, root, store->List({store->Action(kTestAction), store->Effect(0)})));
    EXPECT_TRUE(Run(52, root, store->List({store->Action(0), effect})));
    EXPECT_EQ(seen.calls, 4);
}

TEST_F(FXChainActions, TheFollowUpRunsOnlyOnTheChildrenTheFirstActionCreated) {
    // A child that exists before the action runs; it must not receive the follow-up.
    FXEffectInstance* older = CreateChild(1, root);
    ASSERT_NE(older, nullptr);
    // The recorder now adds two children during the first action. They join behind the older one,
    // at positions 1 and 2.
    seen.childrenToCreate = 2;
    FFX::FXParamList* params = store->List({store->Action(kTestAction), store->Effect(2), store->Action(19)});
    EXPECT_TRUE(Run(98, root, params));
    ASSERT_EQ(root->GetChildCount(), 3);
    // Two offers for three children: the follow-up, id 19, goes through the manager once for each
    // new child, in sibling order.
    ASSERT_EQ(recorder->offered.size(), 2u);
    EXPECT_EQ(recorder->offered[0].second, root->GetChild(1));
    EXPECT_EQ(recorder->offered[1].second, root->GetChild(2));
    // Without earlier children the follow-up starts at the first child.
    FXEffectInstance* fresh = CreateRoot(1);
    recorder->offered.clear();
    EXPECT_TRUE(Run(98, fresh, params));
    ASSERT_EQ(recorder->offered.size(), 2u);
    // With no earlier child to start behind, the walk has to begin at the first child, or the
    // first new one would be missed.
    EXPECT_EQ(recorder->offered[0].second, fresh->firstChild);
}

TEST_F(FXChainActions, DeletionRequestsKeepMovedChildrenAndReachEveryDescendant) {
    FXEffectInstance* own = CreateChild(1, root);
    FXEffectInstance* moved = CreateChild(1, root);
    FXEffectInstance* grandchild = CreateChild(1, own);
    // Marks the child as moved here from another parent, which action 99 respects and action 48
    // does not.
    moved->parentChanged = 1;
    EXPECT_TRUE(Run(99, root, &emptyParams));
    // A nonzero delete link means that deletion was requested; the instance still exists and can
    // be read. Action 99 goes one level deep, so the grandchild is left alone.
    EXPECT_NE(own->GetDeleteLink(), 0u);
    EXPECT_EQ(moved->GetDeleteLink(), 0u);
    EXPECT_EQ(grandchild->GetDeleteLink(), 0u);
    EXPECT_TRUE(Run(48, root, &emptyParams));
    EXPECT_NE(moved->GetDeleteLink(), 0u);
    EXPECT_NE(grandchild->GetDeleteLink(), 0u);
    // Action 48 takes the whole subtree but not the instance it was called on.
    EXPECT_EQ(root->GetDeleteLink(), 0u);
}

TEST_F(FXChainActions, TheSelectorRunsOneOfThirtyOneActions) {
    std::vector<FFX::FXParam*> entries{nullptr};
    // The selector is the position in the list: k = 31 picks entry 31, the only one with id 19.
    // Entry 32 exists but lies outside the range, so it must not run.
    for (zk_int32 i = 1; i <= 32; ++i) entries.push_back(store->Action(i == 31 ? 19 : kTestAction));
    for (zk_int32 k : {31, 0, 32, -1}) {
        entries[0] = store->Int(k);
        EXPECT_TRUE(Run(103, root, store->List(entries)));
    }
    ASSERT_EQ(recorder->offered.size(), 1u);
    EXPECT_EQ(recorder->offered[0].first, 19u);
    // 0, 32 and -1 select nothing; entry 32 holds the test action and would have been counted.
    EXPECT_EQ(seen.calls, 0);
    entries[0] = store->Int(1);
    EXPECT_TRUE(Run(103, root, store->List(entries)));
    EXPECT_EQ(seen.calls, 1);
    // A selector past the list selects nothing.
    EXPECT_TRUE(Run(103, root, store->List({store->Int(5)})));
    EXPECT_EQ(seen.calls, 1);
}

// ---- The thread's generator

TEST(FXThreadRandom, EachThreadSeedsItsOwnGeneratorFromTheCounter) {
    ZKKR::ZKManualClock clock;
    ZKKR::SetClock(&clock);
    // This thread's generator may already have been created by an earlier test, so its seed is not
    // checked against the clock.
    XorShiftRandom* mine = FFX::GetThreadRandom();
    EXPECT_EQ(FFX::GetThreadRandom(), mine);
    mine->GetFloat();
    const RandomGenerator before = mine->state;
    // The step is wider than 32 bits. The seed keeps the low 32 bits of the counter, so
    // 0x123456789 becomes 0x23456789.
    clock.Advance(0x123456789ull);
    zk_uint32 otherSeed = 0;
    XorShiftRandom* other = nullptr;
    // The seed is copied inside the thread, because the generator may not outlive it. After the
    // join the pointer is only compared, not followed.
    std::thread([&] {
        other = FFX::GetThreadRandom();
        otherSeed = other->seed;
        other->GetFloat();
    }).join();
    // The manual clock is a local variable, so it is taken out of use before it goes out of scope.
    ZKKR::SetClock(nullptr);
    EXPECT_NE(other, mine);
    EXPECT_EQ(otherSeed, 0x23456789u);
    EXPECT_EQ(mine->state.x, before.x);
    EXPECT_EQ(mine->state.w, before.w);
    // Continues from the state saved before the other thread drew. Equal results show that its
    // draw did not advance this thread's generator.
    XorShiftRandom expected(mine->seed);
    expected.state = before;
    EXPECT_EQ(mine->GetFloat(), expected.GetFloat());
}

}  // namespace FXChainActionsTest

// What the effect library's tests share: the environment started on the default heap, a manager
// on a recording adapter initialised as the framework does, a definition builder (states,
// transitions on tick conditions, actions) and a recording action handler.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "ApplicationLibrary/FFX/FXLibrary/Source/Ahandler/FXActionHandler.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Ahandler/FXThreadRandom.h"
#include "Fixtures/FXRecordingAdapter.h"
#include "Fixtures/FXRecordingEntity.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXEffectInstance.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXEnvironment.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXManager.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXObjectType.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXExpression.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParamRegistration.h"
#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKForwardingAllocator.h"
#include "ClassLibrary/Core/Util/XorShiftRandom.h"

namespace FXTestSupport {

// "state tick >= tick" as an expression tree: fires once the instance has been in its state that
// long.
inline FFX::FXEvaluatable<zk_int32>* MakeTickCondition(zk_float32 tick) {
    auto* ge = new FFX::FXEvaluatableOperatorGE<zk_float32>();
    ge->left = new FFX::FXEvaluatableCurrentTick<zk_float32>();
    auto* limit = new FFX::FXEvaluatableConstant<zk_float32>();
    limit->value = tick;
    ge->right = limit;
    return ge;
}

// An integer constant condition (on the parameter allocator, as every expression node).
inline FFX::FXEvaluatable<zk_int32>* MakeConstantCondition(zk_int32 value) {
    auto* node = new FFX::FXEvaluatableConstant<zk_int32>();
    node->value = value;
    return node;
}

// One state of a definition: its action ids and its transitions (target state index, tick).
struct StateSpec {
    std::vector<zk_uint32> actions;
    std::vector<std::pair<zk_int32, zk_float32>> transitions;
};

// Builds a definition with the states; owned by the caller.
inline std::unique_ptr<FFX::FXObjectType> MakeDefinition(zk_int32 key, const std::vector<StateSpec>& states,
                                                         zk_int32 groupIndex = 0) {
    auto definition = std::make_unique<FFX::FXObjectType>(key);
    definition->groupIndex = groupIndex;
    FFX::FXStateTable& table = definition->GetStates();
    EXPECT_TRUE(table.Create(nullptr, static_cast<zk_int32>(states.size())));
    for (zk_size_t i = 0; i < states.size(); ++i) {
        FFX::FXState* state = table.GetState(static_cast<zk_int32>(i));
        EXPECT_TRUE(state->Create(nullptr, static_cast<zk_int32>(states[i].actions.size()),
                                  static_cast<zk_int32>(states[i].transitions.size())));
        for (zk_size_t a = 0; a < states[i].actions.size(); ++a) state->actions[a].id = states[i].actions[a];
        for (zk_size_t t = 0; t < states[i].transitions.size(); ++t) {
            state->transitions[t].target = table.GetState(states[i].transitions[t].first);
            state->transitions[t].trigger = MakeTickCondition(states[i].transitions[t].second);
        }
    }
    return definition;
}

// One state, no actions.
inline std::unique_ptr<FFX::FXObjectType> MakeSimpleDefinition(zk_int32 key, zk_int32 groupIndex = 0) {
    return MakeDefinition(key, {StateSpec{}}, groupIndex);
}

// Records every action offered; takes the ids it is given.
class RecordingHandler : public FFX::FXActionHandler {
public:
    RecordingHandler(FFX::FXManager* manager, std::vector<zk_uint32> taken)
        : FFX::FXActionHandler(manager, nullptr), m_taken(std::move(taken)) {}
    bool HandleAction(const zk_uint32* actionId, FFX::FXEffectInstance* instance, FFX::FXParamList*) override {
        offered.emplace_back(*actionId, instance);
        for (zk_uint32 id : m_taken)
            if (id == *actionId) return true;
        return false;
    }
    std::vector<std::pair<zk_uint32, FFX::FXEffectInstance*>> offered;

private:
    std::vector<zk_uint32> m_taken;
};

// The system heap counting the aligned blocks it gave and still holds; with refuse set it gives
// none.
class CountingHeap : public ZKKR::ZKForwardingAllocatorTo<ZKKR::ZKAllocator> {
public:
    CountingHeap() : ZKForwardingAllocatorTo(GetSystemHeapAllocator()) {}
    void* AllocateAligned(zk_size_t size, zk_size_t alignment) override {
        if (refuse) return nullptr;
        void* block = ZKForwardingAllocatorTo::AllocateAligned(size, alignment);
        if (block != nullptr) ++live, ++made;
        return block;
    }
    void Free(void* block) override {
        if (block != nullptr) --live;
        ZKForwardingAllocatorTo::Free(block);
    }
    bool refuse = false;
    int live = 0;
    int made = 0;
};

// The effect library's classes registered and the environment started on the default heap for the
// test's length.
class EnvironmentTest : public ::testing::Test {
protected:
    void SetUp() override {
        ReseedThreadRandom();
        FFX::RegisterEffectLibraryModule();
        FFX::FXSystemStartup(ZKKR::GetDefaultHeap(), 10240, nullptr, nullptr);
    }
    void TearDown() override {
        FFX::FXSystemShutdown();
        ReseedThreadRandom();
    }
    // Tests that script the thread's draws can leave its generator anywhere (all-zero state
    // included, which draws 0 for ever); every test starts and ends on the same seed, so no test
    // depends on the ones before it.
    static void ReseedThreadRandom() {
        XorShiftRandom* random = FFX::GetThreadRandom();
        random->seed = XorShiftRandom::kDefaultSeed;
        random->state.Seed(random->seed);
    }
};

// A manager initialised as the framework does, with one simple definition per key 1 ... 4.
class ManagerTest : public EnvironmentTest {
protected:
    void SetUp() override {
        EnvironmentTest::SetUp();
        // Behind every instance, an entity that records what the library asks of it.
        FXTest::FXRecordingEntity::Install();
        for (zk_int32 key = 1; key <= 4; ++key) {
            definitions.push_back(MakeSimpleDefinition(key));
            adapter.AddDefinition(definitions.back().get());
        }
        manager = std::make_unique<FFX::FXManager>();
        manager->Initialize(&adapter, ZKKR::GetDefaultHeap(), 3, 1000, 10, 3);
    }
    void TearDown() override {
        manager->Finalize();
        manager.reset();
        definitions.clear();
        FFX::ResetEntityConstruction();
        EnvironmentTest::TearDown();
    }
    FFX::FXObjectType* AddDefinition(std::unique_ptr<FFX::FXObjectType> definition) {
        definitions.push_back(std::move(definition));
        adapter.AddDefinition(definitions.back().get());
        return definitions.back().get();
    }
    // A root instance of the key at the placement (null: the default).
    FFX::FXEffectInstance* CreateRoot(zk_int32 key, bool listed = false, const PosQuat* placement = nullptr) {
        return manager->CreateInstance(key, &emptyParams, placement, 0, nullptr, listed, 0, 0, false, false, false,
                                       nullptr, nullptr);
    }
    // A child as the action handlers create them (attached, position relative as given).
    FFX::FXEffectInstance* CreateChild(zk_int32 key, FFX::FXEffectInstance* parent, const PosQuat* placement = nullptr,
                                       bool positionRelative = true, bool rotationRelative = true, bool attached = true) {
        return manager->CreateInstance(key, &emptyParams, placement, 0, parent, false, 0, 0, positionRelative,
                                       rotationRelative, attached, nullptr, nullptr);
    }
    static FXTest::FXRecordingEntity* Entity(FFX::FXEffectInstance* instance) {
        return static_cast<FXTest::FXRecordingEntity*>(instance->GetEntity());
    }

    FXTest::FXRecordingAdapter adapter;
    FFX::FXParamList emptyParams;
    std::vector<std::unique_ptr<FFX::FXObjectType>> definitions;
    std::unique_ptr<FFX::FXManager> manager;
};

inline PosQuat MakePlacement(const Vector4& position, const Vector4& rotation) {
    PosQuat p;
    p.position = position;
    p.rotation = rotation;
    return p;
}

inline void ExpectNear(const Vector4& actual, const Vector4& expected, zk_float32 tolerance = 1e-5f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
    EXPECT_NEAR(actual.w, expected.w, tolerance);
}

inline void ExpectNear(const Matrix34& actual, const Matrix34& expected, zk_float32 tolerance = 1e-5f) {
    for (int i = 0; i < 3; ++i) ExpectNear(actual.row[i], expected.row[i], tolerance);
}

}  // namespace FXTestSupport

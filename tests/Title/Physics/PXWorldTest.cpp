/*
 * Drives PXWorld through its public calls and reads the results back from the kit world, the
 * filters and recording listeners. The fixture gives each test a world stepped by the caller:
 * StartStep runs the pre-simulation listeners and FinishStep the post-simulation ones, so a test
 * needs both calls before it compares a whole step. The recorders append to a list owned by the
 * test, which makes the order of callbacks comparable as plain strings. The last test builds its
 * own system with a job pool and has to take it down in the reverse order.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <cstdlib>
#include <string>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKForwardingAllocator.h"
#include "Framework/Source/Memory/HeapMemory.h"
#include "Platform/Havok/HavokTesting.h"
#include "Platform/Havok/hkpWorld.h"
#include "Title/Source/Physics/HavokBroadPhaseBorder.h"
#include "Title/Source/Physics/Body/PXEntity.h"
#include "Title/Source/Physics/PXSystem.h"
#include "Title/Source/Physics/PXGroupFilter.h"
#include "Title/Source/Physics/PXWorld.h"

namespace PXWorldTestSupport {

struct Call {
    std::string who;
    PXWorld* world;
    zk_float32 dt;
    zk_float32 invDt;
};

// Records every pre- and post-simulation call, with the listener's name, into a shared list.
class StepRecorder : public PXWorldPreSimulationListener, public PXWorldPostSimulationListener {
public:
    // Keeps both pointers without copying, so the name must be a literal or outlive the recorder,
    // and the list must outlive the steps.
    StepRecorder(const char* name, std::vector<Call>* calls) : m_name(name), m_calls(calls) {}
    void OnPreSimulation(PXWorld* world, zk_float32 dt, zk_float32 invDt) override {
        m_calls->push_back({std::string("pre ") + m_name, world, dt, invDt});
    }
    void OnPostSimulation(PXWorld* world, zk_float32 dt, zk_float32 invDt) override {
        m_calls->push_back({std::string("post ") + m_name, world, dt, invDt});
    }

private:
    const char* m_name;
    std::vector<Call>* m_calls;
};

// Drops the world and the times, so that a test can compare the order of calls on its own. A
// recorder named "a" shows up as "pre a" or "post a".
std::vector<std::string> Names(const std::vector<Call>& calls) {
    std::vector<std::string> names;
    for (const Call& call : calls) names.push_back(call.who);
    return names;
}

// The default heap refusing every allocation; counts the requests.
class RefusingHeap : public ZKKR::ZKForwardingAllocatorTo<ZKKR::ZKAllocator> {
public:
    RefusingHeap() : ZKForwardingAllocatorTo(ZKKR::GetDefaultHeap()) {}
    void* AllocateAligned(zk_size_t, zk_size_t) override {
        ++requests;
        return nullptr;
    }
    // Lets a test prove that memory was really asked for, so a failure can be put down to the
    // refusal.
    int requests = 0;
};

class PXWorldTest : public ::testing::Test {
protected:
    PXWorldTest() : system(ZKKR::GetDefaultHeap()), world(ZKKR::GetDefaultHeap()) {}
    void SetUp() override {
        PXWorld::Params params;
        params.system = &system;
        // The size is the full edge of a cube centred on the origin: 6000 gives a broad phase from
        // -3000 to 3000 on each axis.
        params.worldSize = 6000.0f;
        ASSERT_TRUE(world.Initialize(params));
    }
    PXSystem system;  // never started: the world steps on the caller
    // Declared after the system so that it is destroyed first; it was given the system's address
    // in SetUp.
    PXWorld world;
};

}  // namespace PXWorldTestSupport

using PXWorldTestSupport::PXWorldTest;

TEST_F(PXWorldTest, InitializeGivesTheKitWorldTheGameParameters) {
    const hkpWorld* kit = world.GetKitWorld();
    ASSERT_NE(kit, nullptr);
    const hkpWorldCinfo& info = kit->getCinfo();
    EXPECT_EQ(info.m_gravity.x, 0.0f);
    EXPECT_EQ(info.m_gravity.y, -9.80665f);
    EXPECT_EQ(info.m_gravity.z, 0.0f);
    EXPECT_EQ(info.m_simulationType, hkpWorldCinfo::SIMULATION_TYPE_CONTINUOUS) << "no job pool";
    EXPECT_FALSE(world.IsMultithreaded());
    EXPECT_EQ(info.m_broadPhaseWorldAabb.m_min.x, -3000.0f);
    EXPECT_EQ(info.m_broadPhaseWorldAabb.m_min.y, -3000.0f);
    EXPECT_EQ(info.m_broadPhaseWorldAabb.m_max.z, 3000.0f);
    EXPECT_EQ(info.m_solverIterations, 4);
    EXPECT_FLOAT_EQ(info.m_solverTau, 0.6f);
    EXPECT_FLOAT_EQ(info.m_solverDamp, 1.0f);
    EXPECT_EQ(info.m_collisionTolerance, 0.05f);
    EXPECT_EQ(info.m_broadPhaseBorderBehaviour, hkpWorldCinfo::BROADPHASE_BORDER_REMOVE_ENTITY);
    EXPECT_EQ(info.m_sizeOfToiEventQueue, 350);
    EXPECT_EQ(info.m_expectedMinPsiDeltaTime, 0.016666668f);
    EXPECT_TRUE(info.m_fireCollisionCallbacks);

    // The filter list: the group filter first, then the constraint filter.
    const auto* list = static_cast<const hkpCollisionFilterList*>(kit->getCollisionFilter());
    ASSERT_NE(list, nullptr);
    // Must stop the test on failure: the static downcast above is right only for a filter list,
    // and the next lines read the object as one.
    ASSERT_EQ(list->m_type, hkpCollisionFilter::HK_FILTER_LIST);
    ASSERT_EQ(list->getCollisionFilters().size(), 2u);
    // The cast brings the group filter to its kit base, so both sides are compared as the same
    // pointer type.
    EXPECT_EQ(list->getCollisionFilters()[0], static_cast<const hkpCollisionFilter*>(world.GetGroupFilter()));
    EXPECT_EQ(list->getCollisionFilters()[1]->m_type, hkpCollisionFilter::HK_FILTER_CONSTRAINT);
    EXPECT_NE(kit->getBroadPhaseBorder(), nullptr);

    // Initialising again replaces the world; shutting down leaves none.
    PXWorld::Params params;
    params.system = &system;
    params.worldSize = 100.0f;
    // The kit world, its info and its filter list fetched above belong to the first world, so they
    // are not used past this call; the new world is fetched again. Size 100 gives a half edge of
    // 50.
    ASSERT_TRUE(world.Initialize(params));
    EXPECT_EQ(world.GetKitWorld()->getCinfo().m_broadPhaseWorldAabb.m_max.x, 50.0f);
    world.Shutdown();
    EXPECT_EQ(world.GetKitWorld(), nullptr);
    // Group 0 is the answer for "no group"; the first real one is 1.
    EXPECT_EQ(world.AllocateSystemGroup(), 0u);
}

TEST_F(PXWorldTest, InitializeWithoutASystemOrMemoryAnswersFalseAndKeepsNoWorld) {
    using namespace PXWorldTestSupport;
    // Declared before the world that uses it, so it is still there when that world is destroyed.
    RefusingHeap refusing;
    struct Case {
        const char* what;
        PXWorld* target;
        PXSystem* system;
    };
    PXWorld noAllocator(nullptr);
    PXWorld noMemory(&refusing);
    // The first case uses the world that SetUp made good, so it also shows that a failed
    // Initialize drops the world that was there before. The other two have had no world at all.
    for (const Case& c : {Case{"null system, after a good world", &world, nullptr},
                          Case{"null allocator", &noAllocator, &system},
                          Case{"allocator refuses the group manager", &noMemory, &system}}) {
        PXWorld::Params params;
        params.system = c.system;
        EXPECT_FALSE(c.target->Initialize(params)) << c.what;
        EXPECT_EQ(c.target->GetKitWorld(), nullptr) << c.what;
        EXPECT_EQ(c.target->GetGroupFilter(), nullptr) << c.what;
        EXPECT_EQ(c.target->AllocateSystemGroup(), 0u) << c.what;
        // With no kit world both halves of a step must return quietly.
        c.target->StartStep(0.1f);
        c.target->FinishStep();
    }
    // Without this the last case could pass because of some earlier check, with the heap not asked
    // at all.
    EXPECT_GT(refusing.requests, 0);
}

TEST_F(PXWorldTest, ListenersRunInListOrderWithTheStepTimeAndItsReciprocal) {
    using namespace PXWorldTestSupport;
    std::vector<Call> calls;
    StepRecorder a("a", &calls);
    StepRecorder b("b", &calls);
    world.AddPreSimulationListener(&a);
    world.AddPreSimulationListener(&b);
    world.AddPreSimulationListener(&a);  // twice: runs twice
    world.AddPostSimulationListener(&b);
    world.AddPostSimulationListener(&a);

    const zk_float32 dt = 1.0f / 60.0f;
    // The pre-simulation listeners run inside this call, the post-simulation ones not before
    // FinishStep.
    world.StartStep(dt);
    EXPECT_TRUE(world.IsStepping());
    EXPECT_EQ(Names(calls), (std::vector<std::string>{"pre a", "pre b", "pre a"}));
    world.FinishStep();
    EXPECT_FALSE(world.IsStepping());
    EXPECT_EQ(Names(calls), (std::vector<std::string>{"pre a", "pre b", "pre a", "post b", "post a"}));
    for (const Call& call : calls) {
        EXPECT_EQ(call.world, &world);
        EXPECT_EQ(call.dt, dt);
        // Compared exactly, so the expected value is computed in double and narrowed once.
        EXPECT_EQ(call.invDt, static_cast<zk_float32>(1.0 / static_cast<double>(dt)));
    }

    // Remove erases the first equal entry and keeps the order of the others.
    calls.clear();
    // The pre list a, b, a becomes b, a. The post list b, a becomes a.
    world.RemovePreSimulationListener(&a);
    world.RemovePostSimulationListener(&b);
    world.StartStep(0.5f);
    world.FinishStep();
    EXPECT_EQ(Names(calls), (std::vector<std::string>{"pre b", "pre a", "post a"}));
    // The last call is "post a", with 1 / 0.5 = 2.
    EXPECT_EQ(calls.back().invDt, 2.0f);
}

TEST_F(PXWorldTest, AListenerMayAddOrRemoveListenersFromItsCallback) {
    using namespace PXWorldTestSupport;
    // Listener "a" edits the list from its callback; b, c and d only record.
    enum class Edit { RemoveSelf, RemoveLater, AddNew, RemoveOwnEarlierEntry };
    struct Case {
        const char* name;
        Edit edit;
        std::vector<std::string> firstStep;  // the list starts a, b, c (RemoveOwnEarlierEntry: a, b, a)
        std::vector<std::string> secondStep;
    };
    // The pass must neither skip nor repeat an entry. When a removes itself, b still comes next.
    // When a removes b, b is not called in the same pass. When a adds d, the first pass ends at c;
    // the second finds one d and calls it once, although a has just added another. In a, b, a the
    // first entry goes while it runs, and b and the later a still get their turn.
    const Case cases[] = {
        {"removing itself", Edit::RemoveSelf, {"a", "b", "c"}, {"b", "c"}},
        {"removing one after it", Edit::RemoveLater, {"a", "c"}, {"a", "c"}},
        {"adding one on every call", Edit::AddNew, {"a", "b", "c"}, {"a", "b", "c", "d"}},
        {"removing its own earlier entry", Edit::RemoveOwnEarlierEntry, {"a", "b", "a"}, {"b", "a"}},
    };
    class Editing : public PXWorldPreSimulationListener, public PXWorldPostSimulationListener {
    public:
        Editing(const char* name, std::vector<std::string>* calls, std::function<void()> edit = {})
            : m_name(name), m_calls(calls), m_edit(std::move(edit)) {}
        void OnPreSimulation(PXWorld*, zk_float32, zk_float32) override { Run(); }
        void OnPostSimulation(PXWorld*, zk_float32, zk_float32) override { Run(); }

    private:
        void Run() {
            // Recorded before the edit, so the name is in the list even when the edit takes this
            // listener out.
            m_calls->push_back(m_name);
            if (m_edit) m_edit();
        }
        const char* m_name;
        std::vector<std::string>* m_calls;
        std::function<void()> m_edit;
    };
    for (const bool post : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (post ? " (post)" : " (pre)"));
            // A new world for each case, so no listener of an earlier case is left in its lists.
            PXWorld editWorld(ZKKR::GetDefaultHeap());
            PXWorld::Params params;
            params.system = &system;
            ASSERT_TRUE(editWorld.Initialize(params));
            auto add = [&](Editing* l) {
                post ? editWorld.AddPostSimulationListener(l) : editWorld.AddPreSimulationListener(l);
            };
            auto remove = [&](Editing* l) {
                post ? editWorld.RemovePostSimulationListener(l) : editWorld.RemovePreSimulationListener(l);
            };
            std::vector<std::string> calls;
            Editing b("b", &calls), cc("c", &calls), d("d", &calls);
            bool edited = false;
            // The lambda refers to the object it is stored in. That works because it first runs in
            // StartStep or FinishStep, when a is fully built.
            Editing a("a", &calls, [&] {
                // Without this the a, b, a case would remove its second entry too when that one
                // runs. Adding is repeated on each call to show that a pass does not reach entries
                // added during it.
                if (edited && c.edit != Edit::AddNew) return;
                edited = true;
                switch (c.edit) {
                    case Edit::RemoveSelf: remove(&a); break;
                    case Edit::RemoveLater: remove(&b); break;
                    case Edit::AddNew: add(&d); break;
                    case Edit::RemoveOwnEarlierEntry: remove(&a); break;
                }
            });
            add(&a);
            add(&b);
            add(c.edit == Edit::RemoveOwnEarlierEntry ? &a : &cc);
            // One of the two calls produces the callbacks, depending on the list under test; both
            // are made so that the step is complete either way.
            editWorld.StartStep(0.5f);
            editWorld.FinishStep();
            EXPECT_EQ(calls, c.firstStep);
            calls.clear();
            editWorld.StartStep(0.5f);
            editWorld.FinishStep();
            EXPECT_EQ(calls, c.secondStep);
        }
    }
}

// Listeners up to three places ahead are asked to start fetching their memory (three, two, then
// one place ahead), each only before any callback of the pass could have taken it out.
TEST_F(PXWorldTest, ListenersAheadAreAskedToFetchTheirMemoryBeforeACallbackMayRemoveThem) {
    class Hinted : public PXWorldPreSimulationListener, public PXWorldPostSimulationListener {
    public:
        Hinted(const char* name, std::vector<std::string>* events, std::function<void()> call = {})
            : m_name(name), m_events(events), m_call(std::move(call)) {}
        void OnPreSimulation(PXWorld*, zk_float32, zk_float32) override { Run(); }
        void OnPostSimulation(PXWorld*, zk_float32, zk_float32) override { Run(); }
        // "d3" means that d was asked while it was three places ahead.
        void PrefetchPreSimulation(int ahead) const override { m_events->push_back(m_name + std::to_string(ahead)); }
        void PrefetchPostSimulation(int ahead) const override { m_events->push_back(m_name + std::to_string(ahead)); }

    private:
        void Run() {
            m_events->push_back(m_name);
            if (m_call) m_call();
        }
        std::string m_name;
        std::vector<std::string>* m_events;
        std::function<void()> m_call;
    };
    for (const bool post : {false, true}) {
        SCOPED_TRACE(post);
        PXWorld hinted(ZKKR::GetDefaultHeap());
        PXWorld::Params params;
        params.system = &system;
        ASSERT_TRUE(hinted.Initialize(params));
        std::vector<std::string> events;
        Hinted b("b", &events), c("c", &events), d("d", &events), e("e", &events);
        Hinted a("a", &events, [&] { post ? hinted.RemovePostSimulationListener(&c) : hinted.RemovePreSimulationListener(&c); });
        for (Hinted* l : {&a, &b, &c, &d, &e}) post ? hinted.AddPostSimulationListener(l) : hinted.AddPreSimulationListener(l);
        hinted.StartStep(0.5f);
        // Set aside because FinishStep writes to the same list; the run that tests the post list
        // compares only what comes after the clear.
        const std::vector<std::string> prePass = events;
        events.clear();
        hinted.FinishStep();
        // c, taken out by a's callback, is asked nothing after it.
        EXPECT_EQ(post ? events : prePass, (std::vector<std::string>{"d3", "c2", "b1", "a", "e3", "d2", "b", "e2", "d1", "e1", "d", "e"}));
    }
}

TEST_F(PXWorldTest, ANonPositiveStepIsStoredButSkipsTheStepAndTheListeners) {
    using namespace PXWorldTestSupport;
    std::vector<Call> calls;
    StepRecorder a("a", &calls);
    world.AddPreSimulationListener(&a);
    world.AddPostSimulationListener(&a);

    for (const zk_float32 dt : {0.0f, -0.25f}) {
        // A normal step first, so the last step time is 0.5 and the change to the new value can be
        // seen.
        world.StartStep(0.5f);
        world.FinishStep();
        calls.clear();
        world.StartStep(dt);
        EXPECT_EQ(world.GetLastStepTime(), dt);
        EXPECT_FALSE(world.IsStepping());
        // Finishing a step that was skipped must not run the post-simulation listeners.
        world.FinishStep();
        EXPECT_TRUE(calls.empty()) << dt;
    }

    // Without a kit world a step does nothing at all.
    world.Shutdown();
    world.StartStep(0.5f);
    world.FinishStep();
    EXPECT_TRUE(calls.empty());
}

TEST_F(PXWorldTest, GroupsAndLayerPairsGoToTheWorldsFilterAndGroupManager) {
    EXPECT_EQ(world.AllocateSystemGroup(), 1u);
    EXPECT_EQ(world.AllocateSystemGroup(), 2u);
    world.FreeSystemGroup(1);
    // The freed group 1 is handed out again before a new number 3 would be.
    EXPECT_EQ(world.AllocateSystemGroup(), 1u);

    const PXGroupFilter* filter = world.GetGroupFilter();
    ASSERT_NE(filter, nullptr);
    // A pair is kept twice, as bit 9 in the word of layer 3 and as bit 3 in the word of layer 9.
    // Both must change together, whichever layer is named first.
    world.DisableCollision(3, 9);
    EXPECT_EQ((filter->GetLayerBits(3) >> 9) & 1u, 0u);
    EXPECT_EQ((filter->GetLayerBits(9) >> 3) & 1u, 0u);
    world.EnableCollision(9, 3);
    EXPECT_EQ((filter->GetLayerBits(3) >> 9) & 1u, 1u);
    EXPECT_EQ((filter->GetLayerBits(9) >> 3) & 1u, 1u);
}

namespace PXWorldTestSupport {

class EventRecorder : public PXWorldEventListener {
public:
    EventRecorder(const char* name, std::vector<std::string>* log) : m_name(name), m_log(log) {}
    // Tells a null owner apart in the log, and keeps the pointer so the test can check which
    // entity was reported.
    void OnEntityLeftBroadPhase(PXEntity* owner) override {
        m_log->push_back(m_name + (owner != nullptr ? std::string(" owner") : std::string(" null")));
        lastOwner = owner;
    }
    PXEntity* lastOwner = nullptr;

private:
    std::string m_name;
    std::vector<std::string>* m_log;
};

}  // namespace PXWorldTestSupport

TEST_F(PXWorldTest, ABodyLeavingTheWorldCubeIsFixedAndReportedToTheEventListeners) {
    using namespace PXWorldTestSupport;
    PXWorld::Params params;
    params.system = &system;
    params.worldSize = 100.0f;  // +-50
    ASSERT_TRUE(world.Initialize(params));
    std::vector<std::string> log;
    EventRecorder first("first", &log);
    EventRecorder second("second", &log);
    world.AddEventListener(&first);
    world.AddEventListener(&second);
    world.AddEventListener(&first);
    world.RemoveEventListener(&first);  // the first entry goes: second, first

    PXRigidBody leaving;
    ASSERT_TRUE(leaving.CreateSphereAt(Vector4{0.0f, 49.0f, 0.0f, 0.5f}));
    world.AddEntity(&leaving);
    // At 600 per second a step of 1/60 moves the body by 10, from 49 to about 59, past the border
    // at 50.
    leaving.GetRigidBody()->setLinearVelocity(hkVector4{0.0f, 600.0f, 0.0f, 0.0f});
    world.StartStep(1.0f / 60.0f);
    world.FinishStep();

    EXPECT_EQ(log, (std::vector<std::string>{"second owner", "first owner"}));
    EXPECT_EQ(first.lastOwner, &leaving);
    EXPECT_TRUE(leaving.GetRigidBody()->isFixed());
    EXPECT_EQ(leaving.GetWorld(), &world) << "a fixed body stays in the world";
    // The body is still in the world after the event, so it is taken out before the local entity
    // is destroyed.
    world.RemoveEntity(&leaving);
}

// The physics heap at the game's size: the kit's job pool and the library's pools live on it.
class PhysicsHeap {
public:
    // 14 MiB.
    static constexpr zk_size_t kSize = 0xE00000;
    // EXPECT and not ASSERT, because ASSERT returns from the function and cannot be used in a
    // constructor.
    PhysicsHeap() : m_heap(21), m_block(std::malloc(kSize)) { EXPECT_TRUE(m_heap.CreateOnBuffer(m_block, kSize, "Havok Heap")); }
    ~PhysicsHeap() {
        // The heap lives inside the block, so it must be released before the block is freed.
        m_heap.Release();
        std::free(m_block);
    }
    // A copy would release the same heap and free the same block a second time.
    PhysicsHeap(const PhysicsHeap&) = delete;
    PhysicsHeap& operator=(const PhysicsHeap&) = delete;
    ZKKR::ZKAllocator* Allocator() { return m_heap.GetAllocator(); }

private:
    RegularHeapMemory m_heap;
    void* m_block;
};

TEST(PXWorldThreadsTest, WithAJobPoolTheStepRunsMultithreadedBetweenStartAndFinish) {
    using namespace PXWorldTestSupport;
    // Set before the system is initialised, which is when the job pool is made; set back to 0 at
    // the end so later tests do not inherit it.
    plat::havok::testing::SetHardwareThreadCount(4);
    // Declared before the system, so the memory behind the system's allocator outlives it.
    PhysicsHeap heap;
    PXSystem system(ZKKR::GetDefaultHeap());
    PXSystemInitParams systemParams;
    systemParams.heapAllocator = heap.Allocator();
    ASSERT_TRUE(system.Initialize(systemParams));
    ASSERT_NE(system.GetJobThreadPool(), nullptr);
    {
        // The inner scope ends the world before the system is finalised, since the world uses the
        // system's job pool.
        PXWorld threaded(ZKKR::GetDefaultHeap());
        PXWorld::Params params;
        params.system = &system;
        ASSERT_TRUE(threaded.Initialize(params));
        EXPECT_TRUE(threaded.IsMultithreaded());
        EXPECT_EQ(threaded.GetKitWorld()->getCinfo().m_simulationType, hkpWorldCinfo::SIMULATION_TYPE_MULTITHREADED);

        std::vector<Call> calls;
        StepRecorder a("a", &calls);
        threaded.AddPreSimulationListener(&a);
        threaded.AddPostSimulationListener(&a);
        PXRigidBody falling;
        ASSERT_TRUE(falling.CreateSphereAt(Vector4{0.0f, 10.0f, 0.0f, 0.5f}));
        threaded.AddEntity(&falling);
        threaded.StartStep(0.1f);
        // The post-simulation listener must still be waiting here, while the step may be running
        // on other threads.
        EXPECT_EQ(Names(calls), (std::vector<std::string>{"pre a"}));
        threaded.FinishStep();
        EXPECT_EQ(Names(calls), (std::vector<std::string>{"pre a", "post a"}));
        EXPECT_LT(falling.GetRigidBody()->getPosition().y, 10.0f) << "the step ran by the time it finished";
        // Teardown goes from the inside out: entity out of the world, body released, world shut
        // down, then the system finalised.
        threaded.RemoveEntity(&falling);
        falling.ReleaseBody();
        threaded.Shutdown();
    }
    system.Finalize();
    plat::havok::testing::SetHardwareThreadCount(0);
}

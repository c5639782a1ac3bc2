// The network instance's update on the scripted definition: requests and transitions, parameters,
// active nodes, events at exact times, root motion, the sampled and blended pose, the temporary
// amount, and four networks updated on the task workers matching the same four run in turn.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include "Fixtures/CappedAllocator.h"
#include "Fixtures/MorphemeRuntimeFixture.h"
#include "Fixtures/MorphemeWriter.h"
#include "Platform/Morpheme/MRAnimSource.h"
#include "Platform/Morpheme/MRManager.h"
#include "Platform/Morpheme/MRNetwork.h"
#include "Platform/Morpheme/MorphemeTesting.h"
#include "Title/Source/Graphics/Draw/MtTaskWorkerPool.h"

namespace MRNetworkTest {

namespace T = MR::testing;

// Ids double as indexes into a spec's node list, as in spec.nodes[kIdle]. The root state machine
// is node 0 and has no name here. Idle is its state 0; Locomotion, the blend of Walk and Run by
// Speed, is its state 1.
constexpr MR::NodeID kSpeed = 1, kMode = 2, kTarget = 3, kIdle = 4, kWalk = 5, kRun = 6, kLocomotion = 7;
constexpr MR::MessageID kMove = 1, kStop = 2;

// A 16-aligned copy of bytes, as the game places definitions and clips.
struct AlignedBytes {
    explicit AlignedBytes(const std::vector<uint8_t>& b) : size(b.size()) {
        // std::aligned_alloc wants a size that is a multiple of the alignment. Rounding from size
        // + 16 also keeps the block from being empty: 0 bytes give 16, 31 give 32, and 32 give 48.
        bytes = static_cast<uint8_t*>(std::aligned_alloc(16, (b.size() + 16) / 16 * 16));
        std::memcpy(bytes, b.data(), b.size());
    }
    ~AlignedBytes() { std::free(bytes); }
    // A copy would hold the same pointer and free the block twice.
    AlignedBytes(const AlignedBytes&) = delete;
    AlignedBytes& operator=(const AlignedBytes&) = delete;
    uint8_t* bytes;
    size_t size;
};

// A persistent allocator that counts its live blocks and can be told to refuse.
class CountingAllocator : public NMP::MemoryAllocator {
public:
    // With refuse set it answers null before touching the count, so a failed creation can be told
    // from a leaking one by live alone.
    void* Allocate(size_t size, size_t alignment) override {
        if (refuse) return nullptr;
        if (alignment < sizeof(void*)) alignment = sizeof(void*);
        // Rounds the size up to a multiple of the alignment: 20 bytes at alignment 16 become 35 /
        // 16 * 16 = 32.
        void* p = std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment);
        // Counts only blocks really handed out, so that each one is matched by one decrement in
        // Free.
        if (p != nullptr) ++live;
        return p;
    }
    void Free(void* block) override {
        // Freeing null is allowed and must not lower the count, since no Allocate raised it for
        // that.
        if (block == nullptr) return;
        --live;
        std::free(block);
    }
    bool Terminate() override { return true; }
    // A plain int is enough even in the test on the task workers: every Instance has its own
    // allocator, and one task at most works on an Instance.
    int live = 0;
    bool refuse = false;
};

// One instance with its block, its temporary allocator and its persistent allocator.
class Instance {
public:
    // Creates the parts in the order they depend on each other: the network's block, the temporary
    // allocator in its own block, then the network that is given both. A failed creation leaves
    // network null and is not reported here, so each test asserts on it first.
    Instance(MR::NetworkDef* def, size_t tempCapacity = 0x10000) {
        const NMP::Memory::Format format = MR::Network::getMemoryRequirements(def);
        block = std::aligned_alloc(format.alignment, (format.size + 15) / 16 * 16);
        // The allocator's header comes on top of the capacity, so that the whole tempCapacity is
        // left for scratch data.
        tempBlock = std::aligned_alloc(16, tempCapacity + NMP::TempMemoryAllocator::HeaderSize);
        temp = NMP::TempMemoryAllocator::create(tempBlock, tempCapacity, 16);
        // Passes the exact required size, not the rounded one of the allocation.
        network = MR::Network::init(block, format.size, def, MR::Manager::getDispatcher(), temp, &persistent);
    }
    // The network goes first, while both allocators it was given still exist; persistent is a
    // member and outlives this body. The temporary allocator lives in tempBlock and has to be
    // destroyed before that memory is freed.
    ~Instance() {
        if (network != nullptr) network->releaseAndDestroy();
        if (temp != nullptr) temp->destroy();
        std::free(tempBlock);
        std::free(block);
    }
    // The network holds the address of this object's persistent allocator, and the blocks are
    // freed in the destructor, so an Instance can be neither copied nor moved.
    Instance(const Instance&) = delete;
    Instance& operator=(const Instance&) = delete;

    // One whole update; answers the last result of running its queued work.
    MR::Network::ExecuteResult Step(float dt, bool first = false) {
        // The three switches after first ask for the pose, the trajectory delta and the sampled
        // events, in that order; a whole update wants them all.
        network->startUpdate(dt, first, true, true, true);
        MR::Network::ExecuteResult result;
        // update() runs one queued item per call. The loop ends on COMPLETE and on ERROR alike, so
        // a failing update is answered and not retried.
        do {
            result = network->update();
        } while (result == MR::Network::EXECUTE_RESULT_IN_PROGRESS);
        return result;
    }
    // Answers what broadcastMessage returns: 1 for a request some transition listens to, 0 for an
    // unknown id. A false status takes back a request that is still pending.
    uint32_t Send(MR::MessageID id, bool status = true) {
        MR::Message message;
        message.m_id = id;
        message.m_status = status;
        return network->broadcastMessage(message);
    }
    // Writing m_value alone changes nothing in the network; the value takes effect with
    // setControlParameter, which is handed the same attribute back.
    void SetSpeed(float value) {
        auto* attrib = static_cast<MR::AttribDataFloat*>(network->getControlParameter(kSpeed));
        attrib->m_value = value;
        network->setControlParameter(kSpeed, attrib);
    }
    // Keeps the order in which the events were emitted, so comparisons with it check the playing
    // order as well as the set of events.
    std::vector<uint32_t> DiscreteUserData() const {
        std::vector<uint32_t> ids;
        for (const MR::TriggeredDiscreteEvent& e : T::GetEmittedEvents(*network).discrete) ids.push_back(e.m_userData);
        return ids;
    }

    void* block = nullptr;
    void* tempBlock = nullptr;
    NMP::TempMemoryAllocator* temp = nullptr;
    CountingAllocator persistent;
    MR::Network* network = nullptr;
};

// The scripted definition with Idle (1.0 s), Walk (0.8 s) and Run (0.5 s) clips of three channels
// on the rig's three bones; each clip's trajectory moves 1 unit along +Z per second.
class MorphemeNetwork : public ::testing::Test {
protected:
    // A fatal assertion here makes gtest skip the test body but still run TearDown, which is why
    // def may be null there.
    void SetUp() override {
        ASSERT_TRUE(runtime.IsUp());
        // The argument is the number of animation sets. Two are made so that set 1 can stay
        // without clips for the look-up hook's test.
        defBytes = std::make_unique<AlignedBytes>(ZKTest::WriteMorphemeNetworkDef(ZKTest::MakeMorphemeTestNetwork(2)));
        def = MR::NetworkDef::locate(defBytes->bytes, defBytes->size);
        ASSERT_NE(def, nullptr);
        // Key counts at 30 keys per second; a clip lasts (keys - 1) / 30: 30 / 30 = 1.0 s, 24 / 30
        // = 0.8 s and 15 / 30 = 0.5 s.
        const uint32_t keys[3] = {31, 25, 16};
        for (uint32_t i = 0; i < 3; ++i) {
            // The last argument is a seed that tells the clips apart: bone 0's z position is 0 in
            // Idle, 1 in Walk and 2 in Run, which the blend tests use as their expected values.
            clipBytes[i] = std::make_unique<AlignedBytes>(
                ZKTest::WriteMorphemeClip(ZKTest::MakeMorphemeTestClip("nsa", 3, keys[i], 30.0f, float(i))));
            clips[i] = MR::AnimSource::locate(clipBytes[i]->bytes, clipBytes[i]->size, "nsa");
            ASSERT_NE(clips[i], nullptr);
            // Fills set 0 only, with the clip's index equal to its place in the clips array.
            ASSERT_TRUE(def->setAnimSource(0, i, clips[i], uint32_t(clipBytes[i]->size)));
        }
    }
    // Runs before the fixture's members are destroyed, so the definition is released while its
    // bytes still exist. Networks local to a test body are gone by then.
    void TearDown() override {
        if (def != nullptr) MR::NetworkDef::release(def);
    }

    // The clip's channel at time t.
    static void Sample(const MR::AnimSource* clip, uint32_t channel, float t, NMP::Vector3& pos, NMP::Quat& rot) {
        // Reads the clip directly, without a network, so expected poses do not depend on the
        // update they are compared with.
        clip->sampleChannel(channel, t, pos, rot);
    }

    // Declared first so that it is destroyed last, after the bytes of the definition and the
    // clips.
    ZKTest::MorphemeRuntimeFixture runtime;
    std::unique_ptr<AlignedBytes> defBytes;
    std::unique_ptr<AlignedBytes> clipBytes[3];
    // Point at clips located in clipBytes and own nothing; they are valid as long as the fixture
    // is.
    const MR::AnimSource* clips[3] = {};
    MR::NetworkDef* def = nullptr;
};

TEST_F(MorphemeNetwork, CreationChecksItsBlockAndArgumentsAndReleaseGivesBackEverything) {
    const NMP::Memory::Format format = MR::Network::getMemoryRequirements(def);
    // The block holds the network object and more data behind it, so its size has to exceed the
    // object's own.
    EXPECT_GT(format.size, sizeof(MR::Network));
    EXPECT_EQ(format.alignment, 16u);
    EXPECT_EQ(MR::Network::getMemoryRequirements(nullptr).size, 0u);

    // The 16 spare bytes leave room for the shifted block below, so that its only defect is the
    // alignment.
    void* block = std::aligned_alloc(16, format.size + 16);
    CountingAllocator persistent;
    MR::Dispatcher* dispatcher = MR::Manager::getDispatcher();
    // One byte too few is enough to be refused.
    EXPECT_EQ(MR::Network::init(block, format.size - 1, def, dispatcher, nullptr, &persistent), nullptr);
    // Shifted by 4, the address is no longer a multiple of 16.
    EXPECT_EQ(MR::Network::init(static_cast<uint8_t*>(block) + 4, format.size, def, dispatcher, nullptr, &persistent),
              nullptr);
    // The dispatcher and the persistent allocator are both required. The temporary allocator is
    // null in all these calls, and the successful creation further down shows that this is not
    // what makes them fail.
    EXPECT_EQ(MR::Network::init(block, format.size, def, nullptr, nullptr, &persistent), nullptr);
    EXPECT_EQ(MR::Network::init(block, format.size, def, dispatcher, nullptr, nullptr), nullptr);
    // Every allocation now fails, so init has to give up, and the zero count shows that it holds
    // no block afterwards.
    persistent.refuse = true;
    EXPECT_EQ(MR::Network::init(block, format.size, def, dispatcher, nullptr, &persistent), nullptr);
    EXPECT_EQ(persistent.live, 0);
    persistent.refuse = false;

    // The same block is used again after the failed attempts.
    MR::Network* network = MR::Network::init(block, format.size, def, dispatcher, nullptr, &persistent);
    ASSERT_NE(network, nullptr);
    EXPECT_EQ(network->getNetworkDef(), def);
    EXPECT_EQ(network->getDispatcher(), dispatcher);
    // The network took memory of its own from the persistent allocator, which makes the return to
    // zero after the release mean something.
    EXPECT_GT(persistent.live, 0);
    EXPECT_EQ(network->getTransforms(), nullptr);  // nothing until the first update
    network->releaseAndDestroy();
    EXPECT_EQ(persistent.live, 0);
    // releaseAndDestroy leaves the block itself to the caller.
    std::free(block);
}

TEST_F(MorphemeNetwork, RequestsAreHandledByTheStateMachineAndLastOneUpdate) {
    Instance a(def);
    ASSERT_NE(a.network, nullptr);
    // A first update of zero length enters the default state, Idle, without moving its playback.
    ASSERT_EQ(a.Step(0.0f, true), MR::Network::EXECUTE_RESULT_COMPLETE);
    EXPECT_EQ(T::GetCurrentState(*a.network), 0);

    EXPECT_EQ(a.Send(99), 0u);  // unknown id
    // Takes a valid id and changes just the type, so the refusal can come from nothing else.
    MR::Message wrongType;
    wrongType.m_id = kMove;
    wrongType.m_type = 3;
    EXPECT_EQ(a.network->broadcastMessage(wrongType), 0u);
    EXPECT_TRUE(T::GetPendingRequests(*a.network).empty());

    // Stop is listened to (from Locomotion) but does not move Idle; it is gone after the update.
    EXPECT_EQ(a.Send(kStop), 1u);
    EXPECT_EQ(T::GetPendingRequests(*a.network), std::vector<MR::MessageID>{kStop});
    a.Step(0.1f);
    EXPECT_EQ(T::GetCurrentState(*a.network), 0);
    EXPECT_TRUE(T::GetPendingRequests(*a.network).empty());

    // A request cleared before the update does nothing.
    EXPECT_EQ(a.Send(kMove), 1u);
    // Still answers 1, because the message is listened to; its false status removes the pending
    // request instead of adding one.
    EXPECT_EQ(a.Send(kMove, false), 1u);
    a.Step(0.1f);
    EXPECT_EQ(T::GetCurrentState(*a.network), 0);

    EXPECT_EQ(a.Send(kMove), 1u);
    a.Step(0.1f);
    EXPECT_EQ(T::GetCurrentState(*a.network), 1);
    // The step covers 0.1 s of the 0.2 s cross-fade, so Idle is still fading out beside the new
    // current state.
    EXPECT_EQ(T::GetFadingOutState(*a.network), 0);
    // Every broadcast counts, the refused ones too: the unknown id, the wrong type, Stop, Move,
    // the cleared Move and the last Move make 6.
    EXPECT_EQ(T::GetMessagesReceived(*a.network), 6u);
}

TEST_F(MorphemeNetwork, ParametersChangeOnlyThroughTheSetCall) {
    Instance a(def);
    ASSERT_NE(a.network, nullptr);
    // Idle is a node but holds a clip; 500 is no node at all. Both answer null.
    EXPECT_EQ(a.network->getControlParameter(kIdle), nullptr);  // not a control parameter
    EXPECT_EQ(a.network->getControlParameter(500), nullptr);

    auto* speed = static_cast<MR::AttribDataFloat*>(a.network->getControlParameter(kSpeed));
    ASSERT_NE(speed, nullptr);
    EXPECT_EQ(speed->semantic, MR::ATTRIB_SEMANTIC_CP_FLOAT);
    // The attribute handed out is apart from the value the network uses, so this write does not
    // show until the set call.
    speed->m_value = 0.5f;
    EXPECT_FLOAT_EQ(T::GetFloatParameter(*a.network, kSpeed), 0.0f);  // written, not yet set
    EXPECT_TRUE(a.network->setControlParameter(kSpeed, speed));
    EXPECT_FLOAT_EQ(T::GetFloatParameter(*a.network, kSpeed), 0.5f);

    MR::AttribDataInt mode;
    mode.m_value = 3;
    // An int attribute is refused for a float parameter, so a caller's mistake cannot be
    // reinterpreted as a float.
    EXPECT_FALSE(a.network->setControlParameter(kSpeed, &mode));  // wrong kind
    EXPECT_FALSE(a.network->setControlParameter(kIdle, &mode));
    EXPECT_FALSE(a.network->setControlParameter(kMode, nullptr));
    EXPECT_TRUE(a.network->setControlParameter(kMode, &mode));
    EXPECT_EQ(T::GetIntParameter(*a.network, kMode), 3);
    EXPECT_EQ(static_cast<MR::AttribDataInt*>(a.network->getControlParameter(kMode))->m_value, 3);

    MR::AttribDataVector4 target;
    // All four values are exact in a float and are copied without arithmetic, so the reads below
    // can be compared for equality, w included.
    const float v[4] = {1.0f, -2.0f, 3.0f, 4.0f};
    std::memcpy(target.m_value, v, sizeof(v));
    EXPECT_TRUE(a.network->setControlParameter(kTarget, &target));
    const NMP::Vector3 read = T::GetVectorParameter(*a.network, kTarget);
    EXPECT_EQ(read.x, 1.0f);
    EXPECT_EQ(read.y, -2.0f);
    EXPECT_EQ(read.z, 3.0f);
    EXPECT_EQ(read.w, 4.0f);
}

TEST_F(MorphemeNetwork, ActiveNodesFollowTheStatesAndTheCrossFade) {
    Instance a(def);
    ASSERT_NE(a.network, nullptr);
    a.Step(0.0f, true);
    // The list is in ascending id order. Speed is missing here and appears once Locomotion, the
    // blend that reads it, is playing.
    EXPECT_EQ(T::GetActiveNodes(*a.network), (std::vector<MR::NodeID>{0, kIdle}));
    EXPECT_TRUE(a.network->isNodeActive(kIdle));
    EXPECT_FALSE(a.network->isNodeActive(kWalk));
    EXPECT_EQ(a.network->getActiveNodesConnections(kIdle)->m_activeParentNodeID, 0);
    // An id outside the definition answers null and zero flags.
    EXPECT_EQ(a.network->getActiveNodesConnections(500), nullptr);
    EXPECT_EQ(a.network->getNodeRuntimeFlags(500), 0u);

    // Half-way through the 0.2 s cross-fade both states play; the root lists the one fading out
    // first, the blend its two sources.
    a.Send(kMove);
    a.Step(0.1f);
    EXPECT_EQ(T::GetActiveNodes(*a.network), (std::vector<MR::NodeID>{0, kSpeed, kIdle, kWalk, kRun, kLocomotion}));
    // 0.1 s into a 0.2 s fade: 0.1 / 0.2 = 0.5.
    EXPECT_FLOAT_EQ(T::GetCurrentStateWeight(*a.network), 0.5f);
    const MR::NodeConnections* root = a.network->getActiveNodesConnections(0);
    ASSERT_EQ(root->m_numActiveChildNodes, 2);
    EXPECT_EQ(root->m_activeChildNodeIDs[0], kIdle);
    EXPECT_EQ(root->m_activeChildNodeIDs[1], kLocomotion);
    const MR::NodeConnections* blend = a.network->getActiveNodesConnections(kLocomotion);
    ASSERT_EQ(blend->m_numActiveChildNodes, 2);
    EXPECT_EQ(blend->m_activeChildNodeIDs[0], kWalk);
    EXPECT_EQ(blend->m_activeChildNodeIDs[1], kRun);
    EXPECT_EQ(a.network->getActiveNodesConnections(kRun)->m_activeParentNodeID, kLocomotion);

    a.Step(0.1f);  // the fade ends
    EXPECT_EQ(T::GetActiveNodes(*a.network), (std::vector<MR::NodeID>{0, kSpeed, kWalk, kRun, kLocomotion}));
    // -1 stands for no state fading out.
    EXPECT_EQ(T::GetFadingOutState(*a.network), -1);
    // A node that has stopped playing loses its parent link and keeps no stale one.
    EXPECT_EQ(a.network->getActiveNodesConnections(kIdle)->m_activeParentNodeID, MR::INVALID_NODE_ID);

    // Speed below -0.5 returns to Idle at once.
    a.SetSpeed(-1.0f);
    // This transition has no cross-fade, so Locomotion and its sources are gone from the list
    // after a single step.
    a.Step(0.1f);
    EXPECT_EQ(T::GetActiveNodes(*a.network), (std::vector<MR::NodeID>{0, kIdle}));
    // The transition is taken before playback moves on: Idle restarts at 0 and then advances by
    // this step's 0.1 s, whatever position it had been left at.
    EXPECT_FLOAT_EQ(T::GetPlaybackPosition(*a.network, kIdle), 0.1f);  // entered from its start
}

TEST_F(MorphemeNetwork, DiscreteEventsFireWhereThePlaybackCrossesThem) {
    // Idle's track has events 7 at 0.25 s and 8 at 0.75 s of a 1 s looping clip.
    struct Case {
        const char* name;
        std::vector<float> steps;          // from a first update at 0
        std::vector<uint32_t> lastEvents;  // of the last step
    };
    // A step from a to b fires the events with a <= time < b, so one on the border fires once.
    // Stepping 0 to 0.25 leaves out 7, and 0.25 to 0.26 fires it. From 0.5 by 0.8 playback reaches
    // 1.3: 8 at 0.75, then 7 at 1.25. In 2.5 s events lie at 0.25, 0.75, 1.25, 1.75 and 2.25. A
    // zero step covers an empty range.
    const Case cases[] = {
        {"up to an event's time, not yet", {0.25f}, {}},
        {"from the event's time on", {0.25f, 0.01f}, {7}},
        {"two in one step", {0.8f}, {7, 8}},
        {"across the loop, in playing order", {0.5f, 0.8f}, {8, 7}},
        {"more than two loops in one step", {2.5f}, {7, 8, 7, 8, 7}},
        {"a zero step", {0.3f, 0.0f}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh network per case puts Idle back at 0, where each list of steps begins.
        Instance a(def);
        ASSERT_NE(a.network, nullptr);
        a.Step(0.0f, true);
        EXPECT_TRUE(a.DiscreteUserData().empty());
        for (float dt : c.steps) a.Step(dt);
        // The buffer holds the events of the latest update alone, so earlier steps of a case leave
        // nothing behind in it.
        EXPECT_EQ(a.DiscreteUserData(), c.lastEvents);
        for (const MR::TriggeredDiscreteEvent& e : T::GetEmittedEvents(*a.network).discrete) {
            EXPECT_EQ(e.m_sourceTrackUserData, 100u);
            EXPECT_EQ(e.m_sourceTrackRuntimeID, 1u);
            // Idle plays alone, so its events carry the full weight.
            EXPECT_FLOAT_EQ(e.m_blendWeight, 1.0f);
        }
    }
}

TEST_F(MorphemeNetwork, AHugeStepKeepsEveryPlaybackPositionInsideItsClip) {
    Instance a(def);
    ASSERT_NE(a.network, nullptr);
    a.Step(0.0f, true);
    a.Send(kMove);
    // Longer than the 0.2 s cross-fade, so that Locomotion alone is left.
    a.Step(0.3f);  // Locomotion: Walk (0.8 s) and Run (0.5 s)
    a.SetSpeed(0.5f);
    // The step is far more loops than an integer can count, and wrapping it one loop at a time
    // would not end.
    ASSERT_EQ(a.Step(1e30f), MR::Network::EXECUTE_RESULT_COMPLETE);
    const float walk = T::GetPlaybackPosition(*a.network, kWalk);
    const float run = T::GetPlaybackPosition(*a.network, kRun);
    // The upper bound is exclusive, because the end of a looping clip is its start. Both
    // comparisons are false for a NaN, so that fails as well.
    EXPECT_TRUE(walk >= 0.0f && walk < 0.8f) << walk;
    EXPECT_TRUE(run >= 0.0f && run < 0.5f) << run;
    EXPECT_TRUE(NMP::IsFinite(a.network->getTranslationChange()));
    EXPECT_TRUE(NMP::IsFinite(a.network->getOrientationChange()));
    a.Step(0.1f);
    // Playback must go on normally afterwards. The step may wrap: from 0.75 it would reach 0.85,
    // which is 0.05.
    EXPECT_NEAR(T::GetPlaybackPosition(*a.network, kWalk), std::fmod(walk + 0.1f, 0.8f), 1e-5f);
}

TEST_F(MorphemeNetwork, DurationEventsReportTheirProgressAndTheSourceWeight) {
    Instance a(def);
    ASSERT_NE(a.network, nullptr);
    a.Step(0.0f, true);
    a.Send(kMove);
    a.Step(0.2f);  // the fade is over; Walk (all of Speed 0) is at 0.2 s, where its event begins
    a.SetSpeed(0.25f);
    a.Step(0.2f);  // Walk at 0.4 s: half-way through the 0.2..0.6 s event, at weight 0.75
    T::EmittedEvents events = T::GetEmittedEvents(*a.network);
    // Fatal on purpose: the lines below index the first element.
    ASSERT_EQ(events.duration.size(), 1u);
    EXPECT_EQ(events.duration[0].m_sourceTrackUserData, 200u);
    EXPECT_EQ(events.duration[0].m_userData, 9u);
    EXPECT_EQ(events.duration[0].m_sourceTrackRuntimeID, 2u);
    // m_a is the progress through the event, (0.4 - 0.2) / (0.6 - 0.2) = 0.5. m_b is the weight of
    // the clip it came from, 1 - 0.25 = 0.75 for Walk.
    EXPECT_NEAR(events.duration[0].m_a, 0.5f, 1e-5f);
    EXPECT_FLOAT_EQ(events.duration[0].m_b, 0.75f);

    a.Step(0.3f);  // 0.7 s: the event has ended
    EXPECT_TRUE(T::GetEmittedEvents(*a.network).duration.empty());

    // Without event sampling the buffer is empty.
    a.network->startUpdate(0.5f, false, true, true, false);
    while (a.network->update() == MR::Network::EXECUTE_RESULT_IN_PROGRESS) {
    }
    EXPECT_EQ(a.network->getSampledEvents()->m_numDurationEvents, 0u);
}

TEST_F(MorphemeNetwork, RootMotionIsContinuousAcrossTheLoop) {
    Instance a(def);
    ASSERT_NE(a.network, nullptr);
    a.Step(0.0f, true);
    EXPECT_FLOAT_EQ(a.network->getTranslationChange().z, 0.0f);
    // Idle loops every second; each step of 0.3 s moves 0.3 units forward, wrapping or not.
    for (int i = 0; i < 7; ++i) {
        SCOPED_TRACE(i);
        // The seven steps cover 2.1 s and wrap twice, in the fourth (0.9 to 1.2) and the seventh
        // (1.8 to 2.1). Taking the plain difference of the positions would give 0.2 - 0.9 = -0.7
        // for the fourth.
        a.Step(0.3f);
        const NMP::Vector3 d = a.network->getTranslationChange();
        EXPECT_NEAR(d.x, 0.0f, 1e-5f);
        EXPECT_NEAR(d.y, 0.0f, 1e-5f);
        EXPECT_NEAR(d.z, 0.3f, 1e-5f);
        const NMP::Quat q = a.network->getOrientationChange();
        EXPECT_NEAR(q.w, 1.0f, 1e-6f);
    }
    // Without trajectory output the delta is no motion.
    a.network->startUpdate(0.3f, false, true, false, true);
    while (a.network->update() == MR::Network::EXECUTE_RESULT_IN_PROGRESS) {
    }
    EXPECT_EQ(a.network->getTranslationChange().z, 0.0f);
}

TEST_F(MorphemeNetwork, RootMotionTurnsWithTheTrajectoryAndCarriesOnFromTheLoopsEnd) {
    // Idle's trajectory turns about Y at 1 rad/s and moves 1 unit per second along its own
    // (turning) forward: from a to b it turns by b - a and moves (b - a) along the heading at a.
    ZKTest::MorphemeClipSpec spec = ZKTest::MakeMorphemeTestClip("nsa", 1, 31, 30.0f);
    for (uint32_t k = 0; k < 31; ++k) {
        const float t = float(k) / 30.0f;
        // At time t the key lies at z = t and is turned by t radians about Y; a quaternion takes
        // half the angle, hence 0.5 * t.
        spec.trajectory[k] = ZKTest::MorphemeKey{{0.0f, 0.0f, t}, {0.0f, std::sin(0.5f * t), 0.0f, std::cos(0.5f * t)}};
    }
    AlignedBytes bytes(ZKTest::WriteMorphemeClip(spec));
    const MR::AnimSource* clip = MR::AnimSource::locate(bytes.bytes, bytes.size, "nsa");
    ASSERT_NE(clip, nullptr);
    // Replaces Idle's clip in set 0 before any network is created on the definition.
    ASSERT_TRUE(def->setAnimSource(0, 0, clip, uint32_t(bytes.size)));

    struct Case {
        const char* name;
        float from, step;
        float x, z, turn;
    };
    // The delta is seen from the heading at the step's start, so a move along the clip's Z appears
    // turned by -a. Within the clip: x = 0.3 * sin(-0.5) = -0.144 and z = 0.3 * cos(0.5) = 0.263.
    // Across the loop the two parts add up to x = -0.143 + 0.040 = -0.104 and z = 0.139 + 0.196 =
    // 0.335.
    const Case cases[] = {
        {"within the clip", 0.5f, 0.3f, 0.3f * std::sin(-0.5f), 0.3f * std::cos(0.5f), 0.3f},
        // The clip's end frame carries on into its start: 0.2 at the old heading, then 0.2 more
        // from the end's heading, which is turned by 0.2 from the update's start.
        {"across the loop", 0.8f, 0.4f, 0.2f * std::sin(-0.8f) + 0.2f * std::sin(0.2f),
         0.2f * std::cos(0.8f) + 0.2f * std::cos(0.2f), 0.4f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Instance a(def);
        ASSERT_NE(a.network, nullptr);
        a.Step(0.0f, true);
        // Only brings the clip to its starting position; the delta read afterwards belongs to the
        // next step.
        a.Step(c.from);
        a.Step(c.step);
        const NMP::Vector3 d = a.network->getTranslationChange();
        EXPECT_NEAR(d.x, c.x, 1e-4f);
        EXPECT_NEAR(d.y, 0.0f, 1e-5f);
        EXPECT_NEAR(d.z, c.z, 1e-4f);
        const NMP::Quat q = a.network->getOrientationChange();
        // The half angle again, as in the clip's keys.
        EXPECT_NEAR(q.y, std::sin(0.5f * c.turn), 1e-4f);
        EXPECT_NEAR(q.w, std::cos(0.5f * c.turn), 1e-4f);
    }
}

TEST_F(MorphemeNetwork, AClipThatDoesNotLoopHoldsItsEndAndFiresAnEventThereOnce) {
    ZKTest::MorphemeNetworkSpec spec = ZKTest::MakeMorphemeTestNetwork(1);
    spec.nodes[kIdle].loop = false;
    // The time is exactly the clip's length, which a range without its end would leave out, so
    // reaching the end has to include it.
    spec.nodes[kIdle].tracks[0].events.push_back({1.0f, 0.0f, 11});  // at the clip's end
    AlignedBytes onceBytes(ZKTest::WriteMorphemeNetworkDef(spec));
    MR::NetworkDef* once = MR::NetworkDef::locate(onceBytes.bytes, onceBytes.size);
    ASSERT_NE(once, nullptr);
    ASSERT_TRUE(once->setAnimSource(0, 0, clips[0], uint32_t(clipBytes[0]->size)));
    {
        // The inner scope destroys the network before its definition is released below.
        Instance a(once);
        ASSERT_NE(a.network, nullptr);
        a.Step(0.0f, true);
        a.Step(0.9f);
        EXPECT_EQ(a.DiscreteUserData(), (std::vector<uint32_t>{7, 8}));
        a.Step(0.3f);  // reaches the end
        EXPECT_EQ(a.DiscreteUserData(), std::vector<uint32_t>{11});
        EXPECT_FLOAT_EQ(T::GetPlaybackPosition(*a.network, kIdle), 1.0f);
        // The step asks for 0.3 s but just 0.1 s of the clip is left, so the motion stops with the
        // clip.
        EXPECT_NEAR(a.network->getTranslationChange().z, 0.1f, 1e-5f);
        a.Step(0.3f);  // stays there
        // Playback stands on the event's time, yet the event must not fire again in each further
        // update.
        EXPECT_TRUE(a.DiscreteUserData().empty());
        EXPECT_FLOAT_EQ(T::GetPlaybackPosition(*a.network, kIdle), 1.0f);
        EXPECT_EQ(a.network->getTranslationChange().z, 0.0f);
        NMP::Vector3 p;
        NMP::Quat q;
        Sample(clips[0], 2, 1.0f, p, q);
        // The pose stays at the clip's last frame and does not fall back to its first.
        EXPECT_FLOAT_EQ(a.network->getTransforms()->m_pos[2].x, p.x);
    }
    MR::NetworkDef::release(once);
}

TEST_F(MorphemeNetwork, AnAtEndTransitionLeavesAStateOnceItsClipThatDoesNotLoopHasPlayedOut) {
    // The looping run is the counterpart: its clip wraps at 1.0 s and never ends, so the same
    // transition must not fire.
    for (const bool loop : {false, true}) {
        ZKTest::MorphemeNetworkSpec spec = ZKTest::MakeMorphemeTestNetwork(1);
        spec.nodes[kIdle].loop = loop;
        // Leads from state 0, Idle, to state 1, Locomotion.
        spec.transitions.push_back({0, 1, MR::TRANSITION_AT_END, 0xFFFFFFFFu, 0xFFFF, 0.0f, 0.0f});
        AlignedBytes endBytes(ZKTest::WriteMorphemeNetworkDef(spec));
        MR::NetworkDef* ending = MR::NetworkDef::locate(endBytes.bytes, endBytes.size);
        ASSERT_NE(ending, nullptr);
        ASSERT_TRUE(ending->setAnimSource(0, 0, clips[0], uint32_t(clipBytes[0]->size)));
        {
            Instance a(ending);
            ASSERT_NE(a.network, nullptr);
            a.Step(0.0f, true);
            a.Step(0.9f);
            EXPECT_EQ(T::GetCurrentState(*a.network), 0) << loop;
            a.Step(0.3f);  // reaches the end (or wraps)
            EXPECT_EQ(T::GetCurrentState(*a.network), 0) << loop;
            a.Step(0.1f);  // the end is seen by the next update's transitions
            // Transitions are tested before playback advances. The step that reaches 1.0 s still
            // began at 0.9 s; the next one begins at the end and leaves.
            EXPECT_EQ(T::GetCurrentState(*a.network), loop ? 0 : 1) << loop;
        }
        MR::NetworkDef::release(ending);
    }
}

TEST_F(MorphemeNetwork, RootAttributesAreReadableAfterAnUpdateOnceAskedFor) {
    Instance a(def);
    ASSERT_NE(a.network, nullptr);
    const MR::AttribDataSemantic semantics[] = {MR::ATTRIB_SEMANTIC_TIME_POS, MR::ATTRIB_SEMANTIC_TRANSFORM_BUFFER,
                                                MR::ATTRIB_SEMANTIC_TRAJECTORY_DELTA_TRANSFORM,
                                                MR::ATTRIB_SEMANTIC_SAMPLED_EVENTS_BUFFER};
    for (MR::AttribDataSemantic s : semantics) {
        // Idle is active and its semantics are valid, but access is given to node 0 only.
        EXPECT_FALSE(a.network->addPostUpdateAccessAttrib(kIdle, s, 1, true));  // the root's only
        // The events buffer is left out on purpose, to see below what an attribute nobody asked
        // for answers.
        if (s != MR::ATTRIB_SEMANTIC_SAMPLED_EVENTS_BUFFER) {
            EXPECT_TRUE(a.network->addPostUpdateAccessAttrib(0, s, 1, true));
        }
    }
    // The root has no control parameter value to hand out, so being the root is not enough.
    EXPECT_FALSE(a.network->addPostUpdateAccessAttrib(0, MR::ATTRIB_SEMANTIC_CP_FLOAT, 1, true));
    a.Step(0.0f, true);
    a.Step(0.3f);
    a.Step(0.2f);
    EXPECT_EQ(a.network->getPostUpdateAttrib(0, MR::ATTRIB_SEMANTIC_SAMPLED_EVENTS_BUFFER), nullptr);  // not asked
    // The attribute is the network's own output buffer and not a copy.
    EXPECT_EQ(a.network->getPostUpdateAttrib(0, MR::ATTRIB_SEMANTIC_TRANSFORM_BUFFER), a.network->getTransforms());
    const auto* time = static_cast<const MR::AttribDataPlaybackPos*>(
        a.network->getPostUpdateAttrib(0, MR::ATTRIB_SEMANTIC_TIME_POS));
    ASSERT_NE(time, nullptr);
    // Both positions belong to the last update, which went from 0.3 s to 0.5 s; the delta below
    // covers the same 0.2 s.
    EXPECT_FLOAT_EQ(time->m_previousPosReal, 0.3f);
    EXPECT_FLOAT_EQ(time->m_currentPosReal, 0.5f);
    const auto* delta = static_cast<const MR::AttribDataTrajectoryDeltaTransform*>(
        a.network->getPostUpdateAttrib(0, MR::ATTRIB_SEMANTIC_TRAJECTORY_DELTA_TRANSFORM));
    ASSERT_NE(delta, nullptr);
    EXPECT_NEAR(delta->m_deltaPos.z, 0.2f, 1e-5f);
    // Asking after an update is in time for its result: no further step is needed before the read.
    EXPECT_TRUE(a.network->addPostUpdateAccessAttrib(0, MR::ATTRIB_SEMANTIC_SAMPLED_EVENTS_BUFFER, 1, true));
    EXPECT_EQ(a.network->getPostUpdateAttrib(0, MR::ATTRIB_SEMANTIC_SAMPLED_EVENTS_BUFFER), a.network->getSampledEvents());
}

TEST_F(MorphemeNetwork, ThePoseIsTheSampledClipOrTheBlendOfTwo) {
    Instance a(def);
    ASSERT_NE(a.network, nullptr);
    a.Step(0.0f, true);
    a.Step(0.4f);
    // Kept for the whole test and read again after later updates, so it relies on the network
    // writing each pose into the same buffer.
    const MR::AttribDataTransformBuffer* out = a.network->getTransforms();
    ASSERT_NE(out, nullptr);
    ASSERT_EQ(out->m_length, 3u);
    for (uint32_t b = 0; b < 3; ++b) {
        SCOPED_TRACE(b);
        NMP::Vector3 p;
        NMP::Quat q;
        Sample(clips[0], b, 0.4f, p, q);
        EXPECT_TRUE(out->isUsed(b));
        EXPECT_FLOAT_EQ(out->m_pos[b].x, p.x);
        EXPECT_FLOAT_EQ(out->m_pos[b].y, p.y);
        EXPECT_FLOAT_EQ(out->m_quat[b].y, q.y);
        EXPECT_FLOAT_EQ(out->m_quat[b].w, q.w);
    }

    // Locomotion at Speed 0.25: three parts Walk to one part Run, positions lerped.
    a.Send(kMove);
    a.SetSpeed(0.25f);
    a.Step(0.3f);  // longer than the 0.2 s cross-fade: Locomotion alone
    a.Step(0.1f);
    EXPECT_EQ(T::GetFadingOutState(*a.network), -1);
    const float walkAt = T::GetPlaybackPosition(*a.network, kWalk);
    const float runAt = T::GetPlaybackPosition(*a.network, kRun);
    // Each source runs in its own seconds: 0.3 + 0.1 = 0.4 for both, although the clips differ in
    // length.
    EXPECT_NEAR(walkAt, 0.4f, 1e-6f);
    EXPECT_NEAR(runAt, 0.4f, 1e-6f);
    for (uint32_t b = 0; b < 3; ++b) {
        SCOPED_TRACE(b);
        NMP::Vector3 pw, pr;
        NMP::Quat qw, qr;
        Sample(clips[1], b, walkAt, pw, qw);
        Sample(clips[2], b, runAt, pr, qr);
        EXPECT_NEAR(out->m_pos[b].x, 0.75f * pw.x + 0.25f * pr.x, 1e-5f);
        EXPECT_NEAR(out->m_pos[b].z, 0.75f * pw.z + 0.25f * pr.z, 1e-5f);  // seeds 1 and 2: 1.25
        // Speed 0.25 is the share of the second source, so the rotation goes a quarter of the way
        // from Walk to Run.
        const NMP::Quat expected = NMP::Slerp(qw, qr, 0.25f);
        EXPECT_NEAR(out->m_quat[b].y, expected.y, 1e-5f);
        EXPECT_NEAR(out->m_quat[b].w, expected.w, 1e-5f);
    }
    // Worked out by hand from the seeds, independent of Sample: 0.75 * 1 + 0.25 * 2 = 1.25.
    EXPECT_NEAR(out->m_pos[0].z, 1.25f, 1e-5f);
}

TEST_F(MorphemeNetwork, ABlendOfBlendsWeighsEachSourceByEveryBlendAboveIt) {
    // State 1 plays a blend of Locomotion (Walk and Run by Speed) and Idle, by Speed as well.
    ZKTest::MorphemeNetworkSpec spec = ZKTest::MakeMorphemeTestNetwork(2);
    // Edits the spec before it is written to bytes, as the definition is located in those.
    ZKTest::NestMorphemeTestBlends(&spec, 1);
    AlignedBytes nestedBytes(ZKTest::WriteMorphemeNetworkDef(spec));
    MR::NetworkDef* nested = MR::NetworkDef::locate(nestedBytes.bytes, nestedBytes.size);
    ASSERT_NE(nested, nullptr);
    for (uint32_t i = 0; i < 3; ++i)
        ASSERT_TRUE(nested->setAnimSource(0, i, clips[i], uint32_t(clipBytes[i]->size)));
    {
        Instance a(nested);
        ASSERT_NE(a.network, nullptr);
        a.Step(0.0f, true);
        a.Send(kMove);
        a.Step(0.3f);  // past the cross-fade
        // Walk (1 - s)^2, Run (1 - s) s, Idle s; the clips' z are their seeds 0 (Idle), 1, 2.
        for (const float speed : {0.0f, 0.5f, 1.0f}) {
            SCOPED_TRACE(speed);
            a.SetSpeed(speed);
            // A short step, just to have a pose made with the new speed.
            a.Step(0.01f);
            // Walk's share passes through both blends. At speed 0.5 Walk and Run get 0.25 each and
            // Idle 0.5, so z = 0.25 * 1 + 0.25 * 2 + 0.5 * 0 = 0.75.
            const float walk = (1.0f - speed) * (1.0f - speed);
            const float run = (1.0f - speed) * speed;
            EXPECT_NEAR(a.network->getTransforms()->m_pos[0].z, walk * 1.0f + run * 2.0f, 1e-5f);
        }
    }
    // Comes after the inner scope has destroyed the network that uses it.
    MR::NetworkDef::release(nested);
}

TEST_F(MorphemeNetwork, BonesNoSourceDrivesKeepTheBindPoseAndAreNotMarkedUsed) {
    // Idle's clip has one channel for the rig's three bones.
    AlignedBytes shortClip(ZKTest::WriteMorphemeClip(ZKTest::MakeMorphemeTestClip("nsa", 1, 31, 30.0f)));
    const MR::AnimSource* clip = MR::AnimSource::locate(shortClip.bytes, shortClip.size, "nsa");
    ASSERT_NE(clip, nullptr);
    ASSERT_TRUE(def->setAnimSource(0, 0, clip, uint32_t(shortClip.size)));
    Instance a(def);
    ASSERT_NE(a.network, nullptr);
    a.Step(0.0f, true);
    const MR::AttribDataTransformBuffer* out = a.network->getTransforms();
    ASSERT_NE(out, nullptr);
    EXPECT_TRUE(out->isUsed(0));
    EXPECT_FALSE(out->isUsed(1));
    EXPECT_FALSE(out->isUsed(2));
    // Bones are flagged from the highest bit down, so bone 0 alone is 0x80000000.
    EXPECT_EQ(out->m_usedFlags[0], 0x80000000u);
    EXPECT_FLOAT_EQ(out->m_pos[1].y, 1.0f);  // Spine's bind position
    EXPECT_FLOAT_EQ(out->m_pos[2].y, 0.5f);
}

TEST_F(MorphemeNetwork, ASetWithoutPointedClipsAsksItsContainerThroughTheLookUpHook) {
    struct Hook {
        static const MR::AnimSource* Request(uint32_t index, void* container) {
            // The container pointer comes back as it was given to setAnimContainer, so the static
            // function can reach its Hook through it.
            auto* self = static_cast<Hook*>(container);
            ++self->calls;
            self->lastIndex = index;
            return self->clip;
        }
        const MR::AnimSource* clip = nullptr;
        int calls = 0;
        uint32_t lastIndex = 0;
    } hook;
    hook.clip = clips[2];
    // The hook belongs to the manager and not to a network, and it reaches a local object through
    // the container; the last line of the test therefore takes it out again.
    MR::Manager::setAnimFileHandlingFunctions(&Hook::Request, nullptr);
    // SetUp pointed clips at set 0 only, so set 1 has to ask this container.
    ASSERT_TRUE(def->setAnimContainer(1, &hook));

    Instance a(def);
    ASSERT_NE(a.network, nullptr);
    // Two sets make 0 and 1 valid; a refused index leaves the active one as it was.
    EXPECT_FALSE(a.network->setActiveAnimSetIndex(2));
    EXPECT_EQ(a.network->getActiveAnimSetIndex(), 0);
    EXPECT_TRUE(a.network->setActiveAnimSetIndex(1));
    a.Step(0.0f, true);
    a.Step(0.2f);
    EXPECT_GT(hook.calls, 0);
    EXPECT_EQ(hook.lastIndex, 3u);  // set 1's index for Idle
    NMP::Vector3 p;
    NMP::Quat q;
    Sample(clips[2], 0, 0.2f, p, q);
    // The hook answers with Run's clip, whose z on bone 0 is 2, while Idle's clip in set 0 has 0
    // there. A pose from the wrong set would show.
    EXPECT_FLOAT_EQ(a.network->getTransforms()->m_pos[0].z, p.z);
    MR::Manager::setAnimFileHandlingFunctions(nullptr, nullptr);
}

TEST_F(MorphemeNetwork, TheTemporaryAllocatorCarriesOneUpdatesScratchAndIsNeeded) {
    Instance a(def);
    ASSERT_NE(a.network, nullptr);
    a.Step(0.0f, true);
    const size_t amount = a.temp->getReportedAmount();
    EXPECT_GT(amount, 0u);
    a.Step(0.1f);
    // Both updates play Idle alone and need the same scratch. Without the reset the amount would
    // grow with each step.
    EXPECT_EQ(a.temp->getReportedAmount(), amount);  // reset at each start, not summed

    // Without one the pose cannot be made: the update stops with an error and keeps nothing queued.
    EXPECT_EQ(a.network->getTempMemoryAllocator(), a.temp);
    a.network->setTempMemoryAllocator(nullptr);
    EXPECT_EQ(a.Step(0.1f), MR::Network::EXECUTE_RESULT_ERROR);
    EXPECT_FALSE(a.network->hasQueuedWork());
    // With an empty queue update() has nothing to do and reports completion, so the earlier error
    // does not stick.
    EXPECT_EQ(a.network->update(), MR::Network::EXECUTE_RESULT_COMPLETE);
    a.network->setTempMemoryAllocator(a.temp);
}

TEST_F(MorphemeNetwork, AnUpdateRunsItsQueuedWorkOneItemAtATime) {
    Instance a(def);
    ASSERT_NE(a.network, nullptr);
    EXPECT_FALSE(a.network->hasQueuedWork());
    // Queues the work without running any of it.
    a.network->startUpdate(0.1f, true, true, true, true);
    int calls = 0;
    while (a.network->hasQueuedWork()) {
        ++calls;
        // Stops the test if the queue never empties; otherwise a fault there would hang it.
        ASSERT_LE(calls, 3);
        const MR::Network::ExecuteResult r = a.network->update();
        // IN_PROGRESS means that work is left, so the answer has to agree with hasQueuedWork after
        // every call.
        EXPECT_EQ(r, a.network->hasQueuedWork() ? MR::Network::EXECUTE_RESULT_IN_PROGRESS
                                                : MR::Network::EXECUTE_RESULT_COMPLETE);
    }
    EXPECT_EQ(calls, 3);
    // With pose and trajectory off, a single item is left, so the first call already completes.
    a.network->startUpdate(0.1f, false, false, false, true);  // state machine only
    EXPECT_EQ(a.network->update(), MR::Network::EXECUTE_RESULT_COMPLETE);
}

TEST_F(MorphemeNetwork, CharacterPropertiesAndTheRayCastGoThroughTheController) {
    struct Controller : MR::CharacterControllerInterfaceBase {
        bool CastRay(const NMP::Vector3& start, const NMP::Vector3& ray, float& distance, NMP::Vector3& position,
                     NMP::Vector3& normal, const MR::Network* network) override {
            seen = network;
            // Hands parts of the input back as results, so the checks below show that ray and
            // start arrive unchanged and that the outputs reach the caller.
            distance = ray.y;
            position = start;
            normal = {0.0f, 1.0f, 0.0f, 0.0f};
            return true;
        }
        bool IsPhysicsDriven() const override { return false; }
        void* GetPhysicsBody() override { return nullptr; }
        const MR::Network* seen = nullptr;
    } controller;

    Instance a(def);
    ASSERT_NE(a.network, nullptr);
    float distance = 0.0f;
    NMP::Vector3 position, normal;
    // Without a controller there is nobody to ask, and the cast answers false.
    EXPECT_FALSE(a.network->castRay({1, 2, 3, 0}, {0, -4, 0, 0}, distance, position, normal));
    a.network->setCharacterController(&controller);
    EXPECT_EQ(a.network->getCharacterController(), &controller);
    EXPECT_TRUE(a.network->castRay({1, 2, 3, 0}, {0, -4, 0, 0}, distance, position, normal));
    EXPECT_EQ(controller.seen, a.network);
    EXPECT_EQ(distance, -4.0f);
    EXPECT_EQ(position.z, 3.0f);

    NMP::Matrix34 root;
    root.t = {5.0f, 6.0f, 7.0f, 1.0f};
    a.network->setCharacterPropertiesWorldRootTransform(root, 1);
    EXPECT_EQ(a.network->getCharacterPropertiesWorldRootTransform().t.y, 6.0f);
    EXPECT_EQ(T::GetWorldRootFlag(*a.network), 1u);
    a.network->setCharacterMotionFlag(0);
    EXPECT_EQ(a.network->getCharacterMotionFlag(), 0);
}

// What one network produced over a scripted run, bit for bit.
struct Record {
    std::vector<float> values;
    std::vector<uint32_t> words;
    // The sizes are compared before memcmp, which would otherwise read past the shorter list.
    // Comparing bits is stricter than comparing floats: 0.0 and -0.0 differ here.
    bool operator==(const Record& other) const {
        return words == other.words && values.size() == other.values.size() &&
               std::memcmp(values.data(), other.values.data(), values.size() * sizeof(float)) == 0;
    }
};

// Runs the script on one network: a first update, then steps that differ per network, a request
// and a speed change part-way, recording pose, deltas and events after each step.
void RunScript(Instance& instance, uint32_t seed, Record& record) {
    instance.Step(0.0f, true);
    for (uint32_t i = 0; i < 40; ++i) {
        if (i == 5) instance.Send(kMove);
        // Gives the seeds 0 to 3 the speeds 0.2, 0.35, 0.5 and 0.65, so the networks blend
        // differently.
        if (i == 12) instance.SetSpeed(0.2f + 0.15f * float(seed));
        if (i == 30) instance.Send(kStop);
        // Step lengths cycle through 0.017 to 0.033 s, and the seed shifts the start of the cycle.
        // Any five in a row add up to 0.125 s, so each script lasts 1 s over its 40 steps.
        instance.Step(0.017f + 0.004f * float((i + seed) % 5));
        const MR::AttribDataTransformBuffer* out = instance.network->getTransforms();
        for (uint32_t b = 0; b < out->m_length; ++b) {
            const NMP::Vector3& p = out->m_pos[b];
            const NMP::Quat& q = out->m_quat[b];
            record.values.insert(record.values.end(), {p.x, p.y, p.z, q.x, q.y, q.z, q.w});
        }
        const NMP::Vector3 d = instance.network->getTranslationChange();
        const NMP::Quat r = instance.network->getOrientationChange();
        record.values.insert(record.values.end(), {d.x, d.y, d.z, r.x, r.y, r.z, r.w});
        const T::EmittedEvents events = T::GetEmittedEvents(*instance.network);
        for (const MR::TriggeredDiscreteEvent& e : events.discrete) {
            // The step's number goes with the event, so the same event fired one step later makes
            // the records differ.
            record.words.insert(record.words.end(), {i, e.m_userData});
            record.values.push_back(e.m_blendWeight);
        }
        for (const MR::SampledDurationEvent& e : events.duration) {
            record.words.insert(record.words.end(), {i, e.m_userData});
            record.values.insert(record.values.end(), {e.m_a, e.m_b});
        }
    }
}

// Holds borrowed pointers only: the caller keeps instance, record and counter alive until the pool
// has stopped. Instance and record belong to one task; the counter is shared by all, hence atomic.
struct ScriptTask {
    Instance* instance;
    uint32_t seed;
    Record* record;
    std::atomic<int32_t>* ran;
};

// Has no state, so a single runner can serve all tasks at once.
struct ScriptRunner {
    void Run(MtTaskContext*, ScriptTask* task) {
        RunScript(*task->instance, task->seed, *task->record);
        // Counted after the script, so the total tells how many scripts ran to their end.
        ++*task->ran;
    }
};

struct NoThreadEvents : MtTaskWorkerThreadEventHandler {
    void OnThreadBegin(MtTaskContext*) override {}
    void OnThreadEnd(MtTaskContext*) override {}
};

TEST_F(MorphemeNetwork, FourNetworksOnTheTaskWorkersMatchTheSameFourRunInTurn) {
    constexpr uint32_t kCount = 4;
    // The reference run on this thread: one network at a time, each destroyed before the next is
    // made. Both runs share the one definition.
    Record inTurn[kCount];
    for (uint32_t n = 0; n < kCount; ++n) {
        Instance instance(def);
        ASSERT_NE(instance.network, nullptr);
        RunScript(instance, n, inTurn[n]);
    }
    // The scripts differ, so a mix-up between networks would show.
    EXPECT_FALSE(inTurn[0] == inTurn[1]);

    ZKTest::CappedAllocator heap;
    MtTaskList list;
    ASSERT_TRUE(list.Init(&heap, 16 * 1024));
    MtTaskWorkerPool pool(&heap);
    MtTaskWorkerSettings settings;
    settings.workerCount = int32_t(kCount);
    settings.stackSize = 0x40000;
    ASSERT_TRUE(pool.Configure(settings));

    // Held by pointer because an Instance cannot be moved, and the tasks keep its address.
    std::unique_ptr<Instance> instances[kCount];
    Record parallel[kCount];
    std::atomic<int32_t> ran{0};
    ScriptRunner runner;
    for (uint32_t n = 0; n < kCount; ++n) {
        // Creation stays on this thread; the workers do nothing but run the scripts.
        instances[n] = std::make_unique<Instance>(def);
        ASSERT_NE(instances[n]->network, nullptr);
        auto* item = list.NewItem<TMtTaskItem1<ScriptRunner, ScriptTask>>(
            &runner, &ScriptRunner::Run, ScriptTask{instances[n].get(), n, &parallel[n], &ran});
        ASSERT_NE(item, nullptr);
        ASSERT_TRUE(list.Append(item, 0));
    }
    NoThreadEvents events;
    ASSERT_TRUE(pool.Execute(&list, &events, int32_t(kCount), false));
    // The records are plain vectors written by the workers, so they are read only after the pool
    // has stopped.
    pool.Stop();
    EXPECT_EQ(ran.load(), int32_t(kCount));
    for (uint32_t n = 0; n < kCount; ++n) {
        SCOPED_TRACE(n);
        // Two empty records would compare equal, so a script that recorded nothing has to fail
        // here.
        EXPECT_FALSE(parallel[n].values.empty());
        EXPECT_TRUE(parallel[n] == inTurn[n]);
    }
}

}  // namespace MRNetworkTest

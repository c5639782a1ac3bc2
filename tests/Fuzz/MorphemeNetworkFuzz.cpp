// Runs a network instance over any definition the reader accepts, driven by a script of steps
// from the input: time steps that are zero, huge, negative or not a number, requests, parameter
// values that are not numbers, animation-set changes and a missing temporary allocator. Every
// output is read after each step; nothing may read outside what the network owns, every step
// must end, and destroying the network must give back all it took.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

#include "Fixtures/MorphemeRuntimeFixture.h"
#include "Fixtures/MorphemeWriter.h"
#include "Fuzz/MorphemeNetworkFuzz.h"
#include "Platform/Morpheme/MRAnimSource.h"
#include "Platform/Morpheme/MRManager.h"
#include "Platform/Morpheme/MRNetwork.h"
#include "Platform/Morpheme/MRNetworkDef.h"

namespace MorphemeNetworkFuzz {

namespace L = MorphemeNetworkFuzzLayout;

volatile float g_sink;

// The instance's long-lived allocator over the runtime's hooks, so the fixture counts its blocks.
class HookAllocator : public NMP::MemoryAllocator {
public:
    void* Allocate(size_t size, size_t alignment) override { return NMP::Memory::memAllocAligned(size, alignment); }
    void Free(void* block) override { NMP::Memory::memFree(block); }
    bool Terminate() override { return true; }
};

// A 16-aligned copy made through the hooks.
struct Block {
    // Empty input still asks for one byte, so null data means only that the allocation failed,
    // while size keeps the true length of 0.
    explicit Block(const std::vector<uint8_t>& bytes) : size(bytes.size()) {
        data = NMP::Memory::memAllocAligned(size ? size : 1, 16);
        if (data != nullptr && size != 0) std::memcpy(data, bytes.data(), size);
    }
    ~Block() { NMP::Memory::memFree(data); }
    // The destructor frees data, so a copied Block would free the same memory twice.
    Block(const Block&) = delete;
    Block& operator=(const Block&) = delete;
    void* data;
    size_t size;
};

// The selector wraps over the eight values, so 12 picks entry 4, the NaN.
float Value(uint8_t selector) {
    const float values[] = {0.0f, 0.3f, 1.0f, -1.0f, std::numeric_limits<float>::quiet_NaN(),
                            std::numeric_limits<float>::infinity(), 1e30f, -0.6f};
    return values[selector % 8];
}

float TimeStep(uint8_t selector) {
    const float steps[] = {0.0f, 1.0f / 60.0f, 0.1f, 0.5f, 2.5f, -1.0f, std::numeric_limits<float>::quiet_NaN(), 1e30f};
    return steps[selector % 8];
}

// Runs after each step, including those whose update had no temporary allocator, so missing
// transforms or events are accepted and skipped.
void ReadOutputs(MR::Network& network) {
    const MR::NetworkDef* def = network.getNetworkDef();
    if (const MR::AttribDataTransformBuffer* out = network.getTransforms()) {
        // The pose is that of the rig of the set active when it was made.
        uint32_t maxBones = 0;
        // The active set may have changed since the pose was made, so the limit is the largest
        // bone count over all rigs, not that of the current one.
        for (uint32_t r = 0; r < def->getNumRigs(); ++r)
            if (def->getRigByIndex(r)->getNumBones() > maxBones) maxBones = def->getRigByIndex(r)->getNumBones();
        if (out->m_length > maxBones) std::abort();
        for (uint32_t b = 0; b < out->m_length; ++b)
            g_sink = out->m_pos[b].x + out->m_quat[b].w + float(out->isUsed(b));
    }
    if (const MR::AttribDataSampledEvents* events = network.getSampledEvents()) {
        for (uint32_t i = 0; i < events->m_numDiscreteEvents; ++i) g_sink = events->m_discreteEvents[i].m_blendWeight;
        for (uint32_t i = 0; i < events->m_numDurationEvents; ++i) g_sink = events->m_durationEvents[i].m_a;
    }
    // These are the four attributes that Run registers on the root node. They are demanded only
    // when there is a pose; without one, a null answer is allowed.
    for (MR::AttribDataSemantic semantic : {MR::ATTRIB_SEMANTIC_TRANSFORM_BUFFER, MR::ATTRIB_SEMANTIC_TRAJECTORY_DELTA_TRANSFORM,
                                            MR::ATTRIB_SEMANTIC_TIME_POS, MR::ATTRIB_SEMANTIC_SAMPLED_EVENTS_BUFFER})
        if (network.getPostUpdateAttrib(def->getRootNodeID(), semantic) == nullptr && network.getTransforms() != nullptr)
            std::abort();
    g_sink = network.getTranslationChange().z + network.getOrientationChange().w;
    for (uint32_t n = 0; n < def->getNumNodeDefs(); ++n) {
        // Inactive nodes must answer with a connections record too. The child count is checked
        // before the loop uses it, and each child must name a node of the definition.
        const MR::NodeConnections* links = network.getActiveNodesConnections(MR::NodeID(n));
        if (links == nullptr || links->m_numActiveChildNodes > 2) std::abort();
        for (uint16_t c = 0; c < links->m_numActiveChildNodes; ++c)
            if (links->m_activeChildNodeIDs[c] >= def->getNumNodeDefs()) std::abort();
        g_sink = float(network.isNodeActive(MR::NodeID(n)));
    }
}

// Byte 0 is the step count, then come that many steps of kStepSize bytes, and the rest is the
// definition. The caller must pass at least one byte, as the count is read before any size check.
void Run(const uint8_t* data, size_t size) {
    // A larger count is clamped, and the definition then starts right after kMaxSteps steps.
    const uint32_t steps = data[0] < L::kMaxSteps ? data[0] : L::kMaxSteps;
    const size_t scriptSize = 1 + size_t(steps) * L::kStepSize;
    if (size < scriptSize) return;
    const std::vector<uint8_t> defBytes(data + scriptSize, data + size);
    // The blocks free themselves when Run returns, on the early returns too. That comes after the
    // network is destroyed and the definition released, so both can use these bytes until then.
    Block defBlock(defBytes);
    if (defBlock.data == nullptr) return;
    MR::NetworkDef* def = MR::NetworkDef::locate(defBlock.data, defBlock.size);
    if (def == nullptr) return;

    // Every source of every set plays one of two clips: one with keys, a trajectory and more
    // channels than most rigs, and one of a single key.
    Block full(ZKTest::WriteMorphemeClip(ZKTest::MakeMorphemeTestClip("nsa", 5, 7, 30.0f)));
    ZKTest::MorphemeClipSpec still = ZKTest::MakeMorphemeTestClip("nsa", 1, 1, 30.0f);
    still.trajectory.clear();
    Block single(ZKTest::WriteMorphemeClip(still));
    const MR::AnimSource* clips[2] = {MR::AnimSource::locate(full.data, full.size, "nsa"),
                                      MR::AnimSource::locate(single.data, single.size, "nsa")};
    // Set 0 gives source 0 the full clip and source 1 the single-key one, and set 1 swaps them, so
    // going from one set to the next changes the clip under a source.
    for (MR::AnimSetIndex set = 0; set < def->getNumAnimSets(); ++set)
        for (uint32_t s = 0; s < def->getNumAnimSourceNodes(); ++s)
            def->setAnimSource(set, s, clips[(set + s) % 2], 64);

    const NMP::Memory::Format format = MR::Network::getMemoryRequirements(def);
    void* block = NMP::Memory::memAllocAligned(format.size, format.alignment);
    const size_t tempCapacity = 0x20000;
    // The header is added on top, which leaves the whole tempCapacity to the allocator.
    void* tempBlock = NMP::Memory::memAllocAligned(tempCapacity + NMP::TempMemoryAllocator::HeaderSize, 16);
    NMP::TempMemoryAllocator* temp = tempBlock ? NMP::TempMemoryAllocator::create(tempBlock, tempCapacity, 16) : nullptr;
    HookAllocator persistent;
    // If either block could not be had, the network stays null, the steps are skipped and the
    // clean-up below still runs.
    MR::Network* network =
        block && temp ? MR::Network::init(block, format.size, def, MR::Manager::getDispatcher(), temp, &persistent) : nullptr;
    if (network != nullptr) {
        // Registered before the first update, because ReadOutputs expects these attributes from
        // the first step on.
        for (MR::AttribDataSemantic semantic : {MR::ATTRIB_SEMANTIC_TRANSFORM_BUFFER, MR::ATTRIB_SEMANTIC_TRAJECTORY_DELTA_TRANSFORM,
                                                MR::ATTRIB_SEMANTIC_TIME_POS, MR::ATTRIB_SEMANTIC_SAMPLED_EVENTS_BUFFER})
            network->addPostUpdateAccessAttrib(def->getRootNodeID(), semantic, 1, true);
        for (uint32_t i = 0; i < steps; ++i) {
            // In a step, byte 0 holds the operation flags, byte 1 the time step, byte 2 picks a
            // message or node, and byte 3 is the status, value or animation set. Operations
            // combined in one step share bytes 2 and 3.
            const uint8_t* step = data + 1 + size_t(i) * L::kStepSize;
            const uint8_t ops = step[0];
            if ((ops & L::kSendMessage) != 0 && def->getNumMessages() > 0) {
                MR::Message message;
                // The index wraps over the message count, which the test above keeps from being
                // zero, and the message is sent by its id, not its index.
                message.m_id = def->getMessage(step[2] % def->getNumMessages())->id;
                message.m_status = (step[3] & 1) != 0;
                network->broadcastMessage(message);
            }
            if ((ops & L::kSetParameter) != 0) {
                const MR::NodeID node = MR::NodeID(step[2] % def->getNumNodeDefs());
                // Any node may be picked, so a null answer is normal. The semantic decides which
                // type the attribute is cast to; one that is neither float nor int is set back
                // unchanged. Integer values run from -128 to 127.
                if (MR::AttribData* attrib = network->getControlParameter(node)) {
                    if (attrib->semantic == MR::ATTRIB_SEMANTIC_CP_FLOAT)
                        static_cast<MR::AttribDataFloat*>(attrib)->m_value = Value(step[3]);
                    else if (attrib->semantic == MR::ATTRIB_SEMANTIC_CP_INT)
                        static_cast<MR::AttribDataInt*>(attrib)->m_value = int32_t(step[3]) - 128;
                    network->setControlParameter(node, attrib);
                }
            }
            // The index is not reduced to the number of sets, so the network also gets indices
            // that name none.
            if ((ops & L::kSetAnimSet) != 0) network->setActiveAnimSetIndex(step[3]);
            // Set anew on each step, so a missing allocator lasts for that step only.
            network->setTempMemoryAllocator((ops & L::kNoTempAllocator) != 0 ? nullptr : temp);
            // The last three flags switch outputs off: a step with no flags asks for transforms,
            // trajectory and events.
            network->startUpdate(TimeStep(step[1]), (ops & L::kFirstUpdate) != 0, (ops & L::kNoTransforms) == 0,
                                 (ops & L::kNoTrajectory) == 0, (ops & L::kNoEvents) == 0);
            // The work of one update is a handful of items.
            for (int guard = 0; network->hasQueuedWork(); ++guard) {
                // Allows 17 updates for a step; work still queued after those counts as a step
                // that does not end.
                if (guard > 16) std::abort();
                network->update();
            }
            ReadOutputs(*network);
        }
        // The network lives in block and has used temp, so it goes before either of them.
        network->releaseAndDestroy();
    }
    // The allocator was created inside tempBlock, so it must be destroyed before that memory is
    // freed.
    if (temp != nullptr) temp->destroy();
    NMP::Memory::memFree(tempBlock);
    NMP::Memory::memFree(block);
    MR::NetworkDef::release(def);
}

}  // namespace MorphemeNetworkFuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    {
        ZKTest::MorphemeRuntimeFixture runtime;
        MorphemeNetworkFuzz::Run(data, size);
        // Run has returned by now, so its blocks are already freed, and the fixture is still alive
        // to count what is left.
        if (runtime.LiveBlocks() != 0) std::abort();
    }
    return 0;
}

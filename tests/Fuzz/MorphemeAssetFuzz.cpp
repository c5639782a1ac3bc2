// Reads arbitrary bytes as one of the animation-network runtime's assets, chosen by the first
// byte: a network definition (every table then walked), a clip under each format name (every
// channel sampled) or an animation file-name table (every name read). Nothing may read outside
// the input, and a refused definition must keep no memory.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "Fixtures/MorphemeRuntimeFixture.h"
#include "Platform/Morpheme/MRAnimSource.h"
#include "Platform/Morpheme/MRManager.h"
#include "Platform/Morpheme/MRNetworkDef.h"

namespace MorphemeAssetFuzz {

// Writes to a volatile must be carried out, so the reads that feed these two cannot be optimised
// away.
volatile float g_sink;
volatile size_t g_sizeSink;

// Follows the indices stored in the definition without range checks of its own: what locate
// accepted must lead only to valid entries, and a bad index shows as a stray read.
void WalkDefinition(const MR::NetworkDef* def) {
    for (uint32_t i = 0; i < def->getNumNodeDefs(); ++i) {
        const MR::NodeDef* node = def->getNodeDef(MR::NodeID(i));
        g_sizeSink = std::strlen(node->name);
        // A node's tracks are a run in the shared table: a first track of 3 with a count of 2
        // visits 3 and 4, and a count of 0 visits none.
        for (uint32_t t = node->firstEventTrack; t < uint32_t(node->firstEventTrack) + node->numEventTracks; ++t) {
            const MR::EventTrackDef* track = def->getEventTrack(t);
            for (uint32_t e = 0; e < track->numEvents; ++e) g_sink = def->getEvent(track->firstEvent + e)->start;
        }
        if (node->type == MR::NODE_TYPE_BLEND2) g_sink = def->getNodeDef(node->child[1])->weightMax;
        g_sizeSink = def->getNodeIDFromNodeName(node->name);
    }
    for (uint32_t i = 0; i < def->getNumMessages(); ++i) g_sizeSink = std::strlen(def->getMessage(i)->name);
    for (uint32_t i = 0; i < def->getNumStates(); ++i) g_sizeSink = def->getNodeDef(def->getState(i)->node)->type;
    for (uint32_t i = 0; i < def->getNumTransitions(); ++i) {
        const MR::TransitionDef* t = def->getTransition(i);
        g_sizeSink = def->getState(t->toState)->node;
        // The param is used as a node index here, but not for transitions on a message, so those
        // are skipped.
        if (t->kind != MR::TRANSITION_ON_MESSAGE) g_sink = def->getNodeDef(t->param)->defaultFloat[0];
    }
    for (MR::AnimSetIndex set = 0; set < def->getNumAnimSets(); ++set) {
        const MR::AnimRigDef* rig = def->getRig(set);
        for (uint32_t b = 0; b < rig->getNumBones(); ++b) {
            g_sizeSink = std::strlen(rig->getBoneName(b));
            g_sizeSink = size_t(rig->getParentBoneIndex(b) + 1);
        }
        for (uint32_t s = 0; s < def->getNumAnimSourceNodes(); ++s)
            g_sizeSink = def->getNodeDef(def->getAnimSourceSlot(set, s)->node)->numEventTracks;
    }
}

void ReadClip(const uint8_t* data, size_t size) {
    // The size is rounded up to a multiple of the alignment, which aligned_alloc may insist on: 0
    // gives 16, and 16 and 17 both give 32.
    void* copy = std::aligned_alloc(16, (size + 16) / 16 * 16);
    if (!copy) return;
    std::memcpy(copy, data, size);
    for (const char* name : {"mba", "asa", "nsa", "qsa", "dwa"}) {
        const MR::AnimSource* anim = MR::AnimSource::locate(copy, size, name);
        if (!anim) continue;
        NMP::Vector3 pos;
        NMP::Quat rot;
        const uint32_t channels = anim->getNumChannels() < 64 ? anim->getNumChannels() : 64;
        // The bound is inclusive, so a clip with 5 channels is also asked for channel 5, one past
        // its last. Larger clips stop at channel 64.
        for (uint32_t c = 0; c <= channels; ++c)
            for (float t : {-1.0f, 0.0f, 0.37f, anim->getDuration(), 1e9f}) {
                anim->sampleChannel(c, t, pos, rot);
                g_sink = pos.x + rot.w;
            }
        anim->sampleTrajectory(0.5f, pos, rot);
        // Asks for the last user float, or for index 0 when the clip has none.
        g_sink = anim->getUserFloat(anim->getNumUserFloats() ? anim->getNumUserFloats() - 1 : 0);
    }
    std::free(copy);
}

}  // namespace MorphemeAssetFuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const uint8_t* body = data + 1;
    const size_t bodySize = size - 1;
    // The first byte modulo 3 picks the reader, so 4 leaves 1, a clip. The other two readers get
    // the input in place, at whatever alignment it has.
    switch (data[0] % 3) {
    case 0: {
        ZKTest::MorphemeRuntimeFixture runtime;
        MR::NetworkDef* def = MR::NetworkDef::locate(body, bodySize);
        if (def) {
            MorphemeAssetFuzz::WalkDefinition(def);
            MR::NetworkDef::release(def);
        }
        // Counted after the release but while the fixture still lives, and for refused definitions
        // as well as accepted ones.
        if (runtime.LiveBlocks() != 0) std::abort();
        break;
    }
    case 1:
        MorphemeAssetFuzz::ReadClip(body, bodySize);
        break;
    default:
        if (const MR::FileNameLookUpTable* table = MR::FileNameLookUpTable::locate(body, bodySize))
            for (uint32_t i = 0; i < table->getNumAnims(); ++i) MorphemeAssetFuzz::g_sizeSink = std::strlen(table->getFilename(i));
        break;
    }
    return 0;
}

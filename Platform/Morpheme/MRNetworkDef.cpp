/*
 * Turns the serialized bytes of a network definition into one allocated block of tables and
 * answers look-ups on them. locate walks the sections once to check counts and note positions,
 * sizes and carves the block, then reads each section again to fill and check its table, and sorts
 * the name indexes last. Once the block exists, a failed check drops the whole definition, so a
 * caller gets a complete one or null. Names remain pointers into the input's string table, so
 * those bytes must outlive the definition. After loading, only the clips and containers of the
 * animation sets change, through their setters.
 */
#include "Platform/Morpheme/MRNetworkDef.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "ClassLibrary/Core/Util/ZKSpanReader.h"
#include "Platform/Morpheme/MRNetworkDefFormat.h"
#include "Platform/Morpheme/NMPMemory.h"

namespace MR {

namespace NetworkDefReader {

using ZKUT::ZKSpanReader;

// Carves the definition's tables out of one block: a first pass only sums the sizes.
struct Carver {
    // Null during the sizing pass: take then only advances the offset and constructs nothing.
    uint8_t* base = nullptr;
    size_t used = 0;
    template <class T>
    T* take(size_t count) {
        // Rounds the offset up to the type's alignment: with 13 bytes used and an alignment of 8,
        // (13 + 7) & ~7 gives 16. Only the offset is rounded, so base itself must be aligned at
        // least as strictly.
        used = (used + alignof(T) - 1) & ~(alignof(T) - 1);
        T* p = base ? reinterpret_cast<T*>(base + used) : nullptr;
        used += sizeof(T) * count;
        // Elements start out with their types' default values, so fields that the loader does not
        // fill are still defined.
        if (p)
            for (size_t i = 0; i < count; ++i) new (p + i) T();
        return p;
    }
};

// The number of blends on the longest chain from the blend id down (depth counts the blends
// above it, the blend itself included), or 0 when a chain is longer than MaxBlendDepth. The
// children are known to be in range and to be sources or blends.
uint32_t BlendDepth(const NodeDef* nodes, NodeID id, uint32_t depth) {
    // Callers start at depth 1, which leaves 0 free to mean failure. A blend of two sources
    // answers 1, and a blend above it answers 2. A cycle ends here as well, since each step down
    // adds one.
    if (depth > NetworkDefFormat::MaxBlendDepth) return 0;
    uint32_t deepest = depth;
    for (NodeID child : nodes[id].child) {
        if (nodes[child].type != NODE_TYPE_BLEND2) continue;
        const uint32_t below = BlendDepth(nodes, child, depth + 1);
        if (below == 0) return 0;
        deepest = std::max(deepest, below);
    }
    return deepest;
}

struct Strings {
    const char* data = nullptr;
    uint32_t size = 0;
    // A name of the table; false for an offset outside it or a name without its terminator.
    bool get(uint32_t offset, const char*& out) const {
        if (offset == NetworkDefFormat::NoName) {
            out = "";
            return true;
        }
        if (offset >= size) return false;
        // The search covers just the rest of the table, so a later strcmp on an accepted name
        // stops inside it.
        if (std::memchr(data + offset, 0, size - offset) == nullptr) return false;
        out = data + offset;
        return true;
    }
};

bool finite(float v) { return std::isfinite(v); }

// Orders names, and equal names by their position, so the first of equal names comes first.
bool NameBefore(const char* a, uint32_t aAt, const char* b, uint32_t bAt) {
    // The position as tie-break lets a binary search for the first match land on the lowest index
    // among equal names.
    const int order = std::strcmp(a, b);
    return order < 0 || (order == 0 && aAt < bAt);
}

// A count of records of recordSize bytes that the remaining bytes can hold.
bool countFits(const ZKSpanReader& r, uint32_t count, uint32_t recordSize) {
    // The product is taken in 64 bits: 0x10000000 records of 16 bytes would wrap to 0 in 32 bits
    // and seem to fit. The failure test comes first because a count from a failed read means
    // nothing.
    return !r.HasFailed() && uint64_t(count) * recordSize <= r.GetRemaining();
}

}  // namespace NetworkDefReader

NetworkDef* NetworkDef::locate(const void* data, size_t size) {
    using namespace NetworkDefReader;
    using namespace NetworkDefFormat;
    if (!data) return nullptr;
    ZKSpanReader r(data, size);
    if (r.ReadU32LE() != Magic || r.ReadU32LE() != Version || r.HasFailed()) return nullptr;

    Strings strings;
    strings.size = r.ReadU32LE();
    strings.data = reinterpret_cast<const char*>(r.Take(strings.size));
    if (r.HasFailed()) return nullptr;
    // The next section starts on a multiple of four: a table of 10 bytes is followed by 2 bytes of
    // padding, one of 8 by none.
    r.Skip((4 - strings.size % 4) % 4);

    // Positions and counts of each section; the records are read in the second pass.
    const size_t rigsAt = r.GetPosition();
    const uint32_t numRigs = r.ReadU32LE();
    uint64_t totalBones = 0;
    // Rigs vary in length, so their number cannot be checked up front. Each one uses at least its
    // four-byte bone count, so an excessive number runs the reader out, and the node check below
    // then rejects the data.
    for (uint32_t i = 0; i < numRigs && !r.HasFailed(); ++i) {
        const uint32_t bones = r.ReadU32LE();
        if (!countFits(r, bones, BoneRecordSize)) return nullptr;
        r.Skip(size_t(bones) * BoneRecordSize);
        totalBones += bones;
    }
    const uint32_t numNodes = r.ReadU32LE();
    // Records refer to nodes by 16-bit ids; at most 0xFFFF nodes keeps the highest id at 0xFFFE.
    // Node 0 must exist because it is the state machine.
    if (numNodes == 0 || numNodes > 0xFFFF || !countFits(r, numNodes, NodeRecordSize)) return nullptr;
    const size_t nodesAt = r.GetPosition();
    r.Skip(size_t(numNodes) * NodeRecordSize);
    const uint32_t numMessages = r.ReadU32LE();
    if (!countFits(r, numMessages, MessageRecordSize)) return nullptr;
    const size_t messagesAt = r.GetPosition();
    r.Skip(size_t(numMessages) * MessageRecordSize);
    const uint32_t numStates = r.ReadU32LE();
    const uint16_t defaultState = r.ReadU16LE();
    r.Skip(2);
    if (numStates == 0 || numStates > 0xFFFE || defaultState >= numStates || !countFits(r, numStates, StateRecordSize))
        return nullptr;
    const size_t statesAt = r.GetPosition();
    r.Skip(size_t(numStates) * StateRecordSize);
    const uint32_t numTransitions = r.ReadU32LE();
    if (!countFits(r, numTransitions, TransitionRecordSize)) return nullptr;
    const size_t transitionsAt = r.GetPosition();
    r.Skip(size_t(numTransitions) * TransitionRecordSize);
    const uint32_t numTracks = r.ReadU32LE();
    if (!countFits(r, numTracks, TrackRecordSize)) return nullptr;
    const size_t tracksAt = r.GetPosition();
    r.Skip(size_t(numTracks) * TrackRecordSize);
    const uint32_t numEvents = r.ReadU32LE();
    if (!countFits(r, numEvents, EventRecordSize)) return nullptr;
    const size_t eventsAt = r.GetPosition();
    r.Skip(size_t(numEvents) * EventRecordSize);
    const uint32_t numSets = r.ReadU32LE();
    const uint32_t numSources = r.ReadU32LE();
    // Each source is a different node, so there cannot be more sources than nodes.
    if (numSets == 0 || numSets > 0xFFFF || numSources > numNodes || r.HasFailed()) return nullptr;
    const size_t sourcesAt = r.GetPosition();
    // Two bytes per source, rounded up to a multiple of four: 3 sources take 6 bytes and are
    // stored in 8.
    const uint64_t sourceListBytes = (uint64_t(numSources) * 2 + 3) & ~uint64_t(3);
    // Each set stores a rig index and one animation index per source: 2 sets of 3 sources take 2 *
    // (4 + 12) = 32 bytes.
    const uint64_t setBytes = uint64_t(numSets) * (4 + uint64_t(numSources) * 4);
    if (sourceListBytes + setBytes > r.GetRemaining()) return nullptr;

    // Sizes of the tables, then the one block.
    const uint64_t numSlots = uint64_t(numSets) * numSources;
    // Must list the same types and counts in the same order as the real carving below. Padding
    // depends on the order, so a table added to or moved in only one of the two places can make
    // the block too small.
    auto carve = [&](Carver& c) {
        c.take<NetworkDef>(1);
        c.take<NodeDef>(numNodes);
        c.take<int32_t>(numNodes);
        c.take<NodeID>(numNodes);
        c.take<MessageDef>(numMessages);
        c.take<uint32_t>(numMessages);
        c.take<StateDef>(numStates);
        c.take<TransitionDef>(numTransitions);
        c.take<EventTrackDef>(numTracks);
        c.take<EventDef>(numEvents);
        c.take<AnimRigDef>(numRigs);
        c.take<const char*>(totalBones);
        c.take<int32_t>(totalBones);
        c.take<NMP::Vector3>(totalBones);
        c.take<NMP::Quat>(totalBones);
        c.take<uint16_t>(numSets);
        c.take<AnimSourceSlot>(numSlots);
        c.take<void*>(numSets);
    };
    Carver sizing;
    carve(sizing);
    // The 16-byte alignment of the block is what makes the carver's aligned offsets into aligned
    // addresses.
    void* block = NMP::Memory::memAllocAligned(sizing.used, 16);
    if (!block) return nullptr;
    Carver c{static_cast<uint8_t*>(block), 0};
    NetworkDef* def = c.take<NetworkDef>(1);
    // Kept so that release can free the whole block through the definition alone.
    def->m_block = block;
    def->m_numNodes = numNodes;
    def->m_nodes = c.take<NodeDef>(numNodes);
    def->m_slotOfNode = c.take<int32_t>(numNodes);
    def->m_nodesByName = c.take<NodeID>(numNodes);
    def->m_numMessages = numMessages;
    def->m_messages = c.take<MessageDef>(numMessages);
    def->m_messagesByName = c.take<uint32_t>(numMessages);
    def->m_numStates = numStates;
    def->m_defaultState = defaultState;
    def->m_states = c.take<StateDef>(numStates);
    def->m_numTransitions = numTransitions;
    def->m_transitions = c.take<TransitionDef>(numTransitions);
    def->m_numEventTracks = numTracks;
    def->m_eventTracks = c.take<EventTrackDef>(numTracks);
    def->m_numEvents = numEvents;
    def->m_events = c.take<EventDef>(numEvents);
    def->m_numRigs = numRigs;
    def->m_rigs = c.take<AnimRigDef>(numRigs);
    const char** boneNames = c.take<const char*>(totalBones);
    int32_t* boneParents = c.take<int32_t>(totalBones);
    NMP::Vector3* bonePos = c.take<NMP::Vector3>(totalBones);
    NMP::Quat* boneQuat = c.take<NMP::Quat>(totalBones);
    def->m_numAnimSets = static_cast<uint16_t>(numSets);
    def->m_setRigs = c.take<uint16_t>(numSets);
    def->m_numAnimSources = numSources;
    def->m_slots = c.take<AnimSourceSlot>(numSlots);
    def->m_containers = c.take<void*>(numSets);

    bool ok = true;
    // Only records the failure; the current iteration runs on. Where a bad value would be used as
    // an index next, the loop must also break or guard the access.
    auto fail = [&] { ok = false; };
    const uint8_t* bytes = static_cast<const uint8_t*>(data);

    // Rigs.
    ZKSpanReader rr(bytes + rigsAt, size - rigsAt);
    // Steps over the rig count, which the first pass has already read.
    rr.ReadU32LE();
    // The bones of all rigs share four flat arrays, and this is where the current rig's part
    // begins. With rigs of 20 and 30 bones, the second starts at 20.
    size_t bone0 = 0;
    for (uint32_t i = 0; i < numRigs && ok; ++i) {
        AnimRigDef& rig = def->m_rigs[i];
        rig.m_numBones = rr.ReadU32LE();
        rig.m_names = boneNames + bone0;
        rig.m_parents = boneParents + bone0;
        rig.m_bindPos = bonePos + bone0;
        rig.m_bindQuat = boneQuat + bone0;
        for (uint32_t b = 0; b < rig.m_numBones && ok; ++b) {
            if (!strings.get(rr.ReadU32LE(), rig.m_names[b])) fail();
            const int32_t parent = rr.ReadI32LE();
            // A parent must come before its child, so one forward pass over the bones meets
            // parents first and no cycle can form. Bone 0 can therefore only have -1, meaning no
            // parent.
            if (parent < -1 || parent >= int32_t(b)) fail();
            rig.m_parents[b] = parent;
            NMP::Vector3& p = rig.m_bindPos[b];
            p.x = rr.ReadF32LE();
            p.y = rr.ReadF32LE();
            p.z = rr.ReadF32LE();
            p.w = 1.0f;
            NMP::Quat& q = rig.m_bindQuat[b];
            q.x = rr.ReadF32LE();
            q.y = rr.ReadF32LE();
            q.z = rr.ReadF32LE();
            q.w = rr.ReadF32LE();
            if (!NMP::IsFinite(p) || !NMP::IsFinite(q)) fail();
        }
        bone0 += rig.m_numBones;
    }

    // Nodes.
    ZKSpanReader nr(bytes + nodesAt, size_t(numNodes) * NodeRecordSize);
    for (uint32_t i = 0; i < numNodes && ok; ++i) {
        NodeDef& n = def->m_nodes[i];
        // No slot yet; the source list further down fills in the animation-source nodes.
        def->m_slotOfNode[i] = -1;
        n.id = static_cast<NodeID>(i);
        const uint8_t type = nr.ReadU8();
        n.loop = nr.ReadU8() != 0;
        n.flags = nr.ReadU16LE();
        n.parent = nr.ReadU16LE();
        nr.Skip(2);
        if (!strings.get(nr.ReadU32LE(), n.name)) fail();
        for (float& f : n.defaultFloat) f = nr.ReadF32LE();
        n.defaultInt = nr.ReadI32LE();
        n.firstEventTrack = nr.ReadU16LE();
        n.numEventTracks = nr.ReadU16LE();
        n.child[0] = nr.ReadU16LE();
        n.child[1] = nr.ReadU16LE();
        n.weightParam = nr.ReadU16LE();
        nr.Skip(2);
        n.weightMin = nr.ReadF32LE();
        n.weightMax = nr.ReadF32LE();
        // The second test fails when just one side holds: node 0 must be the state machine, and no
        // other node may be.
        if (type >= NODE_TYPE_COUNT || (i == 0) != (type == NODE_TYPE_STATE_MACHINE)) fail();
        n.type = static_cast<NodeType>(type);
        if (n.parent != INVALID_NODE_ID && n.parent >= numNodes) fail();
        // The sum is taken in 32 bits, since two 16-bit values can exceed 0xFFFF. A node without
        // tracks may have its first track equal to the track count, which the running totals below
        // allow for.
        if (uint32_t(n.firstEventTrack) + n.numEventTracks > numTracks || n.numEventTracks > MaxNodeEvents) fail();
        for (float f : n.defaultFloat)
            if (!finite(f)) fail();
    }
    // Blends weight two animation sources or blends by a float parameter over a non-empty range.
    for (uint32_t i = 0; i < numNodes && ok; ++i) {
        // Needs a pass of its own: a blend may name children or a parameter with higher ids, whose
        // types are known only after all nodes are read.
        const NodeDef& n = def->m_nodes[i];
        if (n.type != NODE_TYPE_BLEND2) continue;
        for (NodeID child : n.child) {
            // An id out of range gets the count as its type, which matches neither allowed type,
            // so one test rejects both cases without reading past the nodes.
            const NodeType type = child < numNodes ? def->m_nodes[child].type : NODE_TYPE_COUNT;
            if (type != NODE_TYPE_ANIM_SOURCE && type != NODE_TYPE_BLEND2) fail();
        }
        if (n.weightParam >= numNodes || def->m_nodes[n.weightParam].type != NODE_TYPE_CP_FLOAT) fail();
        // Equal ends would leave no range to scale the parameter over. A reversed range, such as 1
        // down to 0, is accepted.
        if (!finite(n.weightMin) || !finite(n.weightMax) || n.weightMin == n.weightMax) fail();
    }
    // Blends of blends nest at most MaxBlendDepth deep, which also rules out a blend that reaches
    // itself; the walk below each blend is bounded by that depth.
    for (uint32_t i = 0; i < numNodes && ok; ++i)
        if (def->m_nodes[i].type == NODE_TYPE_BLEND2 && BlendDepth(def->m_nodes, NodeID(i), 1) == 0) fail();

    // Messages.
    ZKSpanReader mr(bytes + messagesAt, size_t(numMessages) * MessageRecordSize);
    for (uint32_t i = 0; i < numMessages && ok; ++i) {
        if (!strings.get(mr.ReadU32LE(), def->m_messages[i].name)) fail();
        def->m_messages[i].id = mr.ReadU32LE();
    }

    // States play an animation source or a blend.
    ZKSpanReader sr(bytes + statesAt, size_t(numStates) * StateRecordSize);
    for (uint32_t i = 0; i < numStates && ok; ++i) {
        const NodeID node = sr.ReadU16LE();
        sr.Skip(2);
        // Leaves the loop at once because the node is used as an index on the next step.
        if (node >= numNodes) {
            fail();
            break;
        }
        const NodeType type = def->m_nodes[node].type;
        if (type != NODE_TYPE_ANIM_SOURCE && type != NODE_TYPE_BLEND2) fail();
        def->m_states[i].node = node;
    }

    ZKSpanReader tr(bytes + transitionsAt, size_t(numTransitions) * TransitionRecordSize);
    for (uint32_t i = 0; i < numTransitions && ok; ++i) {
        TransitionDef& t = def->m_transitions[i];
        t.fromState = tr.ReadU16LE();
        t.toState = tr.ReadU16LE();
        const uint8_t kind = tr.ReadU8();
        tr.Skip(3);
        t.message = tr.ReadU32LE();
        t.param = tr.ReadU16LE();
        tr.Skip(2);
        t.threshold = tr.ReadF32LE();
        t.duration = tr.ReadF32LE();
        // The any-state marker is accepted only as the origin; the target must be a real state.
        if ((t.fromState != ANY_STATE && t.fromState >= numStates) || t.toState >= numStates) fail();
        if (kind >= TRANSITION_KIND_COUNT) fail();
        t.kind = static_cast<TransitionKind>(kind);
        // Parameter and threshold are checked for these two kinds only. For other kinds they hold
        // whatever the data had, so code must look at the kind before using them.
        if ((kind == TRANSITION_PARAM_ABOVE || kind == TRANSITION_PARAM_BELOW) &&
            (t.param >= numNodes || def->m_nodes[t.param].type != NODE_TYPE_CP_FLOAT || !finite(t.threshold)))
            fail();
        // A duration of zero is allowed. The finite test is needed as well, because a NaN is not
        // less than zero and would pass the second test.
        if (!finite(t.duration) || t.duration < 0.0f) fail();
    }

    ZKSpanReader kr(bytes + tracksAt, size_t(numTracks) * TrackRecordSize);
    for (uint32_t i = 0; i < numTracks && ok; ++i) {
        EventTrackDef& k = def->m_eventTracks[i];
        const uint8_t kind = kr.ReadU8();
        kr.Skip(3);
        k.userData = kr.ReadU32LE();
        k.runtimeID = kr.ReadU32LE();
        k.firstEvent = kr.ReadU32LE();
        k.numEvents = kr.ReadU32LE();
        // The 64-bit sum keeps a large first event from wrapping round to a small end that seems
        // in range.
        if (kind > EVENT_TRACK_DURATION || uint64_t(k.firstEvent) + k.numEvents > numEvents) fail();
        k.kind = static_cast<EventTrackKind>(kind);
    }

    // Ranges may overlap, so a few bytes could name every event from every node: the events a
    // node plays are summed over its tracks (through running totals, in linear time) and bounded.
    if (ok && numTracks != 0) {
        const size_t totalsSize = (size_t(numTracks) + 1) * sizeof(uint64_t);
        uint64_t* before = static_cast<uint64_t*>(NMP::Memory::memAllocAligned(totalsSize, alignof(uint64_t)));
        if (!before) {
            fail();
        } else {
            before[0] = 0;
            // Tracks with 3, 0 and 5 events give totals 0, 3, 3, 8. A node playing the last two
            // tracks has before[3] - before[1] = 5 events, found without walking its tracks.
            for (uint32_t t = 0; t < numTracks; ++t) before[t + 1] = before[t] + def->m_eventTracks[t].numEvents;
            for (uint32_t i = 0; i < numNodes && ok; ++i) {
                const NodeDef& n = def->m_nodes[i];
                if (before[n.firstEventTrack + n.numEventTracks] - before[n.firstEventTrack] > MaxNodeEvents) fail();
            }
            NMP::Memory::memFree(before);
        }
    }

    ZKSpanReader er(bytes + eventsAt, size_t(numEvents) * EventRecordSize);
    for (uint32_t i = 0; i < numEvents && ok; ++i) {
        EventDef& e = def->m_events[i];
        e.start = er.ReadF32LE();
        e.duration = er.ReadF32LE();
        e.userData = er.ReadU32LE();
        if (!finite(e.start) || !finite(e.duration) || e.start < 0.0f || e.duration < 0.0f) fail();
    }

    // Sets: the source list names every animation-source node once, in ascending order.
    ZKSpanReader ar(bytes + sourcesAt, size - sourcesAt);
    NodeID previous = 0;
    for (uint32_t s = 0; s < numSources && ok; ++s) {
        const NodeID node = ar.ReadU16LE();
        // Ascending order without repeats rules out a node with two slots. The first entry has no
        // predecessor, hence the test on s.
        if (node >= numNodes || def->m_nodes[node].type != NODE_TYPE_ANIM_SOURCE || (s > 0 && node <= previous)) {
            fail();
            break;
        }
        previous = node;
        def->m_slotOfNode[node] = int32_t(s);
    }
    uint32_t sourceNodes = 0;
    for (uint32_t i = 0; i < numNodes; ++i)
        if (def->m_nodes[i].type == NODE_TYPE_ANIM_SOURCE) ++sourceNodes;
    // The list holds distinct source nodes only, so equal counts prove that none is left out.
    if (sourceNodes != numSources) fail();
    ar.Skip((4 - (numSources * 2) % 4) % 4);
    for (uint32_t set = 0; set < numSets && ok; ++set) {
        const uint32_t rig = ar.ReadU32LE();
        // There is at least one set and each needs a valid rig, so a definition without rigs does
        // not load.
        if (rig >= numRigs) fail();
        def->m_setRigs[set] = static_cast<uint16_t>(rig);
        for (uint32_t s = 0; s < numSources; ++s) {
            // Slots are stored set by set: with 3 sources, source 2 of set 1 is at 1 * 3 + 2 = 5.
            AnimSourceSlot& slot = def->m_slots[size_t(set) * numSources + s];
            slot.animIndex = ar.ReadU32LE();
        }
    }
    if (ok) {
        uint32_t s = 0;
        for (uint32_t i = 0; i < numNodes; ++i)
            if (def->m_slotOfNode[i] >= 0) {
                // Counting the sources in node order gives the same slot numbers as the list,
                // because the list is ascending. With sources at nodes 2 and 5, slot 0 of every
                // set gets node 2 and slot 1 gets node 5.
                for (uint32_t set = 0; set < numSets; ++set) def->m_slots[size_t(set) * numSources + s].node = NodeID(i);
                ++s;
            }
    }
    // The fill loops do not test their readers, so a read past the end of a section is caught
    // here, before anyone sees the definition.
    if (!ok || rr.HasFailed() || nr.HasFailed() || mr.HasFailed() || sr.HasFailed() || tr.HasFailed() ||
        kr.HasFailed() || er.HasFailed() || ar.HasFailed()) {
        release(def);
        return nullptr;
    }
    def->indexNames();
    return def;
}

// Sorts arrays of indices and leaves the tables in place, since a node's id is its position. Runs
// after all checks have passed, because the comparison needs every name to be set.
void NetworkDef::indexNames() {
    using NetworkDefReader::NameBefore;
    for (uint32_t i = 0; i < m_numNodes; ++i) m_nodesByName[i] = NodeID(i);
    std::sort(m_nodesByName, m_nodesByName + m_numNodes,
              [this](NodeID a, NodeID b) { return NameBefore(m_nodes[a].name, a, m_nodes[b].name, b); });
    for (uint32_t i = 0; i < m_numMessages; ++i) m_messagesByName[i] = i;
    std::sort(m_messagesByName, m_messagesByName + m_numMessages, [this](uint32_t a, uint32_t b) {
        return NameBefore(m_messages[a].name, a, m_messages[b].name, b);
    });
}

void NetworkDef::release(NetworkDef* def) {
    if (!def) return;
    // The definition lies inside the block it frees, so the address is copied out before the
    // destructor ends the object.
    void* block = def->m_block;
    def->~NetworkDef();
    NMP::Memory::memFree(block);
}

const NodeDef* NetworkDef::getNodeDef(NodeID id) const { return id < m_numNodes ? &m_nodes[id] : nullptr; }
uint16_t NetworkDef::getNodeDefFlags(NodeID id) const { return id < m_numNodes ? m_nodes[id].flags : 0; }
const char* NetworkDef::getNodeNameFromNodeID(NodeID id) const { return id < m_numNodes ? m_nodes[id].name : ""; }

NodeID NetworkDef::getNodeIDFromNodeName(const char* name) const {
    if (!name || !*name) return INVALID_NODE_ID;
    const NodeID* begin = m_nodesByName;
    const NodeID* end = begin + m_numNodes;
    // Finds the first name not less than the key; the test below then tells a match from a mere
    // neighbour or the end. If nodes 3 and 7 share a name, the answer is 3.
    const NodeID* found = std::lower_bound(begin, end, name, [this](NodeID node, const char* key) {
        return std::strcmp(m_nodes[node].name, key) < 0;
    });
    return found != end && std::strcmp(m_nodes[*found].name, name) == 0 ? *found : INVALID_NODE_ID;
}

const MessageDef* NetworkDef::getMessage(uint32_t index) const {
    return index < m_numMessages ? &m_messages[index] : nullptr;
}

MessageID NetworkDef::getMessageIDFromMessageName(const char* name) const {
    if (!name || !*name) return INVALID_MESSAGE_ID;
    const uint32_t* begin = m_messagesByName;
    const uint32_t* end = begin + m_numMessages;
    const uint32_t* found = std::lower_bound(begin, end, name, [this](uint32_t index, const char* key) {
        return std::strcmp(m_messages[index].name, key) < 0;
    });
    // Answers the id stored in the message's record, not its position in the table.
    return found != end && std::strcmp(m_messages[*found].name, name) == 0 ? m_messages[*found].id
                                                                           : INVALID_MESSAGE_ID;
}

const StateDef* NetworkDef::getState(uint32_t index) const { return index < m_numStates ? &m_states[index] : nullptr; }
const TransitionDef* NetworkDef::getTransition(uint32_t index) const {
    return index < m_numTransitions ? &m_transitions[index] : nullptr;
}
const EventTrackDef* NetworkDef::getEventTrack(uint32_t index) const {
    return index < m_numEventTracks ? &m_eventTracks[index] : nullptr;
}
const EventDef* NetworkDef::getEvent(uint32_t index) const { return index < m_numEvents ? &m_events[index] : nullptr; }
const AnimRigDef* NetworkDef::getRigByIndex(uint32_t index) const { return index < m_numRigs ? &m_rigs[index] : nullptr; }
const AnimRigDef* NetworkDef::getRig(AnimSetIndex set) const {
    // The rig index was checked against the rig count at load, so only the set needs a test here.
    return set < m_numAnimSets ? &m_rigs[m_setRigs[set]] : nullptr;
}

const AnimSourceSlot* NetworkDef::getAnimSourceSlot(AnimSetIndex set, uint32_t index) const {
    if (set >= m_numAnimSets || index >= m_numAnimSources) return nullptr;
    return &m_slots[size_t(set) * m_numAnimSources + index];
}

int32_t NetworkDef::getAnimSourceSlotIndex(NodeID node) const { return node < m_numNodes ? m_slotOfNode[node] : -1; }

// Stores the pointer without taking ownership: release frees the definition's block and not the
// clips, so a clip must stay alive while its slot refers to it. A null clip empties the slot and
// forces its size to 0.
bool NetworkDef::setAnimSource(AnimSetIndex set, uint32_t index, const AnimSource* anim, uint32_t animSize) {
    if (set >= m_numAnimSets || index >= m_numAnimSources) return false;
    AnimSourceSlot& slot = m_slots[size_t(set) * m_numAnimSources + index];
    slot.anim = anim;
    slot.animSize = anim ? animSize : 0;
    return true;
}

// The container is an opaque pointer kept for the caller; the definition neither reads nor frees
// it.
bool NetworkDef::setAnimContainer(AnimSetIndex set, void* container) {
    if (set >= m_numAnimSets) return false;
    m_containers[set] = container;
    return true;
}

void* NetworkDef::getAnimContainer(AnimSetIndex set) const { return set < m_numAnimSets ? m_containers[set] : nullptr; }

const char* AnimRigDef::getBoneName(uint32_t bone) const { return bone < m_numBones ? m_names[bone] : ""; }
int32_t AnimRigDef::getParentBoneIndex(uint32_t bone) const { return bone < m_numBones ? m_parents[bone] : -1; }
NMP::Vector3 AnimRigDef::getBindPoseBonePos(uint32_t bone) const {
    return bone < m_numBones ? m_bindPos[bone] : NMP::Vector3{0.0f, 0.0f, 0.0f, 1.0f};
}
NMP::Quat AnimRigDef::getBindPoseBoneQuat(uint32_t bone) const { return bone < m_numBones ? m_bindQuat[bone] : NMP::Quat{}; }
// Scans in bone order, so the first of equal names wins. The cost grows with the number of bones,
// unlike the sorted look-ups for nodes and messages, so callers that need an index often should
// keep it.
int32_t AnimRigDef::getBoneIndexFromName(const char* name) const {
    if (!name) return -1;
    for (uint32_t i = 0; i < m_numBones; ++i)
        if (std::strcmp(m_names[i], name) == 0) return int32_t(i);
    return -1;
}

}  // namespace MR

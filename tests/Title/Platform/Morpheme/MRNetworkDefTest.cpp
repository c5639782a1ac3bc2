// Our network definition format: what the reader builds, and the definitions it refuses.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "Fixtures/MorphemeRuntimeFixture.h"
#include "Fixtures/MorphemeWriter.h"
#include "Platform/Morpheme/MRAnimSource.h"
#include "Platform/Morpheme/MRNetworkDef.h"
#include "Platform/Morpheme/MRNetworkDefFormat.h"

namespace MRNetworkDefTest {

// Writes definitions from editable specs and checks what NetworkDef::locate makes of the bytes. A
// sound one yields an object whose nodes, messages, states, events, rigs and animation slots are
// read back by index or name; an unsound one yields null. Faults are made in the spec before
// writing or, where a spec cannot hold them, patched into the written bytes. Each test brings the
// fixture up first, because locate takes its memory from the runtime. An accepted definition must
// be released by the caller, while a refused one must leave no live block.
TEST(MorphemeNetworkDef, ReadsTheScriptedDefinition) {
    ZKTest::MorphemeRuntimeFixture runtime;
    // The argument is the number of animation sets, checked further down.
    const std::vector<uint8_t> bytes = ZKTest::WriteMorphemeNetworkDef(ZKTest::MakeMorphemeTestNetwork(2));
    MR::NetworkDef* def = MR::NetworkDef::locate(bytes.data(), bytes.size());
    ASSERT_NE(def, nullptr);

    EXPECT_EQ(def->getNumNodeDefs(), 8u);
    EXPECT_EQ(def->getNodeIDFromNodeName("ControlParameters|Speed"), 1);
    EXPECT_EQ(def->getNodeIDFromNodeName("ControlParameters|Nope"), MR::INVALID_NODE_ID);
    EXPECT_EQ(def->getNodeIDFromNodeName(""), MR::INVALID_NODE_ID);
    EXPECT_STREQ(def->getNodeNameFromNodeID(3), "ControlParameters|Target");
    // An id outside the table gives an empty string, not null, so the result can be used as text
    // without a check.
    EXPECT_STREQ(def->getNodeNameFromNodeID(500), "");
    EXPECT_EQ(def->getNodeDef(2)->type, MR::NODE_TYPE_CP_INT);
    EXPECT_EQ(def->getNodeDefFlags(7), MR::NODE_DEF_FLAG_SYNC_CHILDREN);
    // The weight refers to its parameter by node id: 1 is ControlParameters|Speed from above.
    EXPECT_EQ(def->getNodeDef(7)->weightParam, 1);

    EXPECT_EQ(def->getMessageIDFromMessageName("Stop"), 2u);
    EXPECT_EQ(def->getMessageIDFromMessageName("Jump"), MR::INVALID_MESSAGE_ID);
    ASSERT_EQ(def->getNumStates(), 2u);
    // A state names the node it plays by node id, so state 1 plays node 7, the blend.
    EXPECT_EQ(def->getState(1)->node, 7);
    ASSERT_EQ(def->getNumTransitions(), 3u);
    EXPECT_EQ(def->getTransition(2)->kind, MR::TRANSITION_PARAM_BELOW);
    EXPECT_FLOAT_EQ(def->getTransition(0)->duration, 0.2f);

    // Idle's discrete track and Walk's duration track.
    const MR::NodeDef* idle = def->getNodeDef(4);
    ASSERT_EQ(idle->numEventTracks, 1);
    // Tracks and events lie in tables shared by the whole definition. A node holds the index of
    // its first track and a count, and a track does the same for its events, so event i of a track
    // is at firstEvent + i.
    const MR::EventTrackDef* track = def->getEventTrack(idle->firstEventTrack);
    EXPECT_EQ(track->kind, MR::EVENT_TRACK_DISCRETE);
    EXPECT_EQ(track->userData, 100u);
    ASSERT_EQ(track->numEvents, 2u);
    EXPECT_EQ(def->getEvent(track->firstEvent + 1)->userData, 8u);
    const MR::EventTrackDef* walkTrack = def->getEventTrack(def->getNodeDef(5)->firstEventTrack);
    EXPECT_EQ(walkTrack->kind, MR::EVENT_TRACK_DURATION);
    EXPECT_FLOAT_EQ(def->getEvent(walkTrack->firstEvent)->duration, 0.4f);

    ASSERT_EQ(def->getNumAnimSets(), 2);
    // The pointers are equal, not just the contents: sets that name the same rig share one object.
    EXPECT_EQ(def->getRig(0), def->getRig(1));  // both sets on the one rig
    EXPECT_EQ(def->getRig(2), nullptr);
    const MR::AnimRigDef* rig = def->getRig(0);
    EXPECT_EQ(rig->getNumBones(), 3u);
    EXPECT_EQ(rig->getBoneIndexFromName("Head"), 2);
    EXPECT_EQ(rig->getBoneIndexFromName("head"), -1);
    // A parent's index is lower than its bone's; the reader refuses any other order, as the faults
    // further down show.
    EXPECT_EQ(rig->getParentBoneIndex(2), 1);
    EXPECT_FLOAT_EQ(rig->getBindPoseBonePos(1).y, 1.0f);

    ASSERT_EQ(def->getNumAnimSourceNodes(), 3u);
    // A slot index counts animation source nodes only: node 5 has slot 1 and node 6 has slot 2,
    // while node 7 is a blend and has none. Slots are addressed by set first, then by slot.
    EXPECT_EQ(def->getAnimSourceSlotIndex(5), 1);
    EXPECT_EQ(def->getAnimSourceSlotIndex(7), -1);
    EXPECT_EQ(def->getAnimSourceSlot(1, 2)->animIndex, 5u);
    EXPECT_EQ(def->getAnimSourceSlot(1, 2)->node, 6);
    EXPECT_EQ(def->getAnimSourceSlot(1, 3), nullptr);

    // The game re-points sources and registers a container per set.
    const MR::AnimSource* fake = reinterpret_cast<const MR::AnimSource*>(bytes.data());
    // fake points at the definition's own bytes, not at a clip. It serves only as an address to
    // compare and must not be sampled.
    EXPECT_TRUE(def->setAnimSource(1, 0, fake, 64));
    EXPECT_EQ(def->getAnimSourceSlot(1, 0)->anim, fake);
    // Each set has its own slots, so the same slot of set 0 stays empty.
    EXPECT_EQ(def->getAnimSourceSlot(0, 0)->anim, nullptr);
    EXPECT_FALSE(def->setAnimSource(2, 0, fake, 64));
    int container = 0;
    // The container is a local of the test: the definition may keep its address but must not free
    // it.
    EXPECT_TRUE(def->setAnimContainer(1, &container));
    EXPECT_EQ(def->getAnimContainer(1), &container);
    EXPECT_FALSE(def->setAnimContainer(2, &container));

    MR::NetworkDef::release(def);
    EXPECT_EQ(runtime.LiveBlocks(), 0);
}

// The look-ups answer what a walk of the tables in order answers: the first node or message of a
// name, whatever order the names sort in, and nothing for names no entry has.
TEST(MorphemeNetworkDef, NameLookUpsAnswerTheFirstEntryOfTheName) {
    ZKTest::MorphemeRuntimeFixture runtime;
    ZKTest::MorphemeNetworkSpec spec = ZKTest::MakeMorphemeTestNetwork(1);
    // Nodes up to index 6 are edited below, so a smaller network has to stop the test here.
    ASSERT_GE(spec.nodes.size(), 8u);
    // Nodes 4 and 6 now share a name, and the look-up must answer 4.
    spec.nodes[6].name = spec.nodes[4].name;  // a later node repeats a name
    spec.nodes[3].name = "";                  // unnamed
    spec.nodes[5].name = "A";                 // sorts before every other
    // The first Stop carries the higher id, so an answer of 9 shows that table order decides and
    // not the id. Go is a prefix of Go2, and the unnamed message must not be found by an empty
    // name.
    spec.messages = {{"Stop", 9}, {"Go", 4}, {"Stop", 2}, {"", 7}, {"Go2", 5}};
    const std::vector<uint8_t> bytes = ZKTest::WriteMorphemeNetworkDef(spec);
    MR::NetworkDef* def = MR::NetworkDef::locate(bytes.data(), bytes.size());
    ASSERT_NE(def, nullptr);

    // Names no entry has, chosen to trip a sorted search: "0" sorts before all the real names and
    // "zzz" after them, "ControlParameters" is only the start of some, "Go1" falls between Go and
    // Go2, and "Stopp" runs one letter past Stop.
    std::vector<std::string> names = {"", "0", "B", "ControlParameters", "zzz", "Go1", "Stopp"};
    for (const ZKTest::MorphemeNodeSpec& node : spec.nodes) names.push_back(node.name);
    for (const ZKTest::MorphemeMessageSpec& message : spec.messages) names.push_back(message.name);
    for (const std::string& name : names) {
        // The expected answers come from a plain walk over the spec that stops at the first match.
        // An empty name skips the comparison, so it expects the invalid id although unnamed
        // entries exist.
        MR::NodeID node = MR::INVALID_NODE_ID;
        for (size_t i = 0; i < spec.nodes.size() && !name.empty(); ++i)
            if (spec.nodes[i].name == name) {
                node = static_cast<MR::NodeID>(i);
                break;
            }
        MR::MessageID message = MR::INVALID_MESSAGE_ID;
        for (const ZKTest::MorphemeMessageSpec& m : spec.messages)
            if (!name.empty() && m.name == name) {
                // Messages answer with their stored id, nodes with their index.
                message = m.id;
                break;
            }
        EXPECT_EQ(def->getNodeIDFromNodeName(name.c_str()), node) << name;
        EXPECT_EQ(def->getMessageIDFromMessageName(name.c_str()), message) << name;
    }
    // The two repeated names are checked once more against fixed values, so the result does not
    // rest on the walk above alone.
    EXPECT_EQ(def->getNodeIDFromNodeName(spec.nodes[4].name.c_str()), 4);
    EXPECT_EQ(def->getMessageIDFromMessageName("Stop"), 9u);
    MR::NetworkDef::release(def);
}

// Goes from faults made in the spec, through the largest values still accepted, to faults patched
// into the bytes and truncated input. The block count at the end covers all of them together.
TEST(MorphemeNetworkDef, RefusesUnsoundDefinitionsAndKeepsNothing) {
    ZKTest::MorphemeRuntimeFixture runtime;
    using Spec = ZKTest::MorphemeNetworkSpec;
    // Indices follow the scripted network: node 0 is the state machine, 1 to 3 are the float, int
    // and vector parameters, 4 is Idle and 7 is the blend. With two states, index 2 is the first
    // one outside.
    const std::pair<const char*, std::function<void(Spec&)>> faults[] = {
        {"node 0 not the state machine", [](Spec& s) { s.nodes[0].type = 1; }},
        {"unknown node type", [](Spec& s) { s.nodes[2].type = 9; }},
        {"node parent outside", [](Spec& s) { s.nodes[4].parent = 100; }},
        {"blend child not a source or blend", [](Spec& s) { s.nodes[7].child[1] = 2; }},
        {"blend of itself", [](Spec& s) { s.nodes[7].child[1] = 7; }},
        {"blends nested deeper than the runtime follows",
         [](Spec& s) { ZKTest::NestMorphemeTestBlends(&s, MR::NetworkDefFormat::MaxBlendDepth); }},
        {"blend child outside", [](Spec& s) { s.nodes[7].child[0] = 4000; }},
        {"blend weight not a float parameter", [](Spec& s) { s.nodes[7].weightParam = 2; }},
        {"empty blend range", [](Spec& s) { s.nodes[7].weightMax = 0.0f; }},
        {"state plays a parameter", [](Spec& s) { s.states[1] = 1; }},
        {"state node outside", [](Spec& s) { s.states[0] = 300; }},
        {"default state outside", [](Spec& s) { s.defaultState = 2; }},
        {"no states", [](Spec& s) { s.states.clear(); }},
        {"transition to a missing state", [](Spec& s) { s.transitions[0].to = 5; }},
        {"transition from a missing state", [](Spec& s) { s.transitions[0].from = 5; }},
        {"unknown transition kind", [](Spec& s) { s.transitions[0].kind = 4; }},
        {"threshold on a vector parameter", [](Spec& s) { s.transitions[2].param = 3; }},
        {"negative cross-fade", [](Spec& s) { s.transitions[0].duration = -1.0f; }},
        {"unknown track kind", [](Spec& s) { s.nodes[4].tracks[0].kind = 2; }},
        {"negative event time", [](Spec& s) { s.nodes[4].tracks[0].events[0].start = -0.1f; }},
        {"more events than a node may play",
         [](Spec& s) { s.nodes[4].tracks[0].events.resize(MR::NetworkDefFormat::MaxNodeEvents + 1); }},
        {"events summed over a node's tracks",
         [](Spec& s) {
             s.nodes[4].tracks.resize(2);
             // Each track alone stays within the limit, and only the sum exceeds it. With a limit
             // of 64, two tracks of 33 events make 66.
             for (auto& track : s.nodes[4].tracks) track.events.resize(MR::NetworkDefFormat::MaxNodeEvents / 2 + 1);
         }},
        {"more tracks than a node may play",
         [](Spec& s) { s.nodes[4].tracks.resize(MR::NetworkDefFormat::MaxNodeEvents + 1); }},
        {"bone parent after the bone", [](Spec& s) { s.rigs[0].bones[1].parent = 2; }},
        {"bone parent itself", [](Spec& s) { s.rigs[0].bones[0].parent = 0; }},
        {"set rig outside", [](Spec& s) { s.sets[0].rig = 1; }},
        {"no sets", [](Spec& s) { s.sets.clear(); }},
    };
    for (const auto& [what, mutate] : faults) {
        // Every fault starts from a fresh sound spec, so a refusal can only come from the one
        // change made to it.
        Spec spec = ZKTest::MakeMorphemeTestNetwork();
        mutate(spec);
        const std::vector<uint8_t> bytes = ZKTest::WriteMorphemeNetworkDef(spec);
        EXPECT_EQ(MR::NetworkDef::locate(bytes.data(), bytes.size()), nullptr) << what;
    }

    {
        // Blends of blends as deep as the runtime follows them are accepted.
        Spec spec = ZKTest::MakeMorphemeTestNetwork();
        // One less than the depth refused in the faults above. Together the two cases pin the
        // exact limit.
        ZKTest::NestMorphemeTestBlends(&spec, MR::NetworkDefFormat::MaxBlendDepth - 1);
        const std::vector<uint8_t> bytes = ZKTest::WriteMorphemeNetworkDef(spec);
        MR::NetworkDef* def = MR::NetworkDef::locate(bytes.data(), bytes.size());
        EXPECT_NE(def, nullptr);
        MR::NetworkDef::release(def);
    }
    {
        // The most events a node may play is accepted.
        Spec spec = ZKTest::MakeMorphemeTestNetwork();
        // The other tracks get one event each and the first takes the rest, so the sum is exactly
        // the limit. With a limit of 64 and two tracks that is 63 + 1.
        spec.nodes[4].tracks[0].events.resize(MR::NetworkDefFormat::MaxNodeEvents - spec.nodes[4].tracks.size() + 1);
        for (size_t t = 1; t < spec.nodes[4].tracks.size(); ++t) spec.nodes[4].tracks[t].events.resize(1);
        const std::vector<uint8_t> bytes = ZKTest::WriteMorphemeNetworkDef(spec);
        MR::NetworkDef* def = MR::NetworkDef::locate(bytes.data(), bytes.size());
        EXPECT_NE(def, nullptr);
        // Accepted definitions have to be released here, or the block count at the end of the test
        // would not be 0.
        MR::NetworkDef::release(def);
    }

    // Raw faults the writer cannot express: names and counts that reach outside.
    const std::vector<uint8_t> good = ZKTest::WriteMorphemeNetworkDef(ZKTest::MakeMorphemeTestNetwork());
    // The header is the magic at 0, the version at 4 and the size of the string table at 8; the
    // table itself starts at 12.
    uint32_t stringsSize;
    std::memcpy(&stringsSize, good.data() + 8, 4);
    // The rigs follow the string table at the next multiple of 4. A table of 13 bytes takes up 16,
    // which puts them at 28.
    const size_t rigsAt = 12 + (stringsSize + 3) / 4 * 4;
    struct Patch {
        const char* what;
        size_t offset;
        uint32_t value;
    };
    // The rig section opens with the rig count, then the first rig's bone count, then its first
    // bone's name offset. Name offsets run from 0 to stringsSize - 1, so stringsSize is the lowest
    // one outside.
    const Patch patches[] = {
        {"magic", 0, 0},
        {"version", 4, 2},
        {"string table past the end", 8, 0x7FFFFFF0u},
        {"rig count past the end", rigsAt, 0x10000000u},
        {"bone count past the end", rigsAt + 4, 0x10000000u},
        {"bone name outside the table", rigsAt + 8, stringsSize},
    };
    for (const Patch& p : patches) {
        std::vector<uint8_t> bad = good;
        std::memcpy(bad.data() + p.offset, &p.value, 4);
        EXPECT_EQ(MR::NetworkDef::locate(bad.data(), bad.size()), nullptr) << p.what;
    }
    // Every truncation is refused.
    for (size_t size = 0; size < good.size(); ++size)
        ASSERT_EQ(MR::NetworkDef::locate(good.data(), size), nullptr) << size;
    // A refusal late in the reading has to give back whatever was taken up to that point.
    EXPECT_EQ(runtime.LiveBlocks(), 0);
}

// The total size and all offsets stay valid here, so only a check of the table's last byte can
// catch this fault.
TEST(MorphemeNetworkDef, NameTableWithoutTerminatorIsRefused) {
    ZKTest::MorphemeRuntimeFixture runtime;
    std::vector<uint8_t> bytes = ZKTest::WriteMorphemeNetworkDef(ZKTest::MakeMorphemeTestNetwork());
    uint32_t stringsSize;
    std::memcpy(&stringsSize, bytes.data() + 8, 4);
    // The last name's terminator becomes a letter: that name now runs to the table's end.
    bytes[12 + stringsSize - 1] = 'x';
    // Zero padding may still follow the table, but it does not count as a terminator: a name has
    // to end within stringsSize.
    EXPECT_EQ(MR::NetworkDef::locate(bytes.data(), bytes.size()), nullptr);
}

}  // namespace MRNetworkDefTest

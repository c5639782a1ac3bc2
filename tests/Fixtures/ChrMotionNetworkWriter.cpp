#include "Fixtures/ChrMotionNetworkWriter.h"

#include <algorithm>

namespace ZKTest {

namespace ChrMotionNetworkWriterDetail {

void AddOnce(std::vector<std::string>* seen, const std::string& name, bool* added) {
    *added = std::find(seen->begin(), seen->end(), name) == seen->end();
    if (*added) seen->push_back(name);
}

}  // namespace ChrMotionNetworkWriterDetail

MorphemeNetworkSpec MakeChrMotionNetwork(const ChrMotionNetworkNames& names) {
    using ChrMotionNetworkWriterDetail::AddOnce;
    MorphemeNetworkSpec spec;
    MorphemeRigSpec rig;
    rig.bones = {{"Root", -1, {}},
                 {"Spine", 0, {{0.0f, 1.0f, 0.0f}, {0, 0, 0, 1}}},
                 {"Head", 1, {{0.0f, 0.5f, 0.0f}, {0, 0, 0, 1}}}};
    spec.rigs.push_back(rig);
    std::vector<std::string> seen;
    bool added = false;

    MorphemeNodeSpec root;
    root.type = 0;
    root.name = "StateMachine_Root";
    root.flags = 1u << 3;
    spec.nodes.push_back(root);
    for (const std::string& name : names.params) {
        AddOnce(&seen, name, &added);
        if (!added) continue;
        MorphemeNodeSpec node;
        const bool vector =
            std::find(names.vectorParams.begin(), names.vectorParams.end(), name) != names.vectorParams.end();
        node.type = vector ? 3 : 1;
        node.name = name;
        spec.nodes.push_back(node);
    }
    std::vector<std::string> states = {"Default"};
    for (const std::string& path : names.statePaths) {
        AddOnce(&seen, path, &added);
        if (added) states.push_back(path);
    }
    MorphemeAnimSetSpec set;
    for (const std::string& path : states) {
        MorphemeNodeSpec node;
        node.type = 4;
        node.name = path;
        node.parent = 0;
        set.animIndices.push_back(uint32_t(set.animIndices.size()));
        spec.states.push_back(uint16_t(spec.nodes.size()));
        spec.nodes.push_back(node);
    }
    spec.defaultState = 0;
    uint32_t id = 1;
    for (const std::string& name : names.requests) {
        AddOnce(&seen, name, &added);
        if (!added) continue;
        spec.messages.push_back({name, id});
        spec.transitions.push_back({0xFFFF, 0, 0, id, 0xFFFF, 0.0f, names.fadeTime});
        ++id;
    }
    spec.sets.push_back(set);
    return spec;
}

MorphemeBytes MakeChrMotionBundle(uint32_t defId, const MorphemeNetworkSpec& spec) {
    std::vector<std::string> files;
    for (const MorphemeNodeSpec& node : spec.nodes) {
        if (node.type == 4) files.push_back("anim_" + std::to_string(files.size()) + ".nsa");
    }
    std::vector<MorphemeBundleEntrySpec> entries(2);
    entries[0].type = 10;
    entries[0].id = defId;
    entries[0].data = WriteMorphemeNetworkDef(spec);
    entries[0].alignment = 16;
    entries[1].type = 13;
    entries[1].id = defId;
    entries[1].data = WriteMorphemeFileNameTable(files);
    return WriteMorphemeBundle(entries);
}

}  // namespace ZKTest

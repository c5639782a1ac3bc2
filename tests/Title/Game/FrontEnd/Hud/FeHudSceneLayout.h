// What the HUD scene tests share: a layout file built from a tree of element ids (groups with
// their children, or text fields), where the scene's root and every group element play every
// label the HUD scenes use, each ten frames long and stopping at its end, as authored layouts do;
// and a scene attached to it on a heap of the test's, with the layout system set up.
#pragma once

#include <memory>
#include <vector>

#include "Fixtures/FloWriter.h"
#include "Title/Game/FrontEnd/Layout/FeLayoutTestSupport.h"
#include "Title/Source/Game/FrontEnd/FeSceneBase.h"
#include "Title/Source/Game/FrontEnd/Layout/FeComponentBase.h"
#include "Title/Source/Game/FrontEnd/Layout/FeComponentScene.h"
#include "Title/Source/Game/FrontEnd/Layout/FeComponentTextField.h"
#include "Title/Source/Game/FrontEnd/Layout/FeComponentSprite.h"
#include "Title/Source/Game/FrontEnd/Layout/FeLayoutFile.h"
#include "Title/Source/Game/FrontEnd/Layout/FeLayoutScene.h"
#include "Title/Source/Game/FrontEnd/Layout/FeLayoutSystem.h"

namespace FeHudSceneTest {

constexpr zk_float32 kFrame = 1.0f / 60.0f;
// A label's ten frames at the file's 30 frames per second, and a little more.
constexpr zk_float32 kLabelSeconds = 0.4f;

inline const std::vector<zk_uint32>& Labels() {
    static const std::vector<zk_uint32> labels = {101, 102, 103, 104, 105, 106, 108, 123,
                                                  124, 125, 126, 129, 134, 135, 136, 200, 110, 201,
                                                  // the common windows' own
                                                  111, 112, 122, 133};
    return labels;
}

struct Element {
    zk_uint32 id = 0;
    bool text = false;
    std::vector<Element> children;
};
inline Element Group(zk_uint32 id, std::vector<Element> children = {}) { return {id, false, std::move(children)}; }
inline Element Text(zk_uint32 id) { return {id, true, {}}; }

class LayoutBuilder {
public:
    // Scenes 0 and 1 both show the root's elements.
    ZKTest::FloFileSpec Build(const std::vector<Element>& root) {
        m_spec = ZKTest::FloFileSpec{};
        m_spec.groups.reserve(64);
        AddGroup(root);
        m_spec.scenes = {{0, 0, 0, 0}, {1, 0, 0, 0}};
        return m_spec;
    }

private:
    // The group's index in the file.
    zk_uint32 AddGroup(const std::vector<Element>& children) {
        const zk_uint32 index = static_cast<zk_uint32>(m_spec.groups.size());
        m_spec.groups.emplace_back();
        ZKTest::FloGroupSpec group;
        group.id = static_cast<zk_uint16>(index + 1);
        group.frameCount = static_cast<zk_uint32>(Labels().size()) * 10 + 1;
        group.hasLabels = true;
        group.hasEvents = true;
        for (zk_uint32 i = 0; i < Labels().size(); ++i) {
            const zk_uint16 start = static_cast<zk_uint16>(1 + 10 * i);
            group.labels.push_back({Labels()[i], start});
            group.events.push_back({FeComponentSprite::kEventStop, static_cast<zk_uint16>(start + 9), 0});
        }
        for (const Element& child : children) {
            ZKTest::FloPartSpec part;
            part.lookupId = child.id;
            if (child.text) {
                ZKTest::FloTextBoxSpec box;
                box.id = static_cast<zk_uint16>(m_spec.textBoxes.size() + 1);
                m_spec.textBoxes.push_back(box);
                part.kind = 8;
                part.elementId = box.id;
            } else {
                part.kind = 4;
                part.elementId = static_cast<zk_uint16>(AddGroup(child.children) + 1);
            }
            group.parts.push_back(part);
        }
        m_spec.groups[index] = group;
        return index;
    }

    ZKTest::FloFileSpec m_spec;
};

// The layout of the tree, loaded, with the layout system on a heap of its own.
struct SceneLayout {
    explicit SceneLayout(const std::vector<Element>& root) : bytes(ZKTest::WriteFloFile(LayoutBuilder().Build(root))) {
        loaded = file.Attach(bytes.data(), static_cast<zk_uint32>(bytes.size()));
    }
    // A layout of the test's own (a tree built by LayoutBuilder and then given shapes or sized
    // text boxes, for instance).
    explicit SceneLayout(const ZKTest::FloFileSpec& description) : bytes(ZKTest::WriteFloFile(description)) {
        loaded = file.Attach(bytes.data(), static_cast<zk_uint32>(bytes.size()));
    }
    // Attaches the scene (scene id 0) and checks it was made.
    bool Attach(FeSceneBase& scene, zk_uint32 sceneId = 0) {
        return loaded && scene.Attach(system.heap.get(), &file, sceneId, 0, 0);
    }
    // Runs the layout system for the seconds given, in frames of 1/60 s, updating the scenes in
    // between.
    template <class... Scenes>
    void Run(zk_float32 seconds, Scenes&... scenes) {
        for (zk_float32 t = 0.0f; t < seconds; t += kFrame) {
            FeLayoutSystem::UpdateScenes(kFrame);
            (scenes.Update(kFrame), ...);
        }
    }
    FeLayoutTestSupport::SystemOnHeap system;
    std::vector<zk_uint8> bytes;
    FeLayoutFile file;
    bool loaded = false;
};

inline FeComponentBase* Find(const FeSceneBase& scene, std::vector<zk_uint32> path) {
    const FeLayoutSceneLinked* layout = scene.GetLayoutScene();
    return layout != nullptr ? layout->FindComponentByPath(path.data(), static_cast<zk_uint32>(path.size())) : nullptr;
}

// The text shown by the text field at the path (through the element holding it), or "-".
inline std::u16string TextAt(const FeSceneBase& scene, std::vector<zk_uint32> path) {
    FeComponentBase* found = Find(scene, std::move(path));
    auto* field = dynamic_cast<FeComponentTextField*>(found);
    if (field == nullptr) {
        auto* composite = dynamic_cast<FeComponentComposite*>(found);
        field = composite != nullptr ? dynamic_cast<FeComponentTextField*>(composite->GetFirstChild()) : nullptr;
    }
    return field != nullptr && field->GetText() != nullptr ? std::u16string(field->GetText()) : u"-";
}

inline zk_uint32 LabelAt(const FeSceneBase& scene, std::vector<zk_uint32> path) {
    FeComponentBase* found = Find(scene, std::move(path));
    return found != nullptr ? found->GetCurrentLabel(nullptr) : 0;
}

// Hidden, or true for a missing element.
inline bool HiddenAt(const FeSceneBase& scene, std::vector<zk_uint32> path) {
    FeComponentBase* found = Find(scene, std::move(path));
    return found == nullptr || found->IsHidden();
}

}  // namespace FeHudSceneTest

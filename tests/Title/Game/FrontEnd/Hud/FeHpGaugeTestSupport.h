// What the HP gauge tests share: a writer of gauge layouts (a root that plays the scene labels
// 101-104, holders found by id, text fields, and gauges whose label 100 spans their frames), a
// scripted world, and readers of what a layout shows (a text, a gauge's frame, a visibility).
#pragma once

#include <string>
#include <vector>

#include "Fixtures/FloWriter.h"
#include "Title/Game/FrontEnd/Layout/FeLayoutTestSupport.h"
#include "Title/Source/Game/FrontEnd/Ex/FexComponentProxy.h"
#include "Title/Source/Game/FrontEnd/Ex/FexLayoutSceneProxy.h"
#include "Title/Source/Game/FrontEnd/Hud/FeHpGaugeWorld.h"
#include "Title/Source/Game/FrontEnd/Layout/FeComponentScene.h"
#include "Title/Source/Game/FrontEnd/Layout/FeComponentTextField.h"
#include "Title/Source/Game/FrontEnd/Layout/FeLayoutFile.h"
#include "Title/Source/Game/FrontEnd/Layout/FeLayoutScene.h"

namespace FeHpGaugeTest {

using ZKTest::FloGroupSpec;
using ZKTest::FloPartSpec;

class LayoutWriter {
public:
    LayoutWriter() { m_spec.shapes = {{kImage, {ZKTest::FloQuadSpec{}}}}; }

    FloPartSpec Text(zk_uint32 id) {
        ZKTest::FloTextBoxSpec box;
        box.id = m_nextBox++;
        m_spec.textBoxes.push_back(box);
        return Part(box.id, 8, id);
    }
    // A holder of the parts, placed at (x, y) in its parent.
    FloPartSpec Holder(zk_uint32 id, std::vector<FloPartSpec> parts, zk_float32 x = 0.0f, zk_float32 y = 0.0f) {
        FloGroupSpec group = Group(10);
        group.parts.insert(group.parts.end(), parts.begin(), parts.end());
        FloPartSpec part = Part(group.id, 4, id);
        part.keys[0].tx = x;
        part.keys[0].ty = y;
        m_groups.push_back(group);
        return part;
    }
    // A gauge: label 100 spans frames 1-20.
    FloPartSpec Gauge(zk_uint32 id) { return Labelled(id, {{100, 1}, {200, 21}}, 30); }
    FloPartSpec Labelled(zk_uint32 id, std::vector<ZKTest::FloLabelSpec> labels, zk_uint32 frames) {
        FloGroupSpec group = Group(frames);
        group.hasLabels = true;
        group.labels = std::move(labels);
        m_groups.push_back(group);
        return Part(group.id, 4, id);
    }

    // The root plays 101 (rest), 102, 103 and 104 and holds the parts; one scene of it per id.
    std::vector<zk_uint8> Write(std::vector<FloPartSpec> parts, std::vector<zk_uint32> sceneIds) {
        FloGroupSpec root = Group(60);
        root.id = 1;
        root.hasLabels = true;
        root.labels = {{101, 1}, {102, 11}, {103, 21}, {104, 31}};
        root.parts.insert(root.parts.end(), parts.begin(), parts.end());
        ZKTest::FloFileSpec spec = m_spec;
        spec.groups = {root};
        spec.groups.insert(spec.groups.end(), m_groups.begin(), m_groups.end());
        for (zk_uint32 id : sceneIds) spec.scenes.push_back({id, 0, 0, 0});
        return ZKTest::WriteFloFile(spec);
    }

private:
    static constexpr zk_uint16 kImage = 10;

    static FloPartSpec Part(zk_uint16 element, zk_uint16 kind, zk_uint32 id) {
        FloPartSpec part;
        part.elementId = element;
        part.kind = kind;
        part.lookupId = id;
        return part;
    }
    // Every part gets an object of its own, found by its id; the late image gives the group its
    // timeline.
    FloGroupSpec Group(zk_uint32 frames) {
        FloGroupSpec group;
        group.id = m_nextGroup++;
        group.frameCount = frames;
        group.hasEvents = true;
        FloPartSpec image = Part(kImage, 1, 0);
        image.startFrame = 5;
        group.parts = {image};
        return group;
    }

    ZKTest::FloFileSpec m_spec;
    std::vector<FloGroupSpec> m_groups;
    zk_uint16 m_nextGroup = 2;
    zk_uint16 m_nextBox = 1;
};

// A loaded layout file and the layout system it builds scenes in.
struct LoadedLayout {
    explicit LoadedLayout(std::vector<zk_uint8> written) : bytes(std::move(written)) {
        loaded = file.Attach(bytes.data(), static_cast<zk_uint32>(bytes.size()));
    }
    FeLayoutTestSupport::SystemOnHeap system;
    std::vector<zk_uint8> bytes;
    FeLayoutFile file;
    bool loaded = false;
};

inline FeComponentBase* Find(FeLayoutSceneLinked* scene, std::vector<zk_uint32> path) {
    if (scene == nullptr) return nullptr;
    return scene->FindComponentByPath(path.data(), static_cast<zk_uint32>(path.size()));
}

// The text the field at (or directly below) the path shows; "-" without one.
inline std::u16string TextAt(FeLayoutSceneLinked* scene, std::vector<zk_uint32> path) {
    FeComponentLinked* found = scene != nullptr
                                   ? scene->FindComponentByPath(path.data(), static_cast<zk_uint32>(path.size()))
                                   : nullptr;
    auto* field = dynamic_cast<FeComponentTextField*>(found);
    if (field == nullptr) {
        auto* composite = dynamic_cast<FeComponentComposite*>(found);
        field = composite != nullptr ? dynamic_cast<FeComponentTextField*>(composite->GetFirstChild()) : nullptr;
    }
    return field != nullptr && field->GetText() != nullptr ? std::u16string(field->GetText()) : u"-";
}

// The timeline a part's object plays: its first child (the object's own frame is its parent's).
inline FeComponentBase* Timeline(FeComponentBase* component) {
    auto* composite = dynamic_cast<FeComponentComposite*>(component);
    return composite != nullptr && composite->GetFirstChild() != nullptr ? composite->GetFirstChild() : component;
}

// The fraction of label 100 the gauge at the path stands at (its frame is that times the label's
// length, plus 1); -1 without the gauge.
inline zk_float32 GaugeRatioAt(FeLayoutSceneLinked* scene, std::vector<zk_uint32> path) {
    FeComponentBase* gauge = Timeline(Find(scene, std::move(path)));
    if (gauge == nullptr || gauge->GetLabelLength(100) <= 0.0f) return -1.0f;
    return (gauge->GetFrame() - 1.0f) / gauge->GetLabelLength(100);
}

// The frame the component at the path stands at; -1 without it.
inline zk_float32 FrameAt(FeLayoutSceneLinked* scene, std::vector<zk_uint32> path) {
    FeComponentBase* component = Timeline(Find(scene, std::move(path)));
    return component != nullptr ? component->GetFrame() : -1.0f;
}

inline bool HiddenAt(FeLayoutSceneLinked* scene, std::vector<zk_uint32> path) {
    FeComponentBase* component = Find(scene, std::move(path));
    return component == nullptr || component->IsHidden();
}

inline bool RootHidden(FeLayoutSceneLinked* scene) {
    return scene == nullptr || scene->GetRoot() == nullptr || scene->GetRoot()->IsHidden();
}

inline FrontendEx::FexVector2 RootPosition(FeLayoutSceneLinked* scene) {
    FrontendEx::FexVector2 at;
    if (scene != nullptr && scene->GetRoot() != nullptr) scene->GetRoot()->GetPosition(at.x, at.y);
    return at;
}

// The current scene label; 0 without a scene.
inline zk_uint32 LabelOf(FeLayoutSceneLinked* scene) {
    if (scene == nullptr || scene->GetRoot() == nullptr) return 0;
    return scene->GetRoot()->GetCurrentLabel(nullptr);
}

// A scripted world: points project to (x, y) unless z is negative (behind the camera).
class FakeWorld : public FeHpGaugeWorld {
public:
    bool IsHudSuppressed() const override { return suppressed; }
    FeHpGaugeSettings GetSettings() const override { return settings; }
    const zk_wchar* GetCharaName(zk_int32 nameId) const override { return nameId == 7 ? u"Gatekeeper" : nullptr; }
    zk_float32 GetScreenHeight() const override { return height; }
    bool Project(const FeHpGaugeVec3& point, FeHpGaugeScreenPoint& screen) const override {
        if (point.z < 0.0f) return false;
        screen.x = point.x;
        screen.y = point.y;
        return true;
    }
    bool GetLockOnTarget(FeHpGaugeCharacter& out) const override {
        if (!hasTarget) return false;
        out = target;
        return true;
    }
    zk_uint32 GetCharacterCount() const override { return static_cast<zk_uint32>(characters.size()); }
    bool GetCharacter(zk_uint32 index, FeHpGaugeCharacter& out) const override {
        if (index >= characters.size()) return false;
        out = characters[index];
        return true;
    }
    bool HasMultiplayerSession() const override { return session; }
    zk_uint32 GetRemotePlayerCount() const override { return static_cast<zk_uint32>(players.size()); }
    bool GetRemotePlayer(zk_uint32 index, FeHpGaugeRemotePlayer& out) const override {
        if (index >= players.size()) return false;
        out = players[index];
        return true;
    }
    // Masks every character with '*', so a test sees the filter ran.
    void FilterText(const zk_wchar* text, zk_wchar* out, zk_uint32 capacity) const override {
        FeHpGaugeWorld::FilterText(text, out, capacity);
        if (!mask) return;
        for (zk_uint32 i = 0; i < capacity && out[i] != 0; ++i) out[i] = u'*';
    }

    bool suppressed = false;
    FeHpGaugeSettings settings;
    zk_float32 height = 720.0f;
    bool hasTarget = false;
    FeHpGaugeCharacter target;
    std::vector<FeHpGaugeCharacter> characters;
    bool session = false;
    std::vector<FeHpGaugeRemotePlayer> players;
    bool mask = true;
};

// An enemy the gauge takes: ChrType column 1, visible, in front of the camera at (10 x handle, 100).
inline FeHpGaugeCharacter Enemy(zk_uint32 handle, zk_int32 hp, zk_int32 maxHp) {
    FeHpGaugeCharacter enemy;
    enemy.handle = handle;
    enemy.hp = hp;
    enemy.maxHp = maxHp;
    enemy.currentMaxHp = maxHp;
    enemy.position = {10.0f * static_cast<zk_float32>(handle), 100.0f, 1.0f};
    enemy.chrTypeGaugeColumn = 1;
    enemy.visible = true;
    return enemy;
}

}  // namespace FeHpGaugeTest

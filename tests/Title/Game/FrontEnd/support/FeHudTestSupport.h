// What the HUD tests share: a layout file whose scenes 0 to 3 each play the labels every front-end
// scene uses (101 rest, 102 appear, 103 shown, 104 disappear, 115 fading, 116 re-appear), loaded
// into memory, and a recording scene that counts its updates and the labels asked of it.
#pragma once

#include <vector>

#include "Fixtures/FloWriter.h"
#include "Title/Source/Game/FrontEnd/FeSceneBase.h"
#include "Title/Source/Game/FrontEnd/Layout/FeLayoutFile.h"

namespace FeHudTest {

inline ZKTest::FloFileSpec LabelledScenes() {
    ZKTest::FloFileSpec spec;
    spec.shapes = {{10, {ZKTest::FloQuadSpec{}}}};
    // An image that starts late gives the group a timeline, which is what plays the labels.
    ZKTest::FloPartSpec image;
    image.elementId = 10;
    image.startFrame = 5;
    ZKTest::FloGroupSpec group;
    group.id = 1;
    group.frameCount = 60;
    group.hasLabels = true;
    group.labels = {{101, 1}, {102, 11}, {103, 21}, {104, 31}, {115, 41}, {116, 51}};
    group.parts = {image};
    spec.groups = {group};
    spec.scenes = {{0, 0, 0, 0}, {1, 0, 0, 0}, {2, 0, 0, 0}, {3, 0, 0, 0}};
    return spec;
}

struct LoadedLayout {
    LoadedLayout() : bytes(ZKTest::WriteFloFile(LabelledScenes())) {
        loaded = file.Attach(bytes.data(), static_cast<zk_uint32>(bytes.size()));
    }
    std::vector<zk_uint8> bytes;
    FeLayoutFile file;
    bool loaded = false;
};

class RecordingScene : public FeSceneBase {
public:
    void PlayAnimation(zk_uint32 label, zk_int32 arg) override {
        played.push_back(label);
        FeSceneBase::PlayAnimation(label, arg);
    }
    void Update(zk_float32 dt) override {
        (void)dt;
        ++updates;
    }
    std::vector<zk_uint32> played;
    int updates = 0;
};

}  // namespace FeHudTest

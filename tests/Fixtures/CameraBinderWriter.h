// Camera binders ("c%04d.cambnd") for tests and fuzz corpora: one packfile per camera animation,
// named by the animation's id (animationId × 10 + variant) as "cam" and nine digits, holding a
// skeleton of one bone named as the camera skeleton names it, with two float slots, and a clip of
// one transform track and two float tracks (field of view and look-vector scale) bound to it.
#pragma once

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "Fixtures/HavokPackfileWriter.h"

namespace ZKTest {

// One frame of a camera animation: the camera bone's transform and the two channels.
struct CameraAnimationFrame {
    PackfileKey key;
    float fieldOfView = 0.75f;
    float lookScale = 1.0f;
};

struct CameraBinderAnimation {
    zk_int32 animationId = 0;
    zk_int32 variant = 0;
    float duration = 1.0f;
    std::vector<CameraAnimationFrame> frames;
    // False: the clip's track drives no bone (a binding without a track for the camera bone).
    bool bindsCameraBone = true;
};

// The camera bone's name ("CamAA_BB_CCCC_V") and the file stem ("camAA_BB_CCCC_V").
inline std::string CameraAnimationBoneName(zk_int32 animationId, zk_int32 variant) {
    char text[48];
    std::snprintf(text, sizeof text, "Cam%02d_%02d_%04d_%1d", animationId / 1000000, (animationId % 1000000) / 10000,
                  animationId % 10000, variant);
    return text;
}

inline std::vector<zk_uint8> MakeCameraAnimationPackfile(const CameraBinderAnimation& animation) {
    PackfileAnimationFile file;
    const std::string bone = CameraAnimationBoneName(animation.animationId, animation.variant);
    PackfileSkeleton skeleton;
    skeleton.name = bone;
    skeleton.bones.push_back({bone, -1, PackfileKey{}});
    skeleton.floatSlots = 2;
    file.skeletons.push_back(skeleton);
    PackfileClip clip;
    clip.duration = animation.duration;
    for (const CameraAnimationFrame& frame : animation.frames) {
        clip.frames.push_back({frame.key});
        clip.floatFrames.push_back({frame.fieldOfView, frame.lookScale});
    }
    file.clips.push_back(clip);
    file.bindings.push_back({0, bone, {static_cast<zk_int16>(animation.bindsCameraBone ? 0 : -1)}});
    return WriteAnimationPackfile(file);
}

inline std::vector<zk_uint8> MakeCameraBinder(const std::vector<CameraBinderAnimation>& animations) {
    std::vector<std::pair<std::string, std::vector<zk_uint8>>> files;
    for (const CameraBinderAnimation& animation : animations) {
        std::string stem = CameraAnimationBoneName(animation.animationId, animation.variant);
        stem[0] = 'c';
        files.push_back({stem + ".hkx", MakeCameraAnimationPackfile(animation)});
    }
    return MakeAnimationBinder(files);
}

// A still camera animation: the bone at the position, unturned, with the channels.
inline CameraBinderAnimation StillCameraAnimation(zk_int32 animationId, zk_int32 variant, float x, float y, float z,
                                                  float fieldOfView = 0.75f, float lookScale = 1.0f) {
    CameraBinderAnimation animation;
    animation.animationId = animationId;
    animation.variant = variant;
    CameraAnimationFrame frame;
    frame.key.t[0] = x;
    frame.key.t[1] = y;
    frame.key.t[2] = z;
    frame.fieldOfView = fieldOfView;
    frame.lookScale = lookScale;
    animation.frames = {frame, frame};
    return animation;
}

}  // namespace ZKTest

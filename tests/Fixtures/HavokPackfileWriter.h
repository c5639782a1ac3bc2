// Builds animation packfiles (".hkx") in our packfile format for tests, fuzz corpora and
// benchmarks: skeletons, keyframe clips, bindings and the container that lists them, plus a few
// malformed variants. Objects are written skeletons first, then clips, bindings and the container.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKTest {

struct PackfileKey {
    float t[3] = {0, 0, 0};
    float q[4] = {0, 0, 0, 1};
    float s[3] = {1, 1, 1};
};

struct PackfileBone {
    std::string name;
    zk_int16 parent = -1;
    PackfileKey reference;
};

struct PackfileSkeleton {
    std::string name;
    std::vector<PackfileBone> bones;
    zk_uint32 floatSlots = 0;
};

// frames[f][track]; floatFrames[f][i] (empty or one list per frame); motion[f] (empty: none).
struct PackfileClip {
    float duration = 1.0f;
    std::vector<std::vector<PackfileKey>> frames;
    std::vector<std::vector<float>> floatFrames;
    std::vector<PackfileKey> motion;
};

struct PackfileBinding {
    zk_uint32 clip = 0;  // index into the file's clips
    std::string skeletonName;
    std::vector<zk_int16> trackToBone;  // one per track of the clip
};

struct PackfileAnimationFile {
    std::vector<PackfileSkeleton> skeletons;
    std::vector<PackfileClip> clips;
    std::vector<PackfileBinding> bindings;
};

std::vector<zk_uint8> WriteAnimationPackfile(const PackfileAnimationFile& file);

// A chain skeleton of n bones ("b0".."b{n-1}", each the parent of the next) with reference
// translation (0, 1, 0) per bone.
PackfileSkeleton MakeChainSkeleton(const std::string& name, zk_uint32 bones, zk_uint32 floatSlots = 0);
// A clip of tracks tracks and two frames over duration: frame 0 all identity, frame 1 each track
// translated by (1, 0, 0) and turned by angle about Y; motion from the origin to (2, 0, 0) when
// withMotion; float tracks go from 0 to 1.
PackfileClip MakeTwoKeyClip(zk_uint32 tracks, float duration, float angle, zk_uint32 floatTracks = 0, bool withMotion = false);
// A file of one skeleton (optional: bones 0 skips it) and one clip bound to it track i → bone i.
std::vector<zk_uint8> MakeSimpleAnimationPackfile(zk_uint32 bones, float duration, const std::string& skeletonName = "skel",
                                                  bool includeSkeleton = true);

// A binder of ".hkx" entries (names as given, folder "anim\\" in front).
std::vector<zk_uint8> MakeAnimationBinder(const std::vector<std::pair<std::string, std::vector<zk_uint8>>>& files);

// Seeds of the packfile fuzz target: packfiles and binders of them (named animations with a
// skeleton file, a cut-scene file with two actors).
std::vector<std::pair<std::string, std::vector<zk_uint8>>> HavokPackfileSeedImages();

}  // namespace ZKTest

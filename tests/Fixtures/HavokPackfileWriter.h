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

// ---- physics, ragdoll and cloth records (see Platform/Havok/hkpPhysicsData.h for the payloads)

struct PackfileRigidBody {
    std::string name;  // empty: none
    zk_uint32 shape = 0;
    zk_uint32 motion = 1;  // hkpMotion: 1 dynamic, 4 keyframed, 5 fixed
    float mass = 1.0f;
    float position[3] = {0, 0, 0};
    float rotation[4] = {0, 0, 0, 1};
    zk_uint32 filterInfo = 0;
};

struct PackfileConstraint {
    zk_uint32 kind = 2;  // 0 cone-twist, 1 6-dof spring, 2 hinge
    zk_int32 bodyA = 0;  // indexes into the system's bodies
    zk_int32 bodyB = 1;
    float pivotA[3] = {0, 0, 0};
    float pivotB[3] = {0, 0, 0};
    float axisA[3] = {1, 0, 0};
    float axisB[3] = {1, 0, 0};
    float limits[4] = {0, 0, 0, 0};
};

// A simulated cloth: particles (position in set-up space, or in their transform's space when
// bound; mass 0 pins), distance constraints and triangles (three particles each).
struct PackfileSimClothParticle {
    float position[3] = {0, 0, 0};
    float mass = 1.0f;
    zk_int16 transformSet = -1;
    zk_int16 transform = -1;
};
struct PackfileDistanceConstraint {
    zk_uint16 a = 0;
    zk_uint16 b = 0;
    float restLength = 0.0f;
};
struct PackfileSimCloth {
    std::string name = "sim";
    zk_uint32 flags = 0;  // 1: collides with the physics world
    float particleRadius = 0.0f;
    float damping = 0.0f;
    zk_uint32 iterations = 4;
    std::vector<PackfileSimClothParticle> particles;
    std::vector<PackfileDistanceConstraint> constraints;
    std::vector<zk_uint16> triangles;
};
// Element bits of a buffer definition: 1 positions, 2 normals, 4 tangents, 8 bitangents.
struct PackfileBufferDefinition {
    std::string name;
    zk_int32 subType = 0;
    zk_uint32 numVertices = 0;
    zk_uint32 numTriangles = 0;
    zk_uint32 elements = 1;
    bool isStatic = false;
    zk_int32 simCloth = -1;
};
struct PackfileClothSetup {
    std::string name;
    std::vector<std::string> states;
    std::vector<zk_uint32> operators;
    std::vector<zk_uint32> simCloths;  // objects made by AddSimCloth
    std::vector<std::pair<std::string, zk_uint32>> transformSets;  // skeleton name, transform count
    std::vector<PackfileBufferDefinition> buffers;
};

// A packfile built object by object; each Add answers the new object's index. Objects may refer
// only to earlier ones.
class PackfileBuilder {
public:
    // Any class and payload, as given (for malformed files).
    zk_uint32 AddRaw(const std::string& className, const std::vector<zk_uint8>& payload);
    zk_uint32 AddSkeleton(const PackfileSkeleton& skeleton);
    // A container listing only skeletons.
    zk_uint32 AddAnimationContainer(const std::vector<zk_uint32>& skeletons);
    zk_uint32 AddSphere(float radius);
    zk_uint32 AddBox(float hx, float hy, float hz);
    zk_uint32 AddRigidBody(const PackfileRigidBody& body);
    zk_uint32 AddPhysicsSystem(const std::string& name, const std::vector<zk_uint32>& bodies,
                               const std::vector<PackfileConstraint>& constraints = {});
    zk_uint32 AddPhysicsData(const std::vector<zk_uint32>& systems);
    zk_uint32 AddRagdollInstance(zk_uint32 skeleton, const std::vector<zk_uint32>& bodies);
    zk_uint32 AddSkeletonMapper(zk_uint32 skeletonA, zk_uint32 skeletonB, const std::vector<std::pair<zk_int16, zk_int16>>& pairs);
    zk_uint32 AddClothData(const std::string& name, const std::vector<std::string>& states, const std::vector<zk_uint32>& operators);
    zk_uint32 AddCollidable(const std::string& name, zk_uint32 kind, float radius);
    zk_uint32 AddSimCloth(const PackfileSimCloth& cloth);
    zk_uint32 AddClothSetup(const PackfileClothSetup& setup);
    // kind 0 sphere (centre start), 1 capsule (start to end), 2 plane (through start, normal end).
    zk_uint32 AddCollidableShape(const std::string& name, zk_uint32 kind, float radius, const float start[3], const float end[3]);
    zk_uint32 AddClothContainer(const std::vector<zk_uint32>& cloths, const std::vector<zk_uint32>& collidables);
    zk_uint32 AddScene(zk_uint32 nodes);
    std::vector<zk_uint8> Write() const;

private:
    struct TextPatch {
        zk_uint32 object;
        zk_uint32 at;
        zk_uint32 text;
    };
    zk_uint32 Add(const std::string& className, std::vector<zk_uint8> payload, std::vector<std::pair<zk_uint32, std::string>> texts);
    std::vector<std::vector<zk_uint8>> m_payloads;
    std::vector<std::string> m_classes;
    std::vector<std::string> m_texts;
    std::vector<TextPatch> m_patches;
};

// Payloads without texts, for objects appended to other writers' images (names 0).
std::vector<zk_uint8> RigidBodyPayload(const PackfileRigidBody& body);
std::vector<zk_uint8> PhysicsSystemPayload(const std::vector<zk_uint32>& bodies);
std::vector<zk_uint8> PhysicsDataPayload(const std::vector<zk_uint32>& systems);

// Two systems: "first" with bodies "Alpha" (sphere), "Shared" (box) and "Hinged" joined to Alpha
// by a hinge; "second" with "SHARED" and an unnamed body. FindRigidBody("shared") is the second
// system's body 0.
std::vector<zk_uint8> MakeTwoSystemPhysicsPackfile();
// A ragdoll skeleton "ragdoll" (2 bones) with its bodies and instance, an animation skeleton
// "anim" (3 bones), then mappers anim→ragdoll (object named first) and ragdoll→anim.
std::vector<zk_uint8> MakeRagdollPackfile();
// Two cloth set-ups: "cape" (states "Simulate", "Animate", "Simulate", "SimToAnim"; operators
// firstOperators) and "hem" (no states; operators secondOperators), a skeleton "clothSkel" in an
// animation container, two collidables and a scene.
std::vector<zk_uint8> MakeClothPackfile(const std::vector<zk_uint32>& firstOperators = {3},
                                        const std::vector<zk_uint32>& secondOperators = {});

// A w x h grid of particles `spacing` apart in the x-y plane of set-up space, hanging down from
// the top row (y = pinHeight, x from 0), with constraints between neighbours and two triangles
// per cell. The top row has mass 0 and is bound to transform `pinTransform` of transform set 0,
// kept relative to a bone at (0, pinHeight, 0) (with pinTransform < 0 nothing is pinned and
// every particle weighs 1).
PackfileSimCloth MakeGridSimCloth(zk_uint32 w, zk_uint32 h, float spacing, zk_int16 pinTransform = 1, float pinHeight = 2.0f);
// A cloth file a cloth world can run: skeleton "clothSkel" (2 bones) in an animation container;
// set-up "cape" (all six game states, operators 3 and capeOperator, a 4x4 grid pinned to bone 1,
// world collision on, transform set "clothSkel" of 2 transforms, a dynamic buffer "capeMesh"
// (positions and normals of the grid) and a static one "capeStatic" (positions, normals,
// tangents)); set-up "hem" (states "Invalidate" and "Simulate" only, no operators, a 2x2 grid
// pinned to nothing, no buffers); collidables "Collidable_b1" (sphere) and "collidable_b0"
// (capsule) and "floor" (plane y = -10).
std::vector<zk_uint8> MakeSimClothPackfile(zk_uint32 capeOperator = 16);

// Seeds of the physics holders' fuzz target.
std::vector<std::pair<std::string, std::vector<zk_uint8>>> HavokPhysicsPackfileSeedImages();

// Seeds of the packfile fuzz target: packfiles and binders of them (named animations with a
// skeleton file, a cut-scene file with two actors).
std::vector<std::pair<std::string, std::vector<zk_uint8>>> HavokPackfileSeedImages();

}  // namespace ZKTest

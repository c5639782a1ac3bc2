// Cloth set-ups loaded from a packfile: each set-up's named states, the kinds of its operators,
// its simulated cloths (particles, distance constraints, triangles), its transform-set and buffer
// definitions, the collidables the cloth collides with, and the scene record that came with them.
#pragma once

#include <cstdint>
#include <vector>

#include "Platform/Havok/hkBase.h"

// A particle of a simulated cloth. A particle bound to a transform (set and transform index
// >= 0) keeps m_position in that transform's space; an unbound one in the set-up's space. A
// particle of mass 0 never moves by itself: it follows its animated place in every state.
struct hclSimClothParticle {
    hkVector4 m_position{};
    float m_mass = 0.0f;
    int16_t m_transformSet = -1;
    int16_t m_transform = -1;
};

struct hclDistanceConstraint {
    uint16_t m_particleA = 0;
    uint16_t m_particleB = 0;
    float m_restLength = 0.0f;
};

// One simulated cloth of a set-up.
class hclSimClothData : public hkReferencedObject {
public:
    enum Flags : uint32_t {
        // The physics bridge may let this cloth collide with the physics world's bodies.
        FLAG_COLLIDE_WITH_WORLD = 1,
    };
    const char* getName() const { return m_name; }
    bool collidesWithWorld() const { return (m_flags & FLAG_COLLIDE_WITH_WORLD) != 0; }
    int32_t getNumParticles() const { return static_cast<int32_t>(m_particles.size()); }
    // Instances keep one normal per particle when the cloth has triangles.
    bool hasNormals() const { return !m_triangles.empty(); }
    float getTotalMass() const { return m_totalMass; }

    const char* m_name = nullptr;
    uint32_t m_flags = 0;
    float m_particleRadius = 0.0f;
    // Share of the velocity lost per step (0 none, 1 all).
    float m_damping = 0.0f;
    int32_t m_solverIterations = 1;
    std::vector<hclSimClothParticle> m_particles;
    std::vector<hclDistanceConstraint> m_constraints;
    // Three particle indices per triangle.
    std::vector<uint16_t> m_triangles;
    // The sum of the particle masses (set by the loader).
    float m_totalMass = 0.0f;
};

// A transform set an instance is given under the definition's index: its skeleton's name and the
// number of transforms it holds.
struct hclTransformSetDefinition {
    const char* m_name = nullptr;
    int32_t m_numTransforms = 0;
};

// Where each vertex element lives in a buffer's slots.
struct hclBufferLayout {
    enum Element : int32_t {
        ELEMENT_POSITION = 0,
        ELEMENT_NORMAL = 1,
        ELEMENT_TANGENT = 2,
        ELEMENT_BITANGENT = 3,
        NUM_ELEMENTS = 4,
    };
    static constexpr int32_t kMaxSlots = 4;
    // Vector size in bytes (0: the element is absent), slot and start within the slot's stride.
    struct ElementLayout {
        uint8_t m_vectorSize = 0;
        uint8_t m_slotId = 0;
        uint8_t m_slotStart = 0;
    };
    struct SlotLayout {
        uint8_t m_stride = 0;
    };
    bool hasElement(int32_t element) const { return m_elementsLayout[element].m_vectorSize != 0; }

    ElementLayout m_elementsLayout[NUM_ELEMENTS];
    SlotLayout m_slots[kMaxSlots];
    uint8_t m_numSlots = 0;
    uint8_t m_triangleFormat = 0;
};

// A buffer an instance is given under the definition's index. A static buffer's contents never
// change; a dynamic one displays the simulated cloth m_simClothIndex (-1: none).
struct hclBufferDefinition {
    const char* m_name = nullptr;
    int32_t m_subType = 0;
    int32_t m_numVertices = 0;
    int32_t m_numTriangles = 0;
    bool m_static = false;
    int32_t m_simClothIndex = -1;
    hclBufferLayout m_bufferLayout;
};

// A cloth set-up: its name, its states (by name), the kit types of its operators, its simulated
// cloths and its transform-set and buffer definitions. States whose name starts with "Simulate"
// or "AnimToSim" simulate; every other state follows the animation.
class hclClothData : public hkReferencedObject {
public:
    const char* getName() const { return m_name; }
    int32_t getNumStates() const { return static_cast<int32_t>(m_stateNames.size()); }
    const char* getStateName(int32_t i) const { return m_stateNames[i]; }
    // The index of the state of that name, -1 when there is none.
    int32_t findStateIndex(const char* name) const;
    bool isSimulationState(int32_t i) const;
    int32_t getNumOperators() const { return static_cast<int32_t>(m_operatorTypes.size()); }
    uint32_t getOperatorType(int32_t i) const { return m_operatorTypes[i]; }
    bool hasOperator(uint32_t type) const;
    int32_t getNumSimClothDatas() const { return static_cast<int32_t>(m_simClothDatas.size()); }
    hclSimClothData* getSimClothData(int32_t i) const { return m_simClothDatas[i]; }
    int32_t getNumTransformSetDefinitions() const { return static_cast<int32_t>(m_transformSetDefinitions.size()); }
    const hclTransformSetDefinition& getTransformSetDefinition(int32_t i) const { return m_transformSetDefinitions[i]; }
    int32_t getNumBufferDefinitions() const { return static_cast<int32_t>(m_bufferDefinitions.size()); }
    const hclBufferDefinition& getBufferDefinition(int32_t i) const { return m_bufferDefinitions[i]; }

    const char* m_name = nullptr;
    std::vector<const char*> m_stateNames;
    std::vector<uint32_t> m_operatorTypes;
    std::vector<hclSimClothData*> m_simClothDatas;
    std::vector<hclTransformSetDefinition> m_transformSetDefinitions;
    std::vector<hclBufferDefinition> m_bufferDefinitions;
};

// A collision primitive of the cloth, named after the bone it follows: a sphere (centre m_start),
// a capsule (m_start to m_end) or a plane (through m_start, normal m_end; m_radius unused), all in
// the space of its transform. Moving it keeps the transform before the move, from which the kit
// takes the collidable's velocity.
class hclCollidable : public hkReferencedObject {
public:
    enum Kind : int32_t { KIND_SPHERE = 0, KIND_CAPSULE = 1, KIND_PLANE = 2 };
    const char* getName() const { return m_name; }

    // The new transform, the one it had before and the time between them (dt <= 0: no velocity).
    void setTransform(const hkTransform& transform, const hkTransform& previousTransform, float dt);
    const hkTransform& getTransform() const { return m_transform; }
    const hkTransform& getPreviousTransform() const { return m_previousTransform; }
    const hkVector4& getLinearVelocity() const { return m_linearVelocity; }

    const char* m_name = nullptr;
    Kind m_kind = KIND_SPHERE;
    float m_radius = 0.0f;
    hkVector4 m_start{};
    hkVector4 m_end{};

private:
    hkTransform m_transform;
    hkTransform m_previousTransform;
    hkVector4 m_linearVelocity{};
};

namespace hclOperatorType {
// The operators that deform a mesh from bones; the only ones the game asks about. When a set-up
// has one, its instances write the simulated bone transforms into their transform sets' outputs.
constexpr uint32_t kMeshBoneDeform = 16;
constexpr uint32_t kSimpleMeshBoneDeform = 17;
}  // namespace hclOperatorType

class hclClothContainer : public hkReferencedObject {
public:
    int32_t getNumClothDatas() const { return static_cast<int32_t>(m_clothDatas.size()); }
    hclClothData* getClothData(int32_t i) const { return m_clothDatas[i]; }
    int32_t getNumCollidables() const { return static_cast<int32_t>(m_collidables.size()); }
    hclCollidable* getCollidable(int32_t i) const { return m_collidables[i]; }

    std::vector<hclClothData*> m_clothDatas;
    std::vector<hclCollidable*> m_collidables;
};

// The scene a cloth file was exported from: only its node count is kept.
class hkxScene : public hkReferencedObject {
public:
    int32_t m_numNodes = 0;
};

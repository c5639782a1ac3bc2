// Cloth set-ups loaded from a packfile: each set-up's named states and the kinds of its
// operators, the collidables the cloth collides with, and the scene record that came with them.
#pragma once

#include <cstdint>
#include <vector>

#include "Platform/Havok/hkBase.h"

// A cloth set-up: its name, its states (by name) and the kit types of its operators.
class hclClothData : public hkReferencedObject {
public:
    const char* getName() const { return m_name; }
    int32_t getNumStates() const { return static_cast<int32_t>(m_stateNames.size()); }
    const char* getStateName(int32_t i) const { return m_stateNames[i]; }
    int32_t getNumOperators() const { return static_cast<int32_t>(m_operatorTypes.size()); }
    uint32_t getOperatorType(int32_t i) const { return m_operatorTypes[i]; }

    const char* m_name = nullptr;
    std::vector<const char*> m_stateNames;
    std::vector<uint32_t> m_operatorTypes;
};

// A collision primitive of the cloth: a named sphere or capsule in bone space.
class hclCollidable : public hkReferencedObject {
public:
    enum Kind : int32_t { KIND_SPHERE = 0, KIND_CAPSULE = 1 };
    const char* getName() const { return m_name; }

    const char* m_name = nullptr;
    Kind m_kind = KIND_SPHERE;
    float m_radius = 0.0f;
    hkVector4 m_start{};
    hkVector4 m_end{};
};

namespace hclOperatorType {
// The operators that deform a mesh from bones; the only ones the game asks about.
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

/*
 * Loads packfile images into one block per holder and hands out pointers to the kit objects found
 * inside it. Every Load goes through LoadPackfile, which drops the previous content, checks and
 * sizes the new image, allocates the block and loads into it; the derived class then picks its own
 * objects out of the contents. Those pointers are borrowed: the next Load or the holder's
 * destruction ends them. ReleasePackfile calls the virtual ClearObjects, so each derived
 * destructor has to call it while its own part still exists.
 */
#include "Title/Source/Physics/Data/HavokPhysicsData.h"

#include <cstring>
#include <strings.h>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "Platform/Havok/hclClothContainer.h"
#include "Platform/Havok/hkpConstraint.h"
#include "Platform/Havok/hkPackfile.h"
#include "Platform/Havok/hkTypeRegistry.h"
#include "Platform/Havok/hkaAnimation.h"
#include "Platform/Havok/hkpEntity.h"
#include "Platform/Havok/hkpPhysicsData.h"
#include "Platform/Havok/hkpShape.h"
#include "Title/Source/Physics/Data/CustomMeshShape.h"

namespace HavokPhysicsDataDetail {

// The stored pointer is untyped, so it goes back through hkReferencedObject before the cast down
// to T. Nothing verifies that T fits className; the caller must pass a matching pair. Null
// contents give null, which HavokClothCollidableData::Load relies on after an empty image.
template <class T>
T* Find(const hkPackfileContents* contents, const char* className) {
    void* stored = contents != nullptr ? contents->getContentsWithClass(className) : nullptr;
    return stored != nullptr ? static_cast<T*>(static_cast<hkReferencedObject*>(stored)) : nullptr;
}

// A tree (type 9) over the program's extended mesh (type 13) carries the triangle's key.
bool IsCustomMeshTree(const hkpShape* shape) {
    if (shape == nullptr || shape->getType() != hkcdShapeType::MOPP) return false;
    const hkpShapeCollection* child = static_cast<const hkpBvTreeShape*>(shape)->getShapeCollection();
    if (child == nullptr || child->getType() != hkcdShapeType::EXTENDED_MESH) return false;
    // Other extended meshes can have the same type value, so the class record decides. This is the
    // same test GetShapeMeshMaterial makes before it looks up a material.
    return hkVtableClassRegistry::getInstance().getClassFromVirtualInstance(child) ==
           &CustomMeshShapeClasses::CustomParamStorageExtendedMeshShapeClass();
}

// System index and body index of the body named name (ignoring case) in the last system that
// has one; false when none does.
bool FindBody(const hkpPhysicsData* data, const char* name, zk_int32& system, zk_int32& body) {
    if (data == nullptr || name == nullptr) return false;
    bool found = false;
    for (zk_int32 s = 0; s < data->getNumPhysicsSystems(); ++s) {
        const hkpPhysicsSystem* physicsSystem = data->getPhysicsSystem(s);
        for (zk_int32 b = 0; b < physicsSystem->getNumRigidBodies(); ++b) {
            const char* bodyName = physicsSystem->getRigidBodyName(b);
            if (bodyName != nullptr && strcasecmp(bodyName, name) == 0) {
                system = s;
                body = b;
                found = true;
                // This leaves only the inner loop: the first match within a system counts, but a
                // later system still replaces it. If system 0 has the name at body 2 and system 1
                // has it at bodies 0 and 5, the result is system 1, body 0.
                break;
            }
        }
    }
    return found;
}

}  // namespace HavokPhysicsDataDetail

HavokPackfileHolder::HavokPackfileHolder(ZKKR::ZKAllocator* allocator)
    : m_allocator(allocator), m_buffer(nullptr), m_bufferSize(0), m_contents(nullptr) {}

// Derived destructors end their objects through ReleasePackfile; this frees whatever is left.
HavokPackfileHolder::~HavokPackfileHolder() {
    // ReleasePackfile cannot be called here, because the derived part is already gone and
    // ClearObjects is pure virtual in this class. After a derived destructor has run, m_buffer is
    // null and is not freed twice.
    hkPackfileUnload(m_contents);
    if (m_buffer != nullptr) m_allocator->Free(m_buffer);
}

// The holder is returned to the allocator it was constructed with, so it has to be created from
// that same one.
void HavokPackfileHolder::DeleteSelf() { ZKKR::DeleteObject(this, m_allocator); }

// The order matters: derived classes forget their pointers first, then the kit objects are ended,
// and only then is the block they live in freed. Resetting the members lets this run again, as it
// does when a load is followed by destruction.
void HavokPackfileHolder::ReleasePackfile() {
    ClearObjects();
    hkPackfileUnload(m_contents);
    m_contents = nullptr;
    if (m_buffer != nullptr) m_allocator->Free(m_buffer);
    m_buffer = nullptr;
    m_bufferSize = 0;
}

bool HavokPackfileHolder::LoadPackfile(const void* data, zk_uint32 size) {
    ReleasePackfile();
    // Empty input is a success without contents, so a true result alone does not mean there are
    // objects. Each Load looks at GetContents() or at a null search result as well.
    if (data == nullptr || size == 0) return true;
    // The image is checked before its loaded size is asked for, so a refused image costs no
    // allocation.
    if (hkPackfileCheck(data, size) != hkPackfile::kOk) return false;
    const zk_uint32 loaded = hkPackfileGetLoadedSize(data, size);
    if (loaded == 0 || m_allocator == nullptr) return false;
    m_buffer = m_allocator->AllocateAligned(loaded, 16);
    if (m_buffer == nullptr) return false;
    m_bufferSize = loaded;
    // Without contents the block stays until the next load or the destructor frees it.
    m_contents = hkPackfileLoadInPlace(m_buffer, loaded, data, size);
    // After a failure here GetBuffer() and GetBufferSize() still describe the block. Only
    // GetContents() tells whether a load succeeded.
    return m_contents != nullptr;
}

// ---- physics data

HavokPhysicsData::HavokPhysicsData(ZKKR::ZKAllocator* allocator) : HavokPackfileHolder(allocator), m_physicsData(nullptr) {}

// The call belongs in this destructor, where the virtual ClearObjects still resolves to this
// class.
HavokPhysicsData::~HavokPhysicsData() { ReleasePackfile(); }

bool HavokPhysicsData::Load(const void* data, zk_uint32 size) {
    if (!LoadPackfile(data, size)) return false;
    if (GetContents() == nullptr) return true;
    m_physicsData = HavokPhysicsDataDetail::Find<hkpPhysicsData>(GetContents(), "hkpPhysicsData");
    // A valid packfile without physics data is accepted. The lookups then find nothing and the
    // constraint count is 0.
    if (m_physicsData == nullptr) return true;
    for (zk_int32 s = 0; s < m_physicsData->getNumPhysicsSystems(); ++s) {
        hkpPhysicsSystem* system = m_physicsData->getPhysicsSystem(s);
        // Bodies whose shape is a tree over the custom mesh keep one shape key with each contact
        // point. GetMeshMaterial needs such a key to tell which subpart, and so which material,
        // was touched.
        for (zk_int32 b = 0; b < system->getNumRigidBodies(); ++b)
            if (HavokPhysicsDataDetail::IsCustomMeshTree(system->getRigidBody(b)->getShape()))
                system->getRigidBody(b)->setNumShapeKeysInContactPointProperties(1);
    }
    return true;
}

hkpRigidBody* HavokPhysicsData::FindRigidBody(const char* name) const {
    zk_int32 system = -1, body = -1;
    if (!HavokPhysicsDataDetail::FindBody(m_physicsData, name, system, body)) return nullptr;
    return m_physicsData->getPhysicsSystem(system)->getRigidBody(body);
}

// The index counts within the last system that has the name, and that system is not reported.
// FindRigidBody uses the same search, so both refer to the same body.
zk_int32 HavokPhysicsData::FindRigidBodyIndex(const char* name) const {
    zk_int32 system = -1, body = -1;
    return HavokPhysicsDataDetail::FindBody(m_physicsData, name, system, body) ? body : -1;
}

zk_int32 HavokPhysicsData::GetConstraintCount() const {
    zk_int32 count = 0;
    if (m_physicsData != nullptr)
        for (zk_int32 s = 0; s < m_physicsData->getNumPhysicsSystems(); ++s) count += m_physicsData->getPhysicsSystem(s)->getNumConstraints();
    return count;
}

// Treats the constraints of all systems as one list by subtracting each system's count until the
// index falls inside one. With systems of 3 and 2 constraints, index 4 becomes 1 in the second
// system, while index 5 runs past the end and gives null. Both name pointers must be valid, as
// they are written even when nothing is found.
const hkpConstraintInstance* HavokPhysicsData::GetConstraint(zk_int32 index, const char** nameA, const char** nameB) const {
    *nameA = *nameB = nullptr;
    // A negative index has to stop here: it would pass the comparison below as if it lay inside
    // the first system.
    if (m_physicsData == nullptr || index < 0) return nullptr;
    for (zk_int32 s = 0; s < m_physicsData->getNumPhysicsSystems(); ++s) {
        const hkpPhysicsSystem* system = m_physicsData->getPhysicsSystem(s);
        if (index >= system->getNumConstraints()) {
            index -= system->getNumConstraints();
            continue;
        }
        *nameA = system->getRigidBodyName(system->getConstraintBodyIndex(index, 0));
        *nameB = system->getRigidBodyName(system->getConstraintBodyIndex(index, 1));
        return system->getConstraint(index);
    }
    return nullptr;
}

// ---- ragdoll data

HavokRagdollData::HavokRagdollData(ZKKR::ZKAllocator* allocator)
    : HavokPackfileHolder(allocator),
      m_physicsData(nullptr),
      m_ragdollInstance(nullptr),
      m_animationToRagdoll(nullptr),
      m_ragdollToAnimation(nullptr) {}

HavokRagdollData::~HavokRagdollData() { ReleasePackfile(); }

// The objects belong to the loaded block, so they are only forgotten here and not deleted.
void HavokRagdollData::ClearObjects() {
    m_physicsData = nullptr;
    m_ragdollInstance = nullptr;
    m_animationToRagdoll = nullptr;
    m_ragdollToAnimation = nullptr;
}

bool HavokRagdollData::Load(const void* data, zk_uint32 size) {
    if (!LoadPackfile(data, size)) return false;
    const hkPackfileContents* contents = GetContents();
    if (contents == nullptr) return true;
    m_physicsData = HavokPhysicsDataDetail::Find<hkpPhysicsData>(contents, "hkpPhysicsData");
    m_ragdollInstance = HavokPhysicsDataDetail::Find<hkaRagdollInstance>(contents, "hkaRagdollInstance");
    const hkaSkeleton* ragdollSkeleton = m_ragdollInstance != nullptr ? m_ragdollInstance->getSkeleton() : nullptr;
    // Find returns a single object per class name, but a ragdoll file can hold a mapper for each
    // direction, so all objects are walked.
    for (zk_int32 i = 0; i < contents->getNumObjects(); ++i) {
        if (std::strcmp(contents->m_classNames[i], "hkaSkeletonMapper") != 0 || contents->m_objects[i] == nullptr) continue;
        auto* mapper = static_cast<hkaSkeletonMapper*>(static_cast<hkReferencedObject*>(contents->m_objects[i]));
        // The direction is read from skeleton A: if it is the ragdoll's own skeleton, the mapper
        // leads from ragdoll to animation. Every other mapper counts as animation to ragdoll,
        // including all of them when there is no ragdoll instance. If several fall on the same
        // side, the last one stays.
        if (ragdollSkeleton != nullptr && mapper->getSkeletonA() == ragdollSkeleton)
            m_ragdollToAnimation = mapper;
        else
            m_animationToRagdoll = mapper;
    }
    return true;
}

// ---- cloth data

const char* const HavokClothData::kStateNames[HavokClothData::kStateCount] = {"Invalidate", "Simulate",   "Animate",
                                                                            "AnimToSim0", "AnimToSim1", "SimToAnim"};

HavokClothData::HavokClothData(ZKKR::ZKAllocator* allocator)
    : HavokPackfileHolder(allocator),
      m_scene(nullptr),
      m_animationContainer(nullptr),
      m_clothContainer(nullptr),
      m_stateTable(nullptr),
      m_stateTableCount(0),
      m_operatorFlag(false) {}

HavokClothData::~HavokClothData() { ReleasePackfile(); }

// The state table is the one thing here allocated separately from the block, so it needs its own
// Free. The flag is reset too, as Load only ever sets it to true and would otherwise carry over
// the previous file's answer.
void HavokClothData::ClearObjects() {
    if (m_stateTable != nullptr) GetAllocator()->Free(m_stateTable);
    m_stateTable = nullptr;
    m_stateTableCount = 0;
    m_operatorFlag = false;
    m_scene = nullptr;
    m_animationContainer = nullptr;
    m_clothContainer = nullptr;
}

bool HavokClothData::Load(const void* data, zk_uint32 size) {
    if (!LoadPackfile(data, size)) return false;
    const hkPackfileContents* contents = GetContents();
    if (contents == nullptr) return true;
    m_clothContainer = HavokPhysicsDataDetail::Find<hclClothContainer>(contents, "hclClothContainer");
    m_animationContainer = contents->getAnimationContainer();
    m_scene = HavokPhysicsDataDetail::Find<hkxScene>(contents, "hkxScene");
    // A file without cloth set-ups still loads, leaving a null table with count 0.
    if (m_clothContainer == nullptr || m_clothContainer->getNumClothDatas() == 0) return true;
    const zk_uint32 count = static_cast<zk_uint32>(m_clothContainer->getNumClothDatas());
    // This is raw memory. The loop below writes the pointer and all six states of each entry, so
    // nothing is left unset.
    m_stateTable = static_cast<HavokClothStateEntry*>(GetAllocator()->Allocate(sizeof(HavokClothStateEntry) * count));
    if (m_stateTable == nullptr) {
        // Without its table the cloth cannot pick its states: refuse rather than half-load.
        ReleasePackfile();
        return false;
    }
    m_stateTableCount = count;
    for (zk_uint32 c = 0; c < count; ++c) {
        const hclClothData* cloth = m_clothContainer->getClothData(static_cast<zk_int32>(c));
        HavokClothStateEntry& entry = m_stateTable[c];
        entry.clothData = m_clothContainer->getClothData(static_cast<zk_int32>(c));
        for (zk_uint32 n = 0; n < kStateCount; ++n) {
            entry.states[n] = -1;
            // States are stored as signed bytes, so only indices 0 to 127 are searched; a name
            // found only at state 130 stays -1. The comparison is exact, and the first state with
            // the name wins.
            for (zk_int32 st = 0; st < cloth->getNumStates() && st < 128; ++st) {
                if (std::strcmp(cloth->getStateName(st), kStateNames[n]) == 0) {
                    entry.states[n] = static_cast<zk_int8>(st);
                    break;
                }
            }
        }
        for (zk_int32 o = 0; o < cloth->getNumOperators(); ++o) {
            const zk_uint32 type = cloth->getOperatorType(o);
            // The flag covers the whole file: one such operator in one set-up is enough.
            if (type == hclOperatorType::kMeshBoneDeform || type == hclOperatorType::kSimpleMeshBoneDeform) m_operatorFlag = true;
        }
    }
    return true;
}

// Names are compared exactly here, unlike body names, which ignore case. Empty slots in the
// skeleton list are skipped, and the first match is returned.
hkaSkeleton* HavokClothData::FindSkeleton(const char* name) const {
    if (m_animationContainer == nullptr || name == nullptr) return nullptr;
    for (zk_int32 i = 0; i < m_animationContainer->m_numSkeletons; ++i) {
        hkaSkeleton* skeleton = m_animationContainer->m_skeletons[i];
        if (skeleton != nullptr && std::strcmp(skeleton->getName(), name) == 0) return skeleton;
    }
    return nullptr;
}

// ---- cloth collidables

HavokClothCollidableData::HavokClothCollidableData(ZKKR::ZKAllocator* allocator)
    : HavokPackfileHolder(allocator), m_clothContainer(nullptr) {}

HavokClothCollidableData::~HavokClothCollidableData() { ReleasePackfile(); }

bool HavokClothCollidableData::Load(const void* data, zk_uint32 size) {
    if (!LoadPackfile(data, size)) return false;
    // An empty image or one without a cloth container leaves this null and still counts as loaded,
    // with 0 collidables.
    m_clothContainer = HavokPhysicsDataDetail::Find<hclClothContainer>(GetContents(), "hclClothContainer");
    return true;
}

zk_int32 HavokClothCollidableData::GetCollidableCount() const {
    return m_clothContainer != nullptr ? m_clothContainer->getNumCollidables() : 0;
}

hclCollidable* HavokClothCollidableData::GetCollidable(zk_int32 index) const {
    // With no container the count is 0, so every index fails the range test before the null
    // pointer could be used.
    return index >= 0 && index < GetCollidableCount() ? m_clothContainer->getCollidable(index) : nullptr;
}

// Test material for model bodies: a skeleton of named bones, physics data that answers named box
// bodies (the later system winning, as the physics data resource does), packed-state blocks, and
// fixed box walls for volumes and phantoms to meet.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "Platform/Havok/hkpConstraint.h"
#include "Platform/Havok/hkpEntity.h"
#include "Platform/Havok/hkpShape.h"
#include "Title/Source/Physics/Body/PXEntity.h"
#include "Title/Source/Physics/Body/PXModelPhysicsSource.h"
#include "Title/Source/Physics/Body/PXPackedBodyState.h"
#include "Title/Source/Graphics/Animation/Skeleton/MdlSkeleton.h"

namespace PXModelBodyFixture {

// Fills a skeleton with unlinked bones of the given names (its own allocator owns the arrays).
inline void FillSkeleton(MdlSkeleton* skeleton, const std::vector<std::u16string>& names) {
    skeleton->Release();
    zk_size_t chars = 0;
    for (const std::u16string& name : names) chars += name.size() + 1;
    ZKKR::ZKAllocator* a = skeleton->m_allocator;
    skeleton->m_bones = static_cast<MdlSkeletonBone*>(a->Allocate(sizeof(MdlSkeletonBone) * names.size()));
    skeleton->m_nameBlock = static_cast<zk_wchar*>(a->Allocate(sizeof(zk_wchar) * chars));
    zk_wchar* cursor = skeleton->m_nameBlock;
    for (zk_size_t i = 0; i < names.size(); ++i) {
        std::memcpy(cursor, names[i].c_str(), sizeof(zk_wchar) * (names[i].size() + 1));
        skeleton->m_bones[i] = MdlSkeletonBone{-1, -1, -1, cursor};
        cursor += names[i].size() + 1;
    }
    skeleton->m_boneCount = static_cast<zk_uint16>(names.size());
    skeleton->m_rootBoneIndex = 0;
}

// A skeleton of the names on the heap, holding one reference (DropRef or Unref frees it).
inline MdlSkeleton* NewSkeleton(ZKKR::ZKAllocator* heap, const std::vector<std::u16string>& names) {
    MdlSkeleton* skeleton = new (heap) MdlSkeleton(heap);
    skeleton->AddRef();
    FillSkeleton(skeleton, names);
    return skeleton;
}

// Named box bodies in systems and hinges between them; owns them.
class PhysicsData : public PXModelPhysicsSource {
public:
    ~PhysicsData() override {
        for (Joint& j : joints) j.constraint->removeReference();
        for (Entry& e : entries) e.body->removeReference();
        shape->removeReference();
    }
    // A box body of the mass (0: fixed) in the system, at the position.
    hkpRigidBody* Add(const std::string& name, int system, float mass, const hkVector4& position = {0, 0, 0, 1}) {
        hkpRigidBodyCinfo info;
        info.m_shape = shape;
        info.m_mass = mass;
        info.m_position = position;
        info.m_motionType = mass == 0.0f ? hkpMotion::MOTION_FIXED : hkpMotion::MOTION_DYNAMIC;
        entries.push_back(Entry{name, system, new hkpRigidBody(info)});
        return entries.back().body;
    }
    // A hinge between the bodies at entries a and b, listed under the given names.
    void Join(zk_size_t a, zk_size_t b, const char* nameA, const char* nameB) {
        hkpConstraintData* data = new hkpConstraintData();
        data->m_type = hkpConstraintData::CONSTRAINT_TYPE_HINGE;
        joints.push_back(Joint{new hkpConstraintInstance(entries[a].body, entries[b].body, data), nameA, nameB});
        data->removeReference();
    }
    zk_int32 GetConstraintCount() const override { return static_cast<zk_int32>(joints.size()); }
    const hkpConstraintInstance* GetConstraint(zk_int32 index, const char** nameA, const char** nameB) const override {
        *nameA = *nameB = nullptr;
        if (index < 0 || static_cast<zk_size_t>(index) >= joints.size()) return nullptr;
        const Joint& j = joints[static_cast<zk_size_t>(index)];
        *nameA = j.nameA;
        *nameB = j.nameB;
        return j.constraint;
    }
    hkpRigidBody* FindRigidBody(const char* name) const override {
        const zk_int32 index = FindRigidBodyIndex(name);
        return index < 0 ? nullptr : entries[static_cast<zk_size_t>(index)].body;
    }
    zk_int32 FindRigidBodyIndex(const char* name) const override {
        zk_int32 found = -1;
        int foundSystem = -1;
        for (zk_size_t i = 0; i < entries.size(); ++i)
            if (entries[i].system >= foundSystem && SameNoCase(entries[i].name, name)) {
                found = static_cast<zk_int32>(i);
                foundSystem = entries[i].system;
            }
        return found;
    }

    struct Entry {
        std::string name;
        int system;
        hkpRigidBody* body;
    };
    struct Joint {
        hkpConstraintInstance* constraint;
        const char* nameA;
        const char* nameB;
    };
    std::vector<Entry> entries;
    std::vector<Joint> joints;
    hkpBoxShape* shape = new hkpBoxShape(hkVector4{0.5f, 0.25f, 1.0f, 0.0f}, 0.0f);

private:
    static char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }
    static bool SameNoCase(const std::string& a, const char* b) {
        zk_size_t i = 0;
        for (; i < a.size(); ++i)
            if (b[i] == 0 || Lower(a[i]) != Lower(b[i])) return false;
        return b[i] == 0;
    }
};

// A block of the header (count at offset 12) and the given eight-byte states.
inline std::vector<zk_uint8> PackedBlock(const std::vector<std::vector<zk_uint8>>& states) {
    std::vector<zk_uint8> block(PXPackedBodyState::kHeaderSize, 0);
    const zk_uint32 count = static_cast<zk_uint32>(states.size());
    for (int i = 0; i < 4; ++i) block[PXPackedBodyState::kCountOffset + i] = static_cast<zk_uint8>(count >> (8 * i));
    for (const auto& s : states) block.insert(block.end(), s.begin(), s.end());
    return block;
}

// A fixed box wall whose kit body leads back to it.
inline void MakeWall(PXRigidBody& wall, const hkVector4& centre, const hkVector4& halfExtents) {
    hkpBoxShape* box = new hkpBoxShape(halfExtents, 0.0f);
    hkpRigidBodyCinfo info;
    info.m_shape = box;
    info.m_position = centre;
    info.m_motionType = hkpMotion::MOTION_FIXED;
    info.m_qualityType = hkpCollidableQualityType::HK_COLLIDABLE_QUALITY_FIXED;
    wall.CreateBody(info);
    box->removeReference();
}

}  // namespace PXModelBodyFixture

// A character resource entry for tests, fuzz targets and benchmarks that build characters: a model
// skeleton of one bone ("Root") and no network, the least a character's motion control sets up
// with (its bone rules bind to the skeleton). The skeleton lives on the default heap for the
// fixture's lifetime.
#pragma once

#include <new>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "Title/Source/Game/Character/CharacterStandIns.h"
#include "Title/Source/Graphics/Animation/BoneTransform.h"
#include "Title/Source/Graphics/Animation/MdlSkeleton.h"

namespace ZKTest {

class ChrResourceFixture {
public:
    ChrResourceFixture() {
        ZKKR::ZKAllocator* heap = ZKKR::GetDefaultHeap();
        void* block = heap->AllocateAligned(sizeof(MdlSkeleton), alignof(MdlSkeleton));
        m_skeleton = new (block) MdlSkeleton(heap);
        m_skeleton->AddRef();
        m_skeleton->BuildSingleBone(u"Root", BoneTransform::Identity());
        entry.skeleton = m_skeleton;
    }
    ~ChrResourceFixture() { m_skeleton->Unref(); }
    ChrResourceFixture(const ChrResourceFixture&) = delete;
    ChrResourceFixture& operator=(const ChrResourceFixture&) = delete;

    MdlSkeleton* GetSkeleton() const { return m_skeleton; }

    ChrResourceEntry entry;

private:
    MdlSkeleton* m_skeleton;
};

}  // namespace ZKTest

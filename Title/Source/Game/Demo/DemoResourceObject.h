// A cut-scene's scene binder ("map:/model/scn/scn%06d.scnbnd") as a file resource: the bytes the
// resource system reads yield the scene's MQB timeline (the first ".mqb" entry, any case) and its
// skeletal animations. A binder without a timeline, or one whose animations cannot be loaded,
// fails the read and keeps nothing.
//
// Contract: main thread only.
#pragma once

#include "Framework/Source/Memory/Memory.h"
#include "Framework/Source/Resource/FileResourceObject.h"

class DemoSkeletalAnimationContainer;

class DemoResourceObject : public FileResourceObject {
public:
    ZK_RESOURCE_RUNTIME_CLASS(DemoResourceObject)
    static constexpr zk_uint32 kPriority = 256;

    // The path is both the resource's name and its file path.
    DemoResourceObject(const zk_wchar* path, ZKKR::ZKAllocator* allocator);
    ~DemoResourceObject() override;

    bool OnFileRead(void* data, zk_uint32 size) override;
    void ReleaseData() override;
    // Frees the animations (finalised first) and the timeline.
    void Release();

    // The timeline's bytes for MqbReader (converted in place when it opens them); null when none.
    void* GetMqbData() const { return m_mqb.GetData(); }
    zk_uint32 GetMqbSize() const { return static_cast<zk_uint32>(m_mqb.GetSize()); }
    DemoSkeletalAnimationContainer* GetAnimations() const { return m_animations; }
    zk_uint32 GetBinderSize() const { return m_binderSize; }

    // Whether a binder entry's name ends in ".mqb", any case.
    static bool IsMqbName(const zk_wchar* name, zk_size_t length);

private:
    ZKKR::ZKAllocator* m_allocator;
    Memory m_mqb;
    DemoSkeletalAnimationContainer* m_animations = nullptr;
    zk_uint32 m_binderSize = 0;
};

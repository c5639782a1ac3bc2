// A physics packfile (".hkx") as a file resource: the bytes the resource system reads load into
// a counted HavokPhysicsData, from which map collision and map-object bodies are built.
//
// Contract: main thread only. A refused file leaves no physics data and reports the read failed.
#pragma once

#include "Framework/Source/Resource/FileResourceObject.h"

class HavokPhysicsData;

class HkxPhysFileCap : public FileResourceObject {
public:
    ZK_RESOURCE_RUNTIME_CLASS(HkxPhysFileCap)

    // The path is both the resource's name and its file path.
    HkxPhysFileCap(const zk_wchar* path, ZKKR::ZKAllocator* allocator);
    ~HkxPhysFileCap() override;

    bool OnFileRead(void* data, zk_uint32 size) override;
    void ReleaseData() override;
    zk_uint32 GetMainMemorySize() const override { return 0; }
    // Kind 1: the physics data's packfile block; other kinds 0.
    zk_uint32 GetMemorySize(zk_int32 kind) const override;

    HavokPhysicsData* GetPhysicsData() const { return m_physicsData; }

private:
    ZKKR::ZKAllocator* m_allocator;
    HavokPhysicsData* m_physicsData;
};

// State-machine scripts (talk and event scripts of the map areas) as resources: one counted
// OrvaneData built from the file; the file's bytes are not kept.
//
// Contract: main thread only.
#pragma once

#include "Framework/Source/Resource/FileResourceObject.h"

class OrvaneData;

class OrvaneResourceObject : public FileResourceObject {
public:
    ZK_RESOURCE_RUNTIME_CLASS(OrvaneResourceObject)

    OrvaneResourceObject(const zk_wchar* path, const zk_wchar* name, ZKKR::ZKAllocator* allocator);
    ~OrvaneResourceObject() override;

    // False without data, without script data or when no script was built.
    bool OnFileRead(void* data, zk_uint32 size) override;
    void DoUnload() override;
    void ReleaseData() override { DoUnload(); }

    OrvaneData* GetScriptData() const { return m_scriptData; }

private:
    // Replaces the held script data (one reference held), dropping the old.
    void Hold(OrvaneData* data);

    OrvaneData* m_scriptData;
};

// Registered by name only; no object of it is made.
class OrvaneDebugResourceObject : public FileResourceObject {
public:
    ZK_RESOURCE_RUNTIME_CLASS(OrvaneDebugResourceObject)
    using FileResourceObject::FileResourceObject;
};

// A TPF file whose last plain 2D texture is built and kept.
//
// Contract: main thread only. A load walks the container's entries once; it fails when no 2D
// texture could be built (a container of cube maps only, for instance).
#pragma once

#include "Framework/Source/Resource/FileResourceObject.h"

class Texture2D;

class TpfFileCap : public FileResourceObject {
public:
    ZK_RESOURCE_RUNTIME_CLASS(TpfFileCap)

    // The path is the file path and the name; allocator is the file data's allocator.
    TpfFileCap(const zk_wchar* path, ZKKR::ZKAllocator* allocator);
    ~TpfFileCap() override;

    Texture2D* GetTexture() const { return m_texture; }

    void ReleaseData() override;
    void DoUnload() override { ReleaseData(); }
    zk_uint32 GetMemorySize(zk_int32 kind) const override;
    bool OnFileRead(void* data, zk_uint32 size) override;

private:
    Texture2D* m_texture;
};

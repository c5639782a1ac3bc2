// The front end's font binders as resources: the bytes become a font set that the font system
// keeps under the resource's id; the resource keeps only the id and the size the set reports
// (graphics memory). A set the font system rejects leaves a loaded resource of size 0.
//
// Contract: main thread only.
#pragma once

#include "Framework/Source/Resource/FileResourceObject.h"

class FontBinderFileResourceObject : public FileResourceObject {
public:
    ZK_RESOURCE_RUNTIME_CLASS(FontBinderFileResourceObject)

    // The path is also the name; the font set is made on allocator.
    FontBinderFileResourceObject(const zk_wchar* path, zk_uint32 fontSetId, ZKKR::ZKAllocator* allocator);

    // False without a font system or a font set; else replaces the set under the id, true.
    bool OnFileRead(void* data, zk_uint32 size) override;
    zk_uint32 GetMemorySize(zk_int32 kind) const override {
        return kind == kResourceMemoryGraphics ? m_size : 0;
    }
    zk_uint32 GetMainMemorySize() const override { return 0; }
    // Removes the set under the id from the font system.
    void DoUnload() override;
    void ReleaseData() override { ReleaseReadOperation(); }

    zk_uint32 GetFontSetId() const { return m_fontSetId; }
    zk_uint32 GetHeldSize() const { return m_size; }

private:
    zk_uint32 m_fontSetId;
    zk_uint32 m_size;
};

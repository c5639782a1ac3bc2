// The file resource of one sound binder ("chr:/sound/marn2_c2250.bnd" and its map and cut-scene
// kin): once its bytes are read it registers the binder's event project and wave bank with the
// application's sound manager under the binder's name and the bank type its file name gives; when
// the resource manager releases it, it unregisters them first.
//
// Contract: main thread only. A binder of type 1 or of no type, one that cannot be opened, or no
// sound manager: the read fails and nothing is registered.
#pragma once

#include "Framework/Source/Resource/FileResourceObject.h"

class SoundResourceObject : public FileResourceObject {
public:
    ZK_RESOURCE_RUNTIME_CLASS(SoundResourceObject)

    // The path is both the resource's name and its file path; the bank type comes from its file
    // name.
    SoundResourceObject(const zk_wchar* path, ZKKR::ZKAllocator* allocator);
    // Unregisters what is still registered.
    ~SoundResourceObject() override;

    bool OnFileRead(void* data, zk_uint32 size) override;
    // The two release hooks: the banks go first, then the read.
    void ReleaseData() override;
    void DoUnload() override;

    zk_uint8 GetBankType() const { return m_bankType; }
    bool IsRegistered() const { return m_registered != 0; }
    ZKKR::ZKAllocator* GetAllocator() const { return m_allocator; }

private:
    void UnregisterBanks();

    ZKKR::ZKAllocator* m_allocator;
    zk_uint8 m_bankType;
    zk_uint8 m_registered = 0;
};

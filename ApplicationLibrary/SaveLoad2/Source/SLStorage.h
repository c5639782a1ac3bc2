// A user's storage record: the folder that holds the containers of one description.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKReferenceCountObject.h"
#include "ClassLibrary/Core/Kernel/ZKSyncObjects.h"
#include "ClassLibrary/Core/Text/ZKBasicString.h"

namespace SaveLoad2 {

// Storage states.
enum SLStorageState : zk_int32 {
    kStorageReady = 0,    // the folder exists and is a directory
    kStorageInvalid = 1,  // the folder is missing and the marker is set (never on this platform)
    kStorageMissing = 3,  // the folder is missing
};

// The folder (ending in a separator) under its own mutex, and a marker word that stays 0 on this
// platform. Counted: the storage table holds one reference and every session that uses the record
// another, so a user who signs out while a session runs does not take the record from under it.
// Created on the library's allocator and freed to it.
class SLStorage : public ZKUT::ZKReferenceCountObject {
public:
    static SLStorage* Create();
    void DeleteSelf() override;

    // 0 when the folder exists and is a directory; else 1 with the marker set, 3 without.
    zk_int32 GetState() const;
    void SetFolder(const ZKTX::ZKWString& folder);
    ZKTX::ZKWString GetFolder() const;
    zk_uint32 GetMarker() const { return m_marker; }

private:
    SLStorage();
    ~SLStorage() override;

    zk_uint32 m_marker = 0;
    ZKTX::ZKWString m_folder;
    mutable ZKUT::ZKLifecycleAdapter<ZKKR::ZKPlainLightMutex> m_mutex;
};

// The state of a storage handle: 3 for none.
zk_int32 GetStorageState(const SLStorage* storage);

}  // namespace SaveLoad2

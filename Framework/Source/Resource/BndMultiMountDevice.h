// One mount name over several binder devices: a file is served by the first member, in the order
// the members were added, that holds its path.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKSyncObjects.h"
#include "ClassLibrary/Core/Util/PODVector.h"
#include "ClassLibrary/IO/ZKFileDevice.h"

// The class library's loader threads open files through it while the main thread adds and
// removes members: the member list is read under the shared side of its read/write lock and
// changed under the exclusive side. Each member device holds one reference of this device's for
// as long as it is a member, so a member released elsewhere stays valid until it is removed.
// A look-up costs one probe per member up to the first that answers.
class BndMultiMountDevice : public ZKIO::ZKFileDevice {
public:
    // The member list lives on allocator (null: the system heap).
    explicit BndMultiMountDevice(ZKKR::ZKAllocator* allocator);
    // Removes every member and frees the list under the write lock.
    ~BndMultiMountDevice() override;

    // The first non-null answer of the members, in list order, asked with the same arguments.
    ZKIO::ZKFileOperator* CreateOperator(const ZKTX::ZKWString& path, const zk_wchar* unresolved, FileHandle* owner,
                                         ZKKR::ZKAllocator* heap, bool temporary) override;
    // No listing of its own.
    ZKIO::ZKFileEnumeratorSPI* GetEnumeratorSPI() override { return nullptr; }
    // The answer of the first member that holds the path; 1 when none does.
    zk_int32 GetMediaType(const ZKTX::ZKWString& path, bool usePatch) override;
    // The answer of the first member that holds the path; false when none does.
    bool GetNativeLocation(const ZKTX::ZKWString& path, ZKTX::ZKWString& nativePath, zk_uint64& offset) override;

    // Appends under the write lock; false (nothing added) for null or when the list cannot grow.
    virtual bool AddDevice(ZKIO::ZKFileDevice* device);
    // Removes the first occurrence under the write lock; false when the device is not a member.
    virtual bool RemoveDevice(ZKIO::ZKFileDevice* device);
    // The same for a caller that holds the write lock.
    virtual bool RemoveDeviceUnlocked(ZKIO::ZKFileDevice* device);

    zk_uint32 GetMemberCount();
    // The member at the index, or null past the end.
    ZKIO::ZKFileDevice* GetMember(zk_uint32 index);
    ZKKR::ZKAllocator* GetListAllocator() const { return m_listAllocator; }

private:
    // The first member whose binder holds the path, or null; the caller holds the read lock.
    ZKIO::ZKFileDevice* FindHolder(const ZKTX::ZKWString& path) const;

    ZKUT::PODVector<ZKIO::ZKFileDevice*> m_members;
    ZKKR::ZKAllocator* m_listAllocator;
    ZKUT::ZKLifecycleAdapter<ZKKR::ZKPlainReadWriteLock> m_lock;
};

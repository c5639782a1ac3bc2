/*
 * Serves file requests from an ordered list of member devices. Opening a file tries the members
 * until one answers, while the media type and native location questions go to the one member
 * FindHolder picks. Every removal ends in RemoveDeviceUnlocked, which gives back the reference
 * AddDevice took.
 */
#include "Framework/Source/Resource/BndMultiMountDevice.h"

#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "ClassLibrary/IO/Binder/ZKBinder4FileDevice.h"

BndMultiMountDevice::BndMultiMountDevice(ZKKR::ZKAllocator* allocator)
    : m_members(allocator != nullptr ? allocator : GetSystemHeapAllocator()),
      m_listAllocator(allocator != nullptr ? allocator : GetSystemHeapAllocator()) {}

BndMultiMountDevice::~BndMultiMountDevice() {
    // The lock stays held for the whole teardown, hence the unlocked variant; each pass erases the
    // front entry, so the loop ends.
    ZKKR::ScopedLock lock(m_lock);
    while (!m_members.empty()) RemoveDeviceUnlocked(m_members.front());
    m_members.Destroy();
}

ZKIO::ZKFileOperator* BndMultiMountDevice::CreateOperator(const ZKTX::ZKWString& path, const zk_wchar* unresolved,
                                                          FileHandle* owner, ZKKR::ZKAllocator* heap,
                                                          bool temporary) {
    ZKKR::ScopedSharedLock lock(m_lock);
    for (ZKIO::ZKFileDevice* member : m_members) {
        ZKIO::ZKFileOperator* op = member->CreateOperator(path, unresolved, owner, heap, temporary);
        if (op != nullptr) return op;
    }
    return nullptr;
}

zk_int32 BndMultiMountDevice::GetMediaType(const ZKTX::ZKWString& path, bool usePatch) {
    ZKKR::ScopedSharedLock lock(m_lock);
    ZKIO::ZKFileDevice* holder = FindHolder(path);
    return holder != nullptr ? holder->GetMediaType(path, usePatch) : ZKIO::kFileMediaOpticalDisc;
}

bool BndMultiMountDevice::GetNativeLocation(const ZKTX::ZKWString& path, ZKTX::ZKWString& nativePath,
                                            zk_uint64& offset) {
    ZKKR::ScopedSharedLock lock(m_lock);
    ZKIO::ZKFileDevice* holder = FindHolder(path);
    return holder != nullptr && holder->GetNativeLocation(path, nativePath, offset);
}

bool BndMultiMountDevice::AddDevice(ZKIO::ZKFileDevice* device) {
    if (device == nullptr) return false;
    ZKKR::ScopedLock lock(m_lock);
    if (!m_members.TryPushBack(device)) return false;
    // The reference is taken once the entry is in the list, so a failed append leaves the device's
    // count alone. A device added twice has two entries and two references, and needs two
    // removals.
    device->AddRef();
    return true;
}

bool BndMultiMountDevice::RemoveDevice(ZKIO::ZKFileDevice* device) {
    ZKKR::ScopedLock lock(m_lock);
    return RemoveDeviceUnlocked(device);
}

bool BndMultiMountDevice::RemoveDeviceUnlocked(ZKIO::ZKFileDevice* device) {
    for (ZKIO::ZKFileDevice** each = m_members.begin(); each != m_members.end(); ++each) {
        if (*each != device) continue;
        m_members.erase(each);
        // Goes through the parameter because after the erase the slot no longer holds this device;
        // returning at once also avoids stepping an iterator the erase has invalidated.
        device->Release();
        return true;
    }
    return false;
}

zk_uint32 BndMultiMountDevice::GetMemberCount() {
    ZKKR::ScopedSharedLock lock(m_lock);
    return static_cast<zk_uint32>(m_members.size());
}

ZKIO::ZKFileDevice* BndMultiMountDevice::GetMember(zk_uint32 index) {
    ZKKR::ScopedSharedLock lock(m_lock);
    return index < m_members.size() ? m_members[index] : nullptr;
}

ZKIO::ZKFileDevice* BndMultiMountDevice::FindHolder(const ZKTX::ZKWString& path) const {
    for (ZKIO::ZKFileDevice* member : m_members) {
        // A member that is not a binder device is passed over here, although CreateOperator still
        // asks it.
        const auto* binder = dynamic_cast<const ZKIO::ZKBinder4FileDevice*>(member);
        if (binder != nullptr && binder->ContainsPath(path.c_str())) return member;
    }
    return nullptr;
}

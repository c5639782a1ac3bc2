#include "Framework/Source/Resource/MountDeviceCap.h"

#include <new>

#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/IO/ZKFileSystem.h"
#include "Framework/Source/Resource/BndMultiMountDevice.h"
#include "Framework/Source/Resource/RaveloBinder4FileDevice.h"

namespace MountDeviceCapDetail {

// The device mounted under the name, or null.
ZKIO::ZKFileDevice* MountedDevice(const zk_wchar* name) {
    const zk_int32 index = ZKIO::IndexOfMountedFileDevice(name);
    return index >= 0 ? ZKIO::GetFileDevice(index) : nullptr;
}

}  // namespace MountDeviceCapDetail

// ---- MountDeviceCap ------------------------------------------------------------------------------

MountDeviceCap::MountDeviceCap(const zk_wchar* mountName)
    : m_mountTarget(nullptr), m_device(nullptr), m_mounted(0) {
    SetName(mountName);
}

MountDeviceCap::~MountDeviceCap() {
    Unmount();
    ReleaseDevice();
}

void MountDeviceCap::DoLoad() { SetLoadState(kResourceLoadLoaded); }

void MountDeviceCap::ReleaseData() {
    Unmount();
    ReleaseDevice();
}

void MountDeviceCap::DoUnload() {
    Unmount();
    ReleaseDevice();
}

bool MountDeviceCap::Mount(zk_uint32 flag) {
    (void)flag;
    if (m_mounted || m_mountTarget == nullptr || m_device == nullptr || GetName() == nullptr || GetName()[0] == 0)
        return m_mounted != 0;
    // The manager would replace another device's mount of the name and keep that device
    // registered with its reference for ever; a name that is taken is not mounted again.
    if (ZKIO::IndexOfMountedFileDevice(GetName()) >= 0) return false;
    m_mounted = ZKIO::MountFileDevice(GetName(), m_device, true) ? 1 : 0;
    return m_mounted != 0;
}

bool MountDeviceCap::Unmount() {
    if (m_mounted && m_mountTarget != nullptr) {
        // Only this resource's own mount is taken down: a name someone else mounted since stays.
        if (MountDeviceCapDetail::MountedDevice(GetName()) != m_device) {
            m_mounted = 0;
        } else if (ZKIO::UnmountFileDevice(GetName()) == nullptr) {
            // An owned mount comes back as null: the manager released its own reference.
            m_mounted = 0;
        }
    }
    return m_mounted == 0;
}

void MountDeviceCap::SetMountTarget(void* target) {
    m_mountTarget = target;
    Mount(0);
}

void MountDeviceCap::AdoptDevice(ZKIO::ZKFileDevice* device) {
    m_device = device;
    if (m_device == nullptr) return;
    m_device->EnableReferenceCount();
    m_device->AddRef();
}

void MountDeviceCap::ReleaseDevice() {
    ZKIO::ZKFileDevice* device = m_device;
    m_device = nullptr;
    if (device != nullptr) device->Release();
}

// ---- BndMountDeviceCap ---------------------------------------------------------------------------

BndMountDeviceCap::BndMountDeviceCap(const zk_wchar* mountName, const void* header, zk_size_t headerSize,
                                     const zk_wchar* dataPath, FileHandle* dataHandle,
                                     ZKIO::ZKFileInputStream* dataStream, ZKKR::ZKAllocator* heap)
    : MountDeviceCap(mountName), m_heap(heap != nullptr ? heap : GetSystemHeapAllocator()) {
    AdoptDevice(RaveloBinder4FileDevice::Create(header, headerSize, dataPath, dataHandle, dataStream, m_heap));
}

bool BndMountDeviceCap::Rebuild(const zk_wchar* dataPath) {
    const auto* old = dynamic_cast<const RaveloBinder4FileDevice*>(GetDevice());
    if (old == nullptr || dataPath == nullptr) return false;
    // The old device owns the header bytes: the new one takes its copy before the old one goes.
    FileHandle* handle = nullptr;
    ZKIO::ZKFileInputStream* stream = nullptr;
    RaveloBinder4FileDevice::OpenFile(dataPath, m_heap, handle, stream);
    RaveloBinder4FileDevice* device = RaveloBinder4FileDevice::Create(
        old->GetHeaderBlock(), old->GetHeaderBlockSize(), dataPath, handle, stream, m_heap);
    if (device == nullptr) return false;
    Unmount();
    ReleaseDevice();
    AdoptDevice(device);
    Mount(0);
    return true;
}

// ---- BndMultiMountDeviceCap ----------------------------------------------------------------------

BndMultiMountDeviceCap::BndMultiMountDeviceCap(const zk_wchar* mountName, ZKKR::ZKAllocator* heap)
    : MountDeviceCap(mountName),
      m_heap(heap != nullptr ? heap : GetSystemHeapAllocator()),
      m_multiDevice(nullptr),
      m_members(m_heap) {
    m_multiDevice = new (std::align_val_t(alignof(BndMultiMountDevice)), m_heap) BndMultiMountDevice(m_heap);
    if (m_multiDevice == nullptr) return;
    // One reference for the base's device field, one for the multi-mount pointer.
    AdoptDevice(m_multiDevice);
    m_multiDevice->AddRef();
}

BndMultiMountDeviceCap::~BndMultiMountDeviceCap() {
    while (!m_members.empty()) RemoveMember(static_cast<BndMountDeviceCap*>(m_members.front().holder->Get()));
    m_members.Destroy();
    Unmount();
    ReleaseDevice();
    BndMultiMountDevice* device = m_multiDevice;
    m_multiDevice = nullptr;
    if (device != nullptr) device->Release();
}

BndMountDeviceCap* BndMultiMountDeviceCap::AddMember(BndMountDeviceCap* member) {
    if (member == nullptr) return nullptr;
    ResourceObjectRef* holder = new (std::align_val_t(alignof(ResourceObjectRef)), m_heap) ResourceObjectRef();
    if (holder == nullptr) return nullptr;
    ZKIO::ZKFileDevice* device = member->GetDevice();
    if (!m_members.TryPushBack(Member{holder, device})) {
        ZKKR::DeleteObject(holder, m_heap);
        return nullptr;
    }
    // A holder of priority 0: a use and a reference, the load requested, no priority raised.
    holder->Assign(member);
    if (device != nullptr && m_multiDevice != nullptr) m_multiDevice->AddDevice(device);
    return member;
}

bool BndMultiMountDeviceCap::RemoveMember(BndMountDeviceCap* member) {
    for (Member* each = m_members.begin(); each != m_members.end(); ++each) {
        if (each->holder->Get() != member) continue;
        const Member found = *each;
        m_members.erase(each);
        if (found.device != nullptr && m_multiDevice != nullptr) m_multiDevice->RemoveDevice(found.device);
        // Letting go may destroy the member; nothing of it is touched afterwards.
        found.holder->Assign(nullptr);
        ZKKR::DeleteObject(found.holder, m_heap);
        return true;
    }
    return false;
}

BndMountDeviceCap* BndMultiMountDeviceCap::GetMember(zk_size_t index) const {
    return index < m_members.size() ? static_cast<BndMountDeviceCap*>(m_members[index].holder->Get()) : nullptr;
}

/*
 * Turns an arrived binder header into a mounted device and takes it down again when the header
 * goes. OnFileRead is the centre: it opens the data file and the header file, builds a mount
 * resource over the bytes, registers it with the manager and keeps it in m_mount. ReleaseData,
 * DoUnload and the destructor go back through ReleaseMount, which can run any number of times. The
 * multi-mount variant takes hold of a shared mount in DoLoad, adds its own mount to it after the
 * base class has made one, and must leave it while that mount still exists.
 */
#include "Framework/Source/Resource/BhdFileCap.h"

#include <new>

#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/IO/FileHandle.h"
#include "ClassLibrary/IO/ZKFileInputStream.h"
#include "Framework/Source/Resource/LiveResourceManager.h"
#include "Framework/Source/Resource/MountDeviceCap.h"
#include "Framework/Source/Resource/RaveloBinder4FileDevice.h"
#include "Framework/Source/Resource/ResourceHooks.h"
#include "Framework/Source/Resource/ResourcePath.h"

namespace BhdFileCapDetail {

ZKTX::ZKWString StringHeapText() { return ZKTX::ZKWString(ResourceHooks::GetStringHeapAllocator()); }

// Where a header resource makes its mount, device and files: its data heap, else the system heap.
ZKKR::ZKAllocator* MountHeap(ZKKR::ZKAllocator* dataHeap) {
    return dataHeap != nullptr ? dataHeap : GetSystemHeapAllocator();
}

}  // namespace BhdFileCapDetail

// ---- BhdFileCap ----------------------------------------------------------------------------------

BhdFileCap::BhdFileCap(const zk_wchar* path, const zk_wchar* name, ZKKR::ZKAllocator* heap)
    : FileResourceObject(path, name, heap),
      m_dataHandle(nullptr),
      m_dataStream(nullptr),
      m_headerHandle(nullptr),
      m_headerStream(nullptr) {}

// The registration and the plain file pointers would outlast member destruction, so an object
// destroyed without an unload still has to undo them here.
BhdFileCap::~BhdFileCap() { ReleaseMount(); }

// Swaps the extension by copying up to the dot: "map/m10.bhd" keeps its first 7 characters and
// becomes "map/m10.bdt". A path without an extension gets one appended, and a null path gives an
// empty string with no extension.
ZKTX::ZKWString BhdFileCap::GetDataPath() const {
    ZKTX::ZKWString dataPath = BhdFileCapDetail::StringHeapText();
    const zk_wchar* path = GetPath();
    if (path == nullptr) return dataPath;
    const zk_wchar* dot = FindFileExtension(path);
    if (dot != nullptr)
        dataPath.assign(path, static_cast<zk_size_t>(dot - path));
    else
        dataPath.assign(path);
    dataPath.append(GetDataExtension());
    return dataPath;
}

ZKTX::ZKWString BhdFileCap::GetMountName() const {
    ZKTX::ZKWString name = BhdFileCapDetail::StringHeapText();
    GetFileBaseName(GetPath(), name);
    return name;
}

// The cast holds because OnFileRead is the one place that fills m_mount, and it puts in a
// BndMountDeviceCap.
BndMountDeviceCap* BhdFileCap::GetMount() const { return static_cast<BndMountDeviceCap*>(m_mount.Get()); }

// Returning false fails the load. Empty input is turned away before ReleaseMount, so it leaves an
// earlier mount in place; bytes that turn out unservable have already cost that mount.
bool BhdFileCap::OnFileRead(void* data, zk_uint32 size) {
    if (data == nullptr || size < 1) return false;
    // Only one mount per load: a second arrival replaces the first.
    ReleaseMount();
    ZKKR::ZKAllocator* heap = BhdFileCapDetail::MountHeap(GetFileDataAllocator());
    const ZKTX::ZKWString dataPath = GetDataPath();
    RaveloBinder4FileDevice::OpenFile(dataPath.c_str(), heap, m_dataHandle, m_dataStream);
    RaveloBinder4FileDevice::OpenFile(GetPath(), heap, m_headerHandle, m_headerStream);

    // The device takes the data pair over (a missing data file leaves it to open the path itself).
    FileHandle* handle = m_dataHandle;
    ZKIO::ZKFileInputStream* stream = m_dataStream;
    // Cleared because the device now owns the pair; left set, ReleaseMount would close the same
    // files a second time.
    m_dataHandle = nullptr;
    m_dataStream = nullptr;
    const ZKTX::ZKWString mountName = GetMountName();
    BndMountDeviceCap* mount = new (std::align_val_t(alignof(BndMountDeviceCap)), heap)
        BndMountDeviceCap(mountName.c_str(), data, size, dataPath.c_str(), handle, stream, heap);
    // With no mount made, nobody took the data pair over, so it is closed here.
    if (mount == nullptr) RaveloBinder4FileDevice::CloseFile(handle, stream);
    // Bytes that are no BND4 header would mount a device that serves nothing: the load fails.
    const auto* device = mount != nullptr ? dynamic_cast<const RaveloBinder4FileDevice*>(mount->GetDevice()) : nullptr;
    // A failed allocation ends up here as well, since it leaves device null.
    if (device == nullptr || !device->IsServable()) {
        if (mount != nullptr) {
            // No holder has the new mount yet, so one reference is taken and dropped to let the
            // count dispose of it, along with the device and files it took over.
            mount->AddReference();
            mount->Release();
        }
        RaveloBinder4FileDevice::CloseFile(m_headerHandle, m_headerStream);
        m_headerHandle = nullptr;
        m_headerStream = nullptr;
        return false;
    }
    // The target is set before registration, so the manager is never given a mount without one.
    // Without a manager the mount is still held, only not findable by name.
    mount->SetMountTarget(MountDeviceCap::MountAnywhere());
    if (GetManager() != nullptr) GetManager()->Register(mount);
    m_mount.Assign(mount);
    return true;
}

// The mount was built from the header bytes, so it goes before the base class releases them.
void BhdFileCap::ReleaseData() {
    ReleaseMount();
    FileResourceObject::ReleaseData();
}

void BhdFileCap::DoUnload() {
    ReleaseMount();
    FileResourceObject::DoUnload();
}

// Safe on an object that never mounted anything, and safe to repeat, because each pointer is
// nulled once its file is closed.
void BhdFileCap::ReleaseMount() {
    ResourceObject* mount = m_mount.Get();
    // Unregistering comes first because Assign(nullptr) may drop the last reference and leave the
    // local pointer dangling. The mount's own manager is asked, which is null when it was never
    // registered.
    if (mount != nullptr && mount->GetManager() != nullptr) mount->GetManager()->Unregister(mount);
    m_mount.Assign(nullptr);
    RaveloBinder4FileDevice::CloseFile(m_dataHandle, m_dataStream);
    m_dataHandle = nullptr;
    m_dataStream = nullptr;
    RaveloBinder4FileDevice::CloseFile(m_headerHandle, m_headerStream);
    m_headerHandle = nullptr;
    m_headerStream = nullptr;
}

// ---- BhdMultiMountFileCap ------------------------------------------------------------------------

BhdMultiMountFileCap::BhdMultiMountFileCap(const zk_wchar* multiMountName, const zk_wchar* path,
                                           const zk_wchar* name, ZKKR::ZKAllocator* heap)
    : BhdFileCap(path, name, heap), m_multiMountName(FileReadOperation::CopyPath(multiMountName)) {}

// Leaving must happen here: the base destructor runs afterwards and releases the mount that
// RemoveMember needs.
BhdMultiMountFileCap::~BhdMultiMountFileCap() {
    LeaveMultiMount();
    FileReadOperation::FreePath(m_multiMountName);
}

BndMultiMountDeviceCap* BhdMultiMountFileCap::GetMultiMount() const {
    return static_cast<BndMultiMountDeviceCap*>(m_multiMount.Get());
}

// For multi-mount "common" and path "map/m10.bhd" the result is "common@m10". The prefix keeps
// equal file names in different multi-mounts apart in the manager.
ZKTX::ZKWString BhdMultiMountFileCap::GetMountName() const {
    ZKTX::ZKWString name = BhdFileCapDetail::StringHeapText();
    ZKTX::ZKWString fileName = BhdFileCapDetail::StringHeapText();
    GetFileBaseName(GetPath(), fileName);
    if (m_multiMountName != nullptr) name.assign(m_multiMountName);
    name.push_back(u'@');
    name.append(fileName);
    return name;
}

void BhdMultiMountFileCap::DoLoad() {
    BhdFileCap::DoLoad();
    // Without a multi-mount name the object behaves as a plain BhdFileCap, apart from the "@" in
    // its mount name.
    if (m_multiMountName == nullptr) return;
    LiveResourceManager* manager = GetManager();
    BndMultiMountDeviceCap* multi = nullptr;
    if (manager != nullptr)
        multi = static_cast<BndMultiMountDeviceCap*>(
            manager->Find(m_multiMountName, ZKRF::GetRuntimeClassOf<BndMultiMountDeviceCap>()));
    // The first header to ask creates the shared mount and registers it, so later headers find it
    // by name. Without a manager there is nothing to search, and each header makes its own.
    if (multi == nullptr) {
        ZKKR::ZKAllocator* heap = BhdFileCapDetail::MountHeap(GetFileDataAllocator());
        multi = new (std::align_val_t(alignof(BndMultiMountDeviceCap)), heap)
            BndMultiMountDeviceCap(m_multiMountName, heap);
        // The header read has already been started and goes on; its binder is then mounted alone.
        if (multi == nullptr) return;
        multi->SetMountTarget(MountDeviceCap::MountAnywhere());
        if (manager != nullptr) manager->Register(multi);
    }
    m_multiMount.Assign(multi);
}

// Joining comes after the base call because that is what creates the mount. A missing multi-mount
// does not fail the load, since the binder is already reachable through its own mount.
bool BhdMultiMountFileCap::OnFileRead(void* data, zk_uint32 size) {
    if (!BhdFileCap::OnFileRead(data, size)) return false;
    BndMultiMountDeviceCap* multi = GetMultiMount();
    if (multi != nullptr && GetMount() != nullptr) multi->AddMember(GetMount());
    return true;
}

// Leaving comes first: once the base class has released the mount, GetMount is null and the member
// could no longer be removed.
void BhdMultiMountFileCap::ReleaseData() {
    LeaveMultiMount();
    BhdFileCap::ReleaseData();
}

void BhdMultiMountFileCap::DoUnload() {
    LeaveMultiMount();
    BhdFileCap::DoUnload();
}

// Does nothing on a second run, so the destructor may follow an unload. The multi-mount itself
// stays registered for other headers.
void BhdMultiMountFileCap::LeaveMultiMount() {
    BndMultiMountDeviceCap* multi = GetMultiMount();
    if (multi != nullptr && GetMount() != nullptr) multi->RemoveMember(GetMount());
    m_multiMount.Assign(nullptr);
}

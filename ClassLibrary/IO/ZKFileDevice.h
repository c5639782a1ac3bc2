// File devices and device image providers: what the file-device manager mounts and asks for file
// operators.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKSyncObjects.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Text/ZKBasicString.h"

namespace ZKKR {
class ZKAllocator;
}
class FileHandle;
struct BinderDeviceOptions;

namespace ZKIO {

class ZKFileOperator;
class ZKFileEnumeratorSPI;

// A source of files: the disk, a binder archive, the encrypted archive, the resource cache. The
// manager asks it for operators by path; the operator it makes is bound to the device's own form
// of that path (the disk device binds a full native path). A device becomes reference counted when it is mounted as owned: the manager holds
// one reference, and operators of reference-counted devices hold one each (taken at creation,
// released in their destructors), so an unmounted device lives until its last operator is gone.
// Reference counts change with interlocked operations; the device lock is for the device's own
// use. Costs its fields and one mutex.
class ZKFileDevice {
public:
    ZKFileDevice();
    ZKFileDevice(const ZKFileDevice&) = delete;
    ZKFileDevice& operator=(const ZKFileDevice&) = delete;

    // ---- Virtual operations, in slot order ----
    virtual ~ZKFileDevice();
    // A new operator on heap (null: the system heap), or null when the device does not serve the
    // path. path is the resolved path; the operator's path (GetPathString) is the device's form
    // of it, which the manager hands back to its caller. unresolved is the caller's text before
    // aliases were applied. temporary asks for a new temporary file instead (the path is then
    // ignored and the operator names the new file).
    virtual ZKFileOperator* CreateOperator(const ZKTX::ZKWString& path, const zk_wchar* unresolved,
                                           FileHandle* owner, ZKKR::ZKAllocator* heap, bool temporary) = 0;
    virtual ZKFileEnumeratorSPI* GetEnumeratorSPI() = 0;
    // FileMediaType: 0 fixed disk, 1 optical disc, 2 when the device cannot tell.
    virtual zk_int32 GetMediaType(const ZKTX::ZKWString& path, bool usePatch) = 0;
    // Only the encrypted archive device answers true.
    virtual bool IsEncryptedArchive();
    // Fills the native file and byte offset that hold the path's bytes; the base answers false.
    virtual bool GetNativeLocation(const ZKTX::ZKWString& path, ZKTX::ZKWString& nativePath, zk_uint64& offset);

    // ---- Reference counting ----
    void EnableReferenceCount() { m_referenceCounted = 1; }
    bool IsReferenceCounted() const { return m_referenceCounted != 0; }
    // Increments the count when reference counting is on.
    void AddRef();
    // Nothing when reference counting is off. Else decrements the count and, at 0 or below,
    // destroys the device and frees it to the heap that owns its address.
    void Release();
    zk_int32 GetReferenceCount() const;

protected:
    ZKKR::ZKPlainLightMutex& GetLock() { return m_lock; }

private:
    zk_uint8 m_referenceCounted;
    volatile zk_int32 m_referenceCount;
    ZKUT::ZKLifecycleAdapter<ZKKR::ZKPlainLightMutex> m_lock;
};

// Builds a device from an image file (a binder) when the file is of the provider's kind. Holds
// the image path and heap it was last given. Costs its fields.
class ZKFileDeviceImageSPI {
public:
    ZKFileDeviceImageSPI();
    ZKFileDeviceImageSPI(const ZKFileDeviceImageSPI&) = delete;
    ZKFileDeviceImageSPI& operator=(const ZKFileDeviceImageSPI&) = delete;

    virtual ~ZKFileDeviceImageSPI();
    // Probes the stored image path with the stored heap.
    virtual bool CanCreate() = 0;
    // A new device over the file, on the heap the options name (else the system heap); null when
    // the file is not of this provider's kind.
    virtual ZKFileDevice* CreateDevice(const ZKTX::ZKWString& imagePath, const BinderDeviceOptions* options) = 0;

protected:
    ZKTX::ZKWString m_imagePath;
    ZKKR::ZKAllocator* m_heap;
};

}  // namespace ZKIO

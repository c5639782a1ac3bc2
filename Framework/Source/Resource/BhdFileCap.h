// The file resources of split binder headers: when a header file's bytes arrive, the binder's data
// file is mounted under a name taken from the header's file name, alone or as a member of a
// shared multi-mount, for as long as the header resource stays loaded.
#pragma once

#include "ClassLibrary/Core/Text/ZKBasicString.h"
#include "Framework/Source/Resource/FileResourceObject.h"

class BndMountDeviceCap;
class BndMultiMountDeviceCap;
class FileHandle;
namespace ZKIO {
class ZKFileInputStream;
}

// Reads a header file (".bhd" and its variants) and, on arrival, opens the data file beside it
// and registers a BndMountDeviceCap that mounts the binder under GetMountName. A header that is
// not a BND4 header the device can serve fails the load instead of mounting a device that serves
// nothing. Unloading or releasing the data unregisters the mount resource and lets it go, which
// unmounts it once nobody else holds it. Main thread only.
class BhdFileCap : public FileResourceObject {
public:
    ZK_RESOURCE_RUNTIME_CLASS(BhdFileCap)

    BhdFileCap(const zk_wchar* path, const zk_wchar* name, ZKKR::ZKAllocator* heap);
    ~BhdFileCap() override;

    bool OnFileRead(void* data, zk_uint32 size) override;
    void ReleaseData() override;
    void DoUnload() override;

    // The path with its extension replaced by GetDataExtension, in the same folder (on the string
    // heap).
    virtual ZKTX::ZKWString GetDataPath() const;
    // ".bdt"; the map, texture, lighting and collision variants answer their own.
    virtual const zk_wchar* GetDataExtension() const { return u".bdt"; }
    // The file name without folder and extension (on the string heap).
    virtual ZKTX::ZKWString GetMountName() const;

    // The mount resource made when the header arrived; null before and after.
    BndMountDeviceCap* GetMount() const;
    FileHandle* GetHeaderHandle() const { return m_headerHandle; }

protected:
    // Unregisters and lets go of the mount resource; closes the files still open.
    void ReleaseMount();

private:
    ResourceObjectRef m_mount;
    FileHandle* m_dataHandle;
    ZKIO::ZKFileInputStream* m_dataStream;
    FileHandle* m_headerHandle;
    ZKIO::ZKFileInputStream* m_headerStream;
};

// A header resource whose binder joins the multi-mount of the given name (made and registered by
// the first header that asks for it) and is mounted alone under "<multi-mount>@<file name>" too.
// The multi-mount outlives its last header until the manager purges it.
class BhdMultiMountFileCap : public BhdFileCap {
public:
    ZK_RESOURCE_RUNTIME_CLASS(BhdMultiMountFileCap)

    // The multi-mount name is copied.
    BhdMultiMountFileCap(const zk_wchar* multiMountName, const zk_wchar* path, const zk_wchar* name,
                         ZKKR::ZKAllocator* heap);
    ~BhdMultiMountFileCap() override;

    // Starts the header read, then finds the multi-mount (or makes, mounts and registers it) and
    // holds it.
    void DoLoad() override;
    // As BhdFileCap's; a mount it made joins the multi-mount.
    bool OnFileRead(void* data, zk_uint32 size) override;
    // The mount leaves the multi-mount and the multi-mount is let go before the header's own
    // release.
    void ReleaseData() override;
    void DoUnload() override;
    // "<multi-mount name>@<file name without folder and extension>".
    ZKTX::ZKWString GetMountName() const override;

    const zk_wchar* GetMultiMountName() const { return m_multiMountName; }
    BndMultiMountDeviceCap* GetMultiMount() const;

private:
    void LeaveMultiMount();

    zk_wchar* m_multiMountName;
    ResourceObjectRef m_multiMount;
};

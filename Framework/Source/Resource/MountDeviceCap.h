// Resources that own a file device and mount it under their own name while they live: the base,
// the one over a split binder's header and data file, and the one that serves several binders
// under one mount name.
#pragma once

#include "ClassLibrary/Core/Util/PODVector.h"
#include "Framework/Source/Resource/ResourceObject.h"

class BndMultiMountDevice;
class FileHandle;
namespace ZKIO {
class ZKFileDevice;
class ZKFileInputStream;
}  // namespace ZKIO

// A resource object named by its mount name that holds one reference of a file device and mounts
// it, handed over to the file-device manager, once a mount target is set. Unloading, releasing the
// data and destruction unmount the name and let the device go. Main thread only.
class MountDeviceCap : public ResourceObject {
public:
    ZK_RESOURCE_RUNTIME_CLASS(MountDeviceCap)

    // The target every mount resource of the game sets: any non-null value requests mounting.
    static void* MountAnywhere() { return reinterpret_cast<void*>(~static_cast<zk_uintptr>(0)); }

    explicit MountDeviceCap(const zk_wchar* mountName);
    ~MountDeviceCap() override;

    // A mount has nothing to read: a load ends as soon as it is asked for, loaded, so holders and
    // the manager's load ledger see it finish.
    void DoLoad() override;
    // Unmount, then the device reference goes.
    void ReleaseData() override;
    void DoUnload() override;

    // When not mounted, a target is set and there is a device: mounts the device under the name
    // (the manager takes a reference of its own). A name another device is mounted under is left
    // to that device, and this resource stays unmounted. Answers the mounted flag. The flag is
    // ignored.
    virtual bool Mount(zk_uint32 flag);
    // When mounted with a target set: unmounts the name if this resource's device is still the one
    // mounted under it; the flag clears when the manager gave back no device (it released the one
    // it owned) or the name is no longer this device's. True when not mounted afterwards.
    virtual bool Unmount();
    // Stores the target and mounts.
    virtual void SetMountTarget(void* target);

    ZKIO::ZKFileDevice* GetDevice() const { return m_device; }
    void* GetMountTarget() const { return m_mountTarget; }
    bool IsMounted() const { return m_mounted != 0; }

protected:
    // Holds device (null: none) with one reference taken here, reference counting switched on.
    void AdoptDevice(ZKIO::ZKFileDevice* device);
    // Gives the held device's reference back and forgets it.
    void ReleaseDevice();

private:
    void* m_mountTarget;
    ZKIO::ZKFileDevice* m_device;
    zk_uint8 m_mounted;
};

// Mounts a split binder: a RaveloBinder4FileDevice over a copy of the header bytes and the data
// file, made on the heap the resource is given.
class BndMountDeviceCap : public MountDeviceCap {
public:
    ZK_RESOURCE_RUNTIME_CLASS(BndMountDeviceCap)

    // The header bytes are copied; the data handle and stream, when both are given, belong to the
    // device from then on (closed here when the device cannot be made). Without a device (no
    // header bytes, no memory) the resource never mounts.
    BndMountDeviceCap(const zk_wchar* mountName, const void* header, zk_size_t headerSize, const zk_wchar* dataPath,
                      FileHandle* dataHandle, ZKIO::ZKFileInputStream* dataStream, ZKKR::ZKAllocator* heap);

    // Puts a new device over the same header bytes and another data file in place of the current
    // one and mounts it again under the name (while a target is set). The new device is made
    // first, from a copy of the header the old one holds; when it cannot be made the old device
    // stays, mounted as it was, and the answer is false. A multi-mount this resource belongs to
    // keeps serving the device it was given until the member leaves it.
    virtual bool Rebuild(const zk_wchar* dataPath);

    ZKKR::ZKAllocator* GetHeap() const { return m_heap; }

private:
    ZKKR::ZKAllocator* m_heap;
};

// One mount name over the devices of several BndMountDeviceCap members, the first added answering
// for a path they share. Holds each member with a use and a reference; the multi-mount device and
// the base's device field are the same device, with a reference each.
class BndMultiMountDeviceCap : public MountDeviceCap {
public:
    ZK_RESOURCE_RUNTIME_CLASS(BndMultiMountDeviceCap)

    // The multi-mount device and the member list live on heap (null: the system heap).
    BndMultiMountDeviceCap(const zk_wchar* mountName, ZKKR::ZKAllocator* heap);
    // Removes every member (first to last), unmounts and lets the device go.
    ~BndMultiMountDeviceCap() override;

    // Null gives null (as does a list that cannot grow). Otherwise the member gets a use and a
    // reference (its load requested, its priority untouched), joins the end of the list and its
    // device joins the multi-mount device; the member is returned.
    virtual BndMountDeviceCap* AddMember(BndMountDeviceCap* member);
    // When the member is in the list: its device leaves the multi-mount device, it is taken off
    // the list and loses its use (stamped, priority restored at the last one) and its reference.
    // False when it is not a member.
    virtual bool RemoveMember(BndMountDeviceCap* member);

    BndMultiMountDevice* GetMultiMountDevice() const { return m_multiDevice; }
    ZKKR::ZKAllocator* GetHeap() const { return m_heap; }
    zk_size_t GetMemberCount() const { return m_members.size(); }
    BndMountDeviceCap* GetMember(zk_size_t index) const;

private:
    // One member: its holder (the use and reference) and the device it brought, which is the one
    // taken out of the multi-mount device again even if the member has rebuilt its own since.
    struct Member {
        ResourceObjectRef* holder;
        ZKIO::ZKFileDevice* device;
    };

    ZKKR::ZKAllocator* m_heap;
    BndMultiMountDevice* m_multiDevice;
    ZKUT::PODVector<Member> m_members;
};

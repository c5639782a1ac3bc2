// A character's animation network resources: the bundle and animation binder of its binder file,
// bound to the container shared by every character of the same definition, and the two file
// resources the character resources request ("the character's binder" and "a borrowed animation
// binder").
//
// Contract: main thread only. Binding finds or creates the definition's container resource through
// the resource manager; the last character that releases its MorphemeResource takes the
// container out of the manager.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKReferenceCountObject.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Framework/Source/Resource/FileResourceObject.h"
#include "Framework/Source/Resource/ResourceObject.h"

namespace ZKKR {
class ZKAllocator;
}
class LiveResourceManager;
class MorphemeAnimBinderData;
class MorphemeAnimContainer;
class MorphemeAnimContainerResourceObject;
class MorphemeBundleData;
class MorphemeSystem;

class MorphemeResource : public ZKUT::ZKReferenceCountObject {
public:
    MorphemeResource(ZKKR::ZKAllocator* allocator, LiveResourceManager* manager);
    // The binder leaves the container; a container nobody else holds leaves the manager; then the
    // container, binder and bundle references go.
    ~MorphemeResource() override;
    void DeleteSelf() override;

    // Keeps the bundle and the binder; with a definition, joins (or creates and registers) the
    // definition's container "MorphemeAnimContainer_%08x". True.
    bool Bind(MorphemeBundleData* bundle, MorphemeAnimBinderData* binder);
    // Borrowed animations: the binder joins or leaves this resource's container.
    void AddAnimBinder(MorphemeAnimBinderData* binder);
    void RemoveAnimBinder(MorphemeAnimBinderData* binder);

    MorphemeAnimContainerResourceObject* GetContainerResource() const;
    MorphemeAnimContainer* GetContainer() const;
    MorphemeBundleData* GetBundle() const { return m_bundle; }
    MorphemeAnimBinderData* GetAnimBinder() const { return m_binder; }

private:
    void Unbind();

    ZKKR::ZKAllocator* m_allocator;
    LiveResourceManager* m_manager;
    ResourceObjectRef m_container;
    MorphemeBundleData* m_bundle;
    MorphemeAnimBinderData* m_binder;
};

class MorphemeBinderData : public ZKUT::ZKReferenceCountObject {
public:
    MorphemeBinderData(ZKKR::ZKAllocator* allocator, LiveResourceManager* manager, MorphemeSystem* system);
    ~MorphemeBinderData() override;
    void DeleteSelf() override;

    // Drops what it held; no data is success. Loads the binder's last sound ".nmb" bundle and its
    // animations and binds them into a MorphemeResource. False for bytes that are not a binder,
    // and when the animations or the resource cannot be had.
    bool Load(const void* bytes, zk_size_t size, zk_uint32 category);
    void Unload();

    MorphemeResource* GetResource() const { return m_resource; }
    MorphemeBundleData* GetBundle() const { return m_bundle; }
    MorphemeAnimBinderData* GetAnimBinder() const { return m_binder; }

private:
    ZKKR::ZKAllocator* m_allocator;
    LiveResourceManager* m_manager;
    MorphemeSystem* m_system;
    MorphemeResource* m_resource;
    MorphemeBundleData* m_bundle;
    MorphemeAnimBinderData* m_binder;
};

// The character's own network binder.
class MorphemeBinderDataResourceObject : public FileResourceObject {
public:
    ZK_RESOURCE_RUNTIME_CLASS(MorphemeBinderDataResourceObject)

    // system (may be null) counts the runtime assets the bundle registers.
    MorphemeBinderDataResourceObject(const zk_wchar* path, const zk_wchar* name, ZKKR::ZKAllocator* allocator,
                                     MorphemeSystem* system);
    ~MorphemeBinderDataResourceObject() override;

    // False for no data; otherwise loads a MorphemeBinderData with the category of the path,
    // sharing tables and containers through the manager the object is registered with.
    bool OnFileRead(void* data, zk_uint32 size) override;
    void ReleaseData() override;
    MorphemeBinderData* GetData() const { return m_data; }

private:
    MorphemeSystem* m_system;
    MorphemeBinderData* m_data;
};

// A binder of animations one character borrows from another.
class MorphemeAnimBinderDataResourceObject : public FileResourceObject {
public:
    ZK_RESOURCE_RUNTIME_CLASS(MorphemeAnimBinderDataResourceObject)

    MorphemeAnimBinderDataResourceObject(const zk_wchar* path, const zk_wchar* name, ZKKR::ZKAllocator* allocator);
    ~MorphemeAnimBinderDataResourceObject() override;

    bool OnFileRead(void* data, zk_uint32 size) override;
    void ReleaseData() override;
    MorphemeAnimBinderData* GetData() const { return m_data; }

private:
    MorphemeAnimBinderData* m_data;
};

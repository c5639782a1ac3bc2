// The file resources of a map's three GI data files (".btl", ".btab", ".btpb"): each turns the
// read bytes into its counted data object, which lives while the resource holds it. A refused
// file fails the resource and keeps no object. Also here: the GI engine's three binder resource
// classes, which are only made known to the class registry. Main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Framework/Source/Resource/BinderResourceObject.h"
#include "Framework/Source/Resource/FileResourceObject.h"
#include "Title/Source/Game/Map/Environment/GIEngineData.h"

class AppResourceManager;

class BtlFileCap : public FileResourceObject {
public:
    ZK_RESOURCE_RUNTIME_CLASS(BtlFileCap)
    // The path is both the resource's name and its file path; the data object is made on the
    // allocator.
    BtlFileCap(const zk_wchar* path, ZKKR::ZKAllocator* allocator);
    ~BtlFileCap() override;
    // False for no bytes or a refused file.
    bool OnFileRead(void* data, zk_uint32 size) override;
    void ReleaseData() override;
    void DoUnload() override;
    // Kept from ResourceObject: the light file counts for no memory.
    zk_uint32 GetMemorySize(zk_int32 kind) const override { return ResourceObject::GetMemorySize(kind); }
    zk_uint32 GetMainMemorySize() const override { return 0; }

    GIEngineLightData* GetData() const { return m_data; }

private:
    ZKKR::ZKAllocator* m_allocator;
    GIEngineLightData* m_data = nullptr;
};

class BtabFileCap : public FileResourceObject {
public:
    ZK_RESOURCE_RUNTIME_CLASS(BtabFileCap)
    BtabFileCap(const zk_wchar* path, ZKKR::ZKAllocator* allocator);
    ~BtabFileCap() override;
    bool OnFileRead(void* data, zk_uint32 size) override;
    void ReleaseData() override;
    void DoUnload() override;
    // The loaded file's size (0 when nothing is loaded).
    zk_uint32 GetMainMemorySize() const override;

    GIEngineAtlasInfoData* GetData() const { return m_data; }

private:
    ZKKR::ZKAllocator* m_allocator;
    GIEngineAtlasInfoData* m_data = nullptr;
};

class BtpbFileCap : public FileResourceObject {
public:
    ZK_RESOURCE_RUNTIME_CLASS(BtpbFileCap)
    BtpbFileCap(const zk_wchar* path, ZKKR::ZKAllocator* allocator);
    ~BtpbFileCap() override;
    bool OnFileRead(void* data, zk_uint32 size) override;
    void ReleaseData() override;
    void DoUnload() override;
    zk_uint32 GetMainMemorySize() const override;

    GIEnginePointCloudData* GetData() const { return m_data; }

private:
    ZKKR::ZKAllocator* m_allocator;
    GIEnginePointCloudData* m_data = nullptr;
};

// Registered by name only; nothing makes objects of these classes.
class GIEngineAtlasInfoDataResourceObject : public BinderResourceObject {
public:
    ZK_RESOURCE_RUNTIME_CLASS(GIEngineAtlasInfoDataResourceObject)
    GIEngineAtlasInfoDataResourceObject() = delete;
};
class GIEngineLightBinderResourceObject : public BinderResourceObject {
public:
    ZK_RESOURCE_RUNTIME_CLASS(GIEngineLightBinderResourceObject)
    GIEngineLightBinderResourceObject() = delete;
};
class GIEnginePointCloudDataResourceObject : public BinderResourceObject {
public:
    ZK_RESOURCE_RUNTIME_CLASS(GIEnginePointCloudDataResourceObject)
    GIEnginePointCloudDataResourceObject() = delete;
};

namespace MapGiFiles {

enum Kind : zk_int32 { kLight = 0, kAtlasInfo = 1, kPointCloud = 2 };

// The registered resource of the kind under the path, or a new one registered with the manager
// (its read flags set); null without a manager or path.
ResourceObject* GetOrCreate(AppResourceManager* manager, Kind kind, const zk_wchar* path,
                            ZKKR::ZKAllocator* allocator, zk_uint32 flags);

// The data a loaded resource of the kind holds; null for none or another class.
const GIEngineLightData* LightDataOf(const ResourceObject* object);
const GIEngineAtlasInfoData* AtlasInfoDataOf(const ResourceObject* object);
GIEnginePointCloudData* PointCloudDataOf(const ResourceObject* object);

}  // namespace MapGiFiles

// Names the three file classes and the three GI engine resource classes and links their bases.
void RegisterMapGiClasses();

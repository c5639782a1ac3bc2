// Map piece models ("mapbnd:/<area>/<piece>.flv.dcx") as resources: the model data the model
// system builds from the file, and an adapter over it, both counted and held once each.
//
// Contract: main thread only. A load that the model data refuses holds nothing.
#pragma once

#include "Framework/Source/Resource/BinderResourceObject.h"
#include "Framework/Source/Resource/FileResourceObject.h"

class AppFlverResourceFactory;

class FlverFileCap : public FileResourceObject {
public:
    ZK_RESOURCE_RUNTIME_CLASS(FlverFileCap)

    // The path is also the name. The factory is handed to the model data's load.
    FlverFileCap(const zk_wchar* path, AppFlverResourceFactory* factory, ZKKR::ZKAllocator* allocator);
    ~FlverFileCap() override;

    bool OnFileRead(void* data, zk_uint32 size) override;
    // Kind 0 and 2: the model data's main and graphics sizes; 0 without model data or for kind 1.
    zk_uint32 GetMemorySize(zk_int32 kind) const override;
    zk_uint32 GetMainMemorySize() const override { return GetMemorySize(kResourceMemoryMain); }
    void DoUnload() override;
    void ReleaseData() override { DoUnload(); }

    void* GetModelData() const { return m_modelData; }
    void* GetAdapter() const { return m_adapter; }
    AppFlverResourceFactory* GetFactory() const { return m_factory; }

private:
    // Adapter first, then the model data.
    void DropModel();

    AppFlverResourceFactory* m_factory;
    void* m_modelData;
    void* m_adapter;
};

// Registered by name only; no object of it is made.
class FlverBinderResourceObject : public BinderResourceObject {
public:
    ZK_RESOURCE_RUNTIME_CLASS(FlverBinderResourceObject)
    using BinderResourceObject::BinderResourceObject;
};

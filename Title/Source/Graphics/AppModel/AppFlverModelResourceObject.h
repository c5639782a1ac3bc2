// The resource object of a model binder: when the file's bytes arrive it builds the model data
// (AppFlverModelData) on its own heap with the owning manager's model resource factory, and
// reports the model's main, GPU and physics memory as its sizes. Building costs one model load;
// the object itself is created with no heap of its own.
//
// Contract: main thread only. A build that fails leaves the model data created but empty and the
// resource failed; the model data goes at the next data release either way.
#pragma once

#include "Framework/Source/Resource/BndFileObj.h"
#include "Framework/Source/Resource/FileResourceObject.h"

class AppFlverModelData;
class MdlTextureFactory;

class AppFlverModelResourceObject : public FileResourceObject {
public:
    ZK_RESOURCE_RUNTIME_CLASS(AppFlverModelResourceObject)

    // name is the model name the manager finds it by; heap receives the model data.
    AppFlverModelResourceObject(const zk_wchar* path, const zk_wchar* name, ZKKR::ZKAllocator* heap);
    ~AppFlverModelResourceObject() override;

    // Fails without bytes, heap or owning AppResourceManagerBase. Otherwise makes the model
    // data (high-quality textures when marked), lends the extra texture source to the factory for
    // the build only, and on success takes the three sizes.
    bool OnFileRead(void* data, zk_uint32 size) override;
    // The model data is destroyed; the extra source, the mark and the main and GPU sizes are
    // cleared (the physics size stays as it was), then the file data goes as the base's does.
    void ReleaseData() override;
    // Kinds 0 (main), 1 (physics, booked as "other") and 2 (GPU); 0 for any other kind.
    zk_uint32 GetMemorySize(zk_int32 kind) const override;
    // The heap a look-up matches when it asks for the copy on a given heap.
    ZKKR::ZKAllocator* GetDataAllocator() override { return m_heap; }

    ZKKR::ZKAllocator* GetHeap() const { return m_heap; }
    AppFlverModelData* GetModelData() const { return m_modelData; }
    // Not owned; it must outlive the next build.
    void SetExtraTextureSource(MdlTextureFactory* source) { m_extraTextureSource = source; }
    MdlTextureFactory* GetExtraTextureSource() const { return m_extraTextureSource; }
    // Marked model data takes "HQ_" textures in place of the plain ones.
    void SetMark(bool mark) { m_mark = mark ? 1 : 0; }
    bool IsMarked() const { return m_mark != 0; }

private:
    void DestroyModelData();

    ZKKR::ZKAllocator* m_heap;
    AppFlverModelData* m_modelData;
    MdlTextureFactory* m_extraTextureSource;
    zk_uint8 m_mark;
    // Sizes of kinds 0, 2 and 1, in this order.
    zk_int32 m_mainSize;
    zk_int32 m_gpuSize;
    zk_int32 m_physicsSize;
};

// A model binder file object: registered by name so other code can recognise the kind; nothing
// here creates one.
class ModelBndFileObj : public BndFileObj {
public:
    ZK_RESOURCE_RUNTIME_CLASS(ModelBndFileObj)
    using BndFileObj::BndFileObj;
};

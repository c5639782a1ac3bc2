/*
 * Turns a model file's bytes into model data plus an adapter, reaching the model system through
 * the installed operations table. A read first drops what an earlier read left, then creates,
 * loads and adapts. Both pointers are null while nothing is held, so dropping twice, as an unload
 * followed by the destructor does, releases each object once.
 */
#include "Framework/Source/Resource/FlverFileCap.h"

#include "Framework/Source/Resource/FlverModelHooks.h"

FlverFileCap::FlverFileCap(const zk_wchar* path, AppFlverResourceFactory* factory, ZKKR::ZKAllocator* allocator)
    : FileResourceObject(path, nullptr, allocator), m_factory(factory), m_modelData(nullptr), m_adapter(nullptr) {}

FlverFileCap::~FlverFileCap() { DropModel(); }

void FlverFileCap::DropModel() {
    const FlverModelOps& ops = FlverModelHooks::GetFlverModelOps();
    if (m_adapter != nullptr) {
        void* adapter = m_adapter;
        m_adapter = nullptr;
        ops.releaseAdapter(adapter);
    }
    if (m_modelData != nullptr) {
        void* modelData = m_modelData;
        m_modelData = nullptr;
        ops.releaseModelData(modelData);
    }
}

bool FlverFileCap::OnFileRead(void* data, zk_uint32 size) {
    // The signed test refuses sizes from 0x80000000 up; 0x7FFFFFFF still passes.
    if (data == nullptr || size == 0 || static_cast<zk_int32>(size) < 0) return false;
    const FlverModelOps& ops = FlverModelHooks::GetFlverModelOps();
    DropModel();
    m_modelData = ops.createModelData(GetFileDataAllocator());
    if (m_modelData == nullptr) return false;
    if (ops.loadModelData(m_modelData, data, size, m_factory)) {
        // The read succeeds even when this gives null, so GetAdapter can be null beside valid
        // model data.
        m_adapter = ops.createAdapter(m_modelData, GetFileDataAllocator());
        return true;
    }
    DropModel();
    return false;
}

zk_uint32 FlverFileCap::GetMemorySize(zk_int32 kind) const {
    if (m_modelData == nullptr) return 0;
    const FlverModelOps& ops = FlverModelHooks::GetFlverModelOps();
    if (kind == kResourceMemoryMain) return ops.mainMemorySize(m_modelData);
    if (kind == kResourceMemoryGraphics) return ops.graphicsMemorySize(m_modelData);
    return 0;
}

void FlverFileCap::DoUnload() {
    DropModel();
    ReleaseReadOperation();
}

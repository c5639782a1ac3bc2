#include "Title/Source/Graphics/AppModel/AppFlverModelResourceObject.h"

#include "Framework/Source/Resource/DrawSystem.h"

#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "Framework/Source/Resource/AppResourceManager.h"
#include "Title/Source/Graphics/AppModel/AppFlverModelData.h"
#include "Title/Source/Graphics/AppModel/AppFlverResourceFactory.h"

AppFlverModelResourceObject::AppFlverModelResourceObject(const zk_wchar* path, const zk_wchar* name,
                                                         ZKKR::ZKAllocator* heap)
    : FileResourceObject(path, name, nullptr),
      m_heap(heap),
      m_modelData(nullptr),
      m_extraTextureSource(nullptr),
      m_mark(0),
      m_mainSize(0),
      m_gpuSize(0),
      m_physicsSize(0) {}

AppFlverModelResourceObject::~AppFlverModelResourceObject() {
    DestroyModelData();
}

void AppFlverModelResourceObject::DestroyModelData() {
    if (m_modelData == nullptr) return;
    ZKKR::DeleteObject(m_modelData, m_heap);
    m_modelData = nullptr;
}

bool AppFlverModelResourceObject::OnFileRead(void* data, zk_uint32 size) {
    if (data == nullptr || size == 0 || m_heap == nullptr) return false;
    AppResourceManagerBase* manager = dynamic_cast<AppResourceManagerBase*>(GetManager());
    if (manager == nullptr) return false;
    // A second read (after an unload) replaces the model rather than leaking the first.
    DestroyModelData();
    m_modelData = new (m_heap) AppFlverModelData(m_heap);
    if (m_modelData == nullptr) return false;
    if (m_mark != 0) m_modelData->SetHighQualityTextures(true);

    AppFlverResourceFactory* factory = manager->GetFlverResourceFactory();
    MdlTextureFactory* lent = factory != nullptr ? m_extraTextureSource : nullptr;
    bool built = false;
    {
        // The file arrives on a loader thread, and the build makes the model's buffers on the
        // device, which a frame being drawn may hold. The texture source is lent to the shared
        // factory under the same lock, so no other build sees the factory's chain change.
        InstalledDrawSystemLock lock;
        if (lent != nullptr) factory->AddTextureFactory(lent);
        built = m_modelData->Load(GetName(), factory, data, size);
        if (lent != nullptr) factory->RemoveTextureFactory(lent);
    }
    if (!built) return false;
    m_mainSize = static_cast<zk_int32>(m_modelData->GetMemorySize());
    m_gpuSize = static_cast<zk_int32>(m_modelData->GetGpuSize());
    m_physicsSize = static_cast<zk_int32>(m_modelData->GetPhysicsSize());
    return true;
}

void AppFlverModelResourceObject::ReleaseData() {
    DestroyModelData();
    m_extraTextureSource = nullptr;
    m_mark = 0;
    m_mainSize = 0;
    m_gpuSize = 0;
    FileResourceObject::ReleaseData();
}

zk_uint32 AppFlverModelResourceObject::GetMemorySize(zk_int32 kind) const {
    switch (kind) {
        case kResourceMemoryMain:
            return static_cast<zk_uint32>(m_mainSize);
        case kResourceMemoryOther:
            return static_cast<zk_uint32>(m_physicsSize);
        case kResourceMemoryGraphics:
            return static_cast<zk_uint32>(m_gpuSize);
        default:
            return 0;
    }
}

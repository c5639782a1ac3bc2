/*
 * Turns the bytes of a shared parts binder into parts data through a replaceable loader, and gives
 * that data back through the same interface. A read, an unload, a data release and destruction all
 * pass through DropData, so at most one set of data is held at a time.
 */
#include "Framework/Source/Resource/CommonbndFileCap.h"

#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "Framework/Source/Resource/BinderMemoryReader.h"
#include "Framework/Source/Resource/TextureContainer.h"

namespace CommonbndFileCapLoader {

// Takes the binder's texture entries into a container; the parts themselves stay in the file
// until the appearance subsystem reads them. Bytes that are no binder are refused.
class BinderTexturesLoader : public CommonPartsLoader {
public:
    CommonPartsData* Load(ZKKR::ZKAllocator* allocator, const void* data, zk_uint32 size) override {
        BinderMemoryReader reader(allocator);
        if (!reader.Open(data, size)) return nullptr;
        CommonPartsData* partsData = new (allocator) CommonPartsData();
        TextureContainer* container = new (allocator) TextureContainer(allocator);
        // Either allocation may fail on its own, so both pointers are handed back before the load
        // is refused.
        if (partsData == nullptr || container == nullptr) {
            ZKKR::DeleteObject(container, allocator);
            ZKKR::DeleteObject(partsData, allocator);
            return nullptr;
        }
        container->LoadFromBinder(reader);
        partsData->textureContainer = container;
        return partsData;
    }
    void Destroy(CommonPartsData* partsData, ZKKR::ZKAllocator* allocator) override {
        // The container goes first: its pointer is read from the parts data, whose own destructor
        // does not free it.
        ZKKR::DeleteObject(partsData->textureContainer, allocator);
        ZKKR::DeleteObject(partsData, allocator);
    }
};

BinderTexturesLoader g_defaultLoader;
CommonPartsLoader* g_loader = &g_defaultLoader;

}  // namespace CommonbndFileCapLoader

CommonbndFileCap::CommonbndFileCap(const zk_wchar* path, ZKKR::ZKAllocator* allocator)
    : FileResourceObject(path, path, allocator), m_allocator(allocator), m_data(nullptr) {}

CommonbndFileCap::~CommonbndFileCap() { DropData(); }

void CommonbndFileCap::SetLoader(CommonPartsLoader* loader) {
    // One loader serves all resources, and DropData uses whichever is installed at that moment, so
    // switch loaders only while no resource holds data.
    CommonbndFileCapLoader::g_loader = loader != nullptr ? loader : &CommonbndFileCapLoader::g_defaultLoader;
}

bool CommonbndFileCap::OnFileRead(void* data, zk_uint32 size) {
    // Dropping first means a second read replaces the old data, and a refused one leaves null.
    DropData();
    if (data == nullptr || size == 0) return false;
    m_data = CommonbndFileCapLoader::g_loader->Load(m_allocator, data, size);
    return m_data != nullptr;
}

void CommonbndFileCap::DoUnload() {
    DropData();
    FileResourceObject::DoUnload();
}

void CommonbndFileCap::ReleaseData() {
    DropData();
    FileResourceObject::ReleaseData();
}

void CommonbndFileCap::DropData() {
    if (m_data == nullptr) return;
    CommonPartsData* partsData = m_data;
    m_data = nullptr;
    CommonbndFileCapLoader::g_loader->Destroy(partsData, m_allocator);
}

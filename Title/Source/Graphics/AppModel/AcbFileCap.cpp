#include "Title/Source/Graphics/AppModel/AcbFileCap.h"

AcbFileCap::AcbFileCap(const zk_wchar* path, ZKKR::ZKAllocator* allocator)
    : FileResourceObject(path, path, allocator) {}

AcbFileCap::~AcbFileCap() {}

bool AcbFileCap::OnFileRead(void* data, zk_uint32 size) {
    // Load copies what it keeps, so the read buffer may go with the read.
    if (data == nullptr || size == 0 || !m_config.Load(data, size)) {
        m_config.Reset();
        return false;
    }
    return true;
}

void AcbFileCap::ReleaseData() {
    m_config.Reset();
    FileResourceObject::ReleaseData();
}

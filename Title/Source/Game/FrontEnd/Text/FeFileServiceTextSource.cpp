#include "Title/Source/Game/FrontEnd/Text/FeFileServiceTextSource.h"

#include "Framework/Source/Memory/AppMemoryManager.h"
#include "Framework/Source/Memory/Memory.h"
#include "Framework/Source/Resource/StartupLoadLedger.h"

bool FeFileServiceTextSource::Read(const std::u16string& path, std::vector<zk_uint8>& bytes) {
    // The bytes pass through the temporary heap once: the repository keeps its own copy.
    Memory file(GetTempHeapAllocator());
    if (!StartupLoadLedger::LoadFile(file, path.c_str()) || file.GetData() == nullptr) return false;
    const zk_uint8* data = static_cast<const zk_uint8*>(file.GetData());
    bytes.assign(data, data + file.GetSize());
    return true;
}

// Offers arbitrary bytes as a common cloth binder to the assembly's common data: it must refuse
// what is no binder, take only entries whose names have the cloth shape (exact prefix, four
// decimal digits, ".hkx") and whose bytes lie inside the binder, and read nothing outside the
// input; every entry it keeps names a group below five.
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "Title/Source/Game/Character/Model/Asm/ChrAsmCommonResData.h"
#include "Title/Source/Physics/PXUserData.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool registered = [] {
        RegisterTitlePhysicsModule();
        return true;
    }();
    (void)registered;
    if (size > (1u << 20)) return 0;
    // An exact copy, so a read past the input is a read past the block.
    std::unique_ptr<std::uint8_t[]> copy(new std::uint8_t[size > 0 ? size : 1]);
    for (std::size_t i = 0; i < size; ++i) copy[i] = data[i];
    ChrAsmCommonResData common(ZKKR::GetDefaultHeap());
    const bool loaded = common.Load(size > 0 ? copy.get() : nullptr, static_cast<zk_uint32>(size));
    if (!loaded && common.GetEntryCount() != 0) std::abort();
    for (zk_uint32 i = 0; i < common.GetEntryCount(); ++i) {
        const ClothCollidableEntry& entry = common.GetEntries()[i];
        if (entry.group >= ChrAsmCommonResData::kGroupCount || entry.modelId > 9999 || entry.data == nullptr)
            std::abort();
    }
    common.Clear();
    return 0;
}

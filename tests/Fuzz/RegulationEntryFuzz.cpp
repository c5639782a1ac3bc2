// Looks every entry of an arbitrary regulation binder up by file name, as the parameter and event
// resources do, under a folder and a mount name. Whatever the bytes: a stored entry's answer lies
// wholly inside the image, an inflated one is a block of exactly the stated size from a heap that
// refuses large blocks, an entry that cannot be delivered is reported as such, and a table taken
// from either is searched only when the table check accepts it.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "ClassLibrary/Core/Text/ZKBasicString.h"
#include "Fixtures/CappedAllocator.h"
#include "Framework/Source/Resource/BinderMemoryReader.h"
#include "Framework/Source/Resource/ParamTable.h"
#include "Framework/Source/Resource/RegulationBinderHooks.h"

namespace RegulationEntryFuzz {

volatile zk_uint8 g_sink;

void Check(const std::uint8_t* image, std::size_t size, const std::u16string& path,
           ZKTest::CappedAllocator& heap) {
    RegulationBinderHooks::RegulationEntry entry(&heap);
    switch (RegulationBinderHooks::LookUp(path.c_str(), entry)) {
        case RegulationBinderHooks::kRegulationEntryStored: {
            const auto* data = static_cast<const std::uint8_t*>(entry.data);
            if (data < image || entry.size > size || data > image + (size - entry.size)) std::abort();
            break;
        }
        case RegulationBinderHooks::kRegulationEntryInflated:
            if (entry.data != entry.inflated.GetData() || entry.size != entry.inflated.GetSize() || entry.size == 0)
                std::abort();
            break;
        default:
            if (entry.data != nullptr) std::abort();
            return;
    }
    if (entry.size != 0) {
        const volatile zk_uint8* bytes = static_cast<const zk_uint8*>(entry.data);
        g_sink = bytes[0];
        g_sink = bytes[entry.size - 1];
    }
    if (ParamTable::CheckImage(entry.data, entry.size)) g_sink = ParamTable(entry.data).FindRow(0) != nullptr;
}

}  // namespace RegulationEntryFuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > (1u << 20)) return 0;
    ZKTest::CappedAllocator heap;
    BinderMemoryReader binder(&heap);
    if (!binder.Open(data, static_cast<zk_uint32>(size))) return 0;
    RegulationBinderHooks::SetRegulationBinder(&binder);
    const zk_uint32 count = binder.GetEntryCount();
    for (zk_uint32 i = 0; i < count && i < 64; ++i) {
        if (!binder.SeekEntry(i)) continue;
        ZKTX::ZKWString name;
        binder.GetEntryName(name);
        if (name.size() == 0 || name.size() > 512) continue;
        const std::u16string fileName(name.c_str(), name.size());
        RegulationEntryFuzz::Check(data, size, u"param:/" + fileName, heap);
        RegulationEntryFuzz::Check(data, size, u"title:\\dir\\" + fileName, heap);
    }
    RegulationEntryFuzz::Check(data, size, u"param:/absent.param", heap);
    RegulationBinderHooks::SetRegulationBinder(nullptr);
    return 0;
}

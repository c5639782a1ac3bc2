// A user preference registry's saved values from outside: Load from a memory stream, then reads
// of what it kept and a Save of it.
#include <cstddef>
#include <cstdint>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/System/ZKRegistryImpl.h"
#include "ClassLibrary/IO/ZKMemoryInputStream.h"
#include "ClassLibrary/IO/ZKMemoryOutputStream.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size >= 0x80000000u) return 0;
    // The invalid handle takes no user slot, so runs never run out of them.
    ZKUP::ZKRegistryImpl registry(ZKKR::GetDefaultHeap(), ZKUP::kInvalidUserHandle);
    ZKIO::ZKMemoryInputStream input(data, static_cast<zk_uint32>(size));
    registry.Load(&input);
    zk_uint8 buffer[16];
    zk_uint32 bufferSize = sizeof(buffer);
    registry.Get("Game.Volume", ZKUP::kPreferenceInt32, buffer, &bufferSize);
    ZKIO::ZKMemoryOutputStream output(ZKKR::GetDefaultHeap(), 256, true, 0);
    registry.Save(&output);
    return 0;
}

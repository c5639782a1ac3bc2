// Reads arbitrary bytes as a breakable-object file; an accepted file must be held whole.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "Fixtures/CappedAllocator.h"
#include "Title/Source/Game/Physics/PXBreakobjResourceObject.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > (1u << 20)) return 0;
    static ZKTest::CappedAllocator heap;
    std::vector<std::uint8_t> copy(data, data + size);
    PXBreakobjData parsed(&heap);
    const bool accepted = parsed.Parse(copy.empty() ? nullptr : copy.data(), static_cast<zk_uint32>(copy.size()));
    if (accepted && parsed.GetSize() != copy.size()) std::abort();
    if (!accepted && parsed.GetSize() != 0) std::abort();
    if (parsed.GetSize() != 0 && std::memcmp(parsed.GetData(), copy.data(), copy.size()) != 0) std::abort();
    return 0;
}

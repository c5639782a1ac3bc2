// Reads arbitrary bytes as an asset configuration file and as a model link table: each is either
// refused or answers look-ups with names and records wholly inside the bytes it holds.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "Title/Source/Graphics/AppModel/AssetConfigData.h"

namespace AssetConfigFuzz {

volatile zk_uint8 g_sink;

// Aborts unless the whole range lies within the data, then reads its first and last bytes. An
// empty range returns early, as length - 1 would wrap around.
void Inside(const void* p, std::size_t length, const zk_uint8* data, std::size_t size) {
    const auto* at = static_cast<const zk_uint8*>(p);
    if (length == 0) return;
    if (at < data || at + length > data + size) std::abort();
    g_sink = at[0];
    g_sink = at[length - 1];
}

}  // namespace AssetConfigFuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace AssetConfigFuzz;
    if (size > (1u << 20)) return 0;
    // Both loaders read this one copy, and it outlives them because the range checks below compare
    // pointers against it.
    std::vector<zk_uint8> image(data, data + size);
    AssetConfigData acb;
    if (acb.Load(image.data(), image.size())) {
        for (zk_size_t i = 0; i < acb.GetEntryCount(); ++i) {
            const AssetConfigData::Entry& e = acb.GetEntry(i);
            g_sink = e.GetU8(55);
            g_sink = static_cast<zk_uint8>(e.GetI32(40) + e.GetU16(50) + e.name.size());
            // Only some match is required, not this very entry, so two entries sharing a file name
            // still pass.
            if (acb.FindEntry(e.fileName) == nullptr && e.hasFileName) std::abort();
        }
    } else if (acb.GetEntryCount() != 0) {
        std::abort();
    }
    ModelLinkHolder mlb;
    mlb.Init();
    // No result is taken here; the look-ups below simply skip names that give no entry.
    mlb.SetData(image.data(), image.size(), false);
    for (const char16_t* name : {u"a.sib", u"HR_A.sib", u""}) {
        const ModelLinkHolder::Entry entry = mlb.FindEntry(name);
        if (!entry) continue;
        // The entry's offset counts from the start of the image.
        Inside(image.data() + entry.offset, ModelLinkHolder::kEntrySize, image.data(), image.size());
        const zk_uint8* settings = mlb.GetSettings(entry);
        if (settings != nullptr) Inside(settings, ModelLinkHolder::kSettingsSize, image.data(), image.size());
    }
    return 0;
}

/*
 * Builds two Unicode binder archives in memory from generated contents. The program archive takes
 * the fixed slots in order and then the caller's extra programs, while the texture archive wraps
 * each container with WriteTpf. Both pass their entries through WideEntry and number them with a
 * running id from 0, so ids follow the order of writing.
 */
#include "Fixtures/FilterBinderWriter.h"

#include "Fixtures/DdsWriter.h"
#include "Framework/Source/Draw/Filter/FilterManager.h"

namespace ZKTest {

Bytes FilterProgramBytes(bool pixel) {
    // The words are copied as they lie in memory: on a little-endian host the pixel form is 00 03
    // FF FF FF FF 00 00.
    const zk_uint32 words[2] = {pixel ? 0xFFFF0300u : 0xFFFE0300u, 0x0000FFFFu};
    const auto* p = reinterpret_cast<const zk_uint8*>(words);
    return Bytes(p, p + sizeof(words));
}

namespace FilterBinderWriterDetail {
Binder4EntrySpec WideEntry(const std::u16string& name, const Bytes& bytes, zk_uint32 id) {
    // The narrow name is cut down unit by unit, so it matches the wide one for ASCII names.
    Binder4EntrySpec spec = MakeBinderEntrySpec(std::string(name.begin(), name.end()), bytes, kBinder4EntryPresent, id);
    spec.wideName = name;
    return spec;
}
}  // namespace FilterBinderWriterDetail

Bytes WriteFilterShaderBinder(const std::vector<FilterProgramEntry>& extra, const std::vector<int>& missingSlots) {
    Binder4Options options;
    options.unicode = true;
    Binder4Writer writer(options);
    zk_uint32 id = 0;
    for (int slot = 0; slot < kFilterShaderSlotCount; ++slot) {
        bool missing = false;
        for (int m : missingSlots) missing = missing || m == slot;
        // A skipped slot uses up no id: with slot 0 missing, slot 1 is written with id 0.
        if (missing) continue;
        const std::u16string name(reinterpret_cast<const char16_t*>(FilterManager::SlotName(slot)));
        writer.AddEntry(FilterBinderWriterDetail::WideEntry(name, FilterProgramBytes(slot < 11), id++));
    }
    for (const FilterProgramEntry& entry : extra) {
        Bytes bytes = entry.bytes;
        if (bytes.empty()) {
            // The third character from the end decides, so ".vpo" gives 'v'; setting bit 0x20
            // makes ".VPO" count too.
            const bool vertex = entry.name.size() >= 4 && (entry.name[entry.name.size() - 3] | 0x20) == u'v';
            bytes = FilterProgramBytes(!vertex);
        }
        writer.AddEntry(FilterBinderWriterDetail::WideEntry(entry.name, bytes, id++));
    }
    return writer.Build().bytes;
}

TpfEntrySpec FilterTexture2D(const std::string& name, zk_uint32 width, zk_uint32 height) {
    TpfEntrySpec entry;
    entry.name = name;
    entry.type = kTpfType2D;
    entry.format = 9;
    DdsSpec dds;
    dds.width = width;
    dds.height = height;
    entry.image = WriteDds(dds);
    return entry;
}

Bytes WriteFilterTextureBinder(const std::vector<FilterTextureEntry>& entries) {
    Binder4Options options;
    options.unicode = true;
    Binder4Writer writer(options);
    zk_uint32 id = 0;
    for (const FilterTextureEntry& entry : entries)
        writer.AddEntry(FilterBinderWriterDetail::WideEntry(entry.name, WriteTpf(entry.textures), id++));
    return writer.Build().bytes;
}

}  // namespace ZKTest

#include "Fixtures/EncryptedRegulationWriter.h"

#include <cstdio>

#include "Fixtures/SealedBlockWriter.h"

namespace ZKTest {

Bytes WriteVersionedRegulation(const std::vector<RegulationFile>& files, zk_uint32 version) {
    Binder4Options options;
    options.unicode = true;
    char digits[8];
    std::snprintf(digits, sizeof digits, "%06u", version % 1000000u);
    options.version[0] = 'A';
    options.version[1] = 'B';
    for (int i = 0; i < 6; ++i) options.version[2 + i] = digits[i];
    Binder4Writer writer(options);
    zk_uint32 id = 0;
    for (const RegulationFile& file : files) {
        const zk_uint8 flags = file.compressed ? (kBinder4EntryPresent | kBinder4EntryCompressed) : kBinder4EntryPresent;
        writer.AddEntry(file.name, file.bytes, flags, id++);
    }
    return writer.Build().bytes;
}

Bytes WriteEncryptedRegulation(const zk_uint8* key, const Bytes& image, zk_uint32 nonceSeed) {
    return WriteSealedBlock(key, nonceSeed, WriteDcx(image).bytes);
}

Bytes WriteRegulationSlot(const Bytes& image) {
    const Bytes packed = DeflateZlib(image, 6);
    Bytes slot(1048576, 0);
    const zk_uint32 sizes[2] = {static_cast<zk_uint32>(packed.size()), static_cast<zk_uint32>(image.size())};
    for (int f = 0; f < 2; ++f)
        for (int i = 0; i < 4; ++i) slot[f * 4 + i] = static_cast<zk_uint8>(sizes[f] >> (8 * i));
    for (zk_size_t i = 0; i < packed.size() && 8 + i < slot.size(); ++i) slot[8 + i] = packed[i];
    return slot;
}

}  // namespace ZKTest

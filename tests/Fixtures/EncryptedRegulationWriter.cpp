/*
 * Builds regulation images and wraps them either as a sealed DCX or as a save slot, then derives
 * fuzz seeds from both forms. One small versioned image feeds the sealed, DCX and slot seeds, and
 * the damaged ones are altered copies of good output, while the diff seeds are put together by
 * hand.
 */
#include "Fixtures/EncryptedRegulationWriter.h"

#include <cstdio>

#include "ClassLibrary/Core/Util/ZKByteOrder.h"
#include "Fixtures/SealedBlockWriter.h"

namespace ZKTest {

Bytes WriteVersionedRegulation(const std::vector<RegulationFile>& files, zk_uint32 version) {
    Binder4Options options;
    options.unicode = true;
    char digits[8];
    // The modulo keeps the text at six digits, so it fits with its terminator: 42 gives "000042"
    // and the signature "AB000042".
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
    ZKUT::StoreLittleEndian32(slot.data(), static_cast<zk_uint32>(packed.size()));
    ZKUT::StoreLittleEndian32(slot.data() + 4, static_cast<zk_uint32>(image.size()));
    // Stops at the slot's end, so the stream must be at most 1048568 bytes to be held whole.
    for (zk_size_t i = 0; i < packed.size() && 8 + i < slot.size(); ++i) slot[8 + i] = packed[i];
    return slot;
}

std::vector<std::pair<std::string, Bytes>> RegulationFileSeedImages() {
    const Bytes image = WriteVersionedRegulation({{"A.param", MakeRegulationParamTable(4, 1)}, {"t.fmg", Bytes(30, 2)}}, 304560);
    auto tagged = [](zk_uint8 mode, const Bytes& body) {
        Bytes bytes{mode};
        bytes.insert(bytes.end(), body.begin(), body.end());
        return bytes;
    };
    std::vector<std::pair<std::string, Bytes>> seeds;
    const Bytes sealed = WriteEncryptedRegulation(kRegulationFuzzKey, image);
    seeds.emplace_back("sealed", tagged(0, sealed));
    Bytes badTag = sealed;
    badTag[20] ^= 1;
    seeds.emplace_back("sealed_bad_tag", tagged(0, badTag));
    // Cuts the sealed block to its first 31 bytes.
    seeds.emplace_back("sealed_short", tagged(0, Bytes(sealed.begin(), sealed.begin() + 31)));
    seeds.emplace_back("dcx", tagged(1, WriteDcx(image).bytes));
    seeds.emplace_back("dcx_not_binder", tagged(1, WriteDcx(Bytes(200, 9)).bytes));
    // The slot is cut after its data: the fuzz input need not carry the zero padding.
    Bytes slot = WriteRegulationSlot(image);
    // The first field holds the compressed size, so 8 more covers the slot's header as well.
    const zk_uint32 used = 8 + ZKUT::LoadLittleEndian32(slot.data());
    seeds.emplace_back("slot", tagged(2, Bytes(slot.begin(), slot.begin() + used)));
    Bytes lying(slot.begin(), slot.begin() + used);
    // Sets the top byte of the little-endian compressed size, which then claims at least
    // 0x7F000000 bytes, far more than follow.
    lying[3] = 0x7F;
    seeds.emplace_back("slot_lying_size", tagged(2, lying));
    // Braces make this the two bytes 3 and 0, the path and the entry choice; parentheses would
    // give three zeros.
    Bytes diff{3, 0};
    const Bytes table = MakeRegulationParamTable(4, 1);
    diff.insert(diff.end(), table.begin(), table.end());
    seeds.emplace_back("diff_table", diff);
    Bytes message{3, 1};
    Bytes fmg(40, 0);
    fmg[20] = 39;
    message.insert(message.end(), fmg.begin(), fmg.end());
    seeds.emplace_back("diff_message", message);
    return seeds;
}

}  // namespace ZKTest

/*
 * Turns lists of named files into regulation binder images and derives the fuzz seeds from them.
 * The seed builder makes one small parameter table, wraps it through the binder function in
 * several forms, then damages finished images to get the malformed ones.
 */
#include "Fixtures/RegulationBinderWriter.h"

#include "Fixtures/ParamTableWriter.h"

namespace ZKTest {

Binder4File WriteRegulationBinder(const std::vector<RegulationFile>& files, bool unicode) {
    Binder4Options options;
    options.unicode = unicode;
    Binder4Writer writer(options);
    zk_uint32 id = 0;
    for (const RegulationFile& file : files) {
        // Each entry is marked present; the compressed bit is added only on request, and
        // file.bytes is passed in its plain form either way.
        const zk_uint8 flags = file.compressed ? (kBinder4EntryPresent | kBinder4EntryCompressed) : kBinder4EntryPresent;
        writer.AddEntry(file.name, file.bytes, flags, id++);
    }
    return writer.Build();
}

Bytes MakeRegulationParamTable(zk_uint32 rows, zk_uint32 first) {
    // Six rows from 10 give the ids 10 to 15.
    return WriteParamTable(MakeNumberedParamTable(rows, true, first)).bytes;
}

std::vector<std::pair<std::string, Bytes>> RegulationBinderSeedImages() {
    const Bytes table = MakeRegulationParamTable(6, 10);
    const Bytes garbage(48, 0x5A);
    std::vector<std::pair<std::string, Bytes>> seeds;
    seeds.emplace_back("plain_wide", WriteRegulationBinder({{"A.param", table}, {"B.param", garbage}}).bytes);
    seeds.emplace_back("plain_narrow", WriteRegulationBinder({{"A.param", table}}, false).bytes);
    seeds.emplace_back("compressed",
                       WriteRegulationBinder({{"A.param", table, true}, {"E.emevd", garbage, true}}).bytes);
    // The compressed entry's uncompressed-size field (record offset 16 with this layout) doubled.
    Binder4File lying = WriteRegulationBinder({{"A.param", table, true}});
    constexpr size_t kFirstRecord = 64;
    // The field starts at byte 80 (64 + 16) and this alters byte 81. XOR changes the byte whatever
    // it held, and the size check keeps the write inside the image.
    if (lying.bytes.size() > kFirstRecord + 20) lying.bytes[kFirstRecord + 17] ^= 0x10;
    seeds.emplace_back("compressed_size_lies", lying.bytes);
    Bytes truncated = WriteRegulationBinder({{"A.param", table}}).bytes;
    truncated.resize(truncated.size() / 2);
    seeds.emplace_back("truncated", truncated);
    return seeds;
}

}  // namespace ZKTest

#include "Fixtures/RegulationBinderWriter.h"

#include "Fixtures/ParamTableWriter.h"

namespace ZKTest {

Binder4File WriteRegulationBinder(const std::vector<RegulationFile>& files, bool unicode) {
    Binder4Options options;
    options.unicode = unicode;
    Binder4Writer writer(options);
    zk_uint32 id = 0;
    for (const RegulationFile& file : files) {
        const zk_uint8 flags = file.compressed ? (kBinder4EntryPresent | kBinder4EntryCompressed) : kBinder4EntryPresent;
        writer.AddEntry(file.name, file.bytes, flags, id++);
    }
    return writer.Build();
}

Bytes MakeRegulationParamTable(zk_uint32 rows, zk_uint32 first) {
    return WriteParamTable(MakeNumberedParamTable(rows, true, first)).bytes;
}

}  // namespace ZKTest

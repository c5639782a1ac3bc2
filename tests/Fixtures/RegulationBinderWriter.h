// Builds regulation binders for tests and fuzz corpora: a BND4 image held in one block whose
// entries are named by file name only ("PadRumbleParam.param"), as the typed resources look
// them up, stored plain or compressed.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "Fixtures/Binder4Writer.h"

namespace ZKTest {

struct RegulationFile {
    std::string name;
    Bytes bytes;
    bool compressed = false;
};

// The binder image with the files in the given order, ids 0, 1, ...; UTF-16 names when unicode.
Binder4File WriteRegulationBinder(const std::vector<RegulationFile>& files, bool unicode = true);
// A small parameter table (rows ids first, first + 1, ..., named) for regulation entries.
Bytes MakeRegulationParamTable(zk_uint32 rows, zk_uint32 first);
// Named seed images for the regulation look-up's fuzz target: plain and compressed tables, 8-bit
// and UTF-16 names, an entry that is no table, a compressed entry whose stated size lies, and a
// truncated image.
std::vector<std::pair<std::string, Bytes>> RegulationBinderSeedImages();

}  // namespace ZKTest

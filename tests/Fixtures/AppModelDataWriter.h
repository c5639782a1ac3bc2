// Writes the application model layer's small tables for tests, fuzz corpora and the sample data
// set: asset configuration files (".acb": header, entry pointers, entries with UTF-16 names, then
// the relocation table) and model link tables ("_m.mlb": entry-offset table, entries with names
// and optional settings records).
#pragma once

#include <string>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Fixtures/DcxWriter.h"

namespace ZKTest {

struct AcbEntrySpec {
    std::u16string name;
    zk_int32 kind = 2;
    // Bytes 16 to 55 of the entry (model settings); shorter is zero-padded.
    Bytes settings;
};

struct AcbSpec {
    std::vector<AcbEntrySpec> entries;
    zk_uint8 version4 = 2;
    zk_uint8 version5 = 1;
};

Bytes WriteAcbFile(const AcbSpec& spec);

struct MlbEntrySpec {
    std::u16string name;  // empty: no name (offset 0)
    // The 30-byte settings record; empty: none (offset 0).
    Bytes settings;
};

Bytes WriteMlbFile(const std::vector<MlbEntrySpec>& entries);

}  // namespace ZKTest

// Writes "KeyConfigParam" tables for tests, the fuzz corpus and the sample data set: each row's
// data is the 74 key bytes (38 bindings: a key-code byte, 0xFF unassigned, and a modifier byte,
// except the bindings whose key bytes lie at 8 and 9), inside a parameter table (ParamTableWriter).
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Fixtures/DcxWriter.h"
#include "Fixtures/ParamTableWriter.h"

namespace ZKTest {

struct KeyConfigRow {
    // All 0xFF (unassigned, no modifier) unless set.
    zk_uint8 bytes[74];

    KeyConfigRow();
    // Sets the key byte at keyByte and, when the binding has one, the modifier byte after it.
    KeyConfigRow& Bind(zk_int32 keyByte, zk_uint8 key, zk_uint8 modifier = 0xFF);
};

// A table whose rows have ids 0, 1, ... and hold the rows' key bytes in order.
ParamTableDescription MakeKeyConfigTable(const std::vector<KeyConfigRow>& rows);
Bytes WriteKeyConfigTable(const std::vector<KeyConfigRow>& rows);
// The key configuration of the sample data set: movement on W A S D, a few actions on mouse
// buttons and keys with and without modifiers.
KeyConfigRow SampleKeyConfigRow();
// Named seed images for the key-configuration fuzz target.
std::vector<std::pair<std::string, Bytes>> KeyConfigSeedImages();

}  // namespace ZKTest

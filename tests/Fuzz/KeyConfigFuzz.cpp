// Reads arbitrary bytes as "KeyConfigParam.param" through the key configuration's expansion, with
// an image of exactly the input's size: every entry has a key code below 0xFF, an action of the
// binding table and a known modifier, there are at most 38 per row, and nothing reads past the end;
// a table that passes the row checks has rows, none of which the expansion skips.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "Framework/Source/Resource/ParamTable.h"
#include "Title/Source/Game/Input/KeyConfiguration.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > (1u << 20)) return 0;
    std::vector<std::uint8_t> image(data, data + size);
    std::vector<KeyConfigEntry> entries;
    const bool rows = KeyConfiguration::ExpandTable(image.data(), size, entries);
    const ParamTable table(image.data(), size);
    if (rows != (table.GetRowCount() > 0)) std::abort();
    if (!rows && !entries.empty()) std::abort();
    if (entries.size() > static_cast<std::size_t>(table.GetRowCount()) * KeyConfiguration::kBindingCount) std::abort();
    for (const KeyConfigEntry& entry : entries) {
        if (entry.key < 0 || entry.key >= 0xFF) std::abort();
        if (entry.action < 0 || entry.action > 41 || (entry.action >= 18 && entry.action <= 21)) std::abort();
        if (entry.modifier != 0 && (entry.modifier < 42 || entry.modifier > 44)) std::abort();
    }
    // A table that passes the row checks has rows, and every one of them is read.
    if (KeyConfiguration::CheckTable(image.data(), size)) {
        if (!rows) std::abort();
        for (zk_int32 row = 0; row < table.GetRowCount(); ++row)
            if (table.GetRow(row).IsEmpty()) std::abort();
    }
    return 0;
}

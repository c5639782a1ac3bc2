/*
 * Fills key-binding rows of 74 bytes and wraps them in a parameter table, numbering the rows from
 * 0. The description and the finished bytes are made in separate steps, so that the seed function
 * can spoil a field of a good description before it is written.
 */
#include "Fixtures/KeyConfigParamWriter.h"

#include <cstring>

namespace ZKTest {

KeyConfigRow::KeyConfigRow() { std::memset(bytes, 0xFF, sizeof(bytes)); }

KeyConfigRow& KeyConfigRow::Bind(zk_int32 keyByte, zk_uint8 key, zk_uint8 modifier) {
    bytes[keyByte] = key;
    // The keys at 8 and 9 have no modifier byte. Writing one for key 8 would overwrite key 9, and
    // one for key 9 would overwrite the key at 10. For other bindings keyByte must be the key's
    // own position, 72 at most, since the modifier goes one byte further.
    if (keyByte != 8 && keyByte != 9) bytes[keyByte + 1] = modifier;
    return *this;
}

ParamTableDescription MakeKeyConfigTable(const std::vector<KeyConfigRow>& rows) {
    ParamTableDescription description;
    description.namedRows = true;
    zk_uint32 id = 0;
    for (const KeyConfigRow& row : rows) {
        ParamTableRow entry;
        entry.id = id++;
        entry.data.assign(row.bytes, row.bytes + sizeof(row.bytes));
        description.rows.push_back(entry);
    }
    return description;
}

Bytes WriteKeyConfigTable(const std::vector<KeyConfigRow>& rows) { return WriteParamTable(MakeKeyConfigTable(rows)).bytes; }

KeyConfigRow SampleKeyConfigRow() {
    KeyConfigRow row;
    // Codes 54 to 197 are the keyboard's keys in scan-code order: 54 + scan code - 1.
    row.Bind(0, 70)         // W
        .Bind(2, 84)        // S
        .Bind(6, 83)        // A
        .Bind(4, 85)        // D
        .Bind(8, 0)         // left click
        .Bind(9, 1)         // right click
        .Bind(10, 2)        // middle click
        .Bind(26, 11)       // left double-click
        .Bind(28, 7)        // wheel towards the user
        .Bind(30, 6)        // wheel away from the user
        .Bind(46, 71, 95)   // Shift+E
        .Bind(48, 72, 82);  // Control+R
    return row;
}

std::vector<std::pair<std::string, Bytes>> KeyConfigSeedImages() {
    std::vector<std::pair<std::string, Bytes>> seeds;
    seeds.emplace_back("sample.param", WriteKeyConfigTable({SampleKeyConfigRow()}));
    seeds.emplace_back("unassigned.param", WriteKeyConfigTable({KeyConfigRow()}));
    seeds.emplace_back("two-rows.param", WriteKeyConfigTable({SampleKeyConfigRow(), KeyConfigRow().Bind(0, 83, 95)}));
    seeds.emplace_back("no-rows.param", WriteKeyConfigTable({}));
    Bytes truncated = WriteKeyConfigTable({SampleKeyConfigRow()});
    truncated.resize(truncated.size() - 40);
    seeds.emplace_back("truncated-row.param", truncated);
    ParamTableDescription past = MakeKeyConfigTable({SampleKeyConfigRow()});
    // This lies 16 bytes below 2^32, so adding the row's 74 bytes in 32 bits would wrap round to
    // 58, a small offset that looks valid.
    past.rows[0].dataOffset = 0xFFFFFFF0u;
    seeds.emplace_back("data-offset-past-end.param", WriteParamTable(past).bytes);
    ParamTableDescription count = MakeKeyConfigTable({SampleKeyConfigRow()});
    // The description still holds one row.
    count.rowCount = 900;
    seeds.emplace_back("row-count-past-end.param", WriteParamTable(count).bytes);
    return seeds;
}

}  // namespace ZKTest

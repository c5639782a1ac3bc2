#include "Title/Source/Game/Input/KeyConfiguration.h"

#include <algorithm>

#include "Framework/Source/Resource/ParamTable.h"

namespace KeyConfiguration {

const Binding* GetBindings() {
    static const Binding kBindings[kBindingCount] = {
        {0, 1, 26},   {2, 3, 27},   {6, 7, 28},   {4, 5, 29},   {18, 19, 22}, {20, 21, 23}, {22, 23, 25}, {24, 25, 24},
        {8, kNoModifierByte, 41}, {9, kNoModifierByte, 13},       {10, 11, 10}, {12, 13, 31}, {14, 15, 30}, {16, 17, 32},
        {26, 27, 11}, {28, 29, 0},  {30, 31, 1},  {32, 33, 3},  {34, 35, 2},  {36, 37, 7},  {38, 39, 9},  {40, 41, 6},
        {42, 43, 8},  {44, 45, 14}, {46, 47, 12}, {48, 49, 15}, {50, 51, 4},  {52, 53, 5},  {54, 55, 33}, {56, 57, 34},
        {58, 59, 36}, {60, 61, 35}, {62, 63, 16}, {64, 65, 17}, {66, 67, 37}, {68, 69, 38}, {70, 71, 39}, {72, 73, 40},
    };
    return kBindings;
}

zk_int32 ModifierFromByte(zk_uint8 value) {
    switch (value) {
    case 95: return 42;
    case 82: return 43;
    case 109: return 44;
    default: return 0;
    }
}

bool CheckTable(const void* image, zk_size_t size) {
    if (!ParamTable::CheckImage(image, size)) return false;
    if (ParamTable(image, size).GetRowCount() <= 0) return false;
    return ParamTable::CheckRowSize(image, size, kRowKeyBytes);
}

void AppendDefaultEntries(std::vector<KeyConfigEntry>& entries) {
    // One row of the table, as key byte, key code and modifier byte (0xFF: none). Codes 54 to 197
    // are the keyboard's keys in scan-code order (54 + scan code - 1); 0 to 2 the mouse buttons,
    // 11 the left double-click, 6 and 7 the wheel.
    struct Assigned {
        zk_int32 keyByte;
        zk_uint8 key;
        zk_uint8 modifier;
    };
    static constexpr Assigned kDefaultRow[] = {
        {0, 70, 0xFF}, {2, 84, 0xFF},  {6, 83, 0xFF},  {4, 85, 0xFF},  {8, 0, 0xFF},   {9, 1, 0xFF},
        {10, 2, 0xFF}, {26, 11, 0xFF}, {28, 7, 0xFF},  {30, 6, 0xFF},  {46, 71, 95},   {48, 72, 82},
    };
    zk_uint8 row[kRowKeyBytes];
    for (zk_uint8& byte : row) byte = 0xFF;
    for (const Assigned& assigned : kDefaultRow) {
        row[assigned.keyByte] = assigned.key;
        if (assigned.keyByte != 8 && assigned.keyByte != 9) row[assigned.keyByte + 1] = assigned.modifier;
    }
    const Binding* bindings = GetBindings();
    for (zk_int32 i = 0; i < kBindingCount; ++i) {
        const Binding& binding = bindings[i];
        const zk_uint8 key = row[binding.keyByte];
        if (key == 0xFF) continue;
        const zk_int32 modifier = binding.modifierByte == kNoModifierByte ? 0 : ModifierFromByte(row[binding.modifierByte]);
        entries.push_back({binding.action, key, modifier});
    }
}

bool ExpandTable(const void* image, zk_size_t size, std::vector<KeyConfigEntry>& entries) {
    if (image == nullptr || size == 0) return false;
    const ParamTable table(image, size);
    const zk_int32 rows = table.GetRowCount();
    if (rows <= 0) return false;
    const auto* base = static_cast<const zk_uint8*>(image);
    const Binding* bindings = GetBindings();
    // The header's count is outside input: reserve only for rows whose index entries lie in the
    // image, so a small file claiming 65535 rows does not take megabytes.
    const zk_size_t indexed =
        size > ParamTable::kHeaderSize ? (size - ParamTable::kHeaderSize) / table.GetEntrySize() : 0;
    const zk_size_t reserved = std::min<zk_size_t>(static_cast<zk_size_t>(rows), indexed);
    entries.reserve(entries.size() + reserved * kBindingCount);
    for (zk_int32 row = 0; row < rows; ++row) {
        const ParamRowView view = table.GetRow(row);
        if (view.IsEmpty()) continue;
        const auto* data = static_cast<const zk_uint8*>(view.data);
        const zk_size_t offset = static_cast<zk_size_t>(data - base);
        // The row view only vouches for the first byte; the key bytes must all fit.
        if (offset > size || size - offset < kRowKeyBytes) continue;
        for (zk_int32 i = 0; i < kBindingCount; ++i) {
            const Binding& binding = bindings[i];
            const zk_uint8 key = data[binding.keyByte];
            if (key == 0xFF) continue;
            const zk_int32 modifier =
                binding.modifierByte == kNoModifierByte ? 0 : ModifierFromByte(data[binding.modifierByte]);
            entries.push_back({binding.action, key, modifier});
        }
    }
    return true;
}

}  // namespace KeyConfiguration

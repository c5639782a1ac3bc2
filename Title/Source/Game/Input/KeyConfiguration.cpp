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

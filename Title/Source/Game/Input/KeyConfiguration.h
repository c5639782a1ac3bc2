// KeyConfiguration: expands the rows of the key-configuration parameter table
// ("title:/param/KeyConfigParam.param") into key-configuration entries. Each row's first 74 bytes
// hold 38 bindings (a key byte, 0xFF unassigned, mostly followed by a modifier byte); a row yields
// its assigned bindings in the table's fixed binding order, rows in index order.
//
// The table is outside input: rows are reached only through the parameter table's bounded row
// views, and a row whose 74 key bytes do not lie wholly inside the image is skipped, so a short or
// truncated table yields fewer entries and nothing is read past the block. O(rows), no allocation
// beyond the output.
#pragma once

#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/Input/KeyConfigEntry.h"

namespace KeyConfiguration {

constexpr zk_size_t kRowKeyBytes = 74;
constexpr zk_int32 kBindingCount = 38;
// The modifier byte that means "no modifier byte" in the binding table.
constexpr zk_int32 kNoModifierByte = -1;

// One binding of a row: where its key byte and modifier byte lie, and the action it sets.
struct Binding {
    zk_int32 keyByte;
    zk_int32 modifierByte;  // kNoModifierByte: the binding has none
    zk_int32 action;
};

// The 38 bindings in the order their entries are produced.
const Binding* GetBindings();

// The entry modifier a modifier byte names: 95 (left Shift) 42, 82 (left Control) 43, 109 (left
// Alt) 44, any other value 0.
zk_int32 ModifierFromByte(zk_uint8 value);

// The table's row checks: a parameter table image (Framework's check) with at least one row, and
// every row's 74 key bytes inside the image before the next row or name begins. A table that
// fails them is damaged: the game plays with the default key map instead.
bool CheckTable(const void* image, zk_size_t size);
// The default key map, which takes the place of a table that cannot be read or fails its checks:
// movement on W, A, S and D, the three mouse buttons, the left double-click, the wheel both
// ways, Shift+E and Control+R, in the table's binding order (the sample title folder's table
// holds the same row).
void AppendDefaultEntries(std::vector<KeyConfigEntry>& entries);

// Appends every assigned binding of every readable row of the table image (size bytes) to
// entries. True when the table has at least one row, even when every binding is unassigned or a
// row could not be read; false when the image is not a table or has no rows (entries unchanged).
bool ExpandTable(const void* image, zk_size_t size, std::vector<KeyConfigEntry>& entries);

}  // namespace KeyConfiguration

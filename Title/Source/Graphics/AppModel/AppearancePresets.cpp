/*
 * Holds the presets in one function-local static array, where the first count entries are in use
 * and their order means nothing. Set, Find and Remove share one linear scan by id, and Set appends
 * only after that scan fails, so an id never takes two entries.
 */
#include "Title/Source/Graphics/AppModel/AppearancePresets.h"

namespace AppearancePresetsDetail {

struct Table {
    AppearancePreset entries[AppearancePresets::kCapacity];
    zk_int32 count = 0;
};

Table& GetTable() {
    static Table table;
    return table;
}

AppearancePreset* FindEntry(zk_int32 id) {
    Table& table = GetTable();
    for (zk_int32 i = 0; i < table.count; ++i)
        if (table.entries[i].id == id) return &table.entries[i];
    return nullptr;
}

}  // namespace AppearancePresetsDetail

// The pointer aims into the table itself: a later Set, Remove or Clear can change what it shows,
// even to another id's preset.
const AppearancePreset* AppearancePresets::Find(zk_int32 id) {
    return AppearancePresetsDetail::FindEntry(id);
}

bool AppearancePresets::Set(zk_int32 id, zk_uint8 kind, zk_float32 alpha) {
    using namespace AppearancePresetsDetail;
    if (kind > kMaxKind) return false;
    AppearancePreset* entry = FindEntry(id);
    Table& table = GetTable();
    if (!entry) {
        if (table.count >= kCapacity) return false;
        entry = &table.entries[table.count++];
    }
    entry->id = id;
    entry->kind = kind;
    entry->alpha = alpha;
    return true;
}

bool AppearancePresets::Remove(zk_int32 id) {
    using namespace AppearancePresetsDetail;
    Table& table = GetTable();
    AppearancePreset* entry = FindEntry(id);
    if (!entry) return false;
    *entry = table.entries[--table.count];
    // The last entry has filled the gap; its old place returns to defaults.
    table.entries[table.count] = AppearancePreset();
    return true;
}

void AppearancePresets::Clear() {
    AppearancePresetsDetail::Table& table = AppearancePresetsDetail::GetTable();
    for (AppearancePreset& entry : table.entries) entry = AppearancePreset();
    table.count = 0;
}

zk_int32 AppearancePresets::GetCount() {
    return AppearancePresetsDetail::GetTable().count;
}

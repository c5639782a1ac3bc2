/*
 * Finds the menu command that a frame's input triggers and runs it with its sound. Keys are
 * pointers into one constant table, so entries hold them without owning them. FindCommand walks a
 * chain of command lists and tests the entries' keys against the input; Execute on the entry found
 * requests the sound and runs the action.
 */
#include "Title/Source/Game/FrontEnd/Ex/FexKeyGuideKey.h"

#include "Title/Source/Game/FrontEnd/FeMenuInput.h"

namespace FrontendEx {

namespace FexKeyGuideKeyTable {

constexpr zk_int32 kTablePriority = FeCommandSE::kTablePriority;

// Input bit, repeat, label, default sound; written once here and never changed.
const FexKeyGuideKey kKeys[FexKeyGuideKey::kCount] = {
    {0x4, 1, {0, 0}, {1, kTablePriority}},
    {0x8, 1, {0, 0}, {1, kTablePriority}},
    {0x80000, 0, {0, 10011}, {1, kTablePriority}},
    {0x40000, 0, {0, 0}, {1, kTablePriority}},
    {0x800, 0, {0, 10016}, {100000015, kTablePriority}},
    {0x400, 0, {22, 9900005}, {0, kTablePriority}},
    {0x400, 0, {22, 9900003}, {0, kTablePriority}},
    {0x100, 0, {0, 10001}, {2, kTablePriority}},  // decide
    {0x100, 0, {0, 10024}, {0, kTablePriority}},
    {0x1000, 0, {0, 10001}, {2, kTablePriority}},
    {0x200, 0, {0, 10002}, {3, kTablePriority}},  // cancel
    {0x800, 0, {0, 10003}, {0, kTablePriority}},  // extra
    {0x800, 0, {22, 9900004}, {100000015, kTablePriority}},
    {0x400, 0, {0, 10006}, {0, kTablePriority}},
    {0x400, 0, {0, 10007}, {0, kTablePriority}},
    {0x400, 0, {0, 10008}, {0, kTablePriority}},
    {0x400, 0, {0, 10009}, {0, kTablePriority}},
    {0x400, 0, {0, 10017}, {0, kTablePriority}},
    {0x400, 0, {0, 10020}, {0, kTablePriority}},
    {0x400, 0, {0, 10023}, {0, kTablePriority}},
    {0x800, 0, {0, 10004}, {100000015, kTablePriority}},
    {0x4000, 0, {0, 10010}, {0, kTablePriority}},
    {0x400, 0, {0, 10017}, {0, kTablePriority}},
    {0x8000, 0, {0, 0}, {1, kTablePriority}},  // key-guide menu
    {0x800, 0, {22, 9900011}, {5, kTablePriority}},
    {0x800, 0, {22, 9900000}, {5, kTablePriority}},
    {0x400, 0, {22, 9900001}, {5, kTablePriority}},
    {0x100, 0, {22, 9900002}, {5, kTablePriority}},
    {0x800, 0, {22, 9900006}, {5, kTablePriority}},
    {0x400, 0, {22, 9900007}, {5, kTablePriority}},
};

}  // namespace FexKeyGuideKeyTable

const FexKeyGuideKey* FexKeyGuideKey::At(zk_int32 index) {
    if (index < 0 || index >= kCount) return nullptr;
    return &FexKeyGuideKeyTable::kKeys[index];
}

bool FexKeyGuideKey::Matches(const FeMenuInput& input) const {
    // A zero mask would pass the comparison below for any input, since (bits & 0) == 0.
    if (inputMask == 0) return false;
    const zk_uint32 bits = repeat != 0 ? input.repeat : input.pressed;
    return (bits & inputMask) == inputMask;
}

bool FexKeyGuideEntry::IsEnabled() const { return !enabled || enabled->Test(); }

void FexKeyGuideEntry::Execute() const {
    // An entry without a key requests no sound, not even its own override, but its action still
    // runs.
    if (key != nullptr) RequestCommandSound(sound.number == -1 ? key->sound : sound);
    if (action) action->Execute();
}

void FexCommandList::Add(const FexKeyGuideKey* key, const ZKUT::ZKReferencePointer<FeCommandExecFunctor>& action,
                         const ZKUT::ZKReferencePointer<FeCommandPredicate>& enabled) {
    FexKeyGuideEntry entry;
    entry.key = key;
    entry.action = action;
    entry.enabled = enabled;
    m_entries.push_back(entry);
}

namespace FexCommandListSearch {

// Whether an entry before (list, index) in the chain from first has the key.
bool SeenBefore(const FexCommandList* first, const FexCommandList* list, zk_int32 index, const FexKeyGuideKey* key) {
    for (const FexCommandList* walk = first; walk != nullptr; walk = walk->GetNext()) {
        // In the list being searched only the entries ahead of index count; the lists before it
        // count in full.
        const zk_int32 end = walk == list ? index : walk->GetCount();
        for (zk_int32 i = 0; i < end; ++i)
            if (walk->GetEntry(i).key != nullptr && walk->GetEntry(i).key->SameAs(*key)) return true;
        if (walk == list) return false;
    }
    return false;
}

}  // namespace FexCommandListSearch

// The result points into a list's vector, so adding to or clearing that list can leave it
// dangling. The chain has to end in null, as nothing else stops the walk when no entry matches.
const FexKeyGuideEntry* FexCommandList::FindCommand(const FeMenuInput& input) const {
    for (const FexCommandList* list = this; list != nullptr; list = list->m_next) {
        for (zk_int32 i = 0; i < list->GetCount(); ++i) {
            const FexKeyGuideEntry& entry = list->GetEntry(i);
            if (entry.key == nullptr || !entry.key->Matches(input)) continue;
            // This keeps a later entry from standing in for a disabled one of the same key.
            // Sharing an input bit is not enough to be the same: if the key labelled {0, 10006} on
            // 0x400 is disabled, an enabled {0, 10007} on 0x400 still takes the press, while a
            // second {0, 10006} does not.
            if (FexCommandListSearch::SeenBefore(this, list, i, entry.key)) continue;
            if (entry.IsEnabled()) return &entry;
        }
    }
    return nullptr;
}

}  // namespace FrontendEx

// The menu command keys and the key-guide entries that bind commands to them. A key is one of the
// thirty fixed records of the table below (its input bit, whether repeats count, its label and its
// default command sound); menus never change them. An entry binds a key to an action and an
// enabled-test; a command list is a vector of entries chained to a further list, searched in chain
// order, the first enabled entry of a key taking the press. Main thread only.
#pragma once

#include <vector>

#include "ClassLibrary/Core/Kernel/ZKReferencePointer.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/FrontEnd/FeCommandSound.h"
#include "Title/Source/Game/FrontEnd/Job/FeFunctorJob.h"
#include "Title/Source/Game/FrontEnd/Text/FeTextId.h"

struct FeMenuInput;

namespace FrontendEx {

struct FexKeyGuideKey {
    static constexpr zk_int32 kCount = 30;
    // Table indexes (0-based) of the keys menus name.
    static constexpr zk_int32 kDecide = 7;
    static constexpr zk_int32 kCancel = 10;
    static constexpr zk_int32 kExtra = 11;
    static constexpr zk_int32 kKeyGuideMenu = 23;

    zk_uint32 inputMask;
    zk_uint8 repeat;  // the repeat bits match too
    FeTextId label;   // (0, 0): no label
    FeCommandSE sound;

    // The key of the table index; none outside 0..kCount-1.
    static const FexKeyGuideKey* At(zk_int32 index);
    // The input's pressed bits (with repeat, its repeat bits) hold the whole mask; never for mask 0.
    bool Matches(const FeMenuInput& input) const;
    // Keys are the same when their input bits, label and sound number are.
    bool SameAs(const FexKeyGuideKey& other) const {
        return inputMask == other.inputMask && label.category == other.label.category && label.id == other.label.id &&
               sound.number == other.sound.number;
    }
};

struct FexKeyGuideEntry {
    const FexKeyGuideKey* key = nullptr;
    // Number -1: the key's default sound.
    FeCommandSE sound{-1, FeCommandSE::kTablePriority};
    ZKUT::ZKReferencePointer<FeCommandExecFunctor> action;
    // Empty: always enabled.
    ZKUT::ZKReferencePointer<FeCommandPredicate> enabled;

    bool IsEnabled() const;
    // Requests the entry's sound (the key's default while the override's number is -1), then
    // runs the action when there is one.
    void Execute() const;
};

class FexCommandList {
public:
    FexCommandList() = default;
    // Appends an entry with the default sound.
    void Add(const FexKeyGuideKey* key, const ZKUT::ZKReferencePointer<FeCommandExecFunctor>& action,
             const ZKUT::ZKReferencePointer<FeCommandPredicate>& enabled = ZKUT::ZKReferencePointer<FeCommandPredicate>());
    void Add(const FexKeyGuideEntry& entry) { m_entries.push_back(entry); }
    void Clear() { m_entries.clear(); }
    zk_int32 GetCount() const { return static_cast<zk_int32>(m_entries.size()); }
    const FexKeyGuideEntry& GetEntry(zk_int32 index) const { return m_entries[static_cast<size_t>(index)]; }
    // The list searched after this one (borrowed; may be null).
    FexCommandList* GetNext() const { return m_next; }
    void SetNext(FexCommandList* next) { m_next = next; }

    // The entry that takes the input: walking the chain, the first entry whose key matches; a key
    // met earlier in the chain is passed over, so a disabled entry also hides the later entries of
    // its key (keys alike by SameAs). None when nothing matches or that entry is disabled. O(entries^2) over the chain.
    const FexKeyGuideEntry* FindCommand(const FeMenuInput& input) const;

private:
    std::vector<FexKeyGuideEntry> m_entries;
    FexCommandList* m_next = nullptr;
};

}  // namespace FrontendEx

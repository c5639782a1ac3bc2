/*
 * Holds the word stack on which conditions are computed and the three sorted arrays in which an
 * evaluation looks up its callbacks by number. The register methods share AppendSorted and the
 * find methods share Find, differing in entry type and key. Find bisects, so it depends on the
 * order that AppendSorted restores after every insertion. Failed allocations are passed on as a
 * false result by the registry and as a lasting flag by the stack.
 */
#include "Title/Source/Game/Prefab/PfEvaluationRegistry.h"

#include <algorithm>
#include <cstring>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"

namespace PrefabLib {

namespace PfEvaluationRegistryDetail {

ZKKR::ZKAllocator* OrDefault(ZKKR::ZKAllocator* allocator) {
    return allocator != nullptr ? allocator : ZKKR::GetDefaultHeap();
}

// Appends and sorts again by key; a stable sort keeps a second entry of a key after the first.
template <class Entry, class Key>
bool AppendSorted(ZKUT::PODVector<Entry>& entries, const Entry& entry, Key key) {
    // A failed append leaves the array as it was, still sorted, so look-ups keep working.
    if (!entries.TryPushBack(entry)) return false;
    // Registering 5 with A, 3 with B and 5 with C gives 3B, 5A, 5C.
    std::stable_sort(entries.begin(), entries.end(), [key](const Entry& a, const Entry& b) { return key(a) < key(b); });
    return true;
}

// The first entry whose key is not below the wanted one, when its key is the wanted one.
template <class Entry, class Key>
const Entry* Find(const ZKUT::PODVector<Entry>& entries, zk_uint32 wanted, Key key) {
    // lower_bound stops at the first entry of equal keys, so the earliest registration wins and a
    // later one does not replace it. If every key is lower it answers end, which must be tested
    // before the entry is read.
    const Entry* at = std::lower_bound(entries.begin(), entries.end(), wanted,
                                       [key](const Entry& entry, zk_uint32 value) { return key(entry) < value; });
    return at != entries.end() && key(*at) == wanted ? at : nullptr;
}

}  // namespace PfEvaluationRegistryDetail

// --- PfEvaluationStack ---

PfEvaluationStack::PfEvaluationStack(ZKKR::ZKAllocator* allocator)
    : m_words(PfEvaluationRegistryDetail::OrDefault(allocator)) {
    // Most conditions need no more than two words.
    if (!m_words.TryReserve(2 * sizeof(zk_uint32))) m_failed = true;
}

void PfEvaluationStack::Push(zk_uint32 word) {
    // The flag is never reset, so one lost word marks the whole evaluation as failed even if later
    // pushes succeed.
    if (!m_words.TryPushBack(word)) m_failed = true;
}

void PfEvaluationStack::PushFloat(zk_float32 value) {
    zk_uint32 bits;
    // Stores the bits, not a rounded integer: 1.0 goes on the stack as 0x3F800000.
    std::memcpy(&bits, &value, sizeof bits);
    Push(bits);
}

bool PfEvaluationStack::Pop(zk_uint32& word) {
    // word is left untouched on an empty stack, so a caller that sets it to 0 beforehand reads 0.
    if (m_words.empty()) return false;
    word = m_words.back();
    m_words.erase(m_words.end() - 1);
    return true;
}

// --- PfEvaluationRegistry ---

PfEvaluationRegistry::PfEvaluationRegistry(ZKKR::ZKAllocator* allocator)
    : m_allocator(PfEvaluationRegistryDetail::OrDefault(allocator)),
      m_actionHandlers(m_allocator),
      m_accessors(m_allocator),
      m_functions(m_allocator) {}

bool PfEvaluationRegistry::RegisterActionHandler(zk_uint32 category, PfActionHandlerFunction handler) {
    return PfEvaluationRegistryDetail::AppendSorted(m_actionHandlers, ActionHandlerEntry{category, handler},
                                                    [](const ActionHandlerEntry& e) { return e.category; });
}

bool PfEvaluationRegistry::RegisterEventAccessor(zk_uint32 id, PfEventAccessor accessor) {
    return PfEvaluationRegistryDetail::AppendSorted(m_accessors, AccessorEntry{id, accessor},
                                                    [](const AccessorEntry& e) { return e.id; });
}

bool PfEvaluationRegistry::RegisterFunction(zk_uint32 id, PfFunction function, void* userData) {
    return PfEvaluationRegistryDetail::AppendSorted(m_functions, FunctionEntry{id, function, userData},
                                                    [](const FunctionEntry& e) { return e.id; });
}

PfActionHandlerFunction PfEvaluationRegistry::FindActionHandler(zk_uint32 category) const {
    const ActionHandlerEntry* entry = PfEvaluationRegistryDetail::Find(
        m_actionHandlers, category, [](const ActionHandlerEntry& e) { return e.category; });
    return entry != nullptr ? entry->handler : nullptr;
}

PfEventAccessor PfEvaluationRegistry::FindEventAccessor(zk_uint32 id) const {
    const AccessorEntry* entry =
        PfEvaluationRegistryDetail::Find(m_accessors, id, [](const AccessorEntry& e) { return e.id; });
    return entry != nullptr ? entry->accessor : nullptr;
}

// Returns the entry itself because the caller needs the user data along with the function. The
// pointer refers into the sorted array, so it must not be kept across a registration or Clear. An
// entry with a null function counts as not registered, which lets callers call it without a
// further test.
const PfEvaluationRegistry::FunctionEntry* PfEvaluationRegistry::FindFunction(zk_uint32 id) const {
    const FunctionEntry* entry =
        PfEvaluationRegistryDetail::Find(m_functions, id, [](const FunctionEntry& e) { return e.id; });
    return entry != nullptr && entry->function != nullptr ? entry : nullptr;
}

// Afterwards look-ups answer null until something is registered again; the allocator is kept for
// that.
void PfEvaluationRegistry::Clear() {
    m_actionHandlers.Deallocate();
    m_accessors.Deallocate();
    m_functions.Deallocate();
}

}  // namespace PrefabLib

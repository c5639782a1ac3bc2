/*
 * Constructs the filter's rules and moves them in and out of archives. Each _Serialize first
 * passes the common fields through SerializeCommon and then the data of its own class, and the
 * saving and loading versions must keep the same order because the values are read back in
 * sequence. Exchange rules are the one case with a conversion: their pairs are stored as a flat
 * string list and rebuilt through AddPair.
 */
#include "Title/Source/WordFilter/WCRule.h"

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Serialize/Archive/ZKSerializeRoutines.h"
#include "Title/Source/WordFilter/WCArchiveLists.h"

namespace WordChecker {
namespace detail {

// A null allocator falls back to the default heap for both the name and the allocator member, so
// code that builds strings on allocator later never meets null.
WCRule::WCRule(zk_int32 classKind, ZKKR::ZKAllocator* ruleAllocator)
    : name(ruleAllocator != nullptr ? ruleAllocator : ZKKR::GetDefaultHeap()),
      kind(classKind),
      allocator(ruleAllocator != nullptr ? ruleAllocator : ZKKR::GetDefaultHeap()),
      m_classKind(classKind) {}

WCRule::~WCRule() = default;

void WCRule::SerializeCommon(ZKSZ::ZKOArchive& archive) {
    ZKSZ::SerializeWideString(archive, name);
    ZKSZ::SerializeValue(archive, id);
    ZKSZ::SerializeValue(archive, language);
    ZKSZ::SerializeValue(archive, score);
    ZKSZ::SerializeValue(archive, kind);
}

void WCRule::SerializeCommon(ZKSZ::ZKIArchive& archive) {
    ZKSZ::SerializeWideString(archive, name);
    ZKSZ::SerializeValue(archive, id);
    ZKSZ::SerializeValue(archive, language);
    ZKSZ::SerializeValue(archive, score);
    // Overwrites the kind set by the constructor, while m_classKind keeps the true one for the
    // comparison below.
    ZKSZ::SerializeValue(archive, kind);
    // The checker acts on a rule by what it is: a file naming another kind than its class is not
    // one this system wrote.
    if (kind != m_classKind) archive.GetSerializer()->Fail(ZKSZ::kSerializeDataMissing);
}

// The new pair is added empty and then filled, so the characters are copied into strings already
// on the rule's allocator.
void WCExchangeRule::AddPair(const ZKTX::ZKWString& from, const ZKTX::ZKWString& to) {
    if (from == to) return;
    // On the rule's heap, whatever heap the caller's strings are on.
    pairs.emplace_back(ZKTX::ZKWString(allocator), ZKTX::ZKWString(allocator));
    pairs.back().first.assign(from.begin(), from.end());
    pairs.back().second.assign(to.begin(), to.end());
}

// The classes without data of their own archive the common fields only.
#define WC_RULE_COMMON_ONLY(T)                                                               \
    T::~T() = default;                                                                       \
    void T::_Serialize(ZKSZ::ZKOArchive& archive, const zk_uint32) { SerializeCommon(archive); } \
    void T::_Serialize(ZKSZ::ZKIArchive& archive, const zk_uint32) { SerializeCommon(archive); }
// Loading these still checks the stored kind, since SerializeCommon does so for every class.
WC_RULE_COMMON_ONLY(WCPlainRule)
WC_RULE_COMMON_ONLY(WCReverseRule)
WC_RULE_COMMON_ONLY(WCToLowerRule)
#undef WC_RULE_COMMON_ONLY

WCSkipReadingRule::~WCSkipReadingRule() = default;
void WCSkipReadingRule::_Serialize(ZKSZ::ZKOArchive& archive, const zk_uint32) {
    SerializeCommon(archive);
    ZKSZ::SerializeValue(archive, count);
}
void WCSkipReadingRule::_Serialize(ZKSZ::ZKIArchive& archive, const zk_uint32) {
    SerializeCommon(archive);
    ZKSZ::SerializeValue(archive, count);
}

WCAlternationRule::~WCAlternationRule() = default;
void WCAlternationRule::_Serialize(ZKSZ::ZKOArchive& archive, const zk_uint32) {
    SerializeCommon(archive);
    ZKSZ::SerializeValue(archive, value);
}
void WCAlternationRule::_Serialize(ZKSZ::ZKIArchive& archive, const zk_uint32) {
    SerializeCommon(archive);
    ZKSZ::SerializeValue(archive, value);
}

WCDeleteCharRule::~WCDeleteCharRule() = default;
void WCDeleteCharRule::_Serialize(ZKSZ::ZKOArchive& archive, const zk_uint32) {
    SerializeCommon(archive);
    SerializeCharList(archive, chars);
}
void WCDeleteCharRule::_Serialize(ZKSZ::ZKIArchive& archive, const zk_uint32) {
    SerializeCommon(archive);
    SerializeCharList(archive, chars);
}

WCExchangeRule::~WCExchangeRule() = default;
void WCExchangeRule::_Serialize(ZKSZ::ZKOArchive& archive, const zk_uint32) {
    SerializeCommon(archive);
    // The pairs flattened: from, to, from, to ...
    std::vector<ZKTX::ZKWString> flat;
    // Two strings per pair, so three pairs reserve six places and the loop below does not
    // reallocate.
    flat.reserve(pairs.size() * 2);
    for (const auto& pair : pairs) {
        flat.push_back(pair.first);
        flat.push_back(pair.second);
    }
    SerializeStringList(archive, flat);
}
void WCExchangeRule::_Serialize(ZKSZ::ZKIArchive& archive, const zk_uint32) {
    SerializeCommon(archive);
    std::vector<ZKTX::ZKWString> flat;
    // The list is read into a temporary first, with its strings on the rule's allocator, and the
    // current pairs stay untouched until it has been read.
    SerializeStringList(archive, flat, allocator);
    // Loading replaces the pairs rather than adding to those already there.
    pairs.clear();
    // A last "from" without its "to" has nothing to exchange with and is passed over.
    try {
        // Comparing i + 1 with the size avoids subtracting from an unsigned zero when the list is
        // empty. Five strings give the pairs (0, 1) and (2, 3). The result can be shorter still,
        // because AddPair drops equal sides.
        for (zk_size_t i = 0; i + 1 < flat.size(); i += 2) AddPair(flat[i], flat[i + 1]);
    } catch (const std::bad_alloc&) {
        // Running out of memory is reported through the archive, so the exception does not pass
        // through the serializer's code.
        ZKSZ::SerializerAbort(archive);
    }
}

}  // namespace detail
}  // namespace WordChecker

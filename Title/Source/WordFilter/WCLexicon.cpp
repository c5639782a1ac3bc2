/*
 * Builds a word list and archives its fields. Saving and loading must visit them in the same
 * order, so a field added to one belongs at the same place in the other.
 */
#include "Title/Source/WordFilter/WCLexicon.h"

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Serialize/Archive/ZKSerializeRoutines.h"
#include "Title/Source/WordFilter/WCArchiveLists.h"

namespace WordChecker {
namespace detail {

// Both members resolve null alike, so the name and the words loaded later share one heap.
WCLexicon::WCLexicon(ZKKR::ZKAllocator* heap)
    : name(heap != nullptr ? heap : ZKKR::GetDefaultHeap()), allocator(heap != nullptr ? heap : ZKKR::GetDefaultHeap()) {}
WCLexicon::~WCLexicon() = default;

void WCLexicon::_Serialize(ZKSZ::ZKOArchive& archive, const zk_uint32) {
    ZKSZ::SerializeWideString(archive, name);
    ZKSZ::SerializeValue(archive, id);
    ZKSZ::SerializeValue(archive, score);
    ZKSZ::SerializeValue(archive, language);
    SerializeStringList(archive, words);
}

void WCLexicon::_Serialize(ZKSZ::ZKIArchive& archive, const zk_uint32) {
    ZKSZ::SerializeWideString(archive, name);
    ZKSZ::SerializeValue(archive, id);
    ZKSZ::SerializeValue(archive, score);
    ZKSZ::SerializeValue(archive, language);
    // Only loading passes the heap, since it creates the strings.
    SerializeStringList(archive, words, allocator);
}

}  // namespace detail
}  // namespace WordChecker

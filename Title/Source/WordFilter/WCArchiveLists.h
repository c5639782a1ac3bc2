// The lists the word filter's classes archive: "ZKVector" elements of strings and of 16-bit
// characters. A count is checked against what the input still holds before anything is reserved,
// and a list that cannot grow leaves the load with 7.
#pragma once

#include <vector>

#include "ClassLibrary/Core/Text/ZKBasicString.h"

namespace ZKKR {
class ZKAllocator;
}
namespace ZKSZ {
class ZKIArchive;
class ZKOArchive;
}  // namespace ZKSZ

namespace WordChecker {
namespace detail {

void SerializeStringList(ZKSZ::ZKOArchive& archive, const std::vector<ZKTX::ZKWString>& strings);
// Loaded strings go on heap.
void SerializeStringList(ZKSZ::ZKIArchive& archive, std::vector<ZKTX::ZKWString>& strings, ZKKR::ZKAllocator* heap);
void SerializeCharList(ZKSZ::ZKOArchive& archive, const std::vector<zk_wchar>& chars);
void SerializeCharList(ZKSZ::ZKIArchive& archive, std::vector<zk_wchar>& chars);

}  // namespace detail
}  // namespace WordChecker

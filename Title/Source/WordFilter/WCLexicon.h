// One word list of the word filter: the forbidden words in file order, never empty and never made
// only of mask characters, with the id and score by which checkers select the list. Saved and
// loaded through the class library's archives under the class name "WCLexicon".
#pragma once

#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Reflection/ZKRuntimeClass.h"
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

class WCLexicon {
public:
    ZKRF_DECLARE_RUNTIME_CLASS(WCLexicon)
    static constexpr zk_uint32 kClassVersion = 1;

    // Strings and their lists go on heap (null: the default heap).
    explicit WCLexicon(ZKKR::ZKAllocator* heap = nullptr);
    virtual ZKRF::ZKRuntimeClass* GetObjectRuntimeClass() const { return GetRuntimeClass(); }
    virtual void GetVersion(zk_uint32& version) const { version = kClassVersion; }
    virtual void _Serialize(ZKSZ::ZKOArchive& archive, const zk_uint32 version);
    // A list that cannot grow leaves the load with 7.
    virtual void _Serialize(ZKSZ::ZKIArchive& archive, const zk_uint32 version);
    virtual ~WCLexicon();

    ZKTX::ZKWString name;
    zk_int32 id = 0;
    zk_float32 score = 0.0f;
    zk_int32 language = 0;
    std::vector<ZKTX::ZKWString> words;
    ZKKR::ZKAllocator* allocator;
};

}  // namespace detail
}  // namespace WordChecker

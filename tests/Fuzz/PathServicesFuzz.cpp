// Reads arbitrary bytes as UTF-16 path text (little-endian pairs, cut at the first zero) through
// the validity check, the root queries and the absolute form: nothing reads past the text, and an
// absolute form is either empty or no longer than the limit.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "ClassLibrary/Core/Text/ZKPathUtil.h"
#include "Title/Source/Game/Services/PathServices.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<zk_wchar> text;
    text.reserve(size / 2 + 1);
    for (std::size_t i = 0; i + 1 < size; i += 2) text.push_back(static_cast<zk_wchar>(data[i] | (data[i + 1] << 8)));
    text.push_back(0);
    const zk_wchar* path = text.data();
    (void)ZKTX::IsValidPath(path);
    (void)ZKTX::IsRootOnly(path);
    (void)ZKTX::GetFullDirectory(path);
    ZKTX::ZKWString full(path);
    ZKTX::MakeFullPath(full);
    if (full.size() > ZKTX::kMaxPathLength) std::abort();
    return 0;
}

// Reads arbitrary bytes as the file-name stem of a packfile entry, as the skeletal animation
// containers take it: whether it names an animation and which id, and (the bytes as UTF-16 units)
// the cut-scene form. Each name lives in a block of its own length, so a read past its end is a
// sanitizer finding. An id is -1 or at least 0, a stem that names no animation has id -1, and a
// cut-scene id is -1 or below 2 × 10^8.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "Title/Source/Graphics/Animation/File/HavokAnimationNames.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 256) return 0;
    std::vector<char> stem(data, data + size);
    stem.push_back('\0');
    const bool named = IsHavokAnimationName(stem.data());
    const zk_int32 id = ParseHavokAnimationId(stem.data());
    if (id < -1 || (!named && id != -1)) std::abort();

    std::vector<zk_wchar> wide;
    for (std::size_t i = 0; i + 1 < size; i += 2) wide.push_back(static_cast<zk_wchar>(data[i] | (data[i + 1] << 8)));
    wide.push_back(0);
    const zk_int32 cut = ParseCutsceneAnimationId(wide.data());
    if (cut < -1 || cut >= 200000000) std::abort();
    // The same name as 8-bit units widened, as the containers pass it.
    std::vector<zk_wchar> widened(stem.begin(), stem.end());
    const zk_int32 cutWidened = ParseCutsceneAnimationId(widened.data());
    if (cutWidened < -1 || cutWidened >= 200000000) std::abort();
    return 0;
}

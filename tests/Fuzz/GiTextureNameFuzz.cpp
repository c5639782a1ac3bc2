// Texture paths (UTF-16 little-endian bytes) from map models through the GI name test and the
// light-texture path builders: the file-name scan must stay inside every path, however short or
// malformed, and a built path always ends in the name it was given.
#include <cstddef>
#include <cstdint>
#include <string>

#include "Title/Source/Game/World/Data/GameDataPath.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::u16string path;
    for (size_t i = 0; i + 1 < size; i += 2) {
        const char16_t c = static_cast<char16_t>(data[i] | (data[i + 1] << 8));
        if (c == 0) break;
        path.push_back(c);
    }
    const bool gi = GameDataPath::IsGiTextureName(path.c_str());
    ZKTX::ZKWString out(u"prefix:/");
    const std::u16string light(GameDataPath::MapLightTexture(0x0C010000, path.c_str(), out));
    if (gi != (light.rfind(u"prefix:/", 0) == 0)) __builtin_trap();
    const std::u16string binder(GameDataPath::MapLightTextureBinder(0x0C010000, path.c_str(), out));
    if (binder.size() < path.size() + 4 || binder.compare(binder.size() - path.size() - 4, path.size(), path) != 0)
        __builtin_trap();
    return 0;
}

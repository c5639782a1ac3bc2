/*
 * Supplies the two things a map model needs to use an atlas texture: the path text it is named by,
 * and the material override that carries it. The two functions share no state and neither calls
 * the other. The path is written only into the caller's buffer, and is either complete or empty.
 */
#include "Title/Source/Game/Map/Model/MapModelComponentAtlas.h"

#include "Framework/Source/Draw/Context/SamplerStateTable.h"

namespace MapModelComponentAtlas {

bool FormatTexturePath(const zk_wchar* mapName, const zk_wchar* textureName, zk_int32 atlasIndex, zk_wchar* out,
                       zk_uint32 capacity) {
    if (out == nullptr || capacity == 0) return false;
    out[0] = 0;
    if (mapName == nullptr || textureName == nullptr || atlasIndex < 0) return false;
    zk_uint32 at = 0;
    bool fits = true;
    auto put = [&](zk_wchar c) {
        // One slot is held back for the terminator, so a capacity of 8 takes at most 7 characters.
        if (at + 1 >= capacity) {
            fits = false;
            return;
        }
        out[at++] = c;
    };
    auto putAscii = [&](const char* text) {
        for (; *text != 0; ++text) put(static_cast<zk_wchar>(*text));
    };
    auto putWide = [&](const zk_wchar* text) {
        for (; *text != 0; ++text) put(*text);
    };
    put(u'/');
    putWide(mapName);
    putAscii("/tex/");
    putWide(textureName);
    putAscii("_Atlas");
    // Digits come out lowest first and are copied backwards after the padding: 7 gives "007",
    // while 1234 keeps its four digits.
    char digits[12];
    zk_int32 count = 0;
    zk_uint32 value = static_cast<zk_uint32>(atlasIndex);
    do {
        digits[count++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    for (zk_int32 pad = count; pad < kIndexDigits; ++pad) put(u'0');
    while (count > 0) put(static_cast<zk_wchar>(digits[--count]));
    putAscii(".tga");
    // A cut-off path could name another texture, so it is dropped whole.
    if (!fits) {
        out[0] = 0;
        return false;
    }
    out[at] = 0;
    return true;
}

AppFlverModelInstanceParam::TextureOverride MakeOverride(zk_int32 materialId, ZKGR::ZKTextureBase* atlas,
                                                         const zk_float32 (&placement)[4]) {
    AppFlverModelInstanceParam::TextureOverride entry;
    entry.materialId = materialId;
    entry.sampler = kOverrideWord;
    entry.texture.Reset(atlas);
    // Placement {1, 2, 3, 4} becomes (3, 4, 1, 2).
    entry.pixelConstant = Vector4{placement[2], placement[3], placement[0], placement[1]};
    entry.samplerState = SamplerStateDesc::Standard();
    return entry;
}

}  // namespace MapModelComponentAtlas

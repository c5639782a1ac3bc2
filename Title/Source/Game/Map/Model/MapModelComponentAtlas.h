// The atlas textures of a map model: the name an atlas texture is found by and the texture
// override that puts it in place of the model texture, sampled with the default sampler.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Graphics/AppModel/AppFlverModelInstanceParam.h"

namespace MapModelComponentAtlas {

// The override word an atlas override carries, and the fewest digits of an atlas index in its
// texture name.
constexpr zk_uint32 kOverrideWord = 0x50006u;
constexpr zk_int32 kIndexDigits = 3;

// "/<map name>/tex/<texture>_Atlas<index, left-padded with '0' to three digits>.tga"; false, out
// empty, when out is too small, a name is missing or the index is negative.
bool FormatTexturePath(const zk_wchar* mapName, const zk_wchar* textureName, zk_int32 atlasIndex, zk_wchar* out,
                       zk_uint32 capacity);

// The override of one atlas texture on the material: the override word, the atlas texture, the
// record's placement values in the order third, fourth, first, second, and the default sampler.
AppFlverModelInstanceParam::TextureOverride MakeOverride(zk_int32 materialId, ZKGR::ZKTextureBase* atlas,
                                                         const zk_float32 (&placement)[4]);

}  // namespace MapModelComponentAtlas

// Writers for the decal archives: the decal shader binder (three pass folders of three variants,
// a pixel ".fpo" and a vertex ".vpo" program each) and the decal texture binder (texture
// containers named by numeric id).
#pragma once

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKTest {

typedef std::vector<zk_uint8> Bytes;

// A whole program of the kind (pixel or vertex) whose comment block carries tag.
Bytes MakeDecalShaderProgram(bool pixel, zk_uint32 tag);

// The decal shader binder; entry names ("LightPrepass0\Decal_Dif.fpo", ...) listed in omit are left
// out, those in broken hold bytes that are no program.
Bytes WriteDecalShaderBinder(const std::set<std::string>& omit = {}, const std::set<std::string>& broken = {});

// The decal texture binder: each (entry name, bytes) in order.
Bytes WriteDecalResourceBinder(const std::vector<std::pair<std::string, Bytes>>& entries);

// A 2D texture image (DDS, A8R8G8B8) of the given size whose texels all hold argb.
Bytes MakeDecalImage(zk_uint32 width, zk_uint32 height, zk_uint32 argb);

// A texture container of the given images in order; an empty image makes an entry that fails to build.
Bytes MakeDecalTextureContainer(const std::vector<Bytes>& images);

}  // namespace ZKTest

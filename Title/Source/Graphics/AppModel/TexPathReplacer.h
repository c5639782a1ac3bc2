// What a model build may ask before it looks a material's texture up: whether a texture of that
// path and kind takes another path, and which. The base keeps every path; a caller that builds
// models of its own kind (the map objects) hands the factory a replacer of its own for one build.
#pragma once

#include <string>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

class TexPathReplacer {
public:
    virtual ~TexPathReplacer() {}
    // Whether a texture of this kind (the texture-slot table's) may be replaced at all.
    virtual bool Applies(const zk_wchar* path, zk_uint32 kind) const {
        (void)path;
        (void)kind;
        return false;
    }
    // True when it wrote the path to look the texture up by into out.
    virtual bool Replace(const zk_wchar* path, std::u16string& out, zk_uint32 kind) const {
        (void)path;
        (void)out;
        (void)kind;
        return false;
    }
};

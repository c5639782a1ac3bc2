// The interface of the texture builders: each turns a texture file image already in memory into
// a device texture that a 2D or cube texture then takes through its Build.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Platform/D3D9/D3D9.h"

namespace ZKGR {

class ZKDrawDevice;

class ZKTextureBuilder {
public:
    virtual ~ZKTextureBuilder() {}
    // Builds the texture on device; the three further arguments are 0 at every call.
    virtual bool BuildTexture(ZKDrawDevice* device, zk_uint32 a, zk_uint32 b, zk_uint32 c) = 0;
    bool BuildTextureDefault(ZKDrawDevice* device) { return BuildTexture(device, 0, 0, 0); }
    // The texture built (the builder keeps its reference); word is always set to 0.
    virtual bool GetResult(IDirect3DBaseTexture9** texture, zk_uint32* word) = 0;
    virtual zk_int32 GetBuilderType() const = 0;
    virtual zk_int32 GetQuery() const { return 0; }
};

}  // namespace ZKGR

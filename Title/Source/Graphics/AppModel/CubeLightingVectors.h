// The lighting vectors of an environment cube: a linear fit of its light, one vector per colour
// channel (red, green, blue), such that the channel's ambient light along a unit normal n is
// dot(v.xyz, n) + v.w. w is the mean of the six faces; x, y and z are half the difference between
// the positive and negative face of that axis. A missing or unreadable cube gives (0, 0, 0, 1) for
// every channel: plain white light from every side.
//
// Cost: one pass over the texels of the six faces of one level.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"

class IDirect3DCubeTexture9;

// The texels of one face in the A8R8G8B8 layout (bytes blue, green, red, alpha per texel).
struct CubeFaceTexels {
    const zk_uint8* bits = nullptr;
    zk_int32 pitch = 0;  // bytes from one row to the next
    zk_uint32 width = 0;
    zk_uint32 height = 0;
};

// Faces in the order +X, -X, +Y, -Y, +Z, -Z. False (and the white vectors) when a face is empty or
// its pitch cannot hold a row.
bool CubeLightingVectorsFromFaces(const CubeFaceTexels faces[6], Vector4 out[3]);

// The vectors of one level of a cube texture in the A8R8G8B8 format; false (and the white
// vectors) for a null cube, a level it lacks, another format or a face that will not lock.
bool CubeLightingVectors(IDirect3DCubeTexture9* cube, zk_uint32 level, Vector4 out[3]);

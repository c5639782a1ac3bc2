// A model's bone list and bone matrices as the model loader hands them to the skeleton: plain
// records that the loader fills from a model file and owns (the skeleton copies what it keeps).
#pragma once

#include "ClassLibrary/Core/Math/ZKMatrix44.h"

namespace Flver {

// One bone of a model file: its bounding box, its name and its hierarchy links (-1: none).
struct alignas(16) MdlObjBone {
    Vector4 boxMinimum;  // (x, y, z, 1)
    Vector4 boxMaximum;  // (x, y, z, 1)
    const zk_wchar* name;  // NUL-terminated, inside the list's name block
    zk_int16 parentIndex;
    zk_int16 firstChildIndex;
    zk_int16 nextSiblingIndex;
    zk_int16 fourthLink;
};

// The bone list: boneCount entries and the block holding every name.
struct MdlObj {
    zk_uint32 boneCount = 0;
    MdlObjBone* bones = nullptr;
    zk_wchar* nameBlock = nullptr;
};

// One matrix per bone, each three rows (rotation-scale coefficients of one output coordinate and
// its translation in the fourth float), applied to column vectors. computed is set once a
// hierarchy pass has turned local matrices into model-space ones.
struct MdlMtx {
    zk_uint32 count = 0;
    Matrix34* matrices = nullptr;
    bool computed = false;
};

}  // namespace Flver

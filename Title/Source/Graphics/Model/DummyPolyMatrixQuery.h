// One answer to a dummy-polygon query: the model's dummy entry, its transform (world x bone) and
// its index, from which callers read world position, directions or a full world matrix. The empty
// query (no entry, identity, index 0) must not be read for anything but its index and transform.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "Title/Source/Graphics/Model/ModelMatrixMath.h"

namespace Flver {
struct MdlDmyEntry;
}

struct alignas(16) DummyPolyMatrixQuery {
    const Flver::MdlDmyEntry* dummy = nullptr;
    Matrix34 transform = ModelMatrixMath::Identity();
    zk_uint16 index = 0;

    void Clear();
    void Set(const Flver::MdlDmyEntry* entry, const Matrix34& matrix, zk_uint16 dummyIndex);
    bool IsEmpty() const { return dummy == nullptr; }
    Matrix34 GetTransform() const { return transform; }
    zk_uint16 GetIndex() const { return index; }
    zk_int32 GetId() const;
    zk_uint32 GetTag() const;
    // The use-upward byte sign-extended.
    zk_int32 UsesUpward() const;
    Vector4 GetPosition() const;
    Vector4 GetForward() const;
    Vector4 GetUpward() const;
    // Rows X, Y, forward and the position with w 1; without the use-upward flag the up vector is
    // the world's (0, 1, 0).
    void GetMatrix(zk_float32 (&rows)[4][4]) const;

    // v / |v| over four lanes; four quiet NaNs for an infinite length, zero for a zero length.
    static Vector4 Normalize(const Vector4& v);
};

// Receives collected dummy queries in list order.
class ModelDummyPolyCollector {
public:
    virtual ~ModelDummyPolyCollector();
    virtual void Add(const DummyPolyMatrixQuery& query) = 0;
};

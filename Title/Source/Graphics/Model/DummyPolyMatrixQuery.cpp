/*
 * Reads one dummy entry through the stored transform: the position as a point, the directions as
 * normalized vectors, and GetMatrix joins them into one frame. The entry is held by pointer, not
 * copied, so it has to outlive the query.
 */
#include "Title/Source/Graphics/Model/DummyPolyMatrixQuery.h"

#include <cmath>
#include <limits>

#include "Title/Source/Graphics/Model/FlverModelData.h"

ModelDummyPolyCollector::~ModelDummyPolyCollector() = default;

zk_int32 DummyPolyMatrixQuery::GetId() const { return dummy->referenceId; }
zk_uint32 DummyPolyMatrixQuery::GetTag() const { return dummy->tag; }
zk_int32 DummyPolyMatrixQuery::UsesUpward() const { return static_cast<zk_int8>(dummy->useUpward); }

void DummyPolyMatrixQuery::Clear() {
    dummy = nullptr;
    transform = ModelMatrixMath::Identity();
    index = 0;
}

void DummyPolyMatrixQuery::Set(const Flver::MdlDmyEntry* entry, const Matrix34& matrix, zk_uint16 dummyIndex) {
    dummy = entry;
    transform = matrix;
    index = dummyIndex;
}

Vector4 DummyPolyMatrixQuery::Normalize(const Vector4& v) {
    const zk_float32 s = v.x * v.x + v.y * v.y + v.z * v.z + v.w * v.w;
    // Dividing finite lanes by an infinite length would give a plausible zero vector, so the
    // overflow is turned into NaNs instead.
    if (s == std::numeric_limits<zk_float32>::infinity()) {
        const zk_float32 n = std::numeric_limits<zk_float32>::quiet_NaN();
        return Vector4{n, n, n, n};
    }
    const zk_float32 length = std::sqrt(s);
    if (length == 0.0f) return Vector4{0, 0, 0, 0};
    return Vector4{v.x / length, v.y / length, v.z / length, v.w / length};
}

Vector4 DummyPolyMatrixQuery::GetPosition() const {
    return ModelMatrixMath::TransformPoint(transform, dummy->position);
}

Vector4 DummyPolyMatrixQuery::GetForward() const {
    return Normalize(ModelMatrixMath::TransformDirection(transform, dummy->forward));
}

Vector4 DummyPolyMatrixQuery::GetUpward() const {
    return Normalize(ModelMatrixMath::TransformDirection(transform, dummy->upward));
}

void DummyPolyMatrixQuery::GetMatrix(zk_float32 (&rows)[4][4]) const {
    const Vector4 f = GetForward();
    const Vector4 u = UsesUpward() != 0 ? GetUpward() : Vector4{0, 1, 0, 0};
    // x is up cross forward and y is forward cross x, so y is square to forward even when the up
    // vector is not. Up (0, 1, 0) with forward (0, 0, 1) gives x (1, 0, 0) and y (0, 1, 0);
    // forward (0, 1, 0) with the same up gives zero for both.
    const Vector4 x = Normalize(Vector4{u.y * f.z - u.z * f.y, u.z * f.x - u.x * f.z, u.x * f.y - u.y * f.x, 0});
    const Vector4 y = Normalize(Vector4{f.y * x.z - f.z * x.y, f.z * x.x - f.x * x.z, f.x * x.y - f.y * x.x, 0});
    const Vector4 p = GetPosition();
    const Vector4 all[4] = {x, y, f, Vector4{p.x, p.y, p.z, 1.0f}};
    for (int r = 0; r < 4; ++r) {
        rows[r][0] = all[r].x;
        rows[r][1] = all[r].y;
        rows[r][2] = all[r].z;
        rows[r][3] = all[r].w;
    }
}

// A sound that fills an oriented box: for each listener it is placed at the box's point nearest
// to the listener, or at the listener while the listener is inside. O(1) per test.
#pragma once

#include "ApplicationLibrary/Lyrandel_FMOD/Source/FMOD/LYFmodEmitter.h"

struct Matrix44;

namespace ZKLY {

// Half extents, three unit axes (w = 0) and the centre; a half extent of 0 or less switches its
// axis off.
typedef Obb LYOrientedBox;

class alignas(16) LYFmodOBBEmitter : public LYFmodEmitter {
public:
    LYFmodOBBEmitter(const LYOrientedBox& box, LYMessageRingBuffer* ring = nullptr);

    void SetExtraData(const zk_uint8* data24) override;
    void UpdateForListener(zk_float32 dt, const LYVector3& listener, zk_uint32 word) override;
    zk_uint8 GetType() override { return kLYEmitterBox; }
    void Translate(const LYVector3& by) override;
    zk_float32 DistanceTo(const LYVector3& point) override;
    void GetBoundingSphere(Sphere* sphere, zk_float32 margin) override;
    Aabb GetBounds(zk_float32 margin) override;

    void SetBox(const LYOrientedBox& box);
    // The matrix's first three rows are the axes, its fourth the centre.
    void SetBox(const Vector4& halfExtents, const Matrix44& matrix);
    LYOrientedBox GetBox();
    const zk_uint8* GetExtraData() const { return extraData; }

    // True when the point is inside (the position is left alone); otherwise the position becomes
    // the box's nearest point.
    bool PlaceNearest(const LYVector3& point);

private:
    zk_float32 HalfExtentLength() const;

    LYOrientedBox box;
    zk_uint8 extraData[24];
};

}  // namespace ZKLY

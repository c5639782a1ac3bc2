// An emitter gives a cue its place in the world. Emitters are reference counted; the release of
// the last reference asks the sound thread to unregister and destroy the emitter, because other
// threads may still name it by handle until then.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKReferenceCountObject.h"
#include "ClassLibrary/Core/Math/ZKShapes.h"

namespace ZKLY {

struct LYVector3 {
    zk_float32 x;
    zk_float32 y;
    zk_float32 z;
};

// The caller's record that CopyAttributes fills for Event::set3DAttributes.
struct LY3DAttributes {
    zk_uint32 reserved;  // left alone by CopyAttributes
    LYVector3 position;
    LYVector3 orientation;
    LYVector3 velocity;
    zk_uint8 attributesFlag;
};

// Emitter kinds that GetType answers.
enum LYEmitterType : zk_uint8 {
    kLYEmitterPoint = 1,
    kLYEmitterBox = 3,
    kLYEmitterSphere = 4,
};

class ILYEmitter : public ZKUT::ZKReferenceCountObject {
public:
    ILYEmitter() = default;
    // Drops the attached object's reference, when there is one.
    ~ILYEmitter() override;

    virtual void SetPosition(const LYVector3& position) = 0;
    virtual void SetVelocity(const LYVector3& velocity) = 0;
    virtual void SetOrientation(const LYVector3& orientation) = 0;
    virtual void SetExtraVector(const LYVector3& vector) = 0;
    virtual void SetValue(zk_float32 value) = 0;
    virtual void SetExtraData(const zk_uint8* data24) = 0;
    // Places the sound for a listener at the position; the time step and the word are unused.
    virtual void UpdateForListener(zk_float32 dt, const LYVector3& listener, zk_uint32 word) = 0;
    // Holds one reference to the object (null clears); the old one is released.
    virtual void SetAttachedObject(ZKUT::ZKReferenceCountObject* object);
    virtual zk_uint8 GetType() = 0;
    virtual void Translate(const LYVector3& by) = 0;
    virtual void SetFlag(zk_uint8 flag) = 0;
    virtual zk_uint8 GetFlag() = 0;
    virtual const LYVector3* GetPosition() = 0;
    virtual const LYVector3* GetVelocity() = 0;
    virtual const LYVector3* GetOrientation() = 0;
    virtual const LYVector3* GetExtraVector() = 0;
    virtual zk_float32 GetValue() = 0;
    virtual zk_float32 DistanceTo(const LYVector3& point) = 0;
    // Grows the sphere (centre in xyz, radius in w) to hold the emitter, plus the margin.
    virtual void GetBoundingSphere(Sphere* sphere, zk_float32 margin) = 0;
    virtual Aabb GetBounds(zk_float32 margin) = 0;
    virtual bool CopyAttributes(LY3DAttributes* record) = 0;

    // The emitter's position in the panner's live handles, written before each listener update.
    void SetIndex(zk_int16 value) { index = value; }
    zk_int16 GetIndex() const { return index; }
    ZKUT::ZKReferenceCountObject* GetAttachedObject() const { return attachedObject; }

protected:
    ZKUT::ZKReferenceCountObject* attachedObject = nullptr;
    zk_int16 index = -1;
};

}  // namespace ZKLY

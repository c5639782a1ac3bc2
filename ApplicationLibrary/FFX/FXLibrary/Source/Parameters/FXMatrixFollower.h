// The object in extension B of an instance's entity that recomputes the instance's placement each
// time its world matrix is rebuilt (followers and spawn objects), the null and the parent-matrix
// follower, and the rigid inverse they use. Used by the thread that updates the instance; the
// followed matrices belong to their owner, who keeps them valid, and are read without a lock.
#pragma once

#include "ClassLibrary/Core/Math/ZKMatrix44.h"

namespace FFX {

class FXEffectInstance;

class FXMatrixFollower {
public:
    // Recomputes the placement from itself and the attachment reference; the instance is the one
    // whose entity holds the follower.
    virtual void Update(PosQuat* placement, const Matrix34& reference, FXEffectInstance* instance) = 0;
    // The entity's notice that the attachment mode changed, with the reference of the switch.
    virtual void OnModeChanged(const Matrix44& reference) { (void)reference; }
    virtual void ApplyLocal(const Matrix34& m) { (void)m; }
    // Held in place: destroyed without freeing its storage.
    virtual ~FXMatrixFollower() = default;
};

class FXNullMatrixFollower : public FXMatrixFollower {
public:
    void Update(PosQuat*, const Matrix34&, FXEffectInstance*) override {}
};

// Follows a parent matrix (or, without a stored local, a secondary matrix) that lives outside
// the library. O(1) per update.
class FXParentMatrixFollower : public FXMatrixFollower {
public:
    FXParentMatrixFollower(const Matrix44* parent, const Matrix44* secondary, const Matrix44& local,
                           bool followRotation, bool useStoredLocal);
    void Update(PosQuat* placement, const Matrix34& reference, FXEffectInstance* instance) override;
    // local becomes local × m.
    void ApplyLocal(const Matrix34& m) override;
    const Matrix44& GetLocal() const { return m_local; }

    // The stored-local path of Update for a start matrix: start × parent with followRotation,
    // else start with its translation row carried through the parent.
    static Matrix44 Follow(const Matrix44& start, const Matrix44& parent, bool followRotation);

private:
    const Matrix44* m_parent;
    const Matrix44* m_secondary;
    zk_uint8 m_followRotation;
    zk_uint8 m_useStoredLocal;
    Matrix44 m_local;
};

// The inverse of a rigid transform: transposed rotation, translation -(Rᵀ t). Scale and shear are
// not inverted. Answers out, which may be in.
Matrix34* FXInvertRigidTransform(Matrix34* out, const Matrix34* in);

}  // namespace FFX

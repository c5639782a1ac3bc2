// The value through which game and framework code hold a live effect: it names one instance (or,
// after DeleteRoot, the former child it follows) and its manager, and is linked into that
// instance's handle list so that deleting the instance clears every handle at once. Copies link
// themselves. Main thread only; every operation is O(1) except the deletions.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"

namespace FFX {

class FXEffectInstance;
class FXInstanceEntity;
class FXManager;

class FXSfxCtrl {
public:
    FXSfxCtrl() = default;
    FXSfxCtrl(FXManager* manager, FXEffectInstance* instance);
    FXSfxCtrl(const FXSfxCtrl& other);
    FXSfxCtrl& operator=(const FXSfxCtrl& other);
    virtual ~FXSfxCtrl();

    // The live instance's entity; a handle naming a dead instance clears itself and answers null.
    FXInstanceEntity* GetEntity();
    bool IsEmpty() const { return m_instance == nullptr && m_followed == nullptr; }
    // The live instance's world matrix, else the identity.
    const Matrix34& GetWorldMatrix();
    FXManager* GetManager() const { return m_manager; }
    FXEffectInstance* GetInstance() const { return m_instance; }
    FXEffectInstance* GetFollowedChild() const { return m_followed; }

    void SetPosQuat(const PosQuat& placement);
    void SetPosition(const Vector4& position);
    void SetRotation(const Vector4& rotation);
    void SetMatrix(const Matrix34& m);
    // The root's scale vector becomes (s, s, s, 1.0).
    void SetScale(zk_float32 s);
    void SetScaleVector(const Vector4& scale);
    void SetIdentifierPair(zk_int32 value);
    void SetAppearanceValue(zk_int32 value);
    // The root's colour multiplier, packed A, R, G, B (alpha in the top byte).
    void SetColourMultiplier(zk_uint32 argb);
    // The framework's wind slot the live effect's root is blown by.
    void SetWindSlot(zk_int32 slot);

    void SetStatusFlag(bool set, zk_uint32 bit);
    bool Notify(zk_int32 a, zk_int32 b);
    // Deletes the named instance (or followed child) and each later sibling, each after its
    // descendants; the handle is empty afterwards.
    void DeleteAll();
    // Deletes the instance; when its first child survives, the handle follows that child.
    void DeleteRoot();
    // All fields null without unlinking.
    void Clear();

    // ---- Called by the instance's entity.
    void ReleaseFromInstance();
    void LinkTo(FXInstanceEntity* entity);
    void UnlinkFrom(FXInstanceEntity* entity);
    FXSfxCtrl* GetPrevious() const { return m_previous; }
    FXSfxCtrl* GetNext() const { return m_next; }

private:
    void LinkCurrent();
    void UnlinkCurrent();

    FXManager* m_manager = nullptr;
    FXEffectInstance* m_instance = nullptr;
    FXEffectInstance* m_followed = nullptr;
    FXSfxCtrl* m_previous = nullptr;
    FXSfxCtrl* m_next = nullptr;
};

}  // namespace FFX

// Effect slots of a cut-scene: a slot owns the effects of one placement, either at a fixed point or
// on a character, and follows the placement it is given. The controller's slots outlive their
// clips (their effects finish on their own); a track's slots end with their clip. Main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "Title/Source/Game/Character/Core/ChrHandle.h"

namespace ZKKR {
class ZKAllocator;
}
namespace FX4CG {
class FXCGSfxCtrl;
}
struct DemoTimeLineContext;

class DemoTimeLineSlotBase {
public:
    DemoTimeLineSlotBase(ZKKR::ZKAllocator* allocator, DemoTimeLineContext* context)
        : m_allocator(allocator), m_context(context) {}
    virtual ~DemoTimeLineSlotBase() = default;
    DemoTimeLineSlotBase(const DemoTimeLineSlotBase&) = delete;
    DemoTimeLineSlotBase& operator=(const DemoTimeLineSlotBase&) = delete;

    // Places the single effect by the matrix while unattached.
    virtual void SetTransform(const Matrix44& matrix) = 0;
    virtual void FollowAttachment() = 0;
    virtual bool Start(const Vector4* positions, zk_int32 argument) = 0;
    virtual void Stop(zk_int32 count) = 0;

    void Reset();
    bool StartAt(const Matrix44& transform, zk_int32 argument);
    // With dummyPolyId < 0 at the character's position (the zero vector once it is gone); the
    // attachment points of a character are not collected yet, so an attached start fails.
    bool StartOnCharacter(ChrHandle character, zk_int32 dummyPolyId, const Matrix44& transform, zk_int32 argument);
    // The attachment points still there when they are as many as the effects, else 0.
    zk_int32 CountAttachments() const { return 0; }
    zk_int32 GetCount() const { return m_count; }
    zk_int32 GetDummyPolyId() const { return m_dummyPolyId; }

protected:
    bool StartPositions(const Vector4* positions, const Matrix44& transform, zk_int32 argument);

    ZKKR::ZKAllocator* m_allocator;
    DemoTimeLineContext* m_context;
    zk_int32 m_dummyPolyId = -1;
    zk_int32 m_count = 0;
    ChrHandle m_character;
};

// An effect slot: one effect handle per position. The controller's slots let their effects finish
// (root deleted, children play out); a track's delete every instance at once.
class DemoSfxSlot : public DemoTimeLineSlotBase {
public:
    DemoSfxSlot(ZKKR::ZKAllocator* allocator, DemoTimeLineContext* context, bool letFinish)
        : DemoTimeLineSlotBase(allocator, context), m_letFinish(letFinish) {}
    ~DemoSfxSlot() override { Stop(m_count); }

    void SetTransform(const Matrix44& matrix) override;
    void FollowAttachment() override;
    bool Start(const Vector4* positions, zk_int32 argument) override;
    void Stop(zk_int32 count) override;

    void SetEffectId(zk_int32 id) { m_effectId = id; }
    zk_int32 GetEffectId() const { return m_effectId; }
    // Every handle is empty (the effects have ended).
    bool AreEffectsEnded() const;
    // Status flag bit of every effect cleared.
    void ClearStatus(zk_uint32 bit);
    // The handles' effects released from their parent matrix with their roots deleted.
    void ReleaseEffects();
    FX4CG::FXCGSfxCtrl* GetHandle(zk_int32 i) const;

private:
    bool m_letFinish;
    zk_int32 m_effectId = 0;
    FX4CG::FXCGSfxCtrl* m_handles = nullptr;
};

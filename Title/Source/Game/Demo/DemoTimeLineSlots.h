// Effect and sound slots of a cut-scene: a slot owns the effects or sounds of one placement, at a
// fixed point, on a character or on a model (a map entity or any entity that answers the
// attachment query), and follows the placement it is given. Attached slots own one effect or sound
// per attachment point of their id. The controller's slots outlive their
// clips (their effects finish on their own); a track's slots end with their clip. Main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "Title/Source/Game/Character/Core/ChrHandle.h"
#include "Title/Source/Game/Demo/DemoEntityUtil.h"

namespace ZKKR {
class ZKAllocator;
}
namespace Sound {
class SoundObject;
}
namespace FX4CG {
class FXCGSfxCtrl;
}
struct DemoTimeLineContext;
class GameEntity;
class ModelDummyPolyAllCollector;

class DemoTimeLineSlotBase {
public:
    DemoTimeLineSlotBase(ZKKR::ZKAllocator* allocator, DemoTimeLineContext* context)
        : m_allocator(allocator), m_context(context) {}
    // The model's count is given back.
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
    // With dummyPolyId < 0 one at the character's position (the zero vector once it is gone);
    // otherwise one per attachment point of the id, and false (reset) when the character is gone
    // or has no such point.
    bool StartOnCharacter(ChrHandle character, zk_int32 dummyPolyId, const Matrix44& transform, zk_int32 argument);
    // The model is kept counted. With dummyPolyId < 0 one at the model's world position (the zero
    // vector without a model); otherwise one per attachment point, false (reset) when none.
    bool StartOnModel(GameEntity* model, zk_int32 dummyPolyId, const Matrix44& transform, zk_int32 argument);
    // The attachment points of the character (else the model) still there when they are as many as
    // the effects or sounds, else 0.
    zk_int32 CountAttachments() const;
    zk_int32 GetCount() const { return m_count; }
    zk_int32 GetDummyPolyId() const { return m_dummyPolyId; }
    // What the slot follows from now on (the registry moves named slots so).
    void SetCharacter(ChrHandle character) { m_character = character; }
    void SetModel(GameEntity* model);
    GameEntity* GetModel() const;

protected:
    bool StartPositions(const Vector4* positions, const Matrix44& transform, zk_int32 argument);
    // Collects the attachment points of the id from the character, else the model; the number found.
    zk_int32 CollectAttachments(ModelDummyPolyAllCollector& out) const;
    // Starts one per collected point; false (reset) when there is none.
    bool StartOnPoints(const ModelDummyPolyAllCollector& points, const Matrix44& transform, zk_int32 argument);

    ZKKR::ZKAllocator* m_allocator;
    DemoTimeLineContext* m_context;
    zk_int32 m_dummyPolyId = -1;
    zk_int32 m_count = 0;
    ChrHandle m_character;
    TargetCtrlRef m_model;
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

// A sound slot: one sound per position, of a category 3 or 4 sound id. Argument non-zero plays the
// sounds without a position; stopping the slot stops its sounds.
class DemoSoundSlot : public DemoTimeLineSlotBase {
public:
    DemoSoundSlot(ZKKR::ZKAllocator* allocator, DemoTimeLineContext* context)
        : DemoTimeLineSlotBase(allocator, context) {}
    ~DemoSoundSlot() override { Stop(m_count); }

    void SetTransform(const Matrix44& matrix) override;
    void FollowAttachment() override;
    bool Start(const Vector4* positions, zk_int32 argument) override;
    void Stop(zk_int32 count) override;

    void SetSoundId(zk_int32 category, zk_int32 number) {
        m_category = category;
        m_number = number;
    }
    // The cue handle of sound i, 0 for none.
    zk_uint32 GetSound(zk_int32 i) const;

private:
    zk_int32 m_category = 0;
    zk_int32 m_number = 0;
    Sound::SoundObject* m_sounds = nullptr;
};

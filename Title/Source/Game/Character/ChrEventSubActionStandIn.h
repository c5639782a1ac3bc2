// Stand-in for the event sub-actions (the object-specific half of an interaction: doors, fog
// walls, levers, kicked gimmicks, bonfires, levelling up, torches, pick-ups, ballistas) that the
// event-action control drives: their common interface, with the records it passes, and a
// recording member whose answers tests set. CreateChrEventSubAction makes the member of each of
// the nine slots.
//
// Delete when the real one lands (the real interface keeps these names and signatures, so the
// event-action control only changes its include). Main thread only.
#pragma once

#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"

namespace ZKKR {
class ZKAllocator;
}
class CharacterCtrl;
class GameEntity;

struct ChrEventContext {
    CharacterCtrl* character = nullptr;
    GameEntity* target = nullptr;
    zk_int32 requestId = 0;
    zk_int32 kind = 0;
    zk_int32 kindAgain = 0;
};

struct ChrEventRequest {
    zk_int32 id = 0;
    GameEntity* target = nullptr;
};

struct alignas(16) ChrEventApproach {
    Vector4 position = {0.0f, 0.0f, 0.0f, 1.0f};
    Vector4 facing = {0.0f, 0.0f, 1.0f, 0.0f};
    zk_uint8 usePosition = 0;
    zk_uint8 useFacing = 0;
    zk_uint8 placeAtOnce = 0;
};

struct alignas(16) ChrEventHandTargets {
    Vector4 left = {0.0f, 0.0f, 0.0f, 1.0f};
    Vector4 right = {0.0f, 0.0f, 0.0f, 1.0f};
    zk_uint8 valid = 0;
};

class ChrEventSubActionCtrl {
public:
    ChrEventSubActionCtrl() = default;
    ChrEventSubActionCtrl(const ChrEventSubActionCtrl&) = delete;
    ChrEventSubActionCtrl& operator=(const ChrEventSubActionCtrl&) = delete;
    virtual ~ChrEventSubActionCtrl();

    virtual zk_int32 Accept(CharacterCtrl* character, const ChrEventRequest& request);
    virtual zk_float32 GetPlayRate(const ChrEventContext& context);
    virtual zk_int32 GetMotionVariant(CharacterCtrl* character, GameEntity* target, zk_int32 kind);
    virtual void SetupApproach(ChrEventApproach* approach, const ChrEventContext& context);
    virtual void GetHandTargets(ChrEventHandTargets* hands, const ChrEventContext& context);
    virtual bool IsApproachReady(ChrEventApproach* approach, const ChrEventContext& context);
    virtual bool IsCancellable();
    virtual void Reset();
    virtual void EnterPhase2(const ChrEventContext& context);
    virtual zk_int32 UpdatePhase2(const ChrEventContext& context);
    virtual void ExitPhase2(const ChrEventContext& context);
    virtual void EnterPhase3(const ChrEventContext& context);
    virtual zk_int32 UpdatePhase3(const ChrEventContext& context);
    virtual void ExitPhase3(const ChrEventContext& context);
    virtual void EnterPhase4(const ChrEventContext& context);
    virtual zk_int32 UpdatePhase4(const ChrEventContext& context);
    virtual void ExitPhase4(const ChrEventContext& context);
    virtual void EnterPhase5(const ChrEventContext& context);
    virtual zk_int32 UpdatePhase5(const ChrEventContext& context);
    virtual void ExitPhase5(const ChrEventContext& context);

    void RequestCancel() { m_cancel = 1; }
    bool IsCancelRequested() const { return m_cancel != 0; }
    void MarkReleased() { m_released = 1; }
    bool IsReleased() const { return m_released != 0; }

protected:
    zk_uint8 m_released = 0;
    zk_uint8 m_cancel = 0;
};

// Answers from its fields and logs every call by name ("Accept", "EnterPhase2", ...).
class ChrEventSubActionFake : public ChrEventSubActionCtrl {
public:
    explicit ChrEventSubActionFake(zk_int32 slot) : slot(slot) {}
    zk_int32 Accept(CharacterCtrl* character, const ChrEventRequest& request) override;
    zk_float32 GetPlayRate(const ChrEventContext& context) override;
    zk_int32 GetMotionVariant(CharacterCtrl* character, GameEntity* target, zk_int32 kind) override;
    void SetupApproach(ChrEventApproach* approach, const ChrEventContext& context) override;
    void GetHandTargets(ChrEventHandTargets* hands, const ChrEventContext& context) override;
    bool IsApproachReady(ChrEventApproach* approach, const ChrEventContext& context) override;
    bool IsCancellable() override { return cancellable; }
    void Reset() override;
    void EnterPhase2(const ChrEventContext& context) override;
    zk_int32 UpdatePhase2(const ChrEventContext& context) override;
    void ExitPhase2(const ChrEventContext& context) override;
    void EnterPhase3(const ChrEventContext& context) override;
    zk_int32 UpdatePhase3(const ChrEventContext& context) override;
    void ExitPhase3(const ChrEventContext& context) override;
    void EnterPhase4(const ChrEventContext& context) override;
    zk_int32 UpdatePhase4(const ChrEventContext& context) override;
    void ExitPhase4(const ChrEventContext& context) override;
    void EnterPhase5(const ChrEventContext& context) override;
    zk_int32 UpdatePhase5(const ChrEventContext& context) override;
    void ExitPhase5(const ChrEventContext& context) override;
    void SetReleased(bool on) { m_released = on ? 1 : 0; }
    void SetCancel(bool on) { m_cancel = on ? 1 : 0; }

    zk_int32 slot;
    zk_int32 acceptAnswer = 0;
    zk_float32 playRate = 1.0f;
    zk_int32 motionVariant = 0;
    ChrEventApproach approach;
    ChrEventHandTargets hands;
    bool approachAgain = false;
    bool cancellable = true;
    // The next phase UpdatePhaseN answers, index N - 2.
    zk_int32 nextPhase[4] = {2, 3, 4, 5};
    std::vector<const char*> calls;
    ChrEventContext lastContext;
};

// The member of slot 0-8 (gimmick, kick gimmick, bonfire, torch, ballista, door, white door,
// pick-up, level-up) on the allocator; null when it has no memory.
ChrEventSubActionCtrl* CreateChrEventSubAction(zk_int32 slot, ZKKR::ZKAllocator* allocator);
// Destroys a member CreateChrEventSubAction made.
void DestroyChrEventSubAction(ChrEventSubActionCtrl* member, ZKKR::ZKAllocator* allocator);

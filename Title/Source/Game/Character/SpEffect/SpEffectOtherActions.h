// The remaining actions: the disguise as a map object and its draw, the destruction of the
// equipment that carries the effect, the flask control, the multiplayer requests, and the actions
// that shorten or lengthen the times of other actions.
//
// Contract: main thread only; every operation is O(1).
#pragma once

#include "Title/Source/Game/Character/Core/ChrHandle.h"
#include "Title/Source/Game/Character/Status/ChrStatusFlags.h"
#include "Title/Source/Game/Character/SpEffect/SpEffectActionImpl.h"

class MapChameleonManager;

// +0 float time, +4 int object, +8 int effect id: once the world is ready the character becomes the
// map object, hides and counts as disguised (status flag 26 while it lasts); the local player's
// disguise breaks in the states that end it. At the end the character shows again with the effect
// of the argument in slot 12005.
class SpEffectActionImpl_ChrStatus_Chameleon : public SpEffectActionImplBase {
public:
    static constexpr zk_uint32 kArgumentBytes = 12;
    static constexpr ChrCondition kFlag = ChrCondition::Mimicry;
    static constexpr zk_int32 kEndSlot = 12005;
    static constexpr zk_int32 kEndDummyPoly = 220;

    SpEffectActionImpl_ChrStatus_Chameleon(const SpEffectHandlerArgs& args, zk_float32 time, ChrHandle handle,
                                           zk_int32 object, zk_int32 effectId)
        : SpEffectActionImplBase(args, time, 0.0f),
          m_handle(handle),
          m_object(object),
          m_effectId(effectId) {}
    ~SpEffectActionImpl_ChrStatus_Chameleon() override;
    bool Execute() override;

    bool IsActive() const { return m_active != 0; }

private:
    ChrHandle m_handle;
    zk_int32 m_object;
    zk_int32 m_effectId;
    zk_uint8 m_active = 0;
};

// Three ints, the candidate effect ids: once, the mimicry manager picks one for the character, which
// is added as an effect of state type 31 (overlap mode 2).
class SpEffectActionImpl_ChrStatus_ChooseChameleon : public SpEffectActionImplBase {
public:
    static constexpr zk_uint32 kArgumentBytes = 12;
    static constexpr zk_int32 kCandidateCount = 3;
    static constexpr zk_int8 kStateType = 31;

    SpEffectActionImpl_ChrStatus_ChooseChameleon(const SpEffectHandlerArgs& args, ChrHandle handle,
                                                 const zk_int32 (&candidates)[kCandidateCount]);
    bool Execute() override;

private:
    ChrHandle m_handle;
    zk_int32 m_candidates[kCandidateCount];
};

// For equipment effects: +0 byte mode, +1 byte once-bit index (0 to 7). Mode 0 waits for status bit
// 80, mode 1 for status bit 113 (which it clears); then the equipment of the effect's slot loses all
// its durability, at most once per action list for once-bit indexes 1 to 7.
class SpEffectActionImpl_DestroyOwnerEquipment : public SpEffectActionImplBase {
public:
    static constexpr zk_uint32 kArgumentBytes = 2;
    static constexpr zk_uint8 kOnceBitCount = 8;

    SpEffectActionImpl_DestroyOwnerEquipment(const SpEffectHandlerArgs& args, zk_int8 stateType,
                                             zk_uint8 mode, zk_uint8 onceBit)
        : SpEffectActionImplBase(args, 0.0f, 0.0f),
          m_equipStateType(stateType),
          m_mode(mode),
          m_onceBit(onceBit) {}
    bool Execute() override;

private:
    void Destroy();

    zk_int8 m_equipStateType;
    zk_uint8 m_mode;
    zk_uint8 m_onceBit;
};

// +0 int flask value, +4 float time: the player's item inventory takes the value every frame.
class SpEffectActionImpl_CordialFlask : public SpEffectActionImplBase {
public:
    static constexpr zk_uint32 kArgumentBytes = 8;

    SpEffectActionImpl_CordialFlask(const SpEffectHandlerArgs& args, zk_float32 time, zk_int32 value,
                                    bool inventory)
        : SpEffectActionImplBase(args, time, 0.0f), m_value(value), m_inventory(inventory) {}
    bool Execute() override;

private:
    zk_int32 m_value;
    // The owner had an appearance object when the action was made.
    bool m_inventory;
};

// Once: an active multiplayer game is asked to end.
class SpEffectActionImpl_MultiplayTerminateRequest : public SpEffectActionImplBase {
public:
    explicit SpEffectActionImpl_MultiplayTerminateRequest(const SpEffectHandlerArgs& args)
        : SpEffectActionImplBase(args, 0.0f, 0.0f) {}
    bool Execute() override;
};

// The invasion cool-time is reset for the effect once, and again at the end.
class SpEffectActionImpl_CoolTimeReset : public SpEffectActionImplBase {
public:
    explicit SpEffectActionImpl_CoolTimeReset(const SpEffectHandlerArgs& args)
        : SpEffectActionImplBase(args, 0.0f, 0.0f) {}
    ~SpEffectActionImpl_CoolTimeReset() override;
    bool Execute() override;

private:
    zk_uint8 m_done = 0;
};

// +0 byte kind, +4 float amount: while its effect lives, a time shortening of the kind lets the
// amount pass for this action and the later ones of its sequence. Kinds with bit 1 set act only
// for characters whose parameter row's name has bit 0 of its first byte set.
class SpEffectActionImpl_TimeShorteningResident : public SpEffectActionImplBase {
public:
    static constexpr zk_uint32 kArgumentBytes = 8;

    SpEffectActionImpl_TimeShorteningResident(const SpEffectHandlerArgs& args, zk_uint8 kind,
                                              zk_float32 amount)
        : SpEffectActionImplBase(args, 0.0f, 0.0f), m_kind(kind), m_amount(amount) {}
    bool Execute() override { return IsEffectAlive(); }
    zk_float32 GetTimeShortening(zk_uint8 kindBits) const override;

private:
    zk_uint8 m_kind;
    zk_float32 m_amount;
};

// +0 byte kind: once, asks the action list for a time shortening of the kind.
class SpEffectActionImpl_TimeShorteningExec : public SpEffectActionImplBase {
public:
    static constexpr zk_uint32 kArgumentBytes = 1;

    SpEffectActionImpl_TimeShorteningExec(const SpEffectHandlerArgs& args, zk_uint8 kind)
        : SpEffectActionImplBase(args, 0.0f, 0.0f), m_kind(kind) {}
    bool Execute() override;

private:
    zk_uint8 m_kind;
};

// Lives with its effect; its presence lets time extensions act (HasSubKind (100040, 6)).
class SpEffectActionImpl_PermissionTimeExtend : public SpEffectActionImplBase {
public:
    explicit SpEffectActionImpl_PermissionTimeExtend(const SpEffectHandlerArgs& args)
        : SpEffectActionImplBase(args, 0.0f, 0.0f) {}
    bool Execute() override { return IsEffectAlive(); }
};

// +0 float factor: every frame, the actions started before the next update get their times
// multiplied by the factor (the list's rate of key 0).
class SpEffectActionImpl_TimeExtend : public SpEffectActionImplBase {
public:
    static constexpr zk_uint32 kArgumentBytes = 4;

    SpEffectActionImpl_TimeExtend(const SpEffectHandlerArgs& args, zk_float32 factor)
        : SpEffectActionImplBase(args, 0.0f, 0.0f), m_factor(factor) {}
    bool Execute() override;

private:
    zk_float32 m_factor;
};

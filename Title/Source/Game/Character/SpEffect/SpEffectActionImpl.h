// What the action classes share beyond SpEffectActionCommon: the owner and the controller of the
// application that made the action, the action's own "alive" (it has time left) and "effect alive"
// (the controller still holds its sequence), and the bounded reads of an instruction's argument
// block. Every class of the factory table derives from SpEffectActionImplBase.
//
// Argument blocks come from the effect files and carry no length: the reads go through
// SpEffectArguments, which answers 0 for bytes outside the block, and every maker declines when its
// block does not hold every byte it reads.
//
// Contract: main thread only; every operation is O(1).
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/Character/SpEffect/SpEffectAction.h"
#include "Title/Source/Game/Character/SpEffect/SpEffectScriptStore.h"

class SpEffectCtrl;
class SpEffectOwner;
struct ChrStatusRecord;
struct SpEffectHandlerArgs;

class SpEffectActionImplBase : public SpEffectActionCommon {
public:
    SpEffectActionImplBase(const SpEffectHandlerArgs& args, zk_float32 time, zk_float32 scale);

    SpEffectOwner* GetOwner() const { return m_owner; }
    SpEffectCtrl* GetController() const { return m_controller; }

    // The instruction's argument block (empty without a context); the nested arguments when the
    // application was nested.
    static SpEffectArguments ArgumentsOf(const SpEffectHandlerArgs& args);
    // The owner's status record (null without an owner or a record).
    static ChrStatusRecord* StatusOf(const SpEffectHandlerArgs& args);
    // The context's state type (-1 without a context).
    static zk_int8 StateTypeOf(const SpEffectHandlerArgs& args);

protected:
    // The action's own time has not run out (HasTimeLeft).
    bool IsAlive() const { return HasTimeLeft(); }
    // The controller still holds the action's sequence.
    bool IsEffectAlive() const { return SpEffectActionCommon::IsEffectAlive(m_controller); }
    // The owner's status record now (null without one).
    ChrStatusRecord* GetStatus() const;

private:
    SpEffectOwner* m_owner;
    SpEffectCtrl* m_controller;
};

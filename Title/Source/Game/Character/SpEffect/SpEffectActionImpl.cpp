/*
 * Gives action classes their link to the application that made them. The static readers work from
 * the handler arguments before an action exists, while GetStatus works later from the stored
 * owner.
 */
#include "Title/Source/Game/Character/SpEffect/SpEffectActionImpl.h"

#include "Title/Source/Game/Character/SpEffect/SpEffectCtrl.h"
#include "Title/Source/Game/Character/SpEffect/SpEffectOwner.h"

// Owner and controller are kept as plain pointers with no reference taken, and either may be null.
SpEffectActionImplBase::SpEffectActionImplBase(const SpEffectHandlerArgs& args, zk_float32 time,
                                               zk_float32 scale)
    : SpEffectActionCommon(time, scale), m_owner(args.owner), m_controller(args.controller) {}

SpEffectArguments SpEffectActionImplBase::ArgumentsOf(const SpEffectHandlerArgs& args) {
    return args.context != nullptr ? args.context->GetArguments() : SpEffectArguments();
}

ChrStatusRecord* SpEffectActionImplBase::StatusOf(const SpEffectHandlerArgs& args) {
    return args.owner != nullptr ? args.owner->GetStatusRecord() : nullptr;
}

zk_int8 SpEffectActionImplBase::StateTypeOf(const SpEffectHandlerArgs& args) {
    return args.context != nullptr ? args.context->stateType : static_cast<zk_int8>(-1);
}

// Asks the owner on every call instead of caching the record.
ChrStatusRecord* SpEffectActionImplBase::GetStatus() const {
    return m_owner != nullptr ? m_owner->GetStatusRecord() : nullptr;
}

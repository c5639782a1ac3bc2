#include "Title/Source/Game/Character/SpEffect/SpEffectActionList.h"

#include "Title/Source/Game/Character/SpEffect/SpEffectCtrl.h"

bool SpEffectActionList::AddFromInstruction(const SpEffectHandlerArgs& args) {
    if (args.context != nullptr) {
        lastOffered.bank = args.context->instruction.bank;
        lastOffered.index = args.context->index;
        lastOffered.carriedByte = args.context->carriedByte;
        ++offeredCount;
    }
    return false;
}

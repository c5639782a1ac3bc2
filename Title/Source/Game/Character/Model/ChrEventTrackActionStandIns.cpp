/*
 * Builds the same idle action for whichever track id is passed. The null check has to come first,
 * because the allocator is reached through the character.
 */
#include "Title/Source/Game/Character/Model/ChrEventTrackActionStandIns.h"

#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"

namespace ChrEventTrackActionStandInsDetail {
class IdleAction : public MorphemeEventTrackAction {
public:
    void Execute(const MorphemeEventTrackExecuteParams*) override {}
};
}  // namespace ChrEventTrackActionStandInsDetail

MorphemeEventTrackAction* ChrCreateEventTrackAction(CharacterCtrl* character, zk_int32) {
    if (character == nullptr) return nullptr;
    return new (character->GetAllocator()) ChrEventTrackActionStandInsDetail::IdleAction();
}

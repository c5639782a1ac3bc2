/*
 * Makes the local player's pad manipulator on the owner's allocator, attaches it to the pad and
 * key set, then passes control to the base initialisation, whose result is the one returned.
 */
#include "Title/Source/Game/Character/Operator/PlayerOperator.h"

#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Input/ChrPadManipulator.h"
#include "Title/Source/Game/World/GameWorld.h"
#include "Title/Source/Game/World/Manager/GameObjectCreation.h"
#include "Title/Source/Game/World/Manager/PadKeyAssignTable.h"

PlayerOperator::~PlayerOperator() {
    // The qualified name binds the call to this class's version, with no virtual dispatch during
    // destruction.
    PlayerOperator::ReleaseManipulators();
}

bool PlayerOperator::Initialize(zk_uint8* result) {
    CharacterCtrl* owner = GetOwner();
    // A manipulator already in place skips the making, so a repeated call only runs the base
    // initialisation again.
    if (GetManipulator() == nullptr && owner != nullptr) {
        ZKKR::ZKAllocator* allocator = owner->GetAllocator();
        ChrPadManipulator* pad = NewGameObject<ChrPadManipulator>(allocator, "ChrPadManipulator", allocator);
        if (pad != nullptr) {
            const GameWorld* game = GetGameWorld();
            const PadKeyAssignTable* keys = game != nullptr ? game->GetPadKeyAssignTable() : nullptr;
            ChrPadAttachRecord record;
            record.character = owner;
            record.keyMap = keys != nullptr ? keys->GetSet(0) : nullptr;
            record.padIndex = kPadIndex;
            if (!pad->Attach(record)) {
                pad->Detach();
                DeleteGameObject(allocator, pad);
            }
        }
        SetManipulator(pad);
    }
    return CharacterOperator::Initialize(result);
}

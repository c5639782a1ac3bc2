/*
 * Holds one byte that starts at 0, so the entered-before query answers false until the mark call
 * sets it to 1.
 */
#include "Title/Source/Game/FrontEnd/Title/FeTitleFirstEntry.h"

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace FeTitleFirstEntryState {
zk_uint8 g_entered = 0;
}  // namespace FeTitleFirstEntryState

void FeTitleResetFirstEntry() {
    FeTitleFirstEntryState::g_entered = 0;
}

bool FeTitleHasEnteredBefore() {
    return FeTitleFirstEntryState::g_entered != 0;
}

void FeTitleMarkEntered() {
    FeTitleFirstEntryState::g_entered = 1;
}

/*
 * Keeps the installed look-ups in one global copy and asks the player table before the entity
 * handle, so a table player is named by its network id even if it also has a handle.
 */
#include "Title/Source/Network/Session/NetCharacterRefs.h"

namespace NetCharacterRefsDetail {

NetCharacterRefHooks g_hooks;

}  // namespace NetCharacterRefsDetail

void NetSetCharacterRefHooks(const NetCharacterRefHooks& hooks) {
    NetCharacterRefsDetail::g_hooks = hooks;
}

const NetCharacterRefHooks& NetGetCharacterRefHooks() { return NetCharacterRefsDetail::g_hooks; }

zk_int32 NetGetCharacterRef(const CharacterCtrl* character) {
    using NetCharacterRefsDetail::g_hooks;
    if (character == nullptr) return 0;
    zk_int32 networkId = 0;
    // Negating as unsigned avoids signed overflow; id 5 gives -5.
    if (g_hooks.playerNetworkId != nullptr && g_hooks.playerNetworkId(character, &networkId)) return static_cast<zk_int32>(0u - static_cast<zk_uint32>(networkId));
    zk_uint32 word = 0;
    // A word of 0x12345 gives 0x123, reference 291.
    if (g_hooks.entityHandleWord != nullptr && g_hooks.entityHandleWord(character, &word))
        return static_cast<zk_int32>((word >> 8) & 0x3FFFu);
    return 0;
}

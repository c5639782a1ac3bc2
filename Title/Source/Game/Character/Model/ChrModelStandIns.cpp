#include "Title/Source/Game/Character/Model/ChrModelStandIns.h"

namespace CharacterModelStandIns {

CharacterModelGame*& Installed() {
    static CharacterModelGame* installed = nullptr;
    return installed;
}

}  // namespace CharacterModelStandIns

CharacterModelGame& GetCharacterModelGame() {
    static CharacterModelGame fallback;
    CharacterModelGame* installed = CharacterModelStandIns::Installed();
    return installed ? *installed : fallback;
}

void SetCharacterModelGame(CharacterModelGame* game) {
    CharacterModelStandIns::Installed() = game;
}

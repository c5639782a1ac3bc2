// A local player for code that reads the local player's game data (GetLocalPlayerGameData): a
// player test character of type 1 in a free player slot of the character manager, whose game data
// the test sets. The character manager's lists are cleared when it goes, so it suits tests that
// register no other character. Header only; main thread.
#pragma once

#include "Fixtures/PlayerTestCharacter.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterManager.h"
#include "Title/Source/Game/Character/Core/Player/PlayerGameData.h"

namespace ZKTest {

class RegisteredLocalPlayer {
public:
    explicit RegisteredLocalPlayer(CharacterManager* characters) : m_characters(characters) {
        player.AddReference();
        m_registered = characters != nullptr &&
                       characters->RegisterPlayerSlot(&player, characters->FindFreePlayerSlot());
    }
    ~RegisteredLocalPlayer() {
        if (m_registered) m_characters->ClearLists();
    }
    RegisteredLocalPlayer(const RegisteredLocalPlayer&) = delete;
    RegisteredLocalPlayer& operator=(const RegisteredLocalPlayer&) = delete;

    bool IsRegistered() const { return m_registered; }
    PlayerGameData& Data() { return player.gameData; }

    PlayerTestCharacter player;

private:
    CharacterManager* m_characters;
    bool m_registered = false;
};

}  // namespace ZKTest

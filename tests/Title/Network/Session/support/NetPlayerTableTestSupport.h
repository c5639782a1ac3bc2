// Test help for the player table: a world answer that names the local player and records the
// table's calls on characters; a way to put a character into a remote entry without the join flow
// (the entry becomes active at once, as a registered record leaves it); and character references
// that a test assigns (installed while the object lives).
#pragma once

#include <cstring>
#include <initializer_list>
#include <utility>
#include <vector>

#include "ApplicationLibrary/Tessaline2/Source/JTPlayerData.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Network/ChrPacketWire.h"
#include "Title/Network/Session/support/NetSessionManagerFake.h"
#include "Title/Source/Network/Session/NetCharacterRefs.h"
#include "Title/Source/Network/Session/NetPlayerManager.h"

struct NetPlayerManagerTestAccess {
    static NetPlayerEntry& Entry(NetPlayerManager& table, zk_int32 index) { return table.m_entries[index]; }
    static NetPlayerManager::OwnEntry& Own(NetPlayerManager& table) { return table.m_own; }
    static void SetRemoteCount(NetPlayerManager& table, zk_int32 count) { table.m_remoteCount = count; }
    static void Recount(NetPlayerManager& table) { table.Recount(); }
};

namespace NetPlayerTableTestSupport {

// The world as a test sets it: the local player, how many network players the character manager
// holds, the characters it hands out for records, and what the table asked.
class NetPlayerTableFakeGame : public INetPlayerTableGame {
public:
    NetPlayerTableFakeGame() : m_previous(&NetGetPlayerTableGame()) { NetSetPlayerTableGame(this); }
    ~NetPlayerTableFakeGame() override {
        if (&NetGetPlayerTableGame() == this) NetSetPlayerTableGame(m_previous);
    }
    NetPlayerTableFakeGame(const NetPlayerTableFakeGame&) = delete;
    NetPlayerTableFakeGame& operator=(const NetPlayerTableFakeGame&) = delete;

    // The one a test set, else the game's.
    CharacterCtrl* GetLocalPlayer() override { return local != nullptr ? local : m_previous->GetLocalPlayer(); }
    zk_int32 CountNetworkPlayers() override { return networkPlayers; }
    CharacterCtrl* CreateRemoteCharacter(const NetRemotePlayerRequest& request, const NetPlayerRecord&) override {
        requests.push_back(request);
        if (toCreate.empty()) return nullptr;
        CharacterCtrl* character = toCreate.front();
        toCreate.erase(toCreate.begin());
        return character;
    }
    void ReleaseRemoteCharacter(CharacterCtrl* character) override { released.push_back(character); }
    void FadeOut(CharacterCtrl* character, zk_float32) override { faded.push_back(character); }
    bool IsFadeDone(CharacterCtrl*) override { return fadeDone; }
    bool IsMotionReady(CharacterCtrl*) override { return motionReady; }
    bool IsPlayerClass(const CharacterCtrl* character) override { return character != nullptr; }
    bool GetVoiceChatOption() override { return voiceChat; }
    zk_int32 GetActiveType() override { return activeType; }

    CharacterCtrl* local = nullptr;
    zk_int32 networkPlayers = 0;
    zk_int32 activeType = 0;
    bool fadeDone = false;
    bool motionReady = true;
    bool voiceChat = false;
    // Handed out in order, one per creation; none left: the creation fails.
    std::vector<CharacterCtrl*> toCreate;
    std::vector<NetRemotePlayerRequest> requests;
    std::vector<CharacterCtrl*> released;
    std::vector<CharacterCtrl*> faded;

private:
    INetPlayerTableGame* m_previous;
};

// Puts the member's character into the first entry without a handle as an active participant of
// the id and multiplay type; false when all three are taken. The table does not own the character
// (a test's release is recorded by its fake game, if any).
inline bool AddActivePlayer(NetPlayerManager& table, const ZKJT::JTPlayerDataHandle& member, CharacterCtrl* character,
                            zk_int16 id, zk_int32 type = 0) {
    for (zk_int32 i = 0; i < NetPlayerManager::kRemoteCount; ++i) {
        NetPlayerEntry& entry = NetPlayerManagerTestAccess::Entry(table, i);
        if (entry.handle.IsValid()) continue;
        entry.handle = member;
        entry.character = character;
        entry.state = NetPlayerEntry::kActive;
        entry.networkId = id;
        std::memcpy(entry.partner, &type, sizeof type);
        NetPlayerManagerTestAccess::SetRemoteCount(table, table.GetRemoteCount() + (character != nullptr ? 1 : 0));
        NetPlayerManagerTestAccess::Recount(table);
        return true;
    }
    return false;
}

// Makes the member's entry (the one holding the character, else a new one) an active participant
// of the id; false when the table is full.
inline bool SetActivePlayer(NetPlayerManager& table, const ZKJT::JTPlayerDataHandle& member, CharacterCtrl* character,
                            zk_int16 id) {
    for (zk_int32 i = 0; i < NetPlayerManager::kRemoteCount; ++i) {
        NetPlayerEntry& entry = NetPlayerManagerTestAccess::Entry(table, i);
        if (entry.character != character || character == nullptr) continue;
        entry.handle = member;
        entry.state = NetPlayerEntry::kActive;
        entry.networkId = id;
        return true;
    }
    return AddActivePlayer(table, member, character, id);
}

// Empties every remote entry without handing the characters back to the game.
inline void ClearPlayers(NetPlayerManager& table) {
    for (zk_int32 i = 0; i < NetPlayerManager::kRemoteCount; ++i) {
        NetPlayerEntry& entry = NetPlayerManagerTestAccess::Entry(table, i);
        entry = NetPlayerEntry();
    }
    NetPlayerManagerTestAccess::SetRemoteCount(table, 0);
    NetPlayerManagerTestAccess::Recount(table);
}

// The character becomes the table's participant of the network id (a remote entry of a member of
// its own). When the id is the own entry's, the own entry takes another id so that the id names
// the character.
inline bool PutPlayer(NetPlayerManager& table, zk_int32 id, CharacterCtrl* character) {
    if (id == table.GetOwnId()) table.SetOwnEntry(static_cast<zk_int16>(0x7E00), table.GetOwnEntry().timer.remaining);
    return SetActivePlayer(table, NetSessionTestSupport::NetTestMember(3000u + static_cast<zk_uint32>(id & 0xFFFF)),
                           character, static_cast<zk_int16>(id));
}

// The members drive the characters (the table is emptied first); each gets an id of its own.
inline void SetDrivers(NetPlayerManager& table,
                       std::initializer_list<std::pair<ZKJT::JTPlayerDataHandle, CharacterCtrl*>> drivers) {
    ClearPlayers(table);
    zk_int16 id = 0x101;
    for (const auto& driver : drivers) SetActivePlayer(table, driver.first, driver.second, id++);
}

// References a test gives characters that the game's character manager does not hold: a positive
// reference names the character as an entity id does, even one the player table holds (so that
// a test can say which member drives a character named by its entity id). Players (negative references) come from the
// player table as in the game. A character's network object is the character itself here: the
// session layer never looks inside it, and the entity of that object is the character.
class NetTestCharacterRefs {
public:
    NetTestCharacterRefs() : m_previous(NetGetCharacterRefHooks()) {
        Live().push_back(this);
        NetCharacterRefHooks hooks;
        hooks.playerNetworkId = &PlayerNetworkId;
        hooks.entityHandleWord = &EntityHandleWord;
        hooks.characterByEntityId = &CharacterByEntityId;
        hooks.networkObject = [](CharacterCtrl* character) { return reinterpret_cast<ChrNetworkDataCtrl*>(character); };
        hooks.entityOfNetworkObject = [](ChrNetworkDataCtrl* object) {
            return static_cast<GameEntity*>(reinterpret_cast<CharacterCtrl*>(object));
        };
        NetSetCharacterRefHooks(hooks);
    }
    ~NetTestCharacterRefs() {
        std::vector<NetTestCharacterRefs*>& live = Live();
        for (auto it = live.begin(); it != live.end(); ++it)
            if (*it == this) {
                live.erase(it);
                break;
            }
        NetSetCharacterRefHooks(m_previous);
    }
    NetTestCharacterRefs(const NetTestCharacterRefs&) = delete;
    NetTestCharacterRefs& operator=(const NetTestCharacterRefs&) = delete;

    // The character's entity id (1 to 0x3FFF).
    void Add(CharacterCtrl* character, zk_int32 entityId) { m_ids.push_back({character, entityId}); }
    void Clear() { m_ids.clear(); }

private:
    struct Id {
        CharacterCtrl* character;
        zk_int32 id;
    };
    // Every live object's references count (two test machines may live at once).
    static std::vector<NetTestCharacterRefs*>& Live() {
        static std::vector<NetTestCharacterRefs*>* live = new std::vector<NetTestCharacterRefs*>();
        return *live;
    }
    // A character the test gave an entity id keeps it even while the table holds it.
    static bool PlayerNetworkId(const CharacterCtrl* character, zk_int32* id) {
        for (const NetTestCharacterRefs* refs : Live())
            for (const Id& entry : refs->m_ids)
                if (entry.character == character) return false;
        const NetPlayerManager* players = NetGetPlayerManager();
        if (players == nullptr || !players->IsPlayerCharacter(character)) return false;
        *id = players->GetIdOfCharacter(character);
        return true;
    }
    static bool EntityHandleWord(const CharacterCtrl* character, zk_uint32* word) {
        for (const NetTestCharacterRefs* refs : Live())
            for (const Id& entry : refs->m_ids)
                if (entry.character == character) {
                    *word = static_cast<zk_uint32>(entry.id) << 8;
                    return true;
                }
        return false;
    }
    // The newest object's character first: each test machine finds its own.
    static CharacterCtrl* CharacterByEntityId(zk_int32 id) {
        const std::vector<NetTestCharacterRefs*>& live = Live();
        for (auto it = live.rbegin(); it != live.rend(); ++it)
            for (const Id& entry : (*it)->m_ids)
                if (entry.id == id) return entry.character;
        return nullptr;
    }

    NetCharacterRefHooks m_previous;
    std::vector<Id> m_ids;
};

// Generators the character packets find by their enemy id while the test lives (instead of the
// game's loaded generator blocks).
class NetTestGenerators {
public:
    NetTestGenerators() {
        Live().push_back(this);
        ChrPacketWire::SetGeneratorLookUp(&Find);
    }
    ~NetTestGenerators() {
        std::vector<NetTestGenerators*>& live = Live();
        for (auto it = live.begin(); it != live.end(); ++it)
            if (*it == this) {
                live.erase(it);
                break;
            }
        if (live.empty()) ChrPacketWire::SetGeneratorLookUp(nullptr);
    }
    NetTestGenerators(const NetTestGenerators&) = delete;
    NetTestGenerators& operator=(const NetTestGenerators&) = delete;

    void Add(EnemyGeneratorCtrl* generator, zk_int32 enemyId) { m_generators.push_back({generator, enemyId & 0x3FFF}); }

private:
    struct Entry {
        EnemyGeneratorCtrl* generator;
        zk_int32 id;
    };
    static std::vector<NetTestGenerators*>& Live() {
        static std::vector<NetTestGenerators*>* live = new std::vector<NetTestGenerators*>();
        return *live;
    }
    static EnemyGeneratorCtrl* Find(zk_int32 enemyId) {
        const std::vector<NetTestGenerators*>& live = Live();
        for (auto it = live.rbegin(); it != live.rend(); ++it)
            for (const Entry& entry : (*it)->m_generators)
                if (entry.id == enemyId) return entry.generator;
        return nullptr;
    }

    std::vector<Entry> m_generators;
};

}  // namespace NetPlayerTableTestSupport

// What the enemy table asks of the running game: the local player's map block and the generator
// entries of that block (their AI values, position and character), the enemy characters'
// controllers and network motion, and the player table's ids and positions. The game's online
// layer installs an answer when online play starts; without one the table never leaves its idle
// mode. Entries are the game's own objects, passed through as opaque pointers that stay valid
// until the table is reset. Main thread only (the table calls it under the basic manager's lock).
#pragma once

#include "ApplicationLibrary/Tessaline2/Source/JTPlayerData.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"

// The AI values a generator entry keeps for the network: the 6-byte flag block, two data words
// and two group words.
struct NetEnemyAiValues {
    zk_uint8 flagBlock[6] = {};
    zk_uint32 data1 = 0;
    zk_uint32 data2 = 0;
    zk_uint32 group1 = 0;
    zk_uint32 group2 = 0;
};

// One enemy's state as a state packet carries it, unpacked.
struct NetEnemyStateValues {
    zk_float32 position[3] = {0.0f, 0.0f, 0.0f};
    // Radians: the yaw of the character's forward vector (read), or the received yaw (applied).
    zk_float32 yaw = 0.0f;
    // The 12-bit reference of the map entity the entry is attached to (bit 11: second table).
    zk_uint16 entityBits = 0;
    // Two bits of the character's state object.
    zk_uint8 stateBits = 0;
    // The entry's flag 8.
    bool entryFlag8 = false;
    // The character's status byte has bit 1 without bit 3, or its override flag is set.
    bool statusFlag = false;
    zk_int32 hitPoints = 0;
    bool animationFlag = false;
    // Applied only: the motion record's status byte bits 0, 3, 4-5 and 7 (bits 1-2 are the game's
    // to keep).
    zk_uint8 motionStatus = 0;
};

// A remote player's character as the player table knows it.
struct NetEnemyRemotePlayer {
    zk_int16 id = 0;
    zk_float32 position[3] = {0.0f, 0.0f, 0.0f};
};

class INetEnemyGame {
public:
    virtual ~INetEnemyGame() = default;

    // ---- The game manager and the summon manager
    // The game manager reports multiplay and a loaded world.
    virtual bool IsMultiplayWorldLoaded() = 0;
    // The summon manager's multiplay state (0-6).
    virtual zk_int32 GetMultiplayState() = 0;

    // ---- The player table
    virtual zk_int16 GetOwnId() = 0;
    // The local player character's position; false without one.
    virtual bool GetLocalPosition(zk_float32 (&out)[3]) = 0;
    // The remote characters by network id (at most three); answers how many were written.
    virtual zk_int32 GetRemotePlayers(NetEnemyRemotePlayer (&out)[3]) = 0;
    // Whether the table holds a character of that id.
    virtual bool HasCharacterOfId(zk_int16 id) = 0;
    // The network id of a session member; false when the member has none.
    virtual bool GetIdOfMember(const ZKJT::JTPlayerDataHandle& member, zk_int16& id) = 0;

    // ---- The generator entries of a map block
    // The local player's current map block, -1 for none.
    virtual zk_int32 GetLocalBlock() = 0;
    virtual zk_int32 GetEntryCount(zk_int32 block) = 0;
    // Null outside 0..count-1.
    virtual void* GetEntry(zk_int32 block, zk_int32 index) = 0;
    virtual bool IsEntryValid(void* entry) = 0;
    virtual zk_uint32 GetSyncId(void* entry) = 0;
    virtual bool HasCharacter(void* entry) = 0;
    virtual bool HasController(void* entry) = 0;
    // Kind 2 or 3, kind 4 without a generator or with one whose multiplay type has 0 in column 1,
    // or a character whose status word has bit 7.
    virtual bool IsBoundToWorldOwner(void* entry) = 0;
    // The character's status bit 6 (the wider claim range).
    virtual bool HasWideRange(void* entry) = 0;
    // The enemy's position; false when it has none.
    virtual bool GetPosition(void* entry, zk_float32 (&out)[3]) = 0;
    // 0 driven by the network, 1 driven here by the host, 2 driven here by a guest.
    virtual void SetControlMode(void* entry, zk_int32 mode) = 0;
    virtual void GetAiValues(void* entry, NetEnemyAiValues& out) = 0;
    virtual void SetAiValues(void* entry, const NetEnemyAiValues& values) = 0;
    // Hands the entry's AI flag block to the enemy's AI.
    virtual void HandAiFlagToAi(void* entry) = 0;
    // The state to send; false without a character or when the entry's map entity is not of
    // class 1, 2 or 5.
    virtual bool ReadState(void* entry, NetEnemyStateValues& out) = 0;
    // A received state: the character's motion record and the entity the reference names.
    virtual void ApplyState(void* entry, const NetEnemyStateValues& state) = 0;

    // ---- The table's special-effect group (held packets for enemies not ready yet)
    virtual void SetUpSpEffectGroup() = 0;
};

// The installed answer (not owned), or null.
INetEnemyGame* NetGetEnemyGame();
void NetSetEnemyGame(INetEnemyGame* game);

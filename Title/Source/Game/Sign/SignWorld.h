// What the sign sets and their controllers read of the world and the game around them: the map
// manager's areas (index, origin, readiness, floor collisions and their display), the hit query,
// the local player and where it stands, the network parameter block, the game's message texts and
// the front end's sign windows, the online manager and the player's game data.
//
// SignGameWorld answers from the running game; tests give a fake. Every query answers "none"
// (false, -1, null) when the part of the game it needs does not exist.
//
// Contract: main thread only; calls are O(1) but the ray.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "Title/Source/Game/Online/NetPlayerMessageService.h"

// Where the player stands, as the map manager records it: its status flags, map id, position
// (world space), the yaw of its forward direction and the floor handle under it.
struct SignStandingRecord {
    zk_uint32 flags = 0;
    zk_int32 mapId = -1;
    Vector4 position{0.0f, 0.0f, 0.0f, 1.0f};
    zk_float32 yaw = 0.0f;
    zk_uint32 floorHandle = 0;
};

// A ray's first hit: the fraction of the ray, the area slot of the map collision hit (-1 for
// something that is no map collision) and that collision's entity handle.
struct SignRayHit {
    zk_float32 fraction = 0.0f;
    zk_int32 areaIndex = -1;
    zk_uint32 entityHandle = 0;
};

// What a generator's summon sign reads of its enemy-generator entry: map, standing transform
// (world space position, yaw) and parameter kind.
struct SignGeneratorEntry {
    zk_int32 mapId = -1;
    Vector4 position{0.0f, 0.0f, 0.0f, 1.0f};
    zk_float32 yaw = 0.0f;
    // The generator's parameter kind (0-3).
    zk_int32 parameterKind = -1;
};

class SignWorld {
public:
    virtual ~SignWorld() = default;

    // ---- The map manager's areas.
    virtual bool HasMapManager() const = 0;
    // The area index (0-63) of the loaded area of a map id, -1 without one.
    virtual zk_int32 FindAreaIndex(zk_int32 mapId) const = 0;
    // The map id of the loaded area at the index, -1 when no area is loaded there (a stale index).
    virtual zk_int32 GetAreaMapId(zk_int32 areaIndex) const = 0;
    // The world origin of the loaded area at the index; false without one.
    virtual bool GetAreaOrigin(zk_int32 areaIndex, Vector4* out) const = 0;
    // The area's first and second readiness flags (which 0 or 1).
    virtual bool GetAreaReadyFlag(zk_int32 areaIndex, zk_int32 which) const = 0;
    // The floor collision of the area and index: -1 when it no longer exists, else whether its draw
    // group is among the area's current draw groups.
    virtual zk_int32 GetFloorShown(zk_int32 areaIndex, zk_uint32 floorIndex) const = 0;
    // The cell id of a position relative to the area's origin (0 without the area's grid).
    virtual zk_uint32 GetCellId(zk_int32 mapId, const Vector4& local) const = 0;

    // ---- The hit query.
    virtual bool HasHitQuery() const = 0;
    // The first hit of the ray from `from` to `to` (world space) with the collision filter.
    virtual bool CastRay(const Vector4& from, const Vector4& to, zk_uint32 filter, SignRayHit* hit) const = 0;

    // ---- The local player.
    // The local player's world position; false without a local player.
    virtual bool GetPlayerPosition(Vector4* out) const = 0;
    // The standing record (refreshed first when asked); false without a map manager.
    virtual bool GetStandingRecord(bool refresh, SignStandingRecord* out) = 0;

    // ---- The network parameter block (row 0); false without the block.
    virtual bool GetNetworkParamInt(zk_uint32 offset, zk_int32* out) const = 0;
    virtual bool GetNetworkParamFloat(zk_uint32 offset, zk_float32* out) const = 0;

    // ---- The game's texts.
    // The index of a message id in the message table of the map (-1 when not there), and the text
    // at an index (null for an index without text).
    virtual zk_int32 FindMapMessageIndex(zk_int32 mapId, zk_int32 messageId) const = 0;
    virtual const zk_wchar* GetMapMessageText(zk_int32 mapId, zk_int32 index) const = 0;
    // The text of a composed message (null when the front end cannot build it).
    virtual const zk_wchar* BuildMessageText(const PlayerMessageContent& content) = 0;
    // The word filter's version of a player's name.
    virtual const zk_wchar* FilterText(const zk_wchar* text) = 0;
    // A character's name text (text category 12) by its parameter row's name id; null when blank.
    virtual const zk_wchar* GetCharacterName(zk_int32 characterId) const = 0;
    // The first value of the character parameter row of a character id (false without a row).
    virtual bool GetCharacterRowValue(zk_int32 characterId, zk_int32* out) const = 0;

    // ---- The front end's sign windows (all false / 0 without a front end).
    virtual bool HasFrontEnd() const = 0;
    // The message window (mode 1-3 while open, 0 shut): a developer's message as plain text (mode
    // 1), another player's with its two values (mode 3), the player's own (mode 2).
    virtual void OpenPlainMessageWindow(const zk_wchar* text) = 0;
    virtual void OpenMessageWindow(const zk_wchar* text, zk_uint32 firstValue, zk_uint32 secondValue) = 0;
    virtual void OpenOwnMessageWindow(const zk_wchar* text, zk_uint32 messageId, zk_uint32 secondValue) = 0;
    virtual zk_int32 GetMessageWindowMode() const = 0;
    virtual void CloseMessageWindow() = 0;
    // The summon window (another player's or a character's sign) and the own-sign window.
    virtual void OpenSummonWindow(zk_uint32 handle, const zk_wchar* name, zk_int32 kind) = 0;
    virtual void OpenOwnSignWindow(const zk_wchar* name, zk_int32 kind) = 0;
    virtual bool IsSummonWindowOpen() const = 0;
    virtual void CloseSummonWindow() = 0;

    // ---- The online manager and the player's data.
    // Online play is set up (the online manager exists).
    virtual bool IsOnlineSetUp() const = 0;
    // The online manager takes back the player's own bloodstain.
    virtual void RetrieveOwnBloodstain(zk_uint32 handle) = 0;
    // The online state chart allows the activity now.
    virtual bool CanStartActivity(zk_int32 activity) const = 0;
    // The player's own messages as the online manager lists them: the handle of the entry at the
    // index (false past the end), with its message id.
    virtual bool GetOwnMessageEntry(zk_int32 index, zk_uint32* handle, zk_uint32* messageId) const = 0;
    virtual bool HasPlayerData() const = 0;
    // The local player's name from its game data (null without).
    virtual const zk_wchar* GetPlayerName() const = 0;
    // Where the player's game data says it is: map id, world position and the yaw of its direction.
    virtual bool GetSavedPosition(zk_int32* mapId, Vector4* position, zk_float32* yaw) const = 0;
    // The game manager's flag 6.
    virtual bool GetGameFlag6() const = 0;
    // The enemy-generator entry of a kind-4 entity handle; false when it is gone.
    virtual bool GetGeneratorEntry(zk_uint32 entryHandle, SignGeneratorEntry* out) const = 0;
    // The character id of a generator entry's character (false without one).
    virtual bool GetGeneratorCharacter(zk_uint32 entryHandle, zk_int32* characterId) const = 0;
};

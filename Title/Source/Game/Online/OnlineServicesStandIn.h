// Stand-in for: online services — the online layer as the game manager and the characters reach it
// The online layer as the game manager and the characters reach it. Hooks log to the game call
// log; the pending answers come from the test's answers when one is set, else none pending. The
// public fields are the stand-in
// world's state, which tests set.
// Delete when the online layer lands.
//
// Recording stand-ins for the online layer as the characters and the special-effect engine use it,
// until it lands:
//   - the multiplayer registry (GetNetManagerRegistry): the server and multiplay managers; without
//     an installed registry every query answers as offline play does (no objects).
//
// Delete each when the real one lands. Main thread only.

#pragma once

#include <string>
#include <map>
#include <utility>
#include <vector>

#include "ApplicationLibrary/Tessaline2/Source/JTPlayerData.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Network/Session/NetBasicManager.h"
#include "Title/Source/Network/Session/NetEventListener.h"
#include "Title/Source/Network/Session/NetManagerContext.h"
#include "Title/Source/Network/Session/NetManagerRegistry.h"
#include "Title/Source/Game/Online/NetOnlineManagerStandIn.h"
#include "Title/Source/Game/Online/NetSessionQueries.h"
#include "Title/Source/Game/Online/OnlineHandles.h"
#include "Title/Source/Network/Server/PowerStoneRankingStandIn.h"

#include "ClassLibrary/Core/Math/ZKVector4.h"

#include "Title/Source/Game/Character/Core/CharacterCtrl.h"





#include "Title/Source/Game/Sfx/RaveloSfxSystem.h"
#include "Title/Source/Game/World/Manager/GameCallLog.h"
#include "Title/Source/Game/World/Entity/GameEntity.h"
#include "Title/Source/Game/Character/Core/ChrHandle.h"
#include "Title/Source/Game/Character/SpEffect/SpEffectNetCtrl.h"

class GameEntity;
struct HitDamageResult;

// The bullets' network synchronisation object: set up at the game manager's start and each set-up
// of the bullet manager, stopped at its set-up and finalisation, stepped each frame.
class BulletNetSync {
public:
    void SetUp();
    void Stop();
    void Step(zk_float32 frameTime);
};

// The answers a test gives in the online layer's place (none by default: nothing pending, the
// summon manager idle).
class OnlineServicesStandInAnswers {
public:
    virtual ~OnlineServicesStandInAnswers() = default;
    virtual bool HasPendingWork() const = 0;
    virtual bool HasPendingCondition() const = 0;
    virtual bool HasPendingJoin() const = 0;
    // Told of each call of the bullets' synchronisation object.
    virtual void RecordBulletSyncSetUp() = 0;
    virtual void RecordBulletSyncStop() = 0;
    virtual void RecordBulletSyncStep() = 0;
};
// Not owned; null: the defaults.
void SetOnlineServicesStandInAnswers(OnlineServicesStandInAnswers* answers);


class CharacterCtrl;
class GameEntity;

// ---- Multiplayer (delete when the multiplayer layer lands) ----


// The online service manager (Title/Source/Network/Server/NetSvrManager.h).
class NetSvrManager;

// The online multiplay manager: whether a multiplayer game is active (a multiplay control is
// playing) and the request to end it (every playing control is cancelled); the summon manager's
// controls answer (NetMultiplayCtrl.h).
class NetMultiplayManager {
public:
    bool IsGameActive() const;
    void RequestEndGame();
};

// The reference point of online play that a phantom's appearance variant is measured to; without
// a point every measurement reports that there is none.
class NetReference {
public:
    // False when there is no reference point (distance untouched); else the distance from the
    // point to the character's position.
    bool MeasureToCharacter(const CharacterCtrl* character, zk_float32* distance) const;
    bool hasPoint = false;
    Vector4 point = {0.0f, 0.0f, 0.0f, 1.0f};
};

struct NetSessionPlayer;

// Stand-in for: online services — the registry's fields the later managers own
// A registry a test publishes with the fields the managers not built yet answer from; each may be
// missing. Reached through the accessors below only while it is the published registry.
struct NetRegistryStandIn : NetManagerRegistry {
    NetMultiplayManager* multiplay = nullptr;
    NetReference* reference = nullptr;
};
// The published registry when it is a test's stand-in record, else null.
NetRegistryStandIn* NetGetRegistryStandIn();

NetMultiplayManager* NetGetMultiplayManager();

// The online service's measuring object (null without a registry or without one).
NetReference* NetGetReference();



// ---- Queries over the installed registry (offline answers without one)


// ---- What a dying character's death control asks of the online layer, until it lands: the
// network event record of a player's death notice (not kept yet), the characters' network death
// records (none waits), and the online preview-character service, told of the death of a player
// character other than the local player (logged only, "NetDeaths.PreviewDeath").
struct ChrDeathNotice;
struct DeathRequest;
namespace NetDeaths {
void RecordNotice(const ChrDeathNotice& notice);
bool PollNetworkDeath(CharacterCtrl* character, DeathRequest* request);
void NotifyPreviewCharacterDeath(CharacterCtrl* character);
}  // namespace NetDeaths

// Stand-in for: online services — the online parameter container's reward record (no part of the game specifies it yet)
// The words of the container's record that the event results read (word 106: the item draw a
// visitor sent home earns the world's owner); 0 for every word until a test sets one. Indices
// outside 0-255 read 0 and are not stored.
zk_int32 NetGetOnlineParamWord(zk_int32 index);
void NetSetOnlineParamWord(zk_int32 index, zk_int32 value);

// The container's flag byte: while set, results give their alternative reward (clear until a
// test sets it).
bool NetGetOnlineParamFlag();
void NetSetOnlineParamFlag(bool on);

// ---- What the event results ask of the session layer and the online service, until they land
// (delete with them): the network event listeners, the session's notices and the death report.


// The online service's death record: its two words (zero until a test sets them) and the reports
// it was given.
struct NetDeathReports {
    zk_int32 recordWords[2] = {0, 0};
    std::vector<std::pair<zk_int32, zk_int32>> reported;
};
NetDeathReports& NetGetDeathReports();

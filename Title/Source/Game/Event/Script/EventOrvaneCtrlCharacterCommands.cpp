// The event script commands on characters, the player and the enemy generators. Each resolves its
// targets (the local player, or the generator entry of the script's map that an id names, its
// record and its character) and asks one service; anything missing makes it do nothing.
#include "Title/Source/Game/Event/Script/EventOrvaneCtrl.h"

#include <limits>
#include <vector>

#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "Orvane/Source/Interface/OrvaneEventListener.h"
#include "Title/Source/Game/Camera/CameraManager.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterManager.h"
#include "Title/Source/Game/Character/Core/Player/PlayerCtrl.h"
#include "Title/Source/Game/Character/Core/Player/PlayerGameData.h"
#include "Title/Source/Game/Character/SpEffect/ChrGameRules.h"
#include "Title/Source/Game/Character/SpEffect/SpEffectTypes.h"
#include "Title/Source/Game/Character/Status/ChrSpEffectCtrl.h"
#include "Title/Source/Game/EnemyGenerator/EnemyGeneratorChrRecord.h"
#include "Title/Source/Game/EnemyGenerator/EnemyGeneratorCtrl.h"
#include "Title/Source/Game/EnemyGenerator/EnemyGeneratorManager.h"
#include "Title/Source/Game/EnemyGenerator/EnemyGeneratorScriptServices.h"
#include "Title/Source/Game/Event/EventManager.h"
#include "Title/Source/Game/Event/Script/EventOrvaneCtrlLookups.h"
#include "Title/Source/Game/Event/Point/EventPointManager.h"
#include "Title/Source/Game/Event/Script/EventScriptIds.h"
#include "Title/Source/Game/Event/EventServices.h"
#include "Title/Source/Game/Map/Location/MapGeneralLocation.h"
#include "Title/Source/Game/Map/MapManagerStandIn.h"
#include "Title/Source/Game/Navigation/GroundProbe.h"
#include "Title/Source/Game/Online/OnlineServicesStandIn.h"
#include "Title/Source/Game/World/Bullet/BulletCreateInfo.h"
#include "Title/Source/Game/World/Bullet/BulletEmitter.h"
#include "Title/Source/Game/World/Entity/GameEntityHandle.h"
#include "Title/Source/Game/World/GameWorld.h"

namespace EventOrvaneCtrlCharacterCommands {
using EventOrvaneCtrlLookups::FindEventPoint;
using EventOrvaneCtrlLookups::FindGeneratorEntry;
using EventOrvaneCtrlLookups::FindGeneratorRecord;
using EventOrvaneCtrlLookups::Generators;
// The ground probe under a warp point.
constexpr zk_float32 kWarpProbeHeight = 0.6f;
// Handed to ProbeGround together with the height above, measured from the position of the warp
// point.
constexpr zk_float32 kWarpProbeDepth = 5.0f;
// Pi divided by 180. Point angles are kept in degrees while the camera's turn message gets
// radians, so an angle of 90 goes out as about 1.5708.
constexpr zk_float32 kDegreesToRadians = 0.017453292f;
// The in-game camera's operator slot.
constexpr zk_int32 kIngameCameraSlot = 2;
// The event action kind that asks for the interaction's phase 3 instead of an action.
constexpr zk_int32 kPhaseThreeKind = -9999;
// Flags 200900 to 200908 remember the affiliation the player left (1 to 9).
constexpr zk_uint32 kLeftAffiliationFlagBase = 200899;
// The effect whose grant the generator record remembers.
constexpr zk_int32 kRecordedEffectId = 91320030;
// Bullets the scripts launch for the player.
constexpr zk_uint8 kScriptBulletKind = 22;
// Passed to AddStepRequest once a player event action has been put into the player's target
// record.
constexpr zk_uint32 kStepRequestPlayer = 0x2;
// Written to timedModeTime by both timed mode commands, which differ only in the mode they store
// beside it.
constexpr zk_float32 kTimedModeTime = 1.5f;

// A null character gives a null record, so callers can chain a lookup into this and test the
// result once instead of testing the character as well.
ChrTargetRecord* Requests(CharacterCtrl* character) {
    return character != nullptr ? character->GetTargetRecord() : nullptr;
}

// The entry's live character.
CharacterCtrl* LiveCharacter(const EnemyGeneratorChrRecord* record) {
    // Goes through the generator record, unlike CharacterOfEntry, which asks the generator manager
    // by map index and id. A null record gives null, so the result of FindGeneratorRecord can be
    // passed in untested.
    return record != nullptr ? CharacterCtrl::CastFrom(record->GetCharacter()) : nullptr;
}

// The character made from the entry, found in the character list.
CharacterCtrl* CharacterOfEntry(zk_int32 mapIndex, zk_int32 id) {
    // Without a generator manager the answer is null, the same as for an entry that has no
    // character, and Requests turns both into a null record.
    EnemyGeneratorManager* generators = Generators();
    return generators != nullptr ? generators->FindCharacterBySlotAndId(mapIndex, id) : nullptr;
}

// The rotation part of a placement. Callers pair it with row 3 of the same matrix, which holds the
// translation, so position and facing come from one source.
Vector4 UnitRotation(const Matrix44& matrix) {
    Vector4 rotation;
    Matrix44::ToUnitQuaternion(&rotation, &matrix);
    return rotation;
}

// Both halves must hold: online play is set up and the game manager flag is clear. The release
// commands and the phantom command do nothing otherwise.
bool OnlineReady() { return NetIsOnlineSetUp() && !NetGetGameManagerFlag(); }

// The absolute value of a script amount as an unsigned amount (the most negative one included).
zk_uint32 Magnitude(zk_int32 amount) {
    // The negation is done in 64 bits because the positive counterpart of the lowest 32-bit value
    // does not fit in 32 bits. So -5 gives 5, and -2147483648 gives 2147483648 without overflow.
    return amount < 0 ? static_cast<zk_uint32>(-static_cast<zk_int64>(amount)) : static_cast<zk_uint32>(amount);
}

// Soul for the player: a positive amount is given (false when that fails, as for 0), a negative
// one taken.
bool ChangeSoul(CharacterCtrl* player, zk_int32 amount) {
    // Zero takes this branch too. The result matters to the command that launches a bullet, which
    // stops when it is false.
    if (amount >= 0) return AddSouls(player, static_cast<zk_uint32>(amount));
    // The outcome of the subtraction is not looked at, so a negative amount reports true however
    // much was really taken.
    SubtractSouls(player, Magnitude(amount));
    return true;
}

// The bullet of the parameter id from the position, identity orientation, owned by the player.
void LaunchBulletAt(CharacterCtrl* owner, zk_int32 bulletId, const Vector4& position) {
    GameWorld* game = GetGameWorld();
    BulletEmitterManager* emitters = game != nullptr ? game->GetBulletEmitterManager() : nullptr;
    // A bullet id of 0 stands for no bullet and is refused before any request is built.
    if (bulletId == 0 || emitters == nullptr) return;
    BulletEmitRequest request;
    request.bulletParamId = bulletId;
    // The one id from the script serves as both the bullet and the damage parameter.
    request.damageParamId = bulletId;
    request.owner = GameEntityHandle::FromCharacter(owner);
    request.attribute = kScriptBulletKind;
    // An id of 0 means that no emitter was made, so there is nothing to place. Any other id is the
    // handle the transform call below needs, which is why the position can be set only after the
    // creation.
    const zk_uint32 id = emitters->CreateEmitter(request, 0);
    if (id == 0) return;
    Matrix44 transform = Matrix44::Identity();
    transform.SetTranslation(&position);
    emitters->SetFixedTransform(id, transform);
}

// The count limit that SetEntryCountLimit sets: at least 1, at most the respawn maximum.
zk_int32 CountLimitOfRate(zk_float32 rate, zk_int32 maximum) {
    // The rate is a percentage. Rounding the product to a float matters: a rate of 50 gives
    // exactly 0.5, so a maximum of 10 yields 5. Kept in double precision it would be 0.49999999,
    // the count 4.9999999, and the conversion below would cut it to 4.
    const zk_float32 share = static_cast<zk_float32>(static_cast<zk_float64>(rate) * static_cast<zk_float64>(0.01f));
    const zk_float64 count = static_cast<zk_float64>(share) * static_cast<zk_float64>(maximum);
    // Compared before the conversion, so a huge or not-a-number rate cannot overflow it.
    if (!(count >= 1.0)) return 1;
    // A rate of 100 or more ends here. The lower bound is tested first, so a maximum of 0 still
    // gives 1.
    if (count >= static_cast<zk_float64>(maximum)) return maximum;
    // The count now lies between 1 and the maximum, so the conversion fits. It drops the fraction:
    // a rate of 50 with a maximum of 7 gives 3.5 and returns 3.
    return static_cast<zk_int32>(count);
}

// The non-player phantom of the entry at one of the map's locations first..last, the choice-th
// of them in id order (none outside them), measured from the reference.
bool PlaceNpcPhantom(zk_int32 mapIndex, zk_int32 mapId, zk_int32 phantomEntryId, zk_int32 referenceEntryId,
                     zk_int32 first, zk_int32 last, zk_int32 choice, bool nearFirst) {
    EnemyGeneratorCtrl* phantom = FindGeneratorEntry(mapIndex, phantomEntryId);
    EventManager* events = GetEventManagerOfGame();
    const EventPointManager* points = events != nullptr ? events->GetPointManager() : nullptr;
    // Both are settled before the locations are collected, and false means that nothing was
    // placed.
    if (phantom == nullptr || points == nullptr) return false;
    std::vector<const MapGeneralLocation*> locations;
    points->CollectLocations(&locations, mapId, first, last);
    // The choice counts from 0: with three locations collected, 2 picks the last one and 3 places
    // nothing. The sign is tested before the cast, which would turn -1 into a huge index.
    if (choice < 0 || static_cast<zk_size_t>(choice) >= locations.size()) return false;
    Vector4 reference{0.0f, 0.0f, 0.0f, 1.0f};
    // A positive id measures from that generator entry, while 0 or less measures from the local
    // player. A named entry that is missing ends the call instead of falling back to the player.
    if (referenceEntryId > 0) {
        const EnemyGeneratorCtrl* entry = FindGeneratorEntry(mapIndex, referenceEntryId);
        if (entry == nullptr) return false;
        reference = entry->GetPosition();
    } else {
        const CharacterCtrl* player = LocalPlayerCharacter();
        if (player == nullptr) return false;
        // Row 3 of a world matrix is its translation.
        reference = player->GetWorldMatrix().row[3];
    }
    const MapGeneralLocation* location = locations[static_cast<zk_size_t>(choice)];
    // Position and rotation are both taken from the chosen location's matrix. The reference and
    // nearFirst are only passed along.
    PlaceGeneratorPhantom(phantom, location->GetWorldMatrix().row[3], UnitRotation(location->GetWorldMatrix()), reference,
                          nearFirst);
    return true;
}

}  // namespace EventOrvaneCtrlCharacterCommands

// Does not move the character itself: it writes the wanted position and rotation into the
// character's target record and raises the matching request bits. With camera set it also turns
// the in-game camera to the point's angles. False means that something was missing, though not
// necessarily that no warp was requested, because the camera is checked last.
bool EventOrvaneCtrl::WarpCharacterToPoint(CharacterCtrl* character, zk_int32 mapId, zk_int32 pointId, bool camera) {
    using namespace EventOrvaneCtrlCharacterCommands;
    ChrTargetRecord* requests = Requests(character);
    const MapGeneralLocation* point = FindEventPoint(mapId, pointId);
    if (requests == nullptr || point == nullptr) return false;
    const Vector4 at = point->GetWorldMatrix().row[3];
    // Starts as the point's own position, so that is what gets requested if the probe leaves the
    // vector alone.
    Vector4 ground{at.x, at.y, at.z, 1.0f};
    ProbeGround(&ground, at, kWarpProbeHeight, kWarpProbeDepth);
    requests->requestedPosition = ground;
    requests->requestedRotation = UnitRotation(point->GetWorldMatrix());
    // The two bits go with the two values stored above. OR keeps requests that are already waiting
    // in the record.
    requests->requestFlags |= ChrTargetRecord::kRequestPosition | ChrTargetRecord::kRequestRotation;
    if (!camera) return true;
    GameWorld* game = GetGameWorld();
    CameraManager* cameras = game != nullptr ? game->GetCameraManager() : nullptr;
    // The warp request is already filed at this point, so this false reports the missing camera
    // and does not undo the warp.
    if (cameras == nullptr || cameras->GetIngameCamera() == nullptr) return false;
    // The in-game operator is made the active one before the turn request is sent.
    cameras->SetActiveOperator(kIngameCameraSlot);
    cameras->HandleRequest(
        CameraMessage::Turn(point->GetAngles().x * kDegreesToRadians, point->GetAngles().y * kDegreesToRadians));
    return true;
}

// Shared by the entry and the player command. A null character or one without an effect controller
// is ignored, so callers need not check first. The script's position and part numbers are not
// stored as they are: each is converted by its own lookup before it enters the request.
void EventOrvaneCtrl::AddSpEffectWithState(CharacterCtrl* character, zk_int32 effectId, zk_int32 position,
                                           zk_int32 part) {
    ChrSpEffectCtrl* effects = character != nullptr ? character->GetSpEffectCtrl() : nullptr;
    if (effects == nullptr) return;
    effects->AddSpEffect(SpEffectRequest::Make(effectId, static_cast<zk_int8>(GetSpEffectStateType(position)),
                                               GetSpEffectPartByte(part)));
}

// True means that the id belongs to this family, even if a missing target kept the command from
// doing anything. False comes only from the default case and lets ExecuteCommand offer the event
// to the next family.
bool EventOrvaneCtrl::ExecuteCharacterCommand(zk_int32 id, Orvane::OrvaneEvent& event) {
    using namespace EventOrvaneCtrlCharacterCommands;
    namespace C = EventCharacterCommand;
    // Script arguments are counted from 1 in the cases below.
    const auto a = [&](zk_int32 n) { return ArgumentInt(event, n); };
    CharacterCtrl* player = LocalPlayerCharacter();
    ChrTargetRecord* playerRequests = Requests(player);
    const zk_int32 mapIndex = GetMapIndex();
    switch (id) {
        // ---- Requests to the player
        case C::kOverridePlayerLockOnParam:
        case C::kClearPlayerLockOnParam:
            if (playerRequests == nullptr) return true;
            // Clearing is a request as well: it stores -1 as the override and raises the same bit
            // as setting does.
            playerRequests->lockOnParamOverrideId = id == C::kOverridePlayerLockOnParam ? a(1) : -1;
            playerRequests->requestFlags |= ChrTargetRecord::kRequestLockOnParam;
            return true;
        case C::kSetPlayerEventValueB:
            if (playerRequests == nullptr) return true;
            // The value is stored together with its request bit, the pattern that the target
            // record commands here share.
            playerRequests->eventValueB = a(1);
            playerRequests->requestFlags |= ChrTargetRecord::kRequestEventValueB;
            return true;
        case C::kRequestPlayerCancelInput:
            if (playerRequests != nullptr) playerRequests->RequestCancelInput();
            return true;
        case C::kRequestPlayerEventFlag:
            if (playerRequests != nullptr) playerRequests->RequestEventFlag();
            return true;
        case C::kPlayerEventActionOnTarget:
        case C::kPlayerEventFlagStep:
        case C::kPlayerEventActionOnEntity:
        case C::kPlayerEventPhase5: {
            // Leaving here also skips the step request at the end of the case, so without a player
            // none is added.
            if (playerRequests == nullptr) return true;
            if (id == C::kPlayerEventFlagStep) {
                playerRequests->RequestEventFlag();
            } else if (id == C::kPlayerEventPhase5) {
                playerRequests->requestFlags |= ChrTargetRecord::kRequestEventPhase5;
            } else {
                // The argument layouts differ. The target version has the kind in argument 1; the
                // entity version has the entity id in 1, a second target word in 2 and the kind in
                // 3.
                const zk_int32 kind = id == C::kPlayerEventActionOnTarget ? a(1) : a(3);
                if (kind == kPhaseThreeKind) {
                    playerRequests->requestFlags |= ChrTargetRecord::kRequestEventPhase3;
                } else {
                    // By default the action aims at this controller's target handle with -1 as
                    // second word. The entity version replaces both words.
                    zk_int32 target[2] = {GetTargetHandle(), -1};
                    if (id == C::kPlayerEventActionOnEntity) {
                        MapEntity* entity = EventOrvaneCtrlLookups::FindMapEntityByEventId(GetMapId(), a(1));
                        target[0] = static_cast<zk_int32>(GameEntityHandle::FromEntity(entity).GetWord());
                        target[1] = a(2);
                    }
                    // The action kind travels in the second word, and the first is fixed at -1.
                    const zk_int32 value[2] = {-1, kind};
                    playerRequests->SetEventTarget(target, value);
                }
            }
            // Common end of the four commands: whichever request was stored above, the step
            // request follows it.
            AddStepRequest(kStepRequestPlayer);
            return true;
        }
        case C::kNoticeEventToCharacters: {
            GameWorld* game = GetGameWorld();
            CharacterManager* characters = game != nullptr ? game->GetCharacterManager() : nullptr;
            if (characters == nullptr) return true;
            for (CharacterCtrlBase* base : characters->GetActiveList()) {
                CharacterCtrl* character = CharacterCtrl::CastFrom(base);
                ChrTargetRecord* requests = Requests(character);
                const ChrStatusRecord* state = character != nullptr ? character->GetStatusRecord() : nullptr;
                // Characters that lack either record, or that are not in the operator's own mode,
                // are passed over without ending the loop.
                if (requests == nullptr || state == nullptr || !IsOperatorOwnMode(character)) continue;
                // A character whose event is already running gets no notice.
                if (!state->GetStatusFlag(ChrStatusFlag::EventRunning)) requests->requestFlags |= ChrTargetRecord::kRequestEventNotice;
            }
            return true;
        }
        case C::kRequestPlayerFallDeath: {
            ChrStatusRecord* state = player != nullptr ? player->GetStatusRecord() : nullptr;
            // Only an argument of 0 asks for the death; any other value is accepted and does
            // nothing.
            if (a(1) != 0 || state == nullptr) return true;
            state->SetStatusFlag(ChrStatusFlag::LethalLanding, true);
            state->SetStatusFlag(ChrStatusFlag::FallKill, true);
            GameWorld* game = GetGameWorld();
            // The camera is told last and is optional: without a camera manager the two status
            // flags stay set all the same.
            if (CameraManager* cameras = game != nullptr ? game->GetCameraManager() : nullptr)
                cameras->HandleRequest(CameraMessage::FallDead(true));
            return true;
        }

        // ---- Warps to event points
        case C::kWarpPlayerToPoint:
            WarpCharacterToPoint(player, GetMapId(), a(1), true);
            return true;
        // Argument 1 is the point and argument 2 the entry, the reverse of kMoveEntryToPoint. An
        // entry with an active character has that character warped; otherwise the stored placement
        // in the record is changed.
        case C::kWarpEntryToPoint: {
            EnemyGeneratorChrRecord* record = FindGeneratorRecord(mapIndex, a(2));
            if (record == nullptr) return true;
            if (CharacterCtrl* active = CharacterCtrl::CastFrom(record->character.GetActiveCharacter())) {
                // The camera stays as it is, since the warped character is not the player.
                WarpCharacterToPoint(active, GetMapId(), a(1), false);
                return true;
            }
            // With no active character to ask, the record takes the point's position as it stands,
            // without the ground probe, and a yaw derived from the point's rotation.
            if (const MapGeneralLocation* point = FindEventPoint(GetMapId(), a(1))) {
                record->SetPosition(point->GetWorldMatrix().row[3]);
                record->SetYawFromRotation(UnitRotation(point->GetWorldMatrix()));
            }
            return true;
        }
        // Moves the generator entry itself and not a character. Here argument 1 is the entry and
        // argument 2 the point.
        case C::kMoveEntryToPoint: {
            EnemyGeneratorCtrl* entry = FindGeneratorEntry(mapIndex, a(1));
            const EnemyGeneratorChrRecord* record = entry != nullptr ? entry->GetRecord() : nullptr;
            const MapGeneralLocation* point = FindEventPoint(GetMapId(), a(2));
            // A script-locked record keeps its entry where it is.
            if (record == nullptr || record->IsScriptLocked() || point == nullptr) return true;
            entry->SetPosition(point->GetWorldMatrix().row[3]);
            entry->SetRotation(UnitRotation(point->GetWorldMatrix()));
            // Called after both setters, so it works on the new position and rotation.
            ApplyEntryPlacement(entry, 1);
            return true;
        }

        // ---- Soul, affiliation and special effects of the player
        case C::kChangePlayerSoul:
            if (player != nullptr) ChangeSoul(player, a(1));
            return true;
        case C::kChangeSoulAndLaunchBullet: {
            const MapGeneralLocation* point = FindEventPoint(GetMapId(), a(3));
            // The order of the tests matters: the point is resolved before the soul changes, so a
            // missing point costs or gives nothing. An amount of 0 makes ChangeSoul fail, and no
            // bullet is launched.
            if (player == nullptr || point == nullptr || !ChangeSoul(player, a(1))) return true;
            LaunchBulletAt(player, a(2), point->GetWorldMatrix().row[3]);
            return true;
        }
        case C::kSetPlayerAffiliation: {
            PlayerGameData* data = PlayerCtrl::GameDataOf(player);
            if (data == nullptr) return true;
            // Read before the change, because the flag below is about the affiliation being left.
            // Through the signed byte a stored 0xFF reads as -1 and falls outside the range test.
            const zk_int32 previous = static_cast<zk_int8>(data->GetAffiliation());
            SetAffiliation(player, a(1));
            // Read again instead of trusting the argument, so a request that changed nothing sets
            // no flag. Leaving affiliation 3 sets flag 200902.
            const zk_int32 now = static_cast<zk_int8>(data->GetAffiliation());
            if (previous != now && previous >= 1 && previous <= 9)
                SetEventFlag(kLeftAffiliationFlagBase + static_cast<zk_uint32>(previous), true);
            return true;
        }
        case C::kChangeAffiliationPoints: {
            const zk_int32 points = a(2);
            // The sign picks the operation and the amount is passed on as a positive number, so -5
            // subtracts 5. The lowest 32-bit value cannot be negated and is replaced by the
            // highest, 2147483647.
            if (points >= 0)
                AddVowPoints(player, a(1), points);
            else
                SubtractVowPoints(player, a(1),
                                  points == std::numeric_limits<zk_int32>::min() ? std::numeric_limits<zk_int32>::max()
                                                                                : -points);
            return true;
        }
        case C::kAddEntrySpEffect: {
            EnemyGeneratorChrRecord* record = FindGeneratorRecord(mapIndex, a(1));
            AddSpEffectWithState(LiveCharacter(record), a(2), a(3), a(4));
            // Depends on the record alone, so the flag is raised even when the entry has no live
            // character to receive the effect.
            if (a(2) == kRecordedEffectId && record != nullptr)
                record->scriptFlags |= EnemyGeneratorChrRecord::kScriptFlagEffect;
            return true;
        }
        case C::kAddPlayerSpEffect:
            AddSpEffectWithState(player, a(1), a(2), a(3));
            return true;

        // ---- Requests to the characters of generator entries
        case C::kSetEntryTimedMode:
        case C::kSetEntryTimedModeB:
            // Time and mode are written together with the request bit. The mode is 1 for the B
            // command and 0 for the other.
            if (ChrTargetRecord* requests = Requests(CharacterOfEntry(mapIndex, a(1)))) {
                requests->timedModeTime = kTimedModeTime;
                requests->timedModeMode = id == C::kSetEntryTimedModeB ? 1 : 0;
                requests->requestFlags |= ChrTargetRecord::kRequestTimedMode;
            }
            return true;
        case C::kSetEntryCharacterValue:
            if (ChrTargetRecord* requests = Requests(LiveCharacter(FindGeneratorRecord(mapIndex, a(1))))) {
                requests->characterValue = a(2);
                requests->requestFlags |= ChrTargetRecord::kRequestCharacterValue;
            }
            return true;
        case C::kSetEntryPair:
            SetEntryPair(FindGeneratorRecord(mapIndex, a(1)), a(2), a(3));
            return true;
        case C::kMarkEntryFlagWords:
            // Only the value 1 acts. Other values do not clear the bits again.
            if (a(2) != 1) return true;
            if (CharacterCtrl* character = CharacterOfEntry(mapIndex, a(1))) {
                // Raises bits 1, 2 and 3 of the first word and bit 0 of the second, and leaves the
                // remaining bits as they were.
                character->flagWordRecord.words[0] |= 0xEu;
                character->flagWordRecord.words[1] |= 0x1u;
            }
            return true;

        // ---- Enemy generators
        case C::kSetEntryCountLimit: {
            EnemyGeneratorCtrl* entry = FindGeneratorEntry(mapIndex, a(1));
            EnemyGeneratorChrRecord* record = entry != nullptr ? entry->GetRecord() : nullptr;
            // The record's parameter has to be present before the respawn maximum is asked for.
            if (record == nullptr || record->GetParam() == nullptr) return true;
            // Argument 2 is a percentage of the respawn maximum. The script flag raised next marks
            // the record as having a limit from a script.
            record->countLimit = CountLimitOfRate(ArgumentFloat(event, 2), GetGeneratorRespawnMaximum(record, entry));
            record->scriptFlags |= EnemyGeneratorChrRecord::kScriptFlagCountLimit;
            return true;
        }
        case C::kSetEntryScriptValue: {
            EnemyGeneratorChrRecord* record = FindGeneratorRecord(mapIndex, a(1));
            // Only the low byte is kept, so 257 is stored as 1. A script-locked record is left
            // unchanged.
            if (record != nullptr && !record->IsScriptLocked()) record->scriptValue = static_cast<zk_uint8>(a(2));
            return true;
        }
        case C::kReleaseEntry:
        case C::kReleaseEntryGroup: {
            EnemyGeneratorManager* generators = Generators();
            if (!OnlineReady() || generators == nullptr) return true;
            // Any nonzero argument 2 counts as true, and a group release hands the same mark to
            // all its entries.
            const bool firstMark = a(2) != 0;
            if (id == C::kReleaseEntry) {
                if (EnemyGeneratorChrRecord* record = FindGeneratorRecord(mapIndex, a(1))) ReleaseGeneratorEntry(record, firstMark, 1);
                return true;
            }
            std::vector<EnemyGeneratorCtrl*> group;
            // For the group command argument 1 is a group number, not an entry id. Entries without
            // a record are skipped below.
            generators->CollectGroup(&group, mapIndex, a(1));
            for (EnemyGeneratorCtrl* entry : group)
                if (entry != nullptr && entry->GetRecord() != nullptr) ReleaseGeneratorEntry(entry->GetRecord(), firstMark, 1);
            return true;
        }
        case C::kEnableEntry:
        case C::kEnableEntryGroup: {
            const bool on = a(2) != 0;
            // Changes just the kScriptEnabled bit and keeps the others. The cast is needed because
            // the bit operations are carried out as int. Null records are ignored, so both
            // commands can pass their lookups straight in.
            const auto enable = [on](EnemyGeneratorChrRecord* record) {
                if (record == nullptr) return;
                record->scriptEnableFlags = static_cast<zk_uint8>(on ? (record->scriptEnableFlags | EnemyGeneratorChrRecord::kScriptEnabled)
                                                                     : (record->scriptEnableFlags & ~EnemyGeneratorChrRecord::kScriptEnabled));
            };
            if (id == C::kEnableEntry) {
                enable(FindGeneratorRecord(mapIndex, a(1)));
                return true;
            }
            EnemyGeneratorManager* generators = Generators();
            if (generators == nullptr) return true;
            std::vector<EnemyGeneratorCtrl*> group;
            generators->CollectGroup(&group, mapIndex, a(1));
            for (EnemyGeneratorCtrl* entry : group)
                if (entry != nullptr) enable(entry->GetRecord());
            return true;
        }
        case C::kPlaceEntrySign:
            // A sign the entry keeps still stands: it is not placed twice.
            if (EnemyGeneratorCtrl* entry = FindGeneratorEntry(mapIndex, a(1)); entry != nullptr && entry->signJob == 0)
                entry->RegisterSign();
            return true;
        case C::kWithdrawEntrySign:
            // Unlike placing, withdrawing does not look at signJob first.
            if (EnemyGeneratorCtrl* entry = FindGeneratorEntry(mapIndex, a(1))) entry->CancelSign();
            return true;
        case C::kPlaceNpcPhantom: {
            if (!OnlineReady()) return true;
            // The sixth argument is optional and counts as true when the script gives fewer.
            const bool nearFirst = EventOrvaneCtrlLookups::ArgumentCount(event) >= 6 ? a(6) != 0 : true;
            // Arguments 1 and 2 are the phantom and the reference entry, 3 and 4 the first and
            // last location id, and 5 the choice among them. The result is not used: a failed
            // placement still counts as a handled command.
            PlaceNpcPhantom(mapIndex, GetMapId(), a(1), a(2), a(3), a(4), a(5), nearFirst);
            return true;
        }
        default:
            return false;
    }
}

// The AI of a character as the rest of the game holds it: its class declaration, which the player
// AI derives from. Its operations are stood in for (ChrAiStandIns.cpp) until the character AI
// lands; the records its script queries read are stood in with them (ChrAiStandIns.h) and held
// here by pointer.
#pragma once

#include <memory>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "Title/Source/Game/Character/Ai/ChrAiAttackRecord.h"
#include "Title/Source/Game/Character/Ai/ChrAiMapObjectCtrl.h"
#include "Title/Source/Game/Character/Ai/ChrAiOrderRecord.h"
#include "Title/Source/Game/Character/Operator/ChrManipulator.h"

class CharacterCtrl;
class GameEntity;
class ChrOrvaneCtrl;
class OrvaneData;
class SearchOrvaneCtrl;
class TargetCtrl;
class ChrAiNavimeshCtrl;
struct ChrAiDamageRecord;
struct ChrAiFormation;
struct ChrAiMemory;
struct ChrAiParty;
struct ChrAiPlacement;
struct ChrAiRangeBands;
struct ChrAiSearchParam;
struct ChrRegistryRecord;
struct GameFrameRecord;
namespace ZKKR {
class ZKAllocator;
}

// What an AI is made from (the generator's record).
struct ChrAiInitRecord {
    zk_int32 logicIds[2] = {-1, -1};
};

// The AI of a character: made on the AI heap, bound to its character with three values, activated,
// stepped and finalised; it keeps its output record, the input record the manipulators write and
// a flags word whose bit 1 is set while it drives the character. Logs "ChrAi.<Hook>".
class alignas(16) ChrAi {
public:
    static constexpr zk_uint32 kFlagAiDriven = 0x2;

    explicit ChrAi(const ChrAiInitRecord* init);
    virtual ~ChrAi();
    // False when "ChrAi" is listed as failing.
    virtual bool Initialize(CharacterCtrl* owner, zk_int32 a, zk_int32 b, zk_int32 c);
    virtual void Activate();
    // Takes the AI out of the AI manager.
    virtual void Finalize();
    // The frame requests clear, the map-object controller, attack record and attribute hold step,
    // the script hosts run, then the output step (WriteOrders).
    virtual void Update(const GameFrameRecord& frame);

    CharacterCtrl* GetCharacter() const { return character; }
    // The behaviour mode; in mode 4 the script hosts draw a mode-4 random at each state entry.
    zk_int32 GetBehaviourMode() const { return behaviourMode; }
    // The AI's own draw of a per-state random number at a script host's state entry; recorded.
    virtual void DrawStateRandom();

    // Sets request flag bit 0 and keeps the id; the accepted-request byte says whether the id was
    // below 10.
    virtual void RequestAction(zk_int32 actionId);
    // Whether the AI's character may act now: the field below.
    virtual bool CanActNow() { return canActNow; }
    // The AI's logic parameter row (its LogicComParam row, at least
    // AiManager::kLogicComParamRowSize bytes), null when the AI has none.
    const zk_uint8* GetLogicRow() const { return logicRow; }

    ChrAiInitRecord init;
    CharacterCtrl* character = nullptr;
    zk_int32 behaviourMode = 0;
    // ---- The AI's thinking state that its records, setters and the player AI share
    // The request flags word: bit 0 an action request; the other bits are the script commands'.
    zk_uint32 requestFlags = 0;
    zk_int32 requestedActionId = -1;
    zk_uint8 acceptedRequest = 0;
    // The state byte and the AI's first, second and third flag bytes.
    zk_uint8 stateByte = 0;
    zk_uint8 flagBytes[3] = {0, 0, 0};
    zk_float32 aimValue = 0.0f;
    // The move target, the face target and a third direction.
    Vector4 moveTarget = {0.0f, 0.0f, 0.0f, 0.0f};
    Vector4 faceTarget = {0.0f, 0.0f, 0.0f, 0.0f};
    Vector4 thirdDirection = {0.0f, 0.0f, 0.0f, 0.0f};
    const zk_uint8* logicRow = nullptr;
    // The level byte that picks the shared probability rows.
    zk_uint8 level = 0;
    bool canActNow = true;
    zk_int32 values[3] = {0, 0, 0};
    // ---- What the AI script's own queries read of the AI (delete with the stand-in): the damage
    // record, party (null for none) with this AI's eight party bytes and value, memory, range
    // bands, tier (0-4), the requested attribute while a change is pending and the path request
    // (its formation group and placement, whose anchor is its home point, are in the navigation
    // block below).
    std::unique_ptr<ChrAiDamageRecord> damageRecord;
    ChrAiParty* party = nullptr;
    zk_uint8 partyBytes[8] = {};
    zk_float32 partyValue = 0.0f;
    std::unique_ptr<ChrAiMemory> memory;
    std::unique_ptr<ChrAiRangeBands> rangeBands;
    zk_int32 tier = 0;
    bool attributeChangePending = false;
    zk_int32 requestedAttribute = 0;
    // Requested this frame, pending, or the character in its step state: the field, or the
    // pending-path bit of the path-request commands.
    virtual bool IsPathRequestActive() const { return pathRequestActive || pathPending; }
    bool pathRequestActive = false;
    // The AI's test of kind 0-3 on the category of a character's equipped item (or its status bit
    // without one): bit kind of weaponKindAnswers here.
    virtual bool TestWeaponKind(const CharacterCtrl* target, zk_int32 kind) const {
        return target != nullptr && kind >= 0 && kind < 4 && ((weaponKindAnswers >> kind) & 1u) != 0;
    }
    zk_uint32 weaponKindAnswers = 0;
    // The search target's entity (null without a target) and position: the override point when
    // one is set, else the target's position, else the character's own.
    GameEntity* GetSearchTargetEntity() const;
    Vector4 GetSearchTargetPosition() const;
    bool hasOverridePoint = false;
    Vector4 overridePoint = {0.0f, 0.0f, 0.0f, 1.0f};
    // The character's eye point: its position plus this offset.
    Vector4 eyeOffset = {0.0f, 0.0f, 0.0f, 0.0f};
    // ---- End of the query block.
    // What the AI's records read of its thinking state: the level byte, the attacks made and the
    // attack-step counter, the first request word and the accepted-request byte.
    zk_uint8 GetLevel() const { return level; }
    zk_int32 GetAttackCount() const { return attackCount; }
    zk_int32 GetAttackStepCounter() const { return attackStepCounter; }
    zk_uint32 GetRequestFlags() const { return requestFlags; }
    zk_uint8 GetAcceptedRequest() const { return acceptedRequest; }
    // ---- The thinking state the AI's script hosts read and change through the AI.
    // The two request words: bits are added by the script commands; the second word is also set
    // whole.
    void AddRequestFlags(zk_uint32 bits) { requestFlags |= bits; }
    zk_uint32 GetSecondRequestFlags() const { return requestFlags2; }
    void SetSecondRequestFlags(zk_uint32 bits) { requestFlags2 = bits; }
    void AddSecondRequestFlags(zk_uint32 bits) { requestFlags2 |= bits; }
    // The navigation controller, formation record, damage record, memory and range bands.
    ChrAiNavimeshCtrl& GetNavimeshCtrl() { return *navimeshCtrl; }
    const ChrAiNavimeshCtrl& GetNavimeshCtrl() const { return *navimeshCtrl; }
    ChrAiFormation& GetFormation() { return *formation; }
    const ChrAiFormation& GetFormation() const { return *formation; }
    ChrAiDamageRecord& GetDamageRecord() { return *damageRecord; }
    const ChrAiDamageRecord& GetDamageRecord() const { return *damageRecord; }
    ChrAiMemory& GetMemory() { return *memory; }
    const ChrAiMemory& GetMemory() const { return *memory; }
    ChrAiRangeBands& GetRangeBands() { return *rangeBands; }
    const ChrAiRangeBands& GetRangeBands() const { return *rangeBands; }
    // The placement, party and registry record (null for none; not owned).
    ChrAiPlacement* GetPlacement() const { return placement; }
    ChrAiParty* GetParty() const { return party; }
    ChrRegistryRecord* GetRegistryRecord() const { return registryRecord; }
    // The script hosts (null until made).
    ChrOrvaneCtrl* GetScriptHost(zk_int32 index) const { return index >= 0 && index < 2 ? scriptHosts[index] : nullptr; }
    bool IsPathPending() const { return pathPending; }
    void SetPathPending(bool pending) { pathPending = pending; }
    bool IsTurnPending() const { return turnPending; }
    void SetTurnPending(bool pending) { turnPending = pending; }
    zk_uint8 GetPartyByte(zk_int32 index) const { return partyBytes[index]; }
    void SetPartyByte(zk_int32 index, zk_uint8 value) { partyBytes[index] = value; }
    zk_float32 GetPartyValue() const { return partyValue; }
    void SetPartyValue(zk_float32 value) { partyValue = value; }
    zk_uint8 GetAiByte(zk_int32 index) const { return aiBytes[index]; }
    void SetAiByte(zk_int32 index, zk_uint8 value) { aiBytes[index] = value; }
    const Vector4& GetThirdDirection() const { return thirdDirection; }
    void SetThirdDirection(const Vector4& direction) { thirdDirection = direction; }
    const Vector4& GetFaceTarget() const { return faceTarget; }
    const Vector4& GetWaypoint() const { return waypoint; }
    const Vector4& GetEyeOffset() const { return eyeOffset; }
    // The attribute request: whether a change is pending, the requested and the previous value and
    // the hold left on it.
    bool IsAttributeChangePending() const { return attributeChangePending; }
    void SetAttributeChangePending(bool pending) { attributeChangePending = pending; }
    zk_int32 GetRequestedAttribute() const { return requestedAttribute; }
    void SetRequestedAttribute(zk_int32 value) { requestedAttribute = value; }
    void SetPreviousAttribute(zk_int32 value) { previousAttribute = value; }
    void SetAttributeHold(zk_float32 seconds) { attributeHold = seconds; }
    zk_int32 GetBattleMachineRequest() const { return battleMachineRequest; }
    void SetBattleMachineRequest(zk_int32 request) { battleMachineRequest = request; }
    void SetBehaviourMode(zk_int32 mode) { behaviourMode = mode; }
    zk_int32 GetTier() const { return tier; }
    zk_int32 GetScriptValue() const { return scriptValue; }
    void SetScriptValue(zk_int32 value) { scriptValue = value; }
    zk_int32 GetExternalValue1() const { return externalValue1; }
    zk_int32 GetExternalValue2() const { return externalValue2; }
    zk_float32 GetMoveParam() const { return moveParam; }
    void SetMoveParam(zk_float32 value) { moveParam = value; }
    void SetHitReaction(zk_int32 kind, bool on) { hitReactions[kind] = on; }
    void SetCharacterFlagRequest(zk_int32 index, zk_uint8 request) { characterFlagRequests[index] = request; }
    void SetPositionRequestPoint(const Vector4& point) { positionRequestPoint = point; }
    void SetPositionRequestDirection(const Vector4& direction) { positionRequestDirection = direction; }
    // The AI's attack record and map-object controller.
    ChrAiAttackRecord& GetAttackRecord() { return attackRecord; }
    const ChrAiAttackRecord& GetAttackRecord() const { return attackRecord; }
    ChrAiMapObjectCtrl& GetMapObjectCtrl() { return mapObjectCtrl; }
    const ChrAiMapObjectCtrl& GetMapObjectCtrl() const { return mapObjectCtrl; }
    // Whether the AI drives its character (bit 1 of the flags word).
    bool IsAiDriven() const { return (flags & kFlagAiDriven) != 0; }
    void SetAiDriven(bool driven) { flags = driven ? (flags | kFlagAiDriven) : (flags & ~kFlagAiDriven); }
    // The output record its output step writes, and the input record the manipulators write.
    const ChrAiOrderRecord& GetOrders() const { return orders; }
    ChrManipulatorInputRecord* GetInputRecord() { return &inputRecord; }
    // The output record: initialised with the AI.
    ChrAiOrderRecord orders;
    ChrManipulatorInputRecord inputRecord;
    zk_uint32 flags = 0;
    // ---- What the AI script's navigation, formation, placement and event queries read (delete
    // with the stand-in): the navigation controller and formation record, the placement and the
    // character's registry record (null for none; not owned), the byte table the script sets, the
    // battle machine request (none while not positive), the script value, the two values other
    // parts of the game set, and the turn-pending bit.
    static constexpr zk_uint32 kRequestTurn = 0x1000000;
    static constexpr zk_int32 kAiByteCount = 8;
    std::unique_ptr<ChrAiNavimeshCtrl> navimeshCtrl;
    std::unique_ptr<ChrAiFormation> formation;
    ChrAiPlacement* placement = nullptr;
    ChrRegistryRecord* registryRecord = nullptr;
    zk_uint8 aiBytes[kAiByteCount] = {};
    zk_int32 battleMachineRequest = -1;
    zk_int32 scriptValue = 0;
    zk_int32 externalValue1 = -1;
    zk_int32 externalValue2 = 0;
    // Set by the output step when a turn request goes out; the turning commands clear it when
    // they send one and give it up after 5 s.
    bool turnPending = false;
    // ---- End of the navigation block.

    // ---- What the player AI replaces or shares: its state test, reset, orders step, request
    // clearing, script hosts, think-timer step, the numbered questions about the character and
    // the id records. The stand-in counts the calls it has no real work for.
    // A member record of the AI that names something by two ids.
    struct IdRecord {
        zk_int32 ids[2] = {-1, -1};
        zk_int32 word = 0;
        zk_uint8 flag = 0;
    };
    // The field below.
    virtual bool IsInStateTwo() { return inStateTwo; }
    // The order record's bits and first three vectors clear; recorded.
    virtual void Reset();
    // The AI's output step after its scripts have run (recorded): the request flags that are set
    // become order bits, the action id and the character's requests.
    virtual void WriteOrders();
    // The request flags and the accepted byte clear; no action is requested.
    virtual void ClearRequests();
    // Two AI hosts on the AI's heap; false (and none kept) when either cannot be made.
    virtual bool CreateScriptHosts();
    // The first host with the first script resource, the second with the second, each with this
    // AI and its search controller; true when both took.
    virtual bool BindScriptHosts();
    // Recorded.
    virtual void UpdateThinkTimers(zk_float32 dt);
    // characterStateAnswers[question] (0 outside 0 to kQuestionCount - 1, and for question 18,
    // which answers nothing); every question is recorded.
    static constexpr zk_int32 kQuestionCount = 32;
    virtual zk_int32 QueryCharacterState(zk_int32 question);
    // Both ids -1, the word and the flag 0.
    virtual void ClearIdRecord(IdRecord& record);
    // The heap the AI and its hosts live on (GetAiHeapAllocator when null).
    ZKKR::ZKAllocator* GetHeap() const;
    // Makes both hosts with make, each on a block of size bytes (aligned 16) of the AI's heap;
    // false (and none kept) when either block cannot be had. The hosts made before go first.
    typedef ChrOrvaneCtrl* (*ScriptHostMaker)(void* block, ZKKR::ZKAllocator* heap);
    bool MakeScriptHosts(zk_size_t size, ScriptHostMaker make);
    // Stops and frees the hosts; the destructor calls it.
    void DestroyScriptHosts();

    ZKKR::ZKAllocator* heap = nullptr;
    // Owned; made by CreateScriptHosts on scriptHostHeap.
    ChrOrvaneCtrl* scriptHosts[2] = {nullptr, nullptr};
    ZKKR::ZKAllocator* scriptHostHeap = nullptr;
    OrvaneData* scriptResources[2] = {nullptr, nullptr};
    SearchOrvaneCtrl* searchCtrl = nullptr;
    bool inStateTwo = false;
    zk_int32 characterStateAnswers[kQuestionCount] = {};

    // ---- Targets and searches the map-object controller uses (stand-in answers).
    // The AI's search target (its search controller's), the target of its sub-controller and
    // the sub-controller's test; the search parameters by index (0-3; null when the AI has none).
    virtual TargetCtrl* GetSearchTarget() const { return searchTarget; }
    virtual TargetCtrl* GetSubControllerTarget() const { return subControllerTarget; }
    virtual bool TestSubController() const { return subControllerTest; }
    const ChrAiSearchParam* GetSearchParam(zk_int32 index) const {
        return index >= 0 && index < 4 ? searchParams[index] : nullptr;
    }
    TargetCtrl* searchTarget = nullptr;
    TargetCtrl* subControllerTarget = nullptr;
    bool subControllerTest = false;
    const ChrAiSearchParam* searchParams[4] = {nullptr, nullptr, nullptr, nullptr};
    // Bound to this AI at construction and stepped by Update.
    ChrAiMapObjectCtrl mapObjectCtrl;

    // ---- The attack record and what it asks of the AI
    // Set up when the AI binds to its character, stepped by every update.
    ChrAiAttackRecord attackRecord{this};
    // The AI's special-attack tests 15 and 16: the fields below (0 for other tests).
    virtual zk_uint8 TestSpecialAttack(zk_int32 test) const {
        return test == 15 ? specialAttackTests[0] : test == 16 ? specialAttackTests[1] : 0;
    }
    zk_uint8 specialAttackTests[2] = {0, 0};
    // The attacks the AI has made and its attack-step counter.
    zk_int32 attackCount = 0;
    zk_int32 attackStepCounter = 0;
    void LowerAttackStepCounter() {
        if (attackStepCounter != 0) --attackStepCounter;
    }

    // ---- The setters of the AI's script commands
    // Request flags bit 17 set and bit 18 = on; the state byte's bit 0 set and bits 1-3 cleared.
    void SetSideFlag(bool on);
    // The aim value; request flags bit 24 set and bit 25 = on.
    void SetAim(zk_float32 value, bool on);
    void SetMoveTarget(const Vector4& target) { moveTarget = target; }
    void SetFaceTarget(const Vector4& target) { faceTarget = target; }
    // The position of the AI's navigation sub-controller (the field below).
    void GetNavigationPosition(Vector4* out) const {
        if (out) *out = navigationPosition;
    }
    // The AI's own think-parameter id when above 0, else its parameter record's id.
    zk_int32 GetThinkParamId() const { return thinkParamId > 0 ? thinkParamId : paramRecordId; }
    Vector4 navigationPosition = {0.0f, 0.0f, 0.0f, 0.0f};
    zk_int32 thinkParamId = 0;
    zk_int32 paramRecordId = -1;

    // ---- The frame requests and settings of the AI's one-step script commands (delete with the
    // stand-in). requestFlags is the first request word; the second is below.
    // What the clear at the start of each update takes: first word bits 0-10 and 15-29, second
    // word bits 0-7; the others (first word bits 11-14 and 30-31) last.
    static constexpr zk_uint32 kFirstWordFrameBits = 0x3FFF87FFu;
    static constexpr zk_uint32 kSecondWordFrameBits = 0xFFu;
    // The second word's character setting request: the setting + 1 in bits 0-2.
    static constexpr zk_uint32 kSecondWordSettingMask = 0x7u;
    static constexpr zk_int32 kHitReactionKinds = 3;
    static constexpr zk_int32 kCharacterFlagRequests = 4;
    static constexpr zk_float32 kAttributeHoldSeconds = 0.4f;
    // The start of an update: the frame bits clear, no action, the four character-flag requests
    // 0, no battle machine request and a turn angle of 0.
    void ClearFrameRequests();
    // A placement-link notice: the placement, when the AI has one, counts it.
    void NotifyPlacementLink();
    zk_uint32 requestFlags2 = 0;
    // The attribute request: the value before the change and the hold left on it.
    zk_int32 previousAttribute = 0;
    zk_float32 attributeHold = 0.0f;
    // 0 none, 1 set, 2 clear.
    zk_uint8 characterFlagRequests[kCharacterFlagRequests] = {0, 0, 0, 0};
    // By the attacker's relation kind: a hit from it restarts the second script.
    bool hitReactions[kHitReactionKinds] = {false, false, false};
    Vector4 positionRequestPoint = {0.0f, 0.0f, 0.0f, 1.0f};
    Vector4 positionRequestDirection = {0.0f, 0.0f, 1.0f, 0.0f};
    // Character flags A (bit 0) and B (bit 1) once set, until released.
    zk_uint8 latchedCharacterFlags = 0;
    // What the output step hands the character besides the order record (the character's control
    // requests, which come later): the last value of each request and how often it was made.
    struct CharacterRequests {
        zk_int32 movementStyle = -1;
        zk_int32 attributeRequests = 0;
        zk_int32 attribute = 0;
        zk_int32 settingRequests = 0;
        zk_int32 setting = -1;
        zk_int32 flagASets = 0;
        zk_int32 flagBSets = 0;
        zk_int32 flagABClears = 0;
        zk_int32 threeFlagSets = 0;
        zk_int32 threeFlagClears = 0;
        // Input 15's turn: the angle and the tracking bit.
        zk_float32 turnAngle = 0.0f;
        bool turnTracking = false;
    };
    CharacterRequests characterRequests;
    // ---- End of the one-step command block.

    // ---- What the turning, path-request and formation commands read and write (delete with the
    // stand-in): the pending-path bit (set when a path request goes out), whether the AI is locked
    // on its search target, whether its character reports a requested step under way, the
    // movement parameter, the waypoint the AI manager gave it, and the search controller's point
    // near its target at a radius: the target's position plus the horizontal unit direction from
    // the target to the character times radius x searchPointReach (the character's own position
    // without a target; the target's position when both stand on one spot).
    bool pathPending = false;
    bool lockedOn = false;
    bool stepUnderWay = false;
    zk_float32 moveParam = 0.0f;
    Vector4 waypoint = {0.0f, 0.0f, 0.0f, 1.0f};
    zk_float32 searchPointReach = 1.0f;
    bool IsLockedOn() const { return lockedOn; }
    bool IsStepUnderWay() const { return stepUnderWay; }
    Vector4 GetSearchPointAtRadius(zk_float32 radius) const;
    // The search controller's target facing (the field; a test sets it with the target).
    Vector4 GetSearchTargetFacing() const { return searchTargetFacing; }
    Vector4 searchTargetFacing = {0.0f, 0.0f, 1.0f, 0.0f};
};

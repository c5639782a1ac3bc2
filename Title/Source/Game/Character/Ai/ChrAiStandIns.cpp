#include "Title/Source/Game/Character/Ai/ChrAiStandIns.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <new>
#include <set>
#include <utility>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "Orvane/Source/Interface/OrvaneEnvironment.h"
#include "Orvane/Source/Interface/OrvaneEventListener.h"
#include "Orvane/Source/Interface/OrvaneValue.h"
#include "Title/Source/Game/Character/Core/CharacterCtrlBase.h"
#include "Title/Source/Game/World/GameEntityHandle.h"
#include "Title/Source/Game/Character/Ai/AiSoundEventBoard.h"
#include "Title/Source/Game/Character/Ai/ChrAiAttackRecord.h"
#include "Title/Source/Game/Character/Ai/ChrAiMapObjectCtrl.h"
#include "Title/Source/Game/Character/Ai/ChrAiOrderRecord.h"
#include "Title/Source/Game/Character/Ai/ChrAiRequestFlags.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Operator/ChrManipulator.h"
#include "Title/Source/Game/Character/Input/ChrInputStandIns.h"
#include "Title/Source/Game/Character/Script/ChrOrvaneCtrl.h"
#include "Title/Source/Game/World/GameManager.h"
#include "Title/Source/Game/World/SeamlessAllocatorTable.h"
#include "Title/Source/Game/Target/TargetManager.h"
#include "Title/Source/Game/World/GameEntity.h"
#include "Title/Source/Game/Ai/AiManagerStandIn.h"

namespace ChrAiStandInsNavDetail {

ChrAiPartsStandInRecorder*& Recorder() {
    static ChrAiPartsStandInRecorder* recorder = nullptr;
    return recorder;
}

void Record(const ChrAiNavimeshCtrl* navigation, ChrAiPartsStandInRecorder::NavigationTest test) {
    if (ChrAiPartsStandInRecorder* recorder = Recorder()) recorder->OnNavigationTest(navigation, test);
}

void RecordDestroyed(const void* part) {
    if (ChrAiPartsStandInRecorder* recorder = Recorder()) recorder->OnDestroyed(part);
}

}  // namespace ChrAiStandInsNavDetail

void SetChrAiPartsStandInRecorder(ChrAiPartsStandInRecorder* recorder) { ChrAiStandInsNavDetail::Recorder() = recorder; }

ChrAiNavimeshCtrl::~ChrAiNavimeshCtrl() { ChrAiStandInsNavDetail::RecordDestroyed(this); }

bool ChrAiNavimeshCtrl::CanContinueRoute() {
    ChrAiStandInsNavDetail::Record(this, ChrAiPartsStandInRecorder::NavigationTest::kContinue);
    return canContinue;
}

bool ChrAiNavimeshCtrl::IsAboveGoal() {
    ChrAiStandInsNavDetail::Record(this, ChrAiPartsStandInRecorder::NavigationTest::kGoalHeight);
    return aboveGoal;
}

bool ChrAiNavimeshCtrl::TestFinalGoal() {
    ChrAiStandInsNavDetail::Record(this, ChrAiPartsStandInRecorder::NavigationTest::kFinalGoal);
    return finalGoalReached;
}

bool ChrAiNavimeshCtrl::CanReachSearchTarget() {
    ChrAiStandInsNavDetail::Record(this, ChrAiPartsStandInRecorder::NavigationTest::kReach);
    return canReachSearchTarget;
}

void ChrAiNavimeshCtrl::PlanRoute(const RoutePlan& plan) {
    RoutePlan kept = plan;
    kept.gimmickOption = GetOption(kOptionGimmick);
    if (ChrAiPartsStandInRecorder* recorder = ChrAiStandInsNavDetail::Recorder()) recorder->OnRoutePlan(this, kept);
}

void ChrAiNavimeshCtrl::RefreshAreaCosts() {
    ChrAiStandInsNavDetail::Record(this, ChrAiPartsStandInRecorder::NavigationTest::kAreaCostRefresh);
}

ChrAiParty::~ChrAiParty() { ChrAiStandInsNavDetail::RecordDestroyed(this); }

void ChrAiParty::NoticeOrbitDirection(ChrAi* member, zk_int32 direction) {
    if (ChrAiPartsStandInRecorder* recorder = ChrAiStandInsNavDetail::Recorder())
        recorder->OnOrbitNotice(this, member, direction);
}

ChrAiMemory::~ChrAiMemory() { ChrAiStandInsNavDetail::RecordDestroyed(this); }

SearchOrvaneCtrl::~SearchOrvaneCtrl() { ChrAiStandInsNavDetail::RecordDestroyed(this); }

zk_int32 ChrAiNavimeshCtrl::GetAreaOf(const GameEntity* entity) const {
    for (const EntityArea& known : entityAreas)
        if (entity != nullptr && known.entity == entity) return known.area;
    return -1;
}

bool ChrAiNavimeshCtrl::TestObstacle(zk_int32 kind) {
    if (kind < kFirstObstacleKind || kind > kLastObstacleKind) return false;
    const zk_int32 index = kind - kFirstObstacleKind;
    return obstacleOptions[index] != 0 && IsActiveAndUnfinished() && obstacleAnswers[index];
}

bool ChrAiNavimeshCtrl::CheckAreaExit() {
    ChrAiStandInsNavDetail::Record(this, ChrAiPartsStandInRecorder::NavigationTest::kAreaExit);
    const bool left = areaRecorded && recordedArea != currentArea;
    recordedArea = currentArea;
    areaRecorded = true;
    return left;
}


bool ChrAiNavimeshCtrl::IsStepClear(const Vector4& step, zk_float32 length) {
    ChrAiPartsStandInRecorder* recorder = ChrAiStandInsNavDetail::Recorder();
    const bool answer = recorder ? recorder->OnStepTest(this, false, step, length, stepClearDefault) : stepClearDefault;
    if (!barrierTestOn || length < kMinStepLength) return true;
    return answer;
}

bool ChrAiNavimeshCtrl::IsStepOnMesh(const Vector4& step, zk_float32 length) {
    ChrAiPartsStandInRecorder* recorder = ChrAiStandInsNavDetail::Recorder();
    const bool answer = recorder ? recorder->OnStepTest(this, true, step, length, stepOnMeshDefault) : stepOnMeshDefault;
    if (length < kMinStepLength) return true;
    return answer;
}

Vector4 ChrAiFormation::GetFormationPoint(const ChrAi& self) const {
    const CharacterCtrl* leader =
        group != nullptr && group->leader != nullptr ? group->leader->GetCharacter() : nullptr;
    if (leader == nullptr) return {0.0f, 0.0f, 0.0f, 1.0f};
    Vector4 point;
    leader->GetPosition(&point);
    if (group->leader != &self && useOffset) {
        point.x += offset.x;
        point.y += offset.y;
        point.z += offset.z;
    }
    return point;
}

namespace ChrAiStandInsQueryDetail {

std::map<const CharacterCtrl*, ChrAiCharacterFacts>& Facts() {
    static std::map<const CharacterCtrl*, ChrAiCharacterFacts> facts;
    return facts;
}

}  // namespace ChrAiStandInsQueryDetail

bool ChrAiMemory::Remembers(const CharacterCtrl* character) const {
    return character != nullptr && std::find(entries.begin(), entries.end(), character) != entries.end();
}

bool ChrAiMemory::CanSee(const Vector4& from, const CharacterCtrl* target) {
    if (ChrAiPartsStandInRecorder* recorder = ChrAiStandInsNavDetail::Recorder()) recorder->OnSightTest(this, from, target);
    return std::find(hidden.begin(), hidden.end(), target) == hidden.end();
}

bool ChrAiRangeBands::Add(zk_float32 lower, zk_float32 upper) {
    if (count >= kMaxBands) return false;
    bands[count++] = Band{lower, upper};
    return true;
}

const ChrAiCharacterFacts* ChrAiCharacterFacts::Find(const CharacterCtrl* character) {
    auto& facts = ChrAiStandInsQueryDetail::Facts();
    const auto found = facts.find(character);
    return found == facts.end() ? nullptr : &found->second;
}

void ChrAiCharacterFacts::Set(const CharacterCtrl* character, const ChrAiCharacterFacts& facts) {
    if (character != nullptr) ChrAiStandInsQueryDetail::Facts()[character] = facts;
}

void ChrAiCharacterFacts::Clear() {
    ChrAiStandInsQueryDetail::Facts().clear();
}

namespace AiSoundSources {

const AiSoundSourceAnswers*& Answers() {
    static const AiSoundSourceAnswers* answers = nullptr;
    return answers;
}

bool IsIgnored(const GameEntity* source) {
    if (!source) return false;
    return Answers() != nullptr && Answers()->IsIgnored(source);
}

zk_int32 GetGroup(const GameEntity* source) {
    if (!source) return 0;
    const zk_int32 group = Answers() != nullptr ? Answers()->GetGroup(source) : 0;
    return group >= 0 && group < AiSoundEventBoard::kGroupCount ? group : 0;
}

bool PassesRelation(const GameEntity* source, const GameEntity* listener) {
    return Answers() == nullptr || Answers()->PassesRelation(source, listener);
}

}  // namespace AiSoundSources

void SetAiSoundSourceAnswers(const AiSoundSourceAnswers* answers) { AiSoundSources::Answers() = answers; }

namespace ChrAiStandInsDetail {

bool SetupFails(const char* name) { return ChrInputStandInSetupFails(name); }

ChrAiStandInRecorder*& Recorder() {
    static ChrAiStandInRecorder* recorder = nullptr;
    return recorder;
}

AiManager* Ais() {
    GameManager* game = GetGameManager();
    return game ? game->GetAiManager() : nullptr;
}

}  // namespace ChrAiStandInsDetail

// ---- AI

ChrAi::ChrAi(const ChrAiInitRecord* initRecord)
    : damageRecord(std::make_unique<ChrAiDamageRecord>()),
      memory(std::make_unique<ChrAiMemory>()),
      rangeBands(std::make_unique<ChrAiRangeBands>()),
      navimeshCtrl(std::make_unique<ChrAiNavimeshCtrl>()),
      formation(std::make_unique<ChrAiFormation>()) {
    if (initRecord) init = *initRecord;
    mapObjectCtrl.Bind(this);
    GameCallLog::Add("ChrAi", "Construct");
}

ChrAi::~ChrAi() {
    if (ChrAiStandInRecorder* recorder = ChrAiStandInsDetail::Recorder()) recorder->OnDestroyed(this);
    DestroyScriptHosts();
    GameCallLog::Add("ChrAi", "Destroy");
}

void SetChrAiStandInRecorder(ChrAiStandInRecorder* recorder) { ChrAiStandInsDetail::Recorder() = recorder; }

void ChrAi::DrawStateRandom() {
    if (ChrAiStandInRecorder* recorder = ChrAiStandInsDetail::Recorder()) recorder->OnStateRandomDraw(this);
}

void ChrAi::Reset() {
    orders.Clear();
    if (ChrAiStandInRecorder* recorder = ChrAiStandInsDetail::Recorder()) recorder->OnReset(this);
}

void ChrAi::UpdateThinkTimers(zk_float32 dt) {
    (void)dt;
    if (ChrAiStandInRecorder* recorder = ChrAiStandInsDetail::Recorder()) recorder->OnThinkTimerStep(this);
}

bool ChrAi::Initialize(CharacterCtrl* owner, zk_int32 a, zk_int32 b, zk_int32 c) {
    GameCallLog::Add("ChrAi", "Initialize");
    character = owner;
    values[0] = a;
    values[1] = b;
    values[2] = c;
    orders.Init();
    if (owner == nullptr || ChrAiStandInsDetail::SetupFails("ChrAi")) return false;
    return attackRecord.Setup();
}

void ChrAi::Activate() {
    GameCallLog::Add("ChrAi", "Activate");
}

void ChrAi::Finalize() {
    GameCallLog::Add("ChrAi", "Finalize");
    if (AiManager* ais = ChrAiStandInsDetail::Ais()) ais->UnregisterAi(this);
}

void ChrAi::Update(const GameFrameRecord& frame) {
    if (ChrAiStandInRecorder* recorder = ChrAiStandInsDetail::Recorder()) recorder->OnUpdate(this);
    ClearFrameRequests();
    mapObjectCtrl.Update(frame.frameTime);
    attackRecord.Update(frame.frameTime);
    if (attributeChangePending) {
        attributeHold -= frame.frameTime;
        if (attributeHold <= 0.0f) attributeChangePending = false;
    }
    for (ChrOrvaneCtrl* host : scriptHosts)
        if (host != nullptr) host->AddTime(frame.frameTime);
    WriteOrders();
}

void ChrAi::ClearFrameRequests() {
    requestFlags &= ~kFirstWordFrameBits;
    requestFlags2 &= ~kSecondWordFrameBits;
    requestedActionId = -1;
    for (zk_uint8& request : characterFlagRequests) request = 0;
    battleMachineRequest = -1;
    aimValue = 0.0f;
}

void ChrAi::NotifyPlacementLink() {
    if (placement != nullptr) ++placement->notices;
}

namespace ChrAiStandInsDetail {

using namespace ChrAiRequestFlags;

// First-word flags that become one order bit each, and the bit.
struct FlagInput {
    zk_uint32 flag;
    zk_int32 input;
};
constexpr FlagInput kFirstWordInputs[] = {
    {kFirstInput6, 6},   {kFirstInput7, 7},       {kFirstInput8, 8},    {kFirstHandSide, 11},
    {kFirstHandBoth, 9}, {kFirstHandNeither, 12}, {kFirstHandKind, 10}, {kFirstFaster, 2},
    {kFirstInput17, 17}, {kFirstInput1, 1},       {kFirstInput23, 23},
};
constexpr FlagInput kSecondWordInputs[] = {{kSecondInput5, 5}, {kSecondInput16, 16}};

constexpr zk_uint32 kFirstStyles[3] = {kFirstStyle0, kFirstStyle1, kFirstStyle2};
constexpr zk_uint8 kLatchA = 0x1;
constexpr zk_uint8 kLatchB = 0x2;
// The action ids that go out as input 4 (with id - 50), and the one that takes the attack
// record's pending choice.
constexpr zk_int32 kFirstSubAction = 50;
constexpr zk_int32 kLastSubAction = 56;
constexpr zk_int32 kAttackChoiceAction = 62;
constexpr zk_int32 kInputAction = 3;
constexpr zk_int32 kInputSubAction = 4;
constexpr zk_int32 kInputPath = 13;
constexpr zk_int32 kInputPathVariant = 14;
constexpr zk_int32 kInputTurn = 15;
// The character's target-record request that the moves relative to the target raise, and the
// second vector of its position request.
constexpr zk_uint32 kTargetRequestTowardTarget = 0x20000u;
constexpr zk_uint32 kTargetRequestDirection = 0x2u;

}  // namespace ChrAiStandInsDetail

void ChrAi::WriteOrders() {
    using namespace ChrAiStandInsDetail;
    if (ChrAiStandInRecorder* recorder = ChrAiStandInsDetail::Recorder()) recorder->OnWriteOrders(this);
    const zk_uint32 first = requestFlags;
    const zk_uint32 second = requestFlags2;
    ChrTargetRecord* target = character != nullptr ? character->GetTargetRecord() : nullptr;

    if ((first & kFirstAction) != 0) {
        zk_int32 id = requestedActionId;
        if (id == kAttackChoiceAction) {
            // Without a pending choice (-1) there is no attack to start or send.
            id = attackRecord.PendingChoice();
            if (id >= 0) attackRecord.Start();
        }
        if (id >= kFirstSubAction && id <= kLastSubAction) {
            orders.SetBit(kInputSubAction);
            orders.words[ChrAiOrderRecord::kWordSubAction] = id - kFirstSubAction;
        } else if (id >= 0) {
            orders.SetBit(kInputAction);
            orders.words[ChrAiOrderRecord::kWordAction] = id;
        }
    }
    for (const FlagInput& entry : kFirstWordInputs)
        if ((first & entry.flag) != 0) orders.SetBit(entry.input);
    for (const FlagInput& entry : kSecondWordInputs)
        if ((second & entry.flag) != 0) orders.SetBit(entry.input);

    if ((first & kFirstAttribute) != 0) {
        ++characterRequests.attributeRequests;
        characterRequests.attribute = requestedAttribute;
    }
    if ((first & kFirstTowardTarget) != 0 && target != nullptr)
        target->requestFlags |= kTargetRequestTowardTarget;
    if ((first & kFirstPath) != 0)
        orders.SetBit((first & kFirstPathVariant) != 0 ? kInputPathVariant : kInputPath);
    for (zk_int32 style = 0; style < 3; ++style) {
        if ((first & kFirstStyles[style]) != 0) {
            characterRequests.movementStyle = style;
            break;
        }
    }
    if ((first & kFirstTurn) != 0) {
        orders.SetBit(kInputTurn);
        characterRequests.turnAngle = aimValue;
        characterRequests.turnTracking = (first & kFirstTurnTracking) != 0;
        // Pending until the character's state shows the turn under way (which the character's
        // side reports later; until then only the turning commands give the bit up).
        turnPending = true;
    }
    // Flags A and B are set once and stay latched (not set again) until released.
    if ((first & kFirstLatchA) != 0 && (latchedCharacterFlags & kLatchA) == 0) {
        latchedCharacterFlags |= kLatchA;
        ++characterRequests.flagASets;
    }
    if ((first & kFirstLatchB) != 0 && (latchedCharacterFlags & kLatchB) == 0) {
        latchedCharacterFlags |= kLatchB;
        ++characterRequests.flagBSets;
    }
    if ((first & kFirstRelease) != 0) {
        latchedCharacterFlags = 0;
        ++characterRequests.flagABClears;
    }

    const zk_uint32 setting = second & kSecondWordSettingMask;
    if (setting != 0) {
        ++characterRequests.settingRequests;
        characterRequests.setting = static_cast<zk_int32>(setting) - 1;
    }
    if ((second & kSecondPosition) != 0 && target != nullptr) {
        target->requestedPosition = positionRequestPoint;
        target->vectorA = positionRequestDirection;
        target->requestFlags |= ChrTargetRecord::kRequestPosition | kTargetRequestDirection;
    }
    if ((second & kSecondSetFlags) != 0) ++characterRequests.threeFlagSets;
    if ((second & kSecondClearFlags) != 0) ++characterRequests.threeFlagClears;
}

void ChrAi::RequestAction(zk_int32 actionId) {
    requestFlags |= ChrAiRequestFlags::kFirstAction;
    requestedActionId = actionId;
    acceptedRequest = actionId < 10 ? 1 : 0;
}

void ChrAi::ClearRequests() {
    requestFlags = 0;
    requestFlags2 = 0;
    requestedActionId = -1;
    acceptedRequest = 0;
}

bool ChrAi::CreateScriptHosts() {
    return MakeScriptHosts(sizeof(ChrOrvaneCtrl),
                           [](void* block, ZKKR::ZKAllocator* hostHeap) -> ChrOrvaneCtrl* {
                               return new (block) ChrOrvaneCtrl(hostHeap);
                           });
}

bool ChrAi::MakeScriptHosts(zk_size_t size, ScriptHostMaker make) {
    DestroyScriptHosts();
    ZKKR::ZKAllocator* hostHeap = GetHeap();
    if (!hostHeap) return false;
    scriptHostHeap = hostHeap;
    for (ChrOrvaneCtrl*& host : scriptHosts) {
        void* block = hostHeap->AllocateAligned(size, 16);
        if (!block) {
            DestroyScriptHosts();
            return false;
        }
        host = make(block, hostHeap);
    }
    return true;
}

bool ChrAi::BindScriptHosts() {
    if (!scriptHosts[0] || !scriptHosts[1]) return false;
    const bool first = scriptHosts[0]->Bind(scriptResources[0], this, searchCtrl);
    const bool second = scriptHosts[1]->Bind(scriptResources[1], this, searchCtrl);
    return first && second;
}

void ChrAi::DestroyScriptHosts() {
    for (ChrOrvaneCtrl*& host : scriptHosts) {
        if (!host) continue;
        host->~ChrOrvaneCtrl();
        scriptHostHeap->Free(host);
        host = nullptr;
    }
    scriptHostHeap = nullptr;
}

zk_int32 ChrAi::QueryCharacterState(zk_int32 question) {
    if (ChrAiStandInRecorder* recorder = ChrAiStandInsDetail::Recorder())
        recorder->OnCharacterStateQuestion(this, question);
    if (question < 0 || question >= kQuestionCount || question == 18) return 0;
    return characterStateAnswers[question];
}

void ChrAi::ClearIdRecord(IdRecord& record) {
    record.ids[0] = -1;
    record.ids[1] = -1;
    record.word = 0;
    record.flag = 0;
}

ZKKR::ZKAllocator* ChrAi::GetHeap() const {
    return heap ? heap : GetAiHeapAllocator();
}

void ChrAi::SetSideFlag(bool on) {
    requestFlags |= ChrAiRequestFlags::kFirstPath;
    requestFlags = on ? (requestFlags | ChrAiRequestFlags::kFirstPathVariant)
                      : (requestFlags & ~ChrAiRequestFlags::kFirstPathVariant);
    stateByte = static_cast<zk_uint8>((stateByte | 0x01) & ~0x0E);
}

void ChrAi::SetAim(zk_float32 value, bool on) {
    aimValue = value;
    requestFlags |= ChrAiRequestFlags::kFirstTurn;
    requestFlags = on ? (requestFlags | ChrAiRequestFlags::kFirstTurnTracking)
                      : (requestFlags & ~ChrAiRequestFlags::kFirstTurnTracking);
}

ZKKR::ZKAllocator* GetAiHeapAllocator() {
    ZKKR::ZKAllocator* heap = ChrInputStandInAiHeap();
    return heap ? heap : GetSeamlessAllocator(kSeamlessAiControl);
}

// ---- Search controller

void SearchOrvaneCtrl::ExecuteCommand(const Orvane::OrvaneEvent& command) {
    if (ChrAiPartsStandInRecorder* recorder = ChrAiStandInsNavDetail::Recorder())
        recorder->OnSearchCommand(this, command.GetId());
}

Orvane::OrvaneValue SearchOrvaneCtrl::EvaluateQuery(const Orvane::OrvaneEnvironmentQuery& query) {
    if (ChrAiPartsStandInRecorder* recorder = ChrAiStandInsNavDetail::Recorder())
        recorder->OnSearchQuery(this, query.GetId());
    return queryAnswer;
}

// ---- The search target the AI queries read.

GameEntity* ChrAi::GetSearchTargetEntity() const {
    const TargetCtrl* target = GetSearchTarget();
    return target != nullptr ? target->GetEntity() : nullptr;
}

Vector4 ChrAi::GetSearchTargetPosition() const {
    Vector4 position = {0.0f, 0.0f, 0.0f, 1.0f};
    if (hasOverridePoint) return overridePoint;
    if (const TargetCtrl* target = GetSearchTarget()) {
        target->GetPosition(&position);
        return position;
    }
    if (character != nullptr) character->GetPosition(&position);
    return position;
}

Vector4 ChrAi::GetSearchPointAtRadius(zk_float32 radius) const {
    Vector4 own = {0.0f, 0.0f, 0.0f, 1.0f};
    if (character != nullptr) character->GetPosition(&own);
    if (GetSearchTarget() == nullptr) return own;
    Vector4 point = GetSearchTargetPosition();
    const zk_float32 x = own.x - point.x;
    const zk_float32 z = own.z - point.z;
    const zk_float32 length = std::sqrt(x * x + z * z);
    if (length <= 0.0f) return point;
    const zk_float32 scale = radius * searchPointReach / length;
    point.x += x * scale;
    point.z += z * scale;
    return point;
}

#include "Title/Source/Game/Character/Ai/ChrAiStandIns.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "Orvane/Source/Interface/OrvaneEnvironment.h"
#include "Orvane/Source/Interface/OrvaneEventListener.h"
#include "Title/Source/App/GameWorldStandIns.h"
#include "Title/Source/Game/Character/CharacterCtrl.h"
#include "Title/Source/Game/Character/Input/ChrInputStandIns.h"
#include "Title/Source/Game/World/EntityStandIns.h"
#include "Title/Source/Game/Character/Script/ChrOrvaneCtrl.h"
#include "Title/Source/Game/World/GameManager.h"
#include "Title/Source/Game/World/SeamlessAllocatorTable.h"

namespace ChrAiStandInsDetail {

bool SetupFails(const char* name) {
    const std::vector<std::string>& names = GetChrInputStandInControl().failingSetups;
    return std::find(names.begin(), names.end(), name) != names.end();
}

AiManager* Ais() {
    GameManager* game = GetGameManager();
    return game ? game->GetAiManager() : nullptr;
}

}  // namespace ChrAiStandInsDetail

// ---- AI

ChrAi::ChrAi(const ChrAiInitRecord* initRecord) {
    if (initRecord) init = *initRecord;
    mapObjectCtrl.Bind(this);
    GameCallLog::Add("ChrAi", "Construct");
}

ChrAi::~ChrAi() {
    DestroyScriptHosts();
    GameCallLog::Add("ChrAi", "Destroy");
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
    ++updateCount;
    mapObjectCtrl.Update(frame.frameTime);
    attackRecord.Update(frame.frameTime);
}

void ChrAi::RequestAction(zk_int32 actionId) {
    requestFlags |= 1u;
    requestedActionId = actionId;
    acceptedRequest = actionId < 10 ? 1 : 0;
}

void ChrAi::ClearRequests() {
    requestFlags = 0;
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
    characterStateQuestions.push_back(question);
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
    requestFlags |= 1u << 17;
    requestFlags = on ? (requestFlags | (1u << 18)) : (requestFlags & ~(1u << 18));
    stateByte = static_cast<zk_uint8>((stateByte | 0x01) & ~0x0E);
}

void ChrAi::SetAim(zk_float32 value, bool on) {
    aimValue = value;
    requestFlags |= 1u << 24;
    requestFlags = on ? (requestFlags | (1u << 25)) : (requestFlags & ~(1u << 25));
}

ZKKR::ZKAllocator* GetAiHeapAllocator() {
    ZKKR::ZKAllocator* heap = GetChrInputStandInControl().aiHeap;
    return heap ? heap : GetSeamlessAllocator(kSeamlessAiControl);
}

// ---- Search controller

void SearchOrvaneCtrl::ExecuteCommand(const Orvane::OrvaneEvent& command) {
    commands.push_back(command.GetId());
}

Orvane::OrvaneValue SearchOrvaneCtrl::EvaluateQuery(const Orvane::OrvaneEnvironmentQuery& query) {
    queries.push_back(query.GetId());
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

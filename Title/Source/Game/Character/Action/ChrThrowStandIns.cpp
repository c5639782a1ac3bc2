#include "Title/Source/Game/Character/Action/ChrThrowStandIns.h"

#include <cstdio>
#include <map>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "Framework/Source/Resource/ParamTable.h"
#include "Title/Source/Game/World/AppLog.h"
#include "Title/Source/Game/Character/Core/CharacterCtrlBase.h"
#include "Title/Source/Game/Character/Action/CharacterActionCtrl.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Core/CharacterManager.h"
#include "Title/Source/Game/Character/Action/ChrGrabActionCtrl.h"
#include "Title/Source/Game/Character/Core/ChrHandle.h"
#include "Title/Source/Game/Character/Core/ChrStandInSupport.h"
#include "Title/Source/Game/Character/Motion/ChrMotionReads.h"
#include "Title/Source/Game/World/ChrAttributeTable.h"
#include "Title/Source/Game/World/GameEntityHandle.h"
#include "Title/Source/Game/World/GameManager.h"
#include "Title/Source/Game/World/Hit/AttackHitManager.h"
#include "Title/Source/Game/World/Hit/HitDamageModifiers.h"
#include "Title/Source/Game/World/Hit/HitReactions.h"

void ChrThrowSubRecord::StartThrow(const Vector4& direction, const Vector4& scaledDirection, zk_int32 value) {
    ChrStandInLog(GetName(), "StartThrow");
    ++throwCount;
    throwDirection = direction;
    throwScaledDirection = scaledDirection;
    throwValue = value;
}

namespace ChrThrowStandInsDetail {

ThrowManager*& Current() {
    static ThrowManager* manager = nullptr;
    return manager;
}

}  // namespace ChrThrowStandInsDetail

ThrowManager::~ThrowManager() {
    if (ChrThrowStandInsDetail::Current() == this) ChrThrowStandInsDetail::Current() = nullptr;
}

zk_int32 ThrowManager::CreateThrow(CharacterCtrl* thrower, CharacterCtrl* thrown, zk_int32 grabParamId) {
    ++createCount;
    if (refuseCreate || !thrower || !thrown) return 0;
    ChrThrowRecord record;
    record.thrower.Assign(thrower);
    record.thrown.Assign(thrown);
    record.grabParamId = grabParamId;
    record.id = nextId++;
    if (const void* row = ChrFindGrabParam(grabParamId))
        record.breakHits = ChrMotionReads::RowI32(row, ChrGrabActionCtrl::kRowBreakHits);
    records.push_back(record);
    if (ChrGrabActionCtrl* grab = ChrGrabActionCtrl::Of(thrower)) grab->StartAsThrower(record.id);
    if (ChrGrabActionCtrl* grab = ChrGrabActionCtrl::Of(thrown)) grab->StartAsThrown(record.id);
    return record.id;
}

bool ThrowManager::HoldsRecord(zk_int32 id) const {
    for (const ChrThrowRecord& r : records)
        if (r.id == id) return true;
    return false;
}

bool ThrowManager::CopyRecord(zk_int32 id, ChrThrowRecord* out) const {
    for (const ChrThrowRecord& r : records) {
        if (r.id != id) continue;
        if (out) *out = r;
        return true;
    }
    return false;
}

void ThrowManager::LowerBreakHits(const ChrHandle& attacker, zk_int32 id) {
    ChrThrowRecord* r = FindRecord(id);
    if (!r) return;
    if (r->breakHits > 0) --r->breakHits;
    if (r->breakHits == 0) r->breaker = attacker;
}

void ThrowManager::MarkThrowerDone(zk_int32 id) {
    if (ChrThrowRecord* r = FindRecord(id)) r->throwerDone = 1;
}

void ThrowManager::MarkThrownDone(zk_int32 id) {
    if (ChrThrowRecord* r = FindRecord(id)) r->ended = 1;
}

ChrThrowRecord* ThrowManager::FindRecord(zk_int32 id) {
    for (ChrThrowRecord& r : records)
        if (r.id == id) return &r;
    return nullptr;
}

void ThrowManager::RemoveRecord(zk_int32 id) {
    for (auto it = records.begin(); it != records.end(); ++it) {
        if (it->id != id) continue;
        records.erase(it);
        return;
    }
}

ThrowManager* GetThrowManager() {
    return ChrThrowStandInsDetail::Current();
}

void SetThrowManager(ThrowManager* manager) {
    ChrThrowStandInsDetail::Current() = manager;
}

std::map<zk_int32, const void*>& GetChrPlacedGrabRows() {
    static std::map<zk_int32, const void*> rows;
    return rows;
}

const void* ChrFindGrabParam(zk_int32 id) {
    const auto& rows = GetChrPlacedGrabRows();
    const auto it = rows.find(id);
    if (it != rows.end()) return it->second;
    GameManager* game = GetGameManager();
    CharacterManager* characters = game ? game->GetCharacterManager() : nullptr;
    return characters ? characters->GetGrabParam(id) : nullptr;
}

namespace ChrThrowStandInsDetail {
ChrThrowServiceAnswers*& ServiceAnswers() {
    static ChrThrowServiceAnswers* answers = nullptr;
    return answers;
}
}  // namespace ChrThrowStandInsDetail

void SetChrThrowServiceAnswers(ChrThrowServiceAnswers* answers) { ChrThrowStandInsDetail::ServiceAnswers() = answers; }

bool ChrQueryThrowBox(const Vector4& position, const Vector4& direction, const Vector4& extents,
                      zk_int32 layer, bool* hit) {
    ChrThrowServiceAnswers* answers = ChrThrowStandInsDetail::ServiceAnswers();
    bool obstructed = false;
    if (answers != nullptr && !answers->QueryThrowBox({position, direction, extents, layer}, &obstructed))
        return false;
    if (hit) *hit = obstructed;
    return true;
}

bool ChrFindThrowPairGrabValue(CharacterCtrl*, CharacterCtrl**, zk_int32*) {
    return false;
}

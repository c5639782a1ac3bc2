/*
 * Translates an AI search request into a query for the game sensor and wraps the targets it
 * returns as hits. SearchAiSensor picks the character or map-point query by kind, runs it on a
 * sensor backed by the temporary heap, and copies the target pointers out before that sensor goes
 * away. Hits do not own their targets, and their tests read the target's state at the time of the
 * call, not at the time of the search.
 */
#include "Title/Source/Game/Character/Ai/ChrAiSensorSearch.h"

#include "Framework/Source/Memory/AppMemoryManager.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Damage/ChrAttackOwner.h"
#include "Title/Source/Game/Character/Status/ChrAttributeRecord.h"
#include "Title/Source/Game/Map/Object/MapObjReactionComponent.h"
#include "Title/Source/Game/Target/TargetCtrl.h"
#include "Title/Source/Game/World/Entity/PrefabComponents.h"
#include "Title/Source/Game/World/Hit/GameSensor.h"

namespace ChrAiSensorSearchDetail {

void SetOrigin(zk_float32 (&origin)[3], const Vector4& point) {
    origin[0] = point.x;
    origin[1] = point.y;
    origin[2] = point.z;
}

zk_uint32 AliveFlag(const AiSensorSearchRequest& request) {
    return request.kindFlag != 0 ? static_cast<zk_uint32>(kGameSensorTargetableOnly) : 0u;
}

void SearchCharacters(GameSensor& sensor, const AiSensorSearchRequest& request) {
    GameSensorQuery query;
    query.flags = AliveFlag(request) | kGameSensorRangeTest | kGameSensorLeaveOutSource;
    if (request.kind == AiSensorSearchRequest::kKindCharactersNearestFirst) query.flags |= kGameSensorSortByDistance;
    query.includeHostile = query.includeFriendly = query.includeNeutral = 1;
    const CharacterCtrl* searcher = request.searcher;
    const ChrAttributeRecord* attributes = searcher != nullptr ? searcher->GetAttributeRecord() : nullptr;
    query.attribute = static_cast<zk_uint8>(attributes != nullptr ? GetChrTypeRemapped(*attributes) : 0);
    // A radius of zero or less becomes the default, since the range test is switched on regardless
    // for characters.
    query.radius = request.radius > 0.0f ? request.radius : AiSensorSearchRequest::kCharacterRadius;
    // No view cone: the sensor looks all round.
    query.halfAngle = 7.0f;
    SetOrigin(query.origin, request.origin);
    // The searcher's first target record stands for it in the query. Without a searcher, or with
    // one that has no records, the source is null and names nobody to leave out.
    query.source = searcher != nullptr && searcher->GetTargetCount() > 0 ? searcher->GetTarget(0) : nullptr;
    sensor.SearchCharacters(query);
}

void SearchMapPoints(GameSensor& sensor, const AiSensorSearchRequest& request) {
    GameSensorMapLocationQuery query;
    query.flags = AliveFlag(request);
    // Here a radius of zero or less drops the range test instead of choosing a default.
    if (request.radius > 0.0f) query.flags |= kGameSensorRangeTest;
    query.radius = request.radius;
    SetOrigin(query.origin, request.origin);
    sensor.SearchMapLocations(query);
}

}  // namespace ChrAiSensorSearchDetail

bool SensorHit::IsAccepting() const {
    if (target == nullptr || !target->IsAlive()) return false;
    // Only map objects have a further condition; one without a reaction component accepts as long
    // as it is alive.
    if (target->GetKind() != kTargetKindMap) return true;
    const MapObjReactionComponent* reaction = GetMapObjReactionComponent(target->GetEntity());
    return reaction == nullptr || reaction->Accepts();
}

zk_int32 SensorHit::TestCharacterState(const CharacterCtrl* character) const {
    if (target == nullptr || target->GetKind() != kTargetKindCharacter || !target->IsAlive()) return 0;
    // The given character never refuses itself. Dead characters and targets of other kinds have
    // already returned 0.
    return target->GetEntity() != character ? -1 : 0;
}

std::vector<SensorHit> SearchAiSensor(const AiSensorSearchRequest& request) {
    using namespace ChrAiSensorSearchDetail;
    std::vector<SensorHit> hits;
    GameSensor sensor(GetTempHeapAllocator());
    switch (request.kind) {
        case AiSensorSearchRequest::kKindCharactersNearestFirst:
        case AiSensorSearchRequest::kKindCharacters:
            SearchCharacters(sensor, request);
            break;
        case AiSensorSearchRequest::kKindMapPoints:
            SearchMapPoints(sensor, request);
            break;
        default:
            return hits;
    }
    for (TargetCtrl* found : sensor.GetResults()) {
        // Checked before adding, so a limit of 3 with five results keeps the first three, which
        // are the nearest for the sorted kind. A negative limit acts like 0 and cuts nothing.
        if (request.limit > 0 && static_cast<zk_int32>(hits.size()) >= request.limit) break;
        hits.emplace_back(found);
    }
    return hits;
}

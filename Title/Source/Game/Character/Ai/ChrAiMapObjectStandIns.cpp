#include "Title/Source/Game/Character/Ai/ChrAiMapObjectStandIns.h"

#include "Title/Source/Game/Character/Status/ChrStatusRecord.h"

AiSensorStandInControl& GetAiSensorStandInControl() {
    static AiSensorStandInControl control;
    return control;
}

void ResetAiSensorStandIns() {
    GetAiSensorStandInControl() = AiSensorStandInControl();
}

std::vector<const SensorHit*> SearchAiSensor(const AiSensorSearchRequest& request) {
    AiSensorStandInControl& control = GetAiSensorStandInControl();
    control.searches.push_back(request);
    std::vector<const SensorHit*> hits;
    const auto found = control.hitsByKind.find(request.kind);
    if (found == control.hitsByKind.end()) return hits;
    for (const SensorHit* hit : found->second) {
        if (request.limit > 0 && static_cast<zk_int32>(hits.size()) >= request.limit) break;
        hits.push_back(hit);
    }
    return hits;
}

bool TestStatusReaction(const ChrStatusRecord& status) {
    return status.reactionByte != 0;
}

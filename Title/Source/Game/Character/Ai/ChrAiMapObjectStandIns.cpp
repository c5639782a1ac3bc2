/*
 * Serves each sensor search from one installed answer source and trims the hits to the request's
 * limit; the reaction test is a plain byte check.
 */
#include "Title/Source/Game/Character/Ai/ChrAiMapObjectStandIns.h"

#include "Title/Source/Game/Character/Status/ChrStatusRecord.h"

namespace ChrAiMapObjectStandIns {

AiSensorAnswers*& Answers() {
    static AiSensorAnswers* answers = nullptr;
    return answers;
}

}  // namespace ChrAiMapObjectStandIns

void SetAiSensorAnswers(AiSensorAnswers* answers) { ChrAiMapObjectStandIns::Answers() = answers; }

std::vector<const SensorHit*> SearchAiSensor(const AiSensorSearchRequest& request) {
    std::vector<const SensorHit*> hits;
    AiSensorAnswers* answers = ChrAiMapObjectStandIns::Answers();
    if (answers == nullptr) return hits;
    for (const SensorHit* hit : answers->Search(request)) {
        // Checked before each push: limit 2 with three hits keeps the first two, while a limit of
        // 0 or below keeps them all.
        if (request.limit > 0 && static_cast<zk_int32>(hits.size()) >= request.limit) break;
        hits.push_back(hit);
    }
    return hits;
}

bool TestStatusReaction(const ChrStatusRecord& status) {
    return status.reactionByte != 0;
}

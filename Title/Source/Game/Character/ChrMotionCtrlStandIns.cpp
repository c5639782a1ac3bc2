/*
 * Logs the animation player's calls and answers them from its public fields. Advance only adds up
 * the step times; it never changes the playing or end flags.
 */
#include "Title/Source/Game/Character/ChrMotionCtrlStandIns.h"

#include "Title/Source/Game/World/GameCallLog.h"

MapDmyPolyAnimPlayer::~MapDmyPolyAnimPlayer() {
    GameCallLog::Add("MapDmyPolyAnimPlayer", "Destroy");
}

void MapDmyPolyAnimPlayer::Advance(zk_float32 stepTime) {
    advancedTime += stepTime;
    GameCallLog::Add("MapDmyPolyAnimPlayer", "Advance", stepTime);
}

bool MapDmyPolyAnimPlayer::ComputeMatrix(zk_int32 attachPointId, const Vector4& attachOffset, Matrix44* out) {
    lastAttachPointId = attachPointId;
    lastAttachOffset = attachOffset;
    GameCallLog::AddValue("MapDmyPolyAnimPlayer", "ComputeMatrix", attachPointId);
    // The attach point and offset are already recorded here, so a refused call still shows what
    // was asked.
    if (!placeable || out == nullptr) return false;
    *out = matrix;
    return true;
}

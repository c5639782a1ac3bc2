// What the point-light action hands the adapter: the action's list, the curves the framework
// evaluates over time (each the sequence that holds the keys for the running instance, null when
// the position holds none), an integer, a float and the tick the light started at. Built on the
// caller's stack and valid only during the adapter call.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace FFX {

class FXParam;
struct FXParamList;

struct FXPointLightRecord {
    FXParamList* params = nullptr;
    const FXParam* curveA = nullptr;
    const FXParam* curveB = nullptr;
    const FXParam* curveC = nullptr;
    const FXParam* curveD = nullptr;
    const FXParam* curveE = nullptr;
    const FXParam* curveF = nullptr;
    const FXParam* curveG = nullptr;
    const FXParam* curveH = nullptr;
    const FXParam* curveI = nullptr;
    const FXParam* curveJ = nullptr;
    zk_int32 integer = 0;
    zk_float32 value = 0.0f;
    zk_float32 startTick = 0.0f;
};

}  // namespace FFX

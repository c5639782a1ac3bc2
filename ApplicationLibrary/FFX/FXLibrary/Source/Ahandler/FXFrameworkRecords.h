// The small records the placement and framework actions hand to the effect framework through the
// adapter, and the record of curves the record spawn object is built from. Built on the caller's
// stack and valid only during the call; a receiver that needs one later copies it.
#pragma once

#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParam.h"

namespace FFX {

class FXFloatSequenceParam;
struct FXParamList;

// Actions 75 and 81: a sound, a float and a flag.
struct FXSoundActionRecord {
    FXParamList* params = nullptr;
    zk_int32 sound = 0;
    zk_float32 value = 0.0f;
    zk_uint8 flag = 0;
};

// Action 49.
struct FXTimedActionRecord {
    zk_int32 a = 0;
    zk_int32 b = 0;
    zk_uint8 c = 0;
    FXTick duration = 0.0f;
    zk_float32 v = 0.0f;
    FXTick t = 0.0f;
    FXParamList* params = nullptr;
};

// Action 104: four resolved sequences (each may be null).
struct FXQuadActionRecord {
    FXParamList* params = nullptr;
    const FXFloatSequenceParam* sequences[4] = {nullptr, nullptr, nullptr, nullptr};
};

// Actions 34 and 113: three curves, each with its scale, and a flag (0 or 1).
struct FXExtensionRecord {
    FXParamList* params = nullptr;
    const FXFloatSequenceParam* curveP = nullptr;
    const FXFloatSequenceParam* curveQ = nullptr;
    const FXFloatSequenceParam* curveR = nullptr;
    zk_float32 scaleP = 0.0f;
    zk_float32 scaleQ = 0.0f;
    zk_float32 scaleR = 0.0f;
    zk_int32 flag = 0;
};

}  // namespace FFX

// A full-body effect controller that also records what its callers ask of it: the keys and row
// ids applied and the keys stopped, in order, and a "ChrFullBodySfxCtrl.ApplyParamRow <row>" or
// ".Stop <key>" line in the shared call log. It then does what the real controller does.
#pragma once

#include <vector>

#include "Title/Source/Game/Character/Model/Effect/ChrFullBodySfxCtrl.h"
#include "Title/Source/Game/World/Manager/GameCallLog.h"

namespace ZKTest {

class RecordingFullBodySfxCtrl : public ChrFullBodySfxCtrl {
public:
    void ApplyParamRow(zk_uint8 key, zk_int32 rowId) override {
        startedKinds.push_back(key);
        startedEffects.push_back(rowId);
        GameCallLog::AddValue("ChrFullBodySfxCtrl", "ApplyParamRow", rowId);
        ChrFullBodySfxCtrl::ApplyParamRow(key, rowId);
    }
    void Stop(zk_uint8 key) override {
        stoppedKinds.push_back(key);
        GameCallLog::AddValue("ChrFullBodySfxCtrl", "Stop", key);
        ChrFullBodySfxCtrl::Stop(key);
    }

    std::vector<zk_int32> startedKinds;
    std::vector<zk_int32> startedEffects;
    std::vector<zk_int32> stoppedKinds;
};

}  // namespace ZKTest

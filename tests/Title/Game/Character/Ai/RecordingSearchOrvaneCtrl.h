// A search controller that records the AI's calls on it (in order) before doing the real work,
// for the tests of what the AI asks of its target memory.
#pragma once

#include <algorithm>
#include <vector>

#include "Title/Source/Game/Character/Ai/SearchOrvaneCtrl.h"

namespace ZKTest {

class RecordingSearchOrvaneCtrl : public SearchOrvaneCtrl {
public:
    enum Call { kInitialize, kStop, kFinalize, kUpdate, kBulletTarget, kNotify };

    bool Initialize(ChrAi* ai) override {
        calls.push_back(kInitialize);
        return SearchOrvaneCtrl::Initialize(ai);
    }
    void Stop() override {
        calls.push_back(kStop);
        SearchOrvaneCtrl::Stop();
    }
    void Finalize() override {
        calls.push_back(kFinalize);
        SearchOrvaneCtrl::Finalize();
    }
    void Update(zk_float32 dt) override {
        calls.push_back(kUpdate);
        SearchOrvaneCtrl::Update(dt);
    }
    void OnBulletTarget(TargetBulletCtrl* bullet) override {
        calls.push_back(kBulletTarget);
        SearchOrvaneCtrl::OnBulletTarget(bullet);
    }
    void OnNotify(TargetBulletCtrl* bullet) override {
        calls.push_back(kNotify);
        SearchOrvaneCtrl::OnNotify(bullet);
    }
    zk_int32 Count(Call call) const { return static_cast<zk_int32>(std::count(calls.begin(), calls.end(), call)); }

    std::vector<Call> calls;
};

}  // namespace ZKTest

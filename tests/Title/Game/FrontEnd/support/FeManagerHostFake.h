// A front-end manager host whose every answer is a field a test sets (phase 2 in game, no fade,
// no cut scene, HUD option 1, no online session or error); it counts the returns to the title it is
// asked for and records the menu-state categories it hears ("N on" / "N off").
#pragma once

#include <string>
#include <vector>

#include "Title/Source/Game/FrontEnd/FeManager.h"

struct FeManagerHostFake : FeManagerHost {
    zk_int32 GetPhase() const override { return phase; }
    bool IsInGame() const override { return inGame; }
    void StartReturnToTitle() override { ++returnsToTitle; }
    zk_uint32 GetMenuTriggerBits() const override { return triggers; }
    zk_float32 GetFadeValue() const override { return fade; }
    bool IsFadeRunning() const override { return fadeRunning; }
    bool IsCutscenePlaying() const override { return cutscene; }
    zk_int32 GetHudDisplayOption() const override { return hudOption; }
    bool HasOnlineSession() const override { return session; }
    bool HasSessionError() const override { return sessionErrorKind != 0; }
    zk_int32 GetSessionErrorKind() const override { return sessionErrorKind; }
    bool DropsMenus() const override { return false; }
    zk_int32 GetSaveErrorKind() const override { return saveErrorKind; }
    void OnMenuStateCategory(zk_int32 category, bool on) override {
        heard.push_back(std::to_string(category) + (on ? " on" : " off"));
    }

    zk_int32 phase = 2;
    bool inGame = true;
    zk_uint32 triggers = 0;
    zk_float32 fade = 0.0f;
    bool fadeRunning = false;
    bool cutscene = false;
    zk_int32 hudOption = 1;
    bool session = false;
    zk_int32 sessionErrorKind = 0;
    zk_int32 saveErrorKind = 0;
    zk_int32 returnsToTitle = 0;
    std::vector<std::string> heard;
};

// What the front end asks of the running game: the phase, whether the play runs, the return to
// the title, the first pad's menu buttons, the screen fade and cut-scenes, the HUD option and the
// online session (none offline). Made with the front-end manager and handed to it as its host.
#include "Title/Source/Game/World/Manager/GameManagerImp.h"

#include "Title/Source/Game/Demo/DemoManager.h"
#include "Title/Source/Game/FrontEnd/FeManager.h"
#include "Title/Source/Game/Input/AppInput.h"
#include "Title/Source/Game/Input/InputServices.h"
#include "Title/Source/Game/World/Manager/GameObjectCreation.h"
#include "Title/Source/Game/World/Manager/ScreenFade.h"

class GameManagerImp::FeHost : public FeManagerHost {
public:
    explicit FeHost(GameManagerImp& game) : m_game(game) {}

    zk_int32 GetPhase() const override { return m_game.GetPhase(); }
    bool IsInGame() const override { return m_game.IsInGame(); }
    // The world's load: from its start until its files and characters are there.
    bool IsLoading() const override { return m_game.GetState() == kGameStateWaitWorldLoad; }
    void StartReturnToTitle() override { m_game.RequestReturnToTitle(false); }
    // The first pad's pressed action bits: the menu buttons are its 0x10 and 0x20, the four
    // equipment switch keys its bits 0-3.
    zk_uint32 GetMenuTriggerBits() const override {
        InputServices* input = GetInputServices();
        const AppInput* appInput = input != nullptr ? input->GetAppInput() : nullptr;
        return appInput != nullptr ? static_cast<zk_uint32>(appInput->GetCurrentInputState().pressed) : 0u;
    }
    zk_float32 GetFadeValue() const override {
        const ScreenFade* fade = m_game.GetFade();
        return fade != nullptr ? fade->current : 0.0f;
    }
    bool IsFadeRunning() const override {
        const ScreenFade* fade = m_game.GetFade();
        return fade != nullptr && fade->IsFading();
    }
    bool IsCutscenePlaying() const override {
        const DemoManager* demo = m_game.GetDemoManager();
        return demo != nullptr && demo->IsPlaying();
    }
    // No settings record reaches the front end yet: the default display.
    zk_int32 GetHudDisplayOption() const override { return 1; }
    // Offline play: no online session, so no session error and no multiplay control.
    bool HasOnlineSession() const override { return false; }
    bool HasSessionError() const override { return false; }
    zk_int32 GetSessionErrorKind() const override { return 0; }
    bool DropsMenus() const override { return false; }
    zk_int32 GetSaveErrorKind() const override { return 0; }
    void OnMenuStateCategory(zk_int32 category, bool on) override {
        (void)category;
        (void)on;
    }

private:
    GameManagerImp& m_game;
};

FeManagerHost* GameManagerImp::CreateFeHost(ZKKR::ZKAllocator* allocator) {
    return NewGameObject<FeHost>(allocator, "FeManagerHost", *this);
}

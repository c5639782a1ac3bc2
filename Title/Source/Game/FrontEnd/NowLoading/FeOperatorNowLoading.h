// The now-loading screen's operator: the spinning icon while the game loads and the tips page
// after a long load. The front-end manager makes it once and keeps it for the program's life;
// the game's loading states open the screen (ShowLoading) and ask it to close (RequestEnd).
//
// Contract: main thread only; a frame is O(1) besides drawing a tip list. The manager and the
// resources are borrowed and outlive the operator. The millisecond source (null: the clock's)
// gives the tips' seed once, at construction.
#pragma once

#include "Title/Source/Game/FrontEnd/FeOperators.h"
#include "Title/Source/Game/FrontEnd/NowLoading/FeGroupNowLoading.h"
#include "Title/Source/Game/FrontEnd/NowLoading/FeSceneNowLoading.h"

class AppResourceManagerBase;

class FeOperatorNowLoading : public FeOperatorNowLoadingBase,
                             private FeNowLoadingIconHost,
                             private FeLoadingTipSource {
public:
    // The milliseconds (0-999) of the local time.
    using MillisecondsSource = zk_uint32 (*)();
    // What the operator asks whether the game loads and which tips it may show; null: the
    // manager's (its host's loading state or its loading update; its loading tip rows over the
    // game's event flags).
    class Environment {
    public:
        virtual ~Environment() = default;
        virtual bool IsGameLoading() const = 0;
        virtual void GetLoadingTipCandidates(std::vector<zk_int32>& out) const = 0;
    };

    FeOperatorNowLoading(FeManager* manager, AppResourceManagerBase* resources,
                         MillisecondsSource milliseconds = nullptr, const Environment* environment = nullptr);
    ~FeOperatorNowLoading() override;

    // Starts the icon, then the scene's load.
    void Load() override;
    void Unload() override;
    // Steps the scene, then the icon with an empty input.
    void Update(zk_float32 dt) override;
    // Opens the tips page (variant 0 with tips, 1 without).
    void ShowLoading(zk_int32 variant) override;
    void RequestEnd() override;
    // The tips page runs (or starts, or is closing).
    bool IsShown() const override { return m_scene.IsTipsPageRunning(); }

    // Loads binder 1, then sets the icon up.
    void StartIcon();

    FeSceneNowLoading& GetScene() { return m_scene; }
    FeGroupNowLoadingIcon& GetIcon() { return m_icon; }
    // How often a load lasted long enough for the icon to open the tips page.
    zk_int32 GetTipsShownCount() const override { return m_tipsShown; }
    // The clock's local-time milliseconds.
    static zk_uint32 LocalMilliseconds();

private:
    bool IsLoadingInProgress() const override;
    bool IsTipsPageRunning() const override { return m_scene.IsTipsPageRunning(); }
    void OpenTipsPage() override {
        ++m_tipsShown;
        ShowLoading(FeSceneNowLoading::kKindWithTips);
    }
    void CloseTipsPage() override { RequestEnd(); }
    void GetLoadingTipCandidates(std::vector<zk_int32>& out) const override;

    FeManager* m_manager;
    const Environment* m_environment;
    FeSceneNowLoading m_scene;
    FeGroupNowLoadingIcon m_icon;
    zk_int32 m_tipsShown = 0;
    zk_int32 m_iconLoadResult = 0;
};

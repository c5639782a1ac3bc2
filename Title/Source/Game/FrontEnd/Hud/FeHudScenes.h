// The HUD's scenes of their own: which scene class each HUD slot gets (the player gauge, the soul
// counter, the equipment panel, the network icons, the guide, the lock-on site, the talk and its
// backdrop, the enemy, co-op and boss gauges, the reticle, the notices (picked-up items, area name,
// the two event messages, the server message), the bad-status gauges and effect icons, and the
// online windows (player messages, summon signs, sending players home); the other slots keep
// plain scenes), and the HUD operator's requests reaching them.
//
// Contract: main thread only. The scenes belong to the HUD operator; this set finds them through
// the operator each time (null when a slot holds none or another class), so it holds nothing that
// could outlive them. The sources are borrowed and must outlive the scenes. Every request is O(1);
// UpdateScenes and FollowHide O(gauges).
#pragma once

#include "Title/Source/Game/FrontEnd/FeHudOperator.h"
#include "Title/Source/Game/FrontEnd/Hud/FeHpGaugeScenes.h"
#include "Title/Source/Game/FrontEnd/Hud/FeSceneAdoptionItem.h"
#include "Title/Source/Game/FrontEnd/Hud/FeSceneDirectionMessage.h"
#include "Title/Source/Game/FrontEnd/Hud/FeSceneToleranceGuage.h"
#include "Title/Source/Game/FrontEnd/Hud/FeSceneLockOnSite.h"
#include "Title/Source/Game/FrontEnd/Hud/FeSceneRepatriationWindow.h"
#include "Title/Source/Game/FrontEnd/Hud/FeSceneSummonSignWindow.h"
#include "Title/Source/Game/FrontEnd/Hud/FeTalk.h"

class FeEffectIconSource;
class FeHpGaugeWorld;
class FeHudOnlineStatus;
class FePlayerHudSource;
class FeSceneBloodMassage;
class FeSceneGuide;
class FeSceneHpGuage;
class FeScenePanelLEquip;
class FeSceneEventMessage;
class FeSceneMapName;
class FeSceneServerMessage;
class FeSceneSoul;
class FeSceneSpecialEffectIcon;

class FeHudScenes : public FeHudOperator::TypedScenes {
public:
    // What the scenes read of the game; any may be null (the scene's own "nothing there").
    struct Sources {
        FeManager* manager = nullptr;
        FePlayerHudSource* player = nullptr;
        const FeHudOnlineStatus* online = nullptr;
        const FeSceneLockOnSite::Game* lockOn = nullptr;
        const FeTalk::Game* talk = nullptr;
        const FeHpGaugeWorld* gauges = nullptr;
        // The notices' and bad-status scenes' (null: item types unknown, no bad-status gauge, the
        // local player's effect icons).
        const FeSceneAdoptionItem::Items* items = nullptr;
        const FeSceneToleranceGuage::Player* tolerance = nullptr;
        const FeEffectIconSource* effects = nullptr;
        // Where the banners' binders load from (null: no banner shows).
        AppResourceManagerBase* resources = nullptr;
        // The online windows': the sign manager (null: the game world's), the sign owner's
        // portrait renderer (null: none) and the repatriation window's game (null: defaults).
        SignManager* signs = nullptr;
        FeSceneSummonSignWindow::Portrait* portrait = nullptr;
        const FeSceneRepatriationWindow::Game* repatriation = nullptr;
    };

    explicit FeHudScenes(const Sources& sources) : m_sources(sources), m_banner(sources.resources) {}
    // The operator whose slots hold the scenes this set made.
    void SetHud(const FeHudOperator* hud) { m_hud = hud; }

    FeSceneBase* MakeScene(zk_int32 slot, ZKKR::ZKAllocator* allocator) override;
    // The equipment panel refreshes until it has started; the banners run (the shared banner
    // binder starts loading on the first call).
    void UpdateScenes(zk_float32 dt) override;
    void FollowHide() override;

    bool HasSoulChanged() override;
    void ResetGauges() override;
    void OpenTalk(zk_int32 mapId, zk_int32 lineId, zk_int32 nameId, zk_float32 seconds, bool autoClose) override;
    bool IsTalkClosed() const override;
    void CloseTalk() override;
    void ShowTalkChoices(zk_int32 textA, zk_int32 textB) override;
    bool IsTalkChoiceOpen() const override;
    zk_int32 GetTalkChoiceResult() const override;
    void CloseTalkChoice() override;
    void ShowBossGauge(zk_int32 index, zk_int32 nameId, zk_int32 maximum, zk_int32 showDamage) override;
    void SetBossGaugeValue(zk_int32 index, zk_int32 value) override;
    void CloseBossGauge(zk_int32 index) override;
    FeSceneBase* GetLockOnSiteScene() const override;
    void ShowGuide(zk_int32 textId, zk_int32 flag) override;
    void ShowGuideAlt(zk_int32 textId, zk_int32 flag) override;
    // Any state but 0 asks for the guide's usable look.
    void SetGuideRequest(zk_uint8 state) override;
    void CloseGuide() override;
    void SetGuideTexts(zk_uint8 flag) override;
    // The online windows: the player-message window opens plain in mode 1 and for an own or read
    // message (without its id and rating count: the message histories open those on the scene)
    // in modes 2 and 3; the summon sign window asks about the own sign, or about the sign of a
    // handle; the repatriation window lists the session's players.
    void OpenPlayerMessageWindow(zk_int32 mode, const zk_wchar* text) override;
    void OpenPlayerMessageWindowFor(zk_int32 mode, const zk_wchar* text, zk_int32 messageId,
                                    zk_int32 ratingCount) override;
    zk_int32 GetPlayerMessageMode() const override;
    void ClosePlayerMessageWindow() override;
    void OpenSummonSignWindow(const zk_wchar* text, zk_int32 value) override;
    void OpenSummonSignWindowForSign(zk_int32 signHandle, const zk_wchar* text, zk_int32 value) override;
    bool IsSummonSignWindowOpen() const override;
    bool IsSummonSignWindowBusy() const override;
    void CloseSummonSignWindow() override;
    void OpenRepatriationWindow() override;
    bool IsRepatriationWindowOpen() const override;

    // The notices.
    void ShowAdoptionItem(const FeAdoptionItemList& list) override;
    bool IsAdoptionItemShown() const override;
    // Shows what is queued and closes.
    void CloseAdoptionItem() override;
    void ShowMapName(zk_int32 id) override;
    void CloseMapName() override;
    // The first event message; the second one carries the local player's status texts.
    void ShowEventMessage(const zk_wchar* text, zk_float32 seconds) override;
    void CloseEventMessage() override;
    void ResetEventMessage() override;
    void ShowStatusText(const zk_wchar* text, zk_float32 seconds) override;
    void CloseStatusText() override;
    void ShowBanner(zk_int32 type) override;
    bool IsBannerShown() const override;
    void CloseBanner() override;

    // The scenes (null when not made).
    FeSceneHpGuage* GetHpGauge() const;
    FeSceneSoul* GetSoul() const;
    FeScenePanelLEquip* GetPanel() const;
    FeSceneGuide* GetGuide() const;
    FeTalk* GetTalk() const;
    FeSceneLockOnSite* GetLockOnSite() const;
    FeHpGaugeScenes GetGauges() const;
    FeSceneAdoptionItem* GetAdoptionItem() const;
    FeSceneMapName* GetMapName() const;
    // Index 0 the first event message, 1 the second (the status texts').
    FeSceneEventMessage* GetEventMessage(zk_int32 index) const;
    FeSceneServerMessage* GetServerMessage() const;
    FeSceneToleranceGuage* GetToleranceGauge() const;
    FeSceneSpecialEffectIcon* GetSpecialEffectIcons() const;
    // The area-name id whose picture was shown last; -1 before any (or without the scene).
    zk_int32 GetShownMapName() const override;
    // The banner scene (the set's own; it has no HUD slot).
    FeSceneDirectionMessage& GetBanner() { return m_banner; }
    FeSceneBloodMassage* GetPlayerMessageWindow() const;
    FeSceneSummonSignWindow* GetSummonSignWindow() const;
    FeSceneRepatriationWindow* GetRepatriationWindow() const;

private:
    template <class T>
    T* SceneOf(zk_int32 slot) const;

    Sources m_sources;
    const FeHudOperator* m_hud = nullptr;
    FeSceneDirectionMessage m_banner;
};

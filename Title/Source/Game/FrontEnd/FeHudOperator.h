// The operator of the in-game HUD: once its binder has loaded it makes every HUD scene (one per
// HUD slot, and the save indicator), hides and shows them by flag, lets only the topmost window
// and the non-modal scenes update, fades the player HUD group in and out, shows the local
// player's status messages and re-shows everything on a reset request.
//
// Contract: made by the front-end manager on the launch heap; main thread only. The scenes are
// made once, on the first update after the binder loaded, and live until Unload; every operation
// on a scene that was not made does nothing or answers its default. Update is O(scenes).
#pragma once

#include "Title/Source/Game/FrontEnd/FeAdoptionItemList.h"
#include "Title/Source/Game/FrontEnd/FeHudFade.h"
#include "Title/Source/Game/FrontEnd/FeHudSceneTable.h"
#include "Title/Source/Game/FrontEnd/FeHudStatusMessage.h"
#include "Title/Source/Game/FrontEnd/FeOperators.h"

class FeLayoutFile;
class FeSceneBase;

class FeHudOperator : public FeOperatorFrontendBase {
public:
    static constexpr zk_int32 kBinderNumber = 1;
    static constexpr zk_int32 kBossGaugeCount = 3;
    static constexpr zk_int32 kBannerHidingHud = 3;
    static constexpr zk_int32 kBannerSound = 100000031;

    // The HUD binder ("menu:/01.febnd.dcx"): its layouts by binder item.
    class Binder {
    public:
        virtual ~Binder() = default;
        virtual void Load(ZKKR::ZKAllocator* allocator) = 0;
        virtual bool IsLoaded() const = 0;
        // Null when the binder has no such item.
        virtual const FeLayoutFile* GetItem(zk_uint32 item) const = 0;
        virtual void Release() = 0;
    };

    // What the HUD reads of the game around it; the defaults are those of a world without a local
    // player and with an idle save-load system.
    class World {
    public:
        virtual ~World() = default;
        virtual bool IsMessageLoadPending() const { return false; }
        virtual bool IsSaveLoadBusy() const { return false; }
        virtual bool HasLocalPlayer() const { return false; }
        // The local player's HUD-wake test and the two values whose change shows the HUD.
        virtual bool WakesHud() const { return false; }
        virtual zk_uint32 GetWatchedWord() const { return 0; }
        virtual zk_float32 GetWatchedFloat() const { return 0.0f; }
        // The local player's status texts; count 0 without any.
        virtual const FeHudStatusMessage::Entry* GetStatusTexts(zk_uint32& count) const {
            count = 0;
            return nullptr;
        }
    };

    // What the typed HUD scenes do (gauges, notices, the banner, the map name); the defaults answer
    // as scenes that show nothing.
    class TypedScenes {
    public:
        virtual ~TypedScenes() = default;
        // The scene of a HUD slot, made on the allocator; null makes a plain scene. The operator
        // attaches, updates and deletes what it is given.
        virtual FeSceneBase* MakeScene(zk_int32 slot, ZKKR::ZKAllocator* allocator) {
            (void)slot;
            (void)allocator;
            return nullptr;
        }
        // Each frame once the scenes exist, after they were updated.
        virtual void UpdateScenes(zk_float32 dt) { (void)dt; }
        // After the operator hid, showed or refreshed its scenes.
        virtual void FollowHide() {}
        virtual bool HasSoulChanged() { return false; }
        // The enemy gauges, co-op gauges, lock-on site and soul counter reset.
        virtual void ResetGauges() {}
        virtual void ShowBanner(zk_int32 type) { (void)type; }
        virtual bool IsBannerShown() const { return false; }
        virtual void CloseBanner() {}
        virtual void ShowMapName(zk_int32 id) { (void)id; }
        // The area-name id whose picture was shown last; -1 before any.
        virtual zk_int32 GetShownMapName() const { return -1; }
        virtual void ShowStatusText(const zk_wchar* text, zk_float32 seconds) {
            (void)text;
            (void)seconds;
        }
        virtual void CloseStatusText() {}
        // The player-message window (modes 1-3; 0 closed), the talk subtitles, the first event
        // message, the summon sign and repatriation windows.
        virtual void OpenPlayerMessageWindow(zk_int32 mode, const zk_wchar* text) {
            (void)mode;
            (void)text;
        }
        // Own and read messages with the message they show (erasing and rating need its id).
        virtual void OpenPlayerMessageWindowFor(zk_int32 mode, const zk_wchar* text, zk_int32 messageId,
                                                zk_int32 ratingCount) {
            (void)messageId;
            (void)ratingCount;
            OpenPlayerMessageWindow(mode, text);
        }
        virtual zk_int32 GetPlayerMessageMode() const { return 0; }
        virtual void ClosePlayerMessageWindow() {}
        virtual void OpenTalk(zk_int32 mapId, zk_int32 lineId, zk_int32 nameId, zk_float32 seconds, bool autoClose) {
            (void)mapId;
            (void)lineId;
            (void)nameId;
            (void)seconds;
            (void)autoClose;
        }
        virtual bool IsTalkClosed() const { return true; }
        virtual void CloseTalk() {}
        virtual void ShowEventMessage(const zk_wchar* text, zk_float32 seconds) {
            (void)text;
            (void)seconds;
        }
        virtual void CloseEventMessage() {}
        virtual void OpenSummonSignWindow(const zk_wchar* text, zk_int32 value) {
            (void)text;
            (void)value;
        }
        virtual bool IsSummonSignWindowOpen() const { return false; }
        // The summon sign window asking about the sign of a handle (OpenSummonSignWindow asks
        // about the player's own sign).
        virtual void OpenSummonSignWindowForSign(zk_int32 signHandle, const zk_wchar* text, zk_int32 value) {
            (void)signHandle;
            (void)text;
            (void)value;
        }
        virtual void OpenRepatriationWindow() {}
        virtual bool IsRepatriationWindowOpen() const { return false; }
        // What closing every window asks of the notices and gauges.
        virtual bool IsAdoptionItemShown() const { return false; }
        virtual void CloseAdoptionItem() {}
        virtual void CloseBossGauge(zk_int32 index) { (void)index; }
        virtual void CloseMapName() {}
        virtual bool IsSummonSignWindowBusy() const { return false; }
        virtual void CloseSummonSignWindow() {}
        // The boss gauge of an index (0-2): opened with a name text, the maximum and whether
        // damage numbers show, then its value.
        virtual void ShowBossGauge(zk_int32 index, zk_int32 nameId, zk_int32 maximum, zk_int32 showDamage) {
            (void)index;
            (void)nameId;
            (void)maximum;
            (void)showDamage;
        }
        virtual void SetBossGaugeValue(zk_int32 index, zk_int32 value) {
            (void)index;
            (void)value;
        }
        // The talk scene's two answer buttons (texts of category 0); the answer 1 first, 2 second.
        virtual void ShowTalkChoices(zk_int32 textA, zk_int32 textB) {
            (void)textA;
            (void)textB;
        }
        virtual bool IsTalkChoiceOpen() const { return false; }
        virtual zk_int32 GetTalkChoiceResult() const { return 0; }
        virtual void CloseTalkChoice() {}
        // The picked-up items notice of the list.
        virtual void ShowAdoptionItem(const FeAdoptionItemList& list) { (void)list; }
        virtual void ResetEventMessage() {}
        virtual FeSceneBase* GetLockOnSiteScene() const { return nullptr; }
        // The key guide: shown with a key-guide text and a flag, its alternative text, the state
        // it should show, closed, and its texts with blank glyphs or plain.
        virtual void ShowGuide(zk_int32 textId, zk_int32 flag) {
            (void)textId;
            (void)flag;
        }
        virtual void ShowGuideAlt(zk_int32 textId, zk_int32 flag) {
            (void)textId;
            (void)flag;
        }
        virtual void SetGuideRequest(zk_uint8 state) { (void)state; }
        virtual void CloseGuide() {}
        virtual void SetGuideTexts(zk_uint8 flag) { (void)flag; }
    };

    // manager, world and scenes may be null (then the defaults answer); none is owned. The scenes
    // and the status text go on sceneAllocator (the launch heap), the binder loads on
    // binderAllocator (the Menu heap).
    FeHudOperator(FeManager* manager, Binder* binder, World* world, TypedScenes* typedScenes,
                  ZKKR::ZKAllocator* sceneAllocator, ZKKR::ZKAllocator* binderAllocator);
    ~FeHudOperator() override;

    void Load() override;
    void Unload() override;
    void Update(zk_float32 dt) override;
    // True until the HUD scenes exist.
    bool IsBusy() const override { return !m_scenesCreated; }
    zk_int32 GetTopLayer(bool ignoreTopmost) const override;
    void HideScenes(zk_uint32 flags) override;
    void ShowScenes(zk_uint32 flags) override;
    void RefreshScenes() override;

    // The banner message (types 2, 7, 10, 12, 14 and 16-19 sound first); type 3 also hides every
    // HUD scene once, until the reset request has been handled, and marks the HUD hidden by the
    // banner so that the manager hides nothing more.
    void ShowDirectionMessage(zk_int32 type) override;
    bool IsDirectionMessageShown() const;
    void CloseDirectionMessage();
    // Shown now, or kept until the scenes exist.
    void ShowMapName(zk_int32 id);
    // The player-message window in mode 1-3 at the layer given.
    void OpenPlayerMessageWindow(zk_int32 mode, const zk_wchar* text, zk_int32 layer);
    void OpenPlayerMessageWindowFor(zk_int32 mode, const zk_wchar* text, zk_int32 layer, zk_int32 messageId,
                                    zk_int32 ratingCount);
    zk_int32 GetPlayerMessageMode() const override;
    void ClosePlayerMessageWindow();
    void OpenTalk(zk_int32 mapId, zk_int32 lineId, zk_int32 nameId, zk_float32 seconds, bool autoClose);
    // True without a talk scene.
    bool IsTalkClosed() const;
    void CloseTalk();
    // 102 unless at 102 already / 104 unless at 104 or at rest.
    void ShowTalkBackdrop();
    void HideTalkBackdrop();
    // The backdrop is neither opening nor shown (or rests, or closes); true without one.
    bool IsTalkBackdropSettled() const;
    // For the manager's time setting 11 seconds (5 when absent).
    void ShowEventMessage(const zk_wchar* text);
    void CloseEventMessage();
    // Nothing shows where the first event message goes: its scene is at its rest label (101) or
    // does not exist (a wait for it would never end).
    bool IsEventMessageAtRest() const;
    void OpenSummonSignWindow(const zk_wchar* text, zk_int32 value);
    void OpenSummonSignWindowForSign(zk_int32 signHandle, const zk_wchar* text, zk_int32 value);
    bool IsSummonSignWindowOpen() const override;
    void CloseSummonSignWindow();
    void OpenRepatriationWindow();
    bool IsRepatriationWindowOpen() const override;
    // The HUD's part of closing every window: the player-message window when open in any mode,
    // the picked-up items notice when shown, the banner when shown, the three boss gauges, the map
    // name, and the summon sign window when open and busy.
    void CloseAllWindows();
    zk_int32 GetPendingMapName() const { return m_pendingMapName; }
    // The area-name id whose picture was shown last; -1 before any or without the scene.
    zk_int32 GetShownMapName() const;
    // The picked-up items notice is shown.
    bool IsItemGetShown() const override;
    // The typed scenes when the HUD slot's scene exists, else null (the manager's requests of
    // gauges, talk choices, notices and the guide go through it).
    TypedScenes* ScenesOf(zk_int32 slot) const;

    bool AreScenesCreated() const { return m_scenesCreated; }
    // The scene of a HUD slot, null when not made.
    FeSceneBase* GetScene(zk_int32 slot) const;
    FeSceneBase* GetSimpleBoard() const { return m_simpleBoard; }
    // HUD slots that hold a scene.
    zk_uint32 GetSceneCount() const;
    const FeHudFade& GetPlayerGroup() const { return m_playerGroup; }
    const FeHudStatusMessage& GetStatusMessage() const { return m_statusMessage; }

private:
    void CreateScenes();
    void UpdateSaveIndicator(zk_float32 dt);
    void UpdateReset();
    void UpdateFade(zk_float32 dt);
    void UpdateStatusMessage(zk_float32 dt);
    void UpdateSlots(zk_float32 dt);
    zk_float32 TimeSetting(zk_int32 id) const;
    zk_int32 DisplayOption() const;

    FeManager* m_manager;
    Binder* m_binder;
    World* m_world;
    TypedScenes* m_typedScenes;
    ZKKR::ZKAllocator* m_sceneAllocator;
    ZKKR::ZKAllocator* m_binderAllocator;
    FeSceneBase* m_slots[FeHudSceneTable::kSlotCount] = {};
    FeSceneBase* m_simpleBoard = nullptr;
    FeHudFade m_playerGroup;
    FeHudStatusMessage m_statusMessage;
    bool m_binderRequested = false;
    bool m_scenesCreated = false;
    bool m_boardShown = false;
    // Hidden by banner type 3 until the next reset request is handled (the base's mark is
    // dropped as the reset is asked for).
    bool m_scenesHiddenByBanner = false;
    zk_int32 m_pendingMapName = -1;
};

// The common operator: the windows any screen may need at any time. Once its binder (99) has
// loaded it makes the common selection window, the system message window, the sub selection
// window, the caution window, the cut-scene subtitle, the sort scene, the help balloon, the item
// description box, the number box, the network banner, the server message scene and the menu
// pointer, each from its binder item when the binder has it; the front-end manager forwards its
// window calls here. Only the topmost window and the non-modal scenes update.
//
// Contract: made by the front-end manager (slot 2) and kept across returns to the title; main
// thread only. The scenes go on the scene allocator, the binder on the binder allocator; every
// call on a scene that was not made does nothing or answers its idle value. Update is O(scenes).
#pragma once

#include "Title/Source/Game/FrontEnd/FeHudOperator.h"
#include "Title/Source/Game/FrontEnd/FeOperators.h"
#include "Title/Source/Game/FrontEnd/Hud/FeTalk.h"

class FeCautionWindow;
class FeCommonItemMenuInfo;
class FeCommonSelectWindow;
class FeDemoTalk;
class FeSceneCommonCursor;
class FeSceneCommonHelp;
class FeSceneCommonNetworkMessage;
class FeSceneServerMessage;

class FeOperatorCommon : public FeOperatorCommonBase {
public:
    static constexpr zk_int32 kBinderNumber = 99;
    enum Slot : zk_int32 {
        kCommonSelect = 0,
        kSystemMessage = 1,
        kSubSelect = 2,
        kCaution = 3,
        kDemoTalk = 4,
        kSort = 5,
        kHelp = 6,
        kItemInfo = 7,
        kNumSelect = 8,
        kNetworkMessage = 9,
        kServerMessage = 10,
        kCursor = 11,
        kSlotCount = 12,
    };
    // The scene flags of HideScenes and ShowScenes.
    static constexpr zk_uint32 kFlagCommonSelect = 0x40;
    static constexpr zk_uint32 kFlagCaution = 0x80;
    static constexpr zk_uint32 kFlagDemoTalk = 0x400;

    // The binder's layouts by item (the HUD's binder interface, on binder 99).
    using Binder = FeHudOperator::Binder;

    // The language texture binder ("menu:/tex/language/<language>.fetexbnd.dcx"): its textures
    // are there for the layouts while it is held; the scenes do not wait for it.
    class TextureBinder {
    public:
        virtual ~TextureBinder() = default;
        virtual void Load(ZKKR::ZKAllocator* allocator) = 0;
        virtual void Release() = 0;
    };

    // manager, binder, talkGame and languageTextures may be null; none is owned.
    FeOperatorCommon(FeManager* manager, Binder* binder, const FeTalk::Game* talkGame,
                     ZKKR::ZKAllocator* sceneAllocator, ZKKR::ZKAllocator* binderAllocator,
                     TextureBinder* languageTextures = nullptr);
    ~FeOperatorCommon() override;

    void Load() override;
    void Unload() override;
    void Update(zk_float32 dt) override;
    zk_int32 GetTopLayer(bool ignoreTopmost) const override;
    void HideScenes(zk_uint32 flags) override;
    void ShowScenes(zk_uint32 flags) override;
    void RefreshScenes() override;

    // The selection windows.
    void OpenSelectWindow(const FeCommonSelectRequest& request) override;
    zk_int32 GetSelectState() const override;
    // 2 once the player has answered (the window is closing or closed).
    zk_int32 GetSelectAnswerState() const override;
    zk_int32 GetSelectResult() const override;
    void ClearSelectResult() override;
    void CloseSelectWindow() override;
    // The window is closed and its frame no longer plays its close (104).
    bool IsSelectCloseFinished() const override;
    zk_int32 GetSubSelectState() const override;
    void CloseSubSelectWindow();
    void OpenSystemMessageWindow(const FeCommonSelectRequest& request) override;
    zk_int32 GetSystemMessageState() const override;
    void CloseSystemMessageWindow() override;
    // The caution window.
    zk_int32 GetCautionState() const override;
    void OpenCautionWindow(const zk_wchar* text, const zk_wchar* buttonText, zk_int32 layer) override;
    void CloseCautionWindow() override;
    // The help balloon: the content text given, or (null) the help text of the id in value.
    void ShowHelp(const zk_wchar* content, zk_int32 value) override;
    void UpdateHelp(const zk_wchar* content, zk_int32 value) override;
    bool IsHelpShown() const override;
    // The banner: queues a message and answers its serial (0 without the banner); value is the
    // serial of a message now done.
    // The server's pushes (the value is not shown).
    void ShowServerMessage(const zk_wchar* text, zk_int32 value) override;
    zk_int32 ShowNetworkMessage(const zk_wchar* text) override;
    void UpdateNetworkMessage(zk_int32 value) override;
    // The cut-scene subtitle: a talk line of the area (closing by itself after its time) or a
    // prologue text.
    void ShowDemoTalk(zk_int32 mapId, zk_int32 textId, zk_float32 seconds) override;
    void SetDemoTalk(zk_int32 textId, zk_float32 seconds, zk_int32 flag) override;
    bool IsDemoTalkIdle() const override;
    void CloseDemoTalk() override;
    const zk_wchar* GetDemoTalkText() const override;
    FeSceneCommonSort* GetSortScene() const override { return m_sort; }
    FeCommonItemNumSelect* GetNumSelectScene() const override { return m_numSelect; }
    // Binder items 3 (the command popups' list), 2 and 5, only while the scenes exist.
    const FeLayoutFile* GetLayoutItem() const override;
    const FeLayoutFile* GetLayoutValue8() const override;
    const FeLayoutFile* GetLayoutValue20() const override;

    bool AreScenesCreated() const { return m_scenesCreated; }
    FeSceneBase* GetScene(zk_int32 slot) const;
    // The scenes made from binder items (the ten of the table; the sort scene and the pointer are
    // counted apart).
    zk_int32 GetLayoutSceneCount() const;
    FeCommonSelectWindow* GetCommonSelectWindow() const { return m_common; }
    FeCommonSelectWindow* GetSystemMessageWindow() const { return m_system; }
    FeCommonSelectWindow* GetSubSelectWindow() const { return m_subSelect; }
    FeCautionWindow* GetCautionWindow() const { return m_caution; }
    FeDemoTalk* GetDemoTalk() const { return m_demoTalk; }
    FeSceneCommonHelp* GetHelp() const { return m_help; }
    FeCommonItemMenuInfo* GetItemInfo() const { return m_itemInfo; }
    void CloseItemInfoWindow() override;
    FeSceneCommonNetworkMessage* GetNetworkMessage() const { return m_networkMessage; }
    FeSceneServerMessage* GetServerMessage() const { return m_serverMessage; }
    FeSceneCommonCursor* GetCursor() const { return m_cursor; }

private:
    void CreateScenes();
    const FeLayoutFile* ItemWhileCreated(zk_uint32 item) const;
    template <class T>
    T* Make(zk_int32 slot, zk_uint32 item, zk_uint8 fitFlags, zk_int32 priority, T* scene);

    FeManager* m_manager;
    Binder* m_binder;
    const FeTalk::Game* m_talkGame;
    TextureBinder* m_languageTextures;
    ZKKR::ZKAllocator* m_sceneAllocator;
    ZKKR::ZKAllocator* m_binderAllocator;
    FeSceneBase* m_slots[kSlotCount] = {};
    bool m_binderRequested = false;
    bool m_texturesRequested = false;
    FeCommonSelectWindow* m_common = nullptr;
    FeCommonSelectWindow* m_system = nullptr;
    FeCommonSelectWindow* m_subSelect = nullptr;
    FeCautionWindow* m_caution = nullptr;
    FeDemoTalk* m_demoTalk = nullptr;
    FeSceneCommonSort* m_sort = nullptr;
    FeSceneCommonHelp* m_help = nullptr;
    FeCommonItemMenuInfo* m_itemInfo = nullptr;
    FeCommonItemNumSelect* m_numSelect = nullptr;
    FeSceneCommonNetworkMessage* m_networkMessage = nullptr;
    FeSceneServerMessage* m_serverMessage = nullptr;
    FeSceneCommonCursor* m_cursor = nullptr;
    bool m_scenesCreated = false;
};

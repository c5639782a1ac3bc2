// The rankings menu: a page of up to 100 ranked players of the game server's power-stone ranking
// (rank, character name, score), a panel with the local player's own entry, paging by 100 with
// left and right (only when more than 100 are ranked), a status page of the selected player built
// from the detail the server keeps, and the platform profile of the selected player. While a
// request runs the menu shows its loading indicator and passes on only cancel (and left and right
// while a page loads); a ranking without entries closes after a caution.
//
// Contract: main thread only; made on the front end's dynamic heap by the non-player character's
// menu (or a test) and pushed like any group. The game (null: the defaults) answers what the
// menu asks of the world around it. The requests live in the data holders' slots and go with the
// menu. A frame is O(cells) plus the jobs' steps.
#pragma once

#include <string>

#include "Title/Source/Game/FrontEnd/Ex/Component/FexMessageDialog.h"
#include "Title/Source/Game/FrontEnd/Ex/FexGridControl.h"
#include "Title/Source/Game/FrontEnd/Ex/FexKeyGuideKey.h"
#include "Title/Source/Game/FrontEnd/Ex/FexLayoutBndResourceProxy.h"
#include "Title/Source/Game/FrontEnd/Ex/FexMenuMode.h"
#include "Title/Source/Game/FrontEnd/Job/FeInventoryJobFactory.h"
#include "Title/Source/Game/FrontEnd/Ranking/FeRankingData.h"

class FeManager;

class FeGroupRanking : public FrontendEx::FexGridControl,
                       public FrontendEx::FeGroupFactory,
                       public FeRankingList::Listener,
                       public FeServerJobFactory,
                       public FeInventoryJobFactory {
public:
    static constexpr zk_int32 kPageSize = 100;
    static constexpr zk_int32 kUnrankedText = 50000990;
    static constexpr zk_int32 kNoEntriesCaution = 50002000;
    static constexpr zk_float32 kProfileWaitSeconds = 3.0f;
    static constexpr zk_int32 kMenuMode = 2;
    static constexpr zk_uint32 kBusyMask = 0x200;
    static constexpr zk_uint32 kLoadingMask = 0x20C;
    // Components.
    static constexpr zk_uint32 kRoot = 99992544;
    static constexpr zk_uint32 kRankField = 99992608;
    static constexpr zk_uint32 kNameField = 99992609;
    static constexpr zk_uint32 kScoreField = 99992610;
    static constexpr zk_uint32 kCaption = 99990002;

    // What the menu asks of the world around it; the defaults are those of a world where nothing
    // forbids menus and the save system is idle.
    class Game {
    public:
        virtual ~Game() = default;
        virtual bool IsSaveLoadBusy() const { return false; }
        // The local player's character forbids menus, the game manager's adapter is not ready or
        // the user signed out: the menu closes without a word.
        virtual bool MustCloseSilently() const;
    };

    FeGroupRanking();
    ~FeGroupRanking() override;

    // Not owned; null: the defaults. The menu window's front-end manager is where the layouts
    // load from and whose busy state and caution window the menu watches.
    void SetGame(const Game* game) { m_game = game; }

    void OnOpen() override;
    void HandleInput(zk_float32 frameTime, bool suspended, const FeMenuInput& input) override;
    void OnClose() override;
    void RefreshCells() override { RefreshRows(); }
    const FrontendEx::FexCommandList* GetCommandList() const override { return &m_commands; }
    void GetKeyGuide(FrontendEx::FexKeyGuideList& list) const override;
    FeGroupBase* CreateGroup(ZKKR::ZKAllocator* allocator, zk_int32 kind) override;
    FrontendEx::FexMenuWindow* GetJobMenuWindow() const override {
        return const_cast<FeGroupRanking*>(this);
    }
    void OnRankingListReceived() override;

    // The actions and tests of the command list.
    void NextPage();
    void PreviousPage();
    void OpenPlayerStatus();
    void OpenProfile();
    bool IsIdle() const;
    // The list group's own busy test (an item focused) keeps its name, so the menu's is IsMenuBusy.
    bool IsMenuBusy() const { return !IsIdle(); }
    bool CanOpenProfile() const;
    bool CannotOpenProfile() const { return !CanOpenProfile(); }
    bool HasMoreThanOnePage() const { return m_basic.total > kPageSize; }
    void CloseMenu() { Close(); }

    void SetupTexts();
    void RefreshRows();
    void LoadPage();
    // Decides whether the menu must close (after the caution when nothing is ranked); true when
    // the closing sequence was set.
    bool CheckOnline();

    zk_int32 GetFirstRank() const { return m_firstRank; }
    zk_int32 GetTotal() const { return m_basic.total; }
    const RANKING_DATA_ST& GetOwnEntry() const { return m_ownEntry; }
    const RankingDataList& GetEntries() const { return m_entries; }
    bool IsStatusPageOpen() const { return m_statusPage != 0; }
    bool IsLoadingShown() const { return m_loadingShown; }
    bool IsPageLoading() const { return m_list.HasJob(); }
    const std::u16string& GetSelectedName() const { return m_selectedName; }
    const NetSvrPlayerAppData& GetSelectedDetail() const { return m_selectedDetail; }
    // The data holders (tests step the requests through them).
    FeRankingBasicData& GetBasicData() { return m_basicData; }
    FrontendEx::FexLayoutBndResourceProxy& GetLayoutProxy() { return m_layoutProxy; }
    FrontendEx::FexLayoutBndResourceProxy& GetSecondProxy() { return m_secondProxy; }
    FrontendEx::FexDynamicLayoutScene& GetScene() { return m_scene; }

private:
    void FillRow(const FrontendEx::SceneObjProxy& component, const RANKING_DATA_ST& entry);
    void UpdateKeyGuideText();
    void StartRequests();
    void SetStatusPage(bool on) { m_statusPage = on ? 1 : 0; }
    void SetStatusPageOn() { SetStatusPage(true); }
    void SetStatusPageOff() { SetStatusPage(false); }
    const Game& GameOf() const;

    FrontendEx::FexLayoutBndResourceProxy m_layoutProxy;
    FrontendEx::FexLayoutBndResourceProxy m_secondProxy;
    FrontendEx::FexDynamicLayoutScene m_scene;
    FrontendEx::SceneObjProxy m_keyGuideTexts[2];
    std::u16string m_selectedName;
    NetSvrPlayerAppData m_selectedDetail;
    zk_int32 m_selectedValues[2] = {};
    zk_int32 m_firstRank = 1;
    zk_int32 m_cameraAnswer = 0;
    zk_int32 m_savedCursor = 0;
    zk_int32 m_savedValues[2] = {0, 0};
    FrontendEx::SceneObjProxy m_loadingIndicator;
    zk_uint8 m_statusPage = 0;
    FeRankingBasicData m_basicData;
    RANKING_BASIC_ST m_basic;
    FeRankingMyData m_myData;
    RANKING_DATA_ST m_ownEntry;
    FeRankingList m_list;
    RankingDataList m_entries;
    FrontendEx::FexMenuMode m_menuMode{kMenuMode};
    FrontendEx::FexCommandList m_commands;
    const Game* m_game = nullptr;
    bool m_loadingShown = false;
    bool m_layoutSetUp = false;
};

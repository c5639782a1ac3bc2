// What the bonfire menu is made of: the command menu of the bonfire being rested at (travel,
// attunement, offerings, two reinforcement pages, the item box and, at one bonfire, the next play
// cycle), the offering dialog with its checks and its request to the bonfire event, the next-cycle
// question, and the pages its commands open (made per command through the group factory). It also
// keeps the pages that live as long as the menu: the level-up page (with its scene and icon help)
// and the test tab menu, set up and torn down with the scene's layout, and the warp list. Every
// job runs on the owning scene's menu window; the game is read through FeBonfireMenuWorld at the
// moment a command is chosen.
//
// Contract: main thread only; jobs and commands are made on the front end's dynamic heap (none
// while it does not exist). The warehouse lives as long as its scene; the player's game data the
// level-up page works on is taken once, at construction. O(commands) per build.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKReferencePointer.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/FrontEnd/Bonfire/FeBonfireWarpList.h"
#include "Title/Source/Game/FrontEnd/Bonfire/FeGroupTestBonfireLevelUp.h"
#include "Title/Source/Game/FrontEnd/Bonfire/FeGroupTestBonfireTop.h"
#include "Title/Source/Game/FrontEnd/Bonfire/FeLevelUpIconHelp.h"
#include "Title/Source/Game/FrontEnd/Bonfire/PlayerLevelUpLayoutScene.h"
#include "Title/Source/Game/FrontEnd/Ex/FexGroupSet.h"
#include "Title/Source/Game/FrontEnd/Ex/Component/FexMessageDialog.h"
#include "Title/Source/Game/FrontEnd/Ex/FexLayoutBndResourceProxy.h"
#include "Title/Source/Game/FrontEnd/FeWarehouseBase.h"
#include "Title/Source/Game/FrontEnd/Job/FeInventoryJobFactory.h"

namespace FrontendEx {
class FexMenuWindow;
class FexScene;
}

// One item the bonfire takes as an offering.
struct FeFuelItemData {
    // Item names and their explanations.
    static constexpr zk_int32 kNameCategory = 8;
    zk_int32 itemId = 0;
    // "ItemName" at the item id (the empty text when missing).
    const zk_wchar* GetName() const;
    // 0 without game data.
    zk_int32 GetHeldCount() const;
};

// The fuel table, indices 0-4; 0 outside it.
zk_int32 GetFuelItem(zk_int32 index);

class FeTestBonfireWarehouse : public FeWarehouseBase,
                               public FeInventoryJobFactory,
                               public FrontendEx::FeGroupFactory {
public:
    // Message categories.
    static constexpr zk_int32 kBonfireCategory = 11;  // "bofire"
    static constexpr zk_int32 kBonfireNameCategory = 18;
    // The bonfire and the items the next-cycle and reinforcement commands need.
    static constexpr zk_int32 kNextCycleBonfire = 4650;
    static constexpr zk_int32 kFirstReinforceItem = 50640000;
    static constexpr zk_int32 kSecondReinforceItem = 50650000;
    static constexpr zk_int32 kThirdOfferingNeeds = 60155000;
    static constexpr zk_int32 kOfferingCount = 3;
    // The command numbers of the menu, and their texts.
    enum Command : zk_int32 { kTravel = 1, kAttune, kOffering, kReinforce1, kReinforce2, kItemBox, kNextCycle };
    static constexpr zk_int32 kCommandCount = 7;
    static constexpr zk_int32 kCommandText[kCommandCount] = {10102, 10101, 10104, 10105, 10106, 10103, 10109};
    // Group kinds of the factory.
    enum GroupKind : zk_int32 { kReinforcePage1 = 1, kReinforcePage2, kItemBoxPage, kSpellBookPage };
    // The scenes of the bonfire's layout the pages draw on.
    static constexpr zk_uint32 kWarpLayout = 2;
    static constexpr zk_uint32 kItemBoxLayout = 3;
    static constexpr zk_uint32 kSpellBookLayout = 5;
    static constexpr zk_uint32 kOfferingLayout = 6;
    // The reinforcement pages' binder and their layout in it.
    static constexpr zk_int32 kReinforceBinder = 18;
    static constexpr zk_uint32 kReinforceLayout = 4;
    // Texts.
    static constexpr zk_int32 kNoSpellsText = 59991;
    static constexpr zk_int32 kNoSpellSlotsText = 59992;
    static constexpr zk_int32 kNoFuelText = 90200;
    static constexpr zk_int32 kOfferingQuestionText = 90100;
    static constexpr zk_int32 kOfferingTitleText = 99001;
    static constexpr zk_int32 kOfferingHelpText = 99901;
    static constexpr zk_int32 kNextCycleAskText = 15110;
    static constexpr zk_int32 kNextCycleLateAskText = 15109;
    static constexpr zk_uint32 kNextCycleAskOption = 256;
    static constexpr zk_int32 kOfferingMessage[kOfferingCount] = {99620, 99600, 99610};
    // The save code of a new cycle and the map jump record after it.
    static constexpr zk_int32 kNextCycleSaveCode = 0;
    static constexpr zk_int32 kNextCycleJumpRecord = 0;

    // What the menu reads once per build.
    struct Facts {
        bool holdsFirstReinforceItem = false;
        bool holdsSecondReinforceItem = false;
        bool nextCycle = false;
        zk_int32 playCycle = 0;
    };
    // The question of the next cycle: its text and option word.
    struct Question {
        zk_int32 text = 0;
        zk_uint32 option = 0;
    };
    // The offering entries the dialog lists (held items only, in table order).
    struct OfferingEntry {
        FeFuelItemData item;
        zk_int32 index = 0;
        zk_int32 held = 0;
    };

    // scene: the owning scene, where the jobs run and whose layout the pages set up on; may be
    // null in tests that only read lists.
    explicit FeTestBonfireWarehouse(FrontendEx::FexScene* scene, FeManager* manager = nullptr);
    ~FeTestBonfireWarehouse() override;

    FrontendEx::FexMenuWindow* GetJobMenuWindow() const override { return m_window; }
    // Kinds 1 and 2: the reinforcement page titled "bofire" 10105 / 10106 (binder 18's layout
    // 4); kind 3: the item box
    // (the scene's layout 3); kind 4: the spell book over the game's inventory, with its slot
    // grid's icon help (the scene's layout 5); other kinds: none.
    FeGroupBase* CreateGroup(ZKKR::ZKAllocator* allocator, zk_int32 kind) override;

    // Once the scene's layout exists: the long-lived pages (test tab menu, level-up page and its
    // icon help) are set up on it. Before the layout goes: they are torn down, and the layout
    // scenes made for the pages (level-up, warp) are released.
    void SetupGroups(ZKKR::ZKAllocator* allocator, FeLayoutSceneLinked* layout);
    void Teardown(ZKKR::ZKAllocator* allocator);
    // The test tab menu's header text parts (under 3010009, 3010024 of the scene).
    static void BindHeaderParts(FrontendEx::ComponentPath (&parts)[2]);
    // The long-lived pages still open are closed, from the last to the first, so that what they
    // hold (the test tab menu's lock and holds) is let go before the unload tears them down. A
    // page not open is left alone: its close would ask for a save it never earned.
    void CloseGroups();

    // Stores the bonfire id, reads the facts (and the process-wide next-cycle switch) and gives
    // the command popup's job.
    JobPointer BuildCommandMenu(zk_int32 bonfireId);
    // The facts of a bonfire as the game gives them now.
    static Facts ReadFacts(zk_int32 bonfireId);
    // The commands the menu shows for the facts, in order; answers the count.
    static zk_int32 ListCommands(const Facts& facts, zk_int32 (&commands)[kCommandCount]);
    static Question GetNextCycleQuestion(zk_int32 playCycle);
    static bool IsNextCycleSwitchOn();

    // ---- Command jobs
    JobPointer MakeTravelJob();
    JobPointer MakeAttuneJob();
    JobPointer MakeOfferingMenuJob();
    JobPointer MakeReinforceJob1();
    JobPointer MakeReinforceJob2();
    JobPointer MakeItemBoxJob();
    JobPointer MakeNextCycleJob();
    JobPointer MakeOfferingJob0(FeFuelItemData item);
    JobPointer MakeOfferingJob1(FeFuelItemData item);
    JobPointer MakeOfferingJob2(FeFuelItemData item);

    // The caution the attunement shows (0: the spell book opens).
    static zk_int32 GetAttuneCaution();
    // The held offering items; answers the count.
    static zk_int32 ListOfferings(OfferingEntry (&entries)[kOfferingCount]);
    // The refusal of offering index 0-2 at the bonfire (0: it may be offered). Without a bonfire
    // manager its checks are skipped.
    static zk_int32 CheckOffering(zk_int32 index, zk_int32 bonfireId);
    // The offering after its confirmation: remove one, the request (none without a bonfire
    // manager), a frame and the bonfire event, then the message. A failed step ends it.
    JobPointer MakeOfferingSequence(const JobPointer& confirm, zk_int32 index, const FeFuelItemData& item);
    // The next cycle (GameManager), save code 0, map jump record 0.
    void BeginNextCycle();

    zk_int32 GetBonfireId() const { return m_bonfireId; }
    FeGroupTestBonfireTransitionTop& GetWarpList() { return m_warpList; }
    FeGroupTestBonfireTop& GetTestTabs() { return m_testTabs; }
    const FeGroupTestBonfireTop& GetTestTabs() const { return m_testTabs; }
    FeGroupTestBonfireLevelUp& GetLevelUpPage() { return m_levelUpPage; }
    FeLevelUpIconHelp& GetLevelUpIconHelp() { return m_levelUpHelp; }
    PlayerLevelUpLayoutScene& GetLevelUpScene() { return m_levelUpScene; }
    FrontendEx::FexDynamicLayoutScene& GetWarpScene() { return m_warpScene; }
    FrontendEx::FexLayoutBndResourceProxy& GetReinforceBinder() { return m_reinforceBinder; }
    const FrontendEx::FexGroupSet& GetGroupSet() const { return m_groups; }
    const Facts& GetFacts() const { return m_facts; }

private:
    JobPointer MakeOfferingJob(zk_int32 index, const FeFuelItemData& item);
    bool RemoveOfferedItem(FeFuelItemData item);
    void RequestOffering(zk_int32 action);
    JobPointer MakeCaution(zk_int32 text);
    JobPointer MakeQuestion(const FeTextId& text, const zk_wchar* argument, zk_int64 number);
    // The reinforcement page of the kind, after the load of its binder while that is not ready
    // (a binder that cannot load fails the command); without resources the page alone.
    JobPointer MakeReinforceJob(zk_int32 kind);

    static constexpr zk_size_t kMessageCapacity = 256;

    FrontendEx::FexScene* m_scene;
    FrontendEx::FexMenuWindow* m_window;
    zk_int32 m_bonfireId = 0;
    zk_wchar m_offeringMessage[kMessageCapacity] = {};
    PlayerLevelUpLayoutScene m_levelUpScene;
    FrontendEx::FexDynamicLayoutScene m_warpScene;
    FrontendEx::FexLayoutBndResourceProxy m_reinforceBinder;
    FeGroupTestBonfireLevelUp m_levelUpPage;
    FeLevelUpIconHelp m_levelUpHelp;
    FeGroupTestBonfireTransitionTop m_warpList;
    FeGroupTestBonfireTop m_testTabs;
    // The test tab menu and the level-up page.
    FrontendEx::FexGroupSet m_groups;
    ZKKR::ZKAllocator* m_groupHeap = nullptr;
    Facts m_facts;
};

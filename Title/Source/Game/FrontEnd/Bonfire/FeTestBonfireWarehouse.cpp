/*
 * Builds the bonfire's command popup and the jobs behind its commands, and owns or makes the pages
 * those jobs open. BuildCommandMenu records the bonfire, reads the facts that decide which
 * commands show, and ties each command to a job creator, so a command's own checks run when its
 * creator is called. Travel runs the warehouse's own warp list, while attunement, reinforcement
 * and the item box go through CreateGroup, which builds a page from its kind. Offerings and the
 * next cycle are job sequences that ask first and change the game afterwards. Game state is read
 * and changed through GetFeBonfireMenuWorld, and the later steps rely on the stored m_bonfireId.
 */
#include "Title/Source/Game/FrontEnd/Bonfire/FeTestBonfireWarehouse.h"

#include <memory>

#include "Title/Source/Game/Character/Core/Player/PlayerGameData.h"
#include "Title/Source/Game/FrontEnd/Bonfire/FeBonfireMenuWorld.h"
#include "Title/Source/Game/FrontEnd/Bonfire/FeGameSpellBookSource.h"
#include "Title/Source/Game/FrontEnd/Bonfire/FeSpellBookItemSelectPage.h"
#include "Title/Source/Game/FrontEnd/Ex/FexCommandSelectJob.h"
#include "Title/Source/Game/FrontEnd/Ex/FexCommandSelectSetup.h"
#include "Title/Source/Game/FrontEnd/Ex/FexMenuWindow.h"
#include "Title/Source/Game/FrontEnd/Ex/FexScene.h"
#include "Title/Source/Game/FrontEnd/FeManager.h"
#include "Title/Source/Game/FrontEnd/Job/FeInventoryJobWorld.h"
#include "Title/Source/Game/FrontEnd/Job/FeJobSequence.h"
#include "Title/Source/Game/FrontEnd/NpcMenu/FeGroupNpcMenuModify.h"
#include "Title/Source/Game/FrontEnd/NpcMenu/FeGroupNpcMenuShopIconHelp.h"
#include "Title/Source/Game/FrontEnd/NpcMenu/FeItemTradeMenu.h"
#include "Title/Source/Game/FrontEnd/Text/FeTextFormat.h"

namespace FeTestBonfireWarehouseDetail {

// Indexed by offering: ListOfferings walks the entries below kOfferingCount, and the same index
// picks the maker, the check, the action and the message, so the order here must match those
// tables.
constexpr zk_int32 kFuelItems[5] = {60527000, 60151000, 60526000, 51010000, 51020000};
// The offering requests of the bonfire event (actions 1-3).
constexpr zk_int32 kOfferingAction[FeTestBonfireWarehouse::kOfferingCount] = {1, 2, 3};
// Offering refusals.
constexpr zk_int32 kClosedText = 90400;
// The first offering only, tested after kClosedText.
constexpr zk_int32 kRefusedText = 90500;
// The second offering only, when there is an online manager but no login to the game server.
constexpr zk_int32 kOfflineText = 90700;
// The third offering only, when the player holds no kThirdOfferingNeeds item.
constexpr zk_int32 kMissingThirdText = 90600;
// The third offering only, when list kThirdOfferingList has no room.
constexpr zk_int32 kListFullText = 90300;
// The inventory list the third offering fills.
constexpr zk_int32 kThirdOfferingList = 1;
// The explanation texts of items.
constexpr zk_int32 kExplanationCategory = 10;
// The icon kind of items in popups.
constexpr zk_int32 kItemIconKind = 6;
// The menu mode the command popup holds: its end asks for the menus' save (code 10).
constexpr zk_int32 kCommandMenuMode = 0;

// The number as decimal text.
struct DecimalText {
    // 24 characters hold any 64-bit value: at most 19 digits, a sign and the terminator.
    explicit DecimalText(zk_int64 value) {
        static const zk_wchar kFormat[] = {'%', 'd', 0};
        FormatTextWithNumber(text, 24, kFormat, value);
    }
    // The text lives in the object, so a pointer to it is good only as long as the DecimalText
    // itself.
    zk_wchar text[24] = {};
};

// A creator holds a member function and the object to call it on; the job does not exist until the
// creator is called.
typedef ZKUT::ZKReferencePointer<FeJobCreator> Creator;
typedef FeFunctorJobCreator<JOB_CREATOR_MEMFUN_ARG0<FeTestBonfireWarehouse, FeInventoryJobFactory::JobPointer>>
    CommandCreator;
typedef FeFunctorJobCreator<
    JOB_CREATOR_MEMFUN_ARG1<FeTestBonfireWarehouse, FeInventoryJobFactory::JobPointer, FeFuelItemData>>
    OfferingCreator;
// Wraps a member that returns nothing: the call itself is the whole step, as with RequestOffering.
typedef FeFunctorJobCreator<JOB_CREATOR_MEMFUN_ARG1<FeTestBonfireWarehouse, void, zk_int32>> RequestCreator;

// The creator keeps the bare warehouse pointer, so the warehouse must outlive any menu that holds
// the creator.
Creator MakeCommandCreator(FeTestBonfireWarehouse* warehouse, FeInventoryJobFactory::JobPointer (FeTestBonfireWarehouse::*member)()) {
    return FeNewDynamic<CommandCreator>(
        JOB_CREATOR_MEMFUN_ARG0<FeTestBonfireWarehouse, FeInventoryJobFactory::JobPointer>{member, warehouse});
}

// A reinforcement page made on the allocator, drawn from the binder's layout.
FeGroupBase* NewReinforcePage(ZKKR::ZKAllocator* allocator, FrontendEx::FexLayoutResourceProxy* binder, zk_int32 title) {
    // The page is constructed in place in the allocator's block, with the type's own alignment. A
    // failed allocation gives null, which CreateGroup passes on without calling Setup.
    void* block = allocator->AllocateAligned(sizeof(FeGroupNpcMenuReinforce), alignof(FeGroupNpcMenuReinforce));
    if (block == nullptr) return nullptr;
    ItemMenuSetup setup;
    // The layout comes from the binder and not from the bonfire scene, which is why
    // MakeReinforceJob puts the binder's load ahead of the page.
    setup.layoutSource = binder;
    setup.layoutIndex = FeTestBonfireWarehouse::kReinforceLayout;
    setup.title = FeTextId{FeTestBonfireWarehouse::kBonfireCategory, title};
    return ::new (block) FeGroupNpcMenuReinforce(nullptr, setup);
}

// The offering dialog's layout: the bonfire scene's layout 6, the dialog at its root part, the
// title's and each entry's text in their 99992609 (an entry's part is the grid cell of its row).
class FuelLayout : public FrontendEx::FexCommandSelectCustomResourceProxy {
public:
    // The part of the layout under which the title and every row are looked up.
    static constexpr zk_uint32 kRoot = 99992544;
    explicit FuelLayout(FrontendEx::FexLayoutResourceProxy* scene)
        : FrontendEx::FexCommandSelectCustomResourceProxy(scene, FeTestBonfireWarehouse::kOfferingLayout,
                                                          FrontendEx::ComponentPath{kRoot}) {}
    FrontendEx::ComponentPath GetTitlePath() override {
        return FrontendEx::ComponentPath::Concat(GetRootPath(), FrontendEx::ComponentPath{99992609, 99990002});
    }
    FrontendEx::ComponentPath GetCaptionPath(zk_int32 cell) override {
        return FrontendEx::ComponentPath::Concat(GetLastPath(cell), FrontendEx::ComponentPath{99992609, 99990002});
    }
    // A row's state is on the row's own part, not on the text below it as the caption is.
    FrontendEx::ComponentPath GetStatePath(zk_int32 cell) override { return GetLastPath(cell); }
    // Rows lie 32 apart from 99992000: row 0 is 99992000, row 2 is 99992064. A negative index is
    // taken as row 0, so the unsigned product cannot wrap.
    FrontendEx::ComponentPath GetLastPath(zk_int32 index) override {
        return FrontendEx::ComponentPath::Append(GetRootPath(), 99992000u + 32u * static_cast<zk_uint32>(index < 0 ? 0 : index));
    }
};

// What the spell book page works with, made before the page so that the page can borrow them.
struct SpellBookParts {
    // The slot help starts without a page (null); SpellBookPage is the one that hands it to the
    // page.
    explicit SpellBookParts(FeWarehouseBase* owner) : slotHelp(owner, nullptr) {}
    FeGameSpellBookSource source;
    FeGroupNpcMenuShopIconHelp slotHelp;
};

// The spell book as the attune command opens it: over the game's inventory, with the slot
// grid's icon help, which lives, is set up and is released with the page.
class SpellBookPage : private SpellBookParts, public FeSpellBookItemSelectPage {
public:
    // SpellBookParts is the first base, so source and slotHelp are constructed before the page
    // takes their addresses and destroyed after the page is gone. Swapping the bases would hand
    // the page pointers to objects not yet constructed.
    SpellBookPage(FeWarehouseBase* owner, const ItemMenuSetup& setup)
        : SpellBookParts(owner), FeSpellBookItemSelectPage(&source, setup) {
        SetSlotIconHelp(&slotHelp);
    }
    // The page is set up first, then its help, on the same allocator and layout. ReleaseItems must
    // be given both in the same way, or the help's items would stay behind.
    void Setup(ZKKR::ZKAllocator* allocator, FeLayoutSceneLinked* layout) override {
        FeSpellBookItemSelectPage::Setup(allocator, layout);
        slotHelp.Setup(allocator, layout);
    }
    void ReleaseItems(ZKKR::ZKAllocator* allocator) override {
        FeSpellBookItemSelectPage::ReleaseItems(allocator);
        slotHelp.ReleaseItems(allocator);
    }
};

// Makes any page type on the allocator and forwards the arguments to its constructor unchanged.
// Null when the block cannot be had; the caller still has to call Setup on the result.
template <class Page, class... Args>
FeGroupBase* NewPage(ZKKR::ZKAllocator* allocator, Args&&... args) {
    void* block = allocator->AllocateAligned(sizeof(Page), alignof(Page));
    if (block == nullptr) return nullptr;
    return ::new (block) Page(static_cast<Args&&>(args)...);
}

// The title is left at the setup's default; only the reinforcement pages set one.
ItemMenuSetup SceneLayoutSetup(FrontendEx::FexScene* scene, zk_uint32 layout) {
    ItemMenuSetup setup;
    setup.layoutSource = scene;
    setup.layoutIndex = layout;
    return setup;
}

// The level-up page's start: the game's player as it is now (none: an empty record, and the page
// draws and applies nothing).
LevelUpPageConfig LevelUpConfigOf(const PlayerGameData* player) {
    // The configuration is read from the player at this moment. The warehouse calls this in its
    // constructor, so later changes to the player are not picked up here.
    if (player != nullptr) return MakeBonfireLevelUpPageConfig(*player);
    const std::unique_ptr<PlayerGameData> empty = std::make_unique<PlayerGameData>();
    return MakeBonfireLevelUpPageConfig(*empty);
}

// One flag for the whole program, not one per warehouse: each BuildCommandMenu overwrites it, and
// it keeps that value after the menu has closed.
bool g_nextCycleSwitch = false;

}  // namespace FeTestBonfireWarehouseDetail

// Looked up by item id on each call; nothing is stored in the item data.
const zk_wchar* FeFuelItemData::GetName() const { return FeTextId{kNameCategory, itemId}.GetText(); }

// Asks the inventory anew on each call, so two calls may differ once an offering has been taken.
// ListOfferings keeps one reading for both its test and the number shown.
zk_int32 FeFuelItemData::GetHeldCount() const { return GetFeBonfireMenuWorld()->CountHeld(itemId); }

// An index outside the table gives 0 instead of reading past it: 2 gives 60526000, while -1 and 5
// both give 0.
zk_int32 GetFuelItem(zk_int32 index) {
    return index >= 0 && index < 5 ? FeTestBonfireWarehouseDetail::kFuelItems[index] : 0;
}

// The menu worlds must exist before a warehouse is made, since the player is fetched here. A null
// player is allowed: LevelUpConfigOf then supplies an empty record. The help, the tabs and the
// group list all take the address of the level-up page, so the warehouse must stay where it was
// constructed.
FeTestBonfireWarehouse::FeTestBonfireWarehouse(FrontendEx::FexScene* scene, FeManager* manager)
    : FeWarehouseBase(manager),
      m_scene(scene),
      m_window(scene),
      m_levelUpScene(scene),
      m_warpScene(scene, kWarpLayout),
      m_reinforceBinder(kReinforceBinder, FrontendEx::FexLayoutBndResourceProxy::kModeMemoryBinder),
      m_levelUpPage(GetFeInventoryJobWorld()->GetPlayerGameData(),
                    FeTestBonfireWarehouseDetail::LevelUpConfigOf(GetFeInventoryJobWorld()->GetPlayerGameData())),
      m_levelUpHelp(&m_levelUpPage),
      m_testTabs(&m_levelUpPage),
      m_groups(&m_testTabs, &m_levelUpPage) {
    // The members are only wired to each other here; their items are made later, in SetupGroups.
    m_warpList.SetMenuWindow(m_window);
    m_warpList.SetScene(&m_warpScene);
    m_testTabs.SetMenuWindow(m_window);
    m_testTabs.SetWarehouse(this);
    m_levelUpPage.SetScene(&m_levelUpScene);
    m_levelUpPage.SetMenuWindow(m_window);
    // Before its first opening, whose build hands the help its entries.
    m_levelUpPage.SetIconHelp(&m_levelUpHelp);
}

FeTestBonfireWarehouse::~FeTestBonfireWarehouse() {
    // The pages may still stand on the window: they leave it before they go.
    if (m_window != nullptr) {
        // RemoveGroup is called for each of them whether or not it was opened. The window would
        // otherwise keep pointers to members that die with the warehouse.
        m_window->RemoveGroup(&m_levelUpHelp);
        m_window->RemoveGroup(&m_levelUpPage);
        m_window->RemoveGroup(&m_warpList.GetBonfireList());
        m_window->RemoveGroup(&m_warpList);
        m_window->RemoveGroup(&m_testTabs);
    }
    // A non-null heap means SetupGroups has run without a Teardown since, so this releases once
    // and only when there is something to release.
    if (m_groupHeap != nullptr) Teardown(m_groupHeap);
}

// The two paths differ only in their third part, 3010022 against 3010023. The parameter is a
// reference to an array of exactly two, so a caller cannot pass a shorter one.
void FeTestBonfireWarehouse::BindHeaderParts(FrontendEx::ComponentPath (&parts)[2]) {
    parts[0] = FrontendEx::ComponentPath{3010009, 3010024, 3010022, 99990002};
    parts[1] = FrontendEx::ComponentPath{3010009, 3010024, 3010023, 99990002};
}

// Closes the help before the level-up page it belongs to, then the groups from last to first.
// Groups that are not active for the next frame are skipped, so a second call does not close them
// again.
void FeTestBonfireWarehouse::CloseGroups() {
    if (m_levelUpHelp.IsActiveNext()) m_levelUpHelp.Close();
    for (zk_int32 i = m_groups.GetCount() - 1; i >= 0; --i)
        if (FeGroupBase* group = m_groups.GetGroup(i); group->IsActiveNext()) group->Close();
}

// A repeated setup first tears down the old one on the allocator it was made with, which may
// differ from the new one. m_groupHeap is recorded before anything is made, so the destructor
// knows what to release.
void FeTestBonfireWarehouse::SetupGroups(ZKKR::ZKAllocator* allocator, FeLayoutSceneLinked* layout) {
    if (m_groupHeap != nullptr) Teardown(m_groupHeap);
    m_groupHeap = allocator;
    m_groups.SetupAll(allocator, layout);
    m_levelUpHelp.Setup(allocator, layout);
}

// The reverse of SetupGroups: the help goes before the groups. The scenes follow once the groups
// are disposed, and the warp list gives back its cells before the warp scene is released. The
// reinforcement binder goes too, so MakeReinforceJob has to test it again before the next page.
void FeTestBonfireWarehouse::Teardown(ZKKR::ZKAllocator* allocator) {
    m_levelUpHelp.Teardown(allocator);
    m_groups.DisposeAll(allocator);
    m_levelUpScene.ReleaseScene();
    m_warpList.ReleaseAllCells();
    m_warpScene.ReleaseScene();
    m_reinforceBinder.Release();
    // Cleared last, so that neither the destructor nor the next SetupGroups tears the same groups
    // down twice.
    m_groupHeap = nullptr;
}

// Makes the page for one of the kinds that MakeAttuneJob, MakeReinforceJob and MakeItemBoxJob put
// into their jobs. The page comes back already set up on the same allocator. Null for a missing
// allocator, an unknown kind or a failed allocation. A new page needs both a kind and a case here.
FeGroupBase* FeTestBonfireWarehouse::CreateGroup(ZKKR::ZKAllocator* allocator, zk_int32 kind) {
    if (allocator == nullptr) return nullptr;
    FeGroupBase* group = nullptr;
    switch (kind) {
        case kReinforcePage1:
            // Both reinforcement kinds build the same page type and differ only in the title,
            // which is the text of the command that opened it. Commands are numbered from 1, hence
            // the - 1.
            group = FeTestBonfireWarehouseDetail::NewReinforcePage(allocator, &m_reinforceBinder,
                                                                   kCommandText[kReinforce1 - 1]);
            break;
        case kReinforcePage2:
            group = FeTestBonfireWarehouseDetail::NewReinforcePage(allocator, &m_reinforceBinder,
                                                                   kCommandText[kReinforce2 - 1]);
            break;
        case kItemBoxPage:
            group = FeTestBonfireWarehouseDetail::NewPage<FeItemBoxTradePage>(
                allocator, FeTestBonfireWarehouseDetail::SceneLayoutSetup(m_scene, kItemBoxLayout));
            break;
        case kSpellBookPage:
            group = FeTestBonfireWarehouseDetail::NewPage<FeTestBonfireWarehouseDetail::SpellBookPage>(
                allocator, static_cast<FeWarehouseBase*>(this),
                FeTestBonfireWarehouseDetail::SceneLayoutSetup(m_scene, kSpellBookLayout));
            break;
        default:
            return nullptr;
    }
    // Without a scene the page is still set up, with a null layout.
    if (group != nullptr) group->Setup(allocator, m_scene != nullptr ? m_scene->GetScene() : nullptr);
    return group;
}

// ---- Command menu

FeTestBonfireWarehouse::Facts FeTestBonfireWarehouse::ReadFacts(zk_int32 bonfireId) {
    // A snapshot for one menu: the popup is built from these facts and does not follow later
    // changes.
    FeBonfireMenuWorld* world = GetFeBonfireMenuWorld();
    Facts facts;
    facts.holdsFirstReinforceItem = world->CountHeld(kFirstReinforceItem) > 0;
    facts.holdsSecondReinforceItem = world->CountHeld(kSecondReinforceItem) > 0;
    // The cycle bit is asked only at kNextCycleBonfire; at every other bonfire the fact is false
    // whatever the bit says.
    facts.nextCycle = bonfireId == kNextCycleBonfire && world->IsSlotCycleBitSet();
    facts.playCycle = world->GetPlayCycle();
    return facts;
}

// Fills the array from the front in display order and returns how many were written; the entries
// behind that are left unset. Four commands are always there and three depend on the facts.
// Holding only the second reinforcement item, away from the next cycle, gives travel, attune,
// offering, second reinforcement and item box: 5.
zk_int32 FeTestBonfireWarehouse::ListCommands(const Facts& facts, zk_int32 (&commands)[kCommandCount]) {
    zk_int32 count = 0;
    commands[count++] = kTravel;
    commands[count++] = kAttune;
    commands[count++] = kOffering;
    if (facts.holdsFirstReinforceItem) commands[count++] = kReinforce1;
    if (facts.holdsSecondReinforceItem) commands[count++] = kReinforce2;
    commands[count++] = kItemBox;
    if (facts.nextCycle) commands[count++] = kNextCycle;
    return count;
}

// Tells whether the last command menu built offered the next cycle; false until one has been
// built.
bool FeTestBonfireWarehouse::IsNextCycleSwitchOn() { return FeTestBonfireWarehouseDetail::g_nextCycleSwitch; }

FeInventoryJobFactory::JobPointer FeTestBonfireWarehouse::BuildCommandMenu(zk_int32 bonfireId) {
    using namespace FeTestBonfireWarehouseDetail;
    // Stored before any job is made: the travel job, the offering checks and the offering request
    // all use this bonfire.
    m_bonfireId = bonfireId;
    m_facts = ReadFacts(bonfireId);
    g_nextCycleSwitch = m_facts.nextCycle;
    zk_int32 commands[kCommandCount];
    const zk_int32 count = ListCommands(m_facts, commands);
    typedef JobPointer (FeTestBonfireWarehouse::*Maker)();
    // Indexed by command - 1, like kCommandText. A command that is added or moved must change
    // place in both tables, or a caption would start another command's job.
    static constexpr Maker kMakers[kCommandCount] = {
        &FeTestBonfireWarehouse::MakeTravelJob,     &FeTestBonfireWarehouse::MakeAttuneJob,
        &FeTestBonfireWarehouse::MakeOfferingMenuJob, &FeTestBonfireWarehouse::MakeReinforceJob1,
        &FeTestBonfireWarehouse::MakeReinforceJob2, &FeTestBonfireWarehouse::MakeItemBoxJob,
        &FeTestBonfireWarehouse::MakeNextCycleJob};
    FrontendEx::FexCommandSelectSetup setup(m_window, FrontendEx::FexMenuMode(kCommandMenuMode));
    setup.SetTitleId({kBonfireNameCategory, bonfireId});
    for (zk_int32 i = 0; i < count; ++i) {
        const zk_int32 command = commands[i];
        const Creator creator = MakeCommandCreator(this, kMakers[command - 1]);
        const FeTextId text{kBonfireCategory, kCommandText[command - 1]};
        if (command == kNextCycle) {
            zk_wchar caption[128];
            // The caption names the cycle to come: play cycle 0 shows 1. The sum is made in 64
            // bits, so the largest 32-bit cycle cannot overflow.
            FormatTextWithNumber(caption, 128, text.GetText(), static_cast<zk_int64>(m_facts.playCycle) + 1);
            FrontendEx::FexStyledCommandCaption styled;
            styled.text = caption;
            styled.styleLabel = 103;
            styled.styleChild = 99993010;
            setup.AddStyledCommand(styled, creator);
        } else {
            setup.AddCommandId(text, creator);
        }
    }
    return JobPointer(setup.Build().Get());
}

// ---- Command jobs

FeInventoryJobFactory::JobPointer FeTestBonfireWarehouse::MakeCaution(zk_int32 text) {
    // text is an id within the bonfire category, not a complete text id.
    return FrontendEx::MakeCautionMessageJob(m_window, FeTextId{kBonfireCategory, text}, 2, 0);
}

FeInventoryJobFactory::JobPointer FeTestBonfireWarehouse::MakeTravelJob() {
    // Must come before the job runs the list: one warp list serves every bonfire, and it would
    // otherwise still hold the previous one.
    m_warpList.SetBonfireId(m_bonfireId);
    return JobPointer(FeNewDynamic<FrontendEx::FexGroupExecJob>(m_window, &m_warpList).Get());
}

// Returns the text that explains why attunement is refused, or 0 when the page may open. A
// negative spell count does not refuse. Spells are tested before slots, so a player with neither
// is told about the missing spells.
zk_int32 FeTestBonfireWarehouse::GetAttuneCaution() {
    FeBonfireMenuWorld* world = GetFeBonfireMenuWorld();
    const zk_int32 spells = world->CountSpells();
    if (spells < 0) return 0;
    if (spells == 0) return kNoSpellsText;
    if (world->CountSpellSlots() == 0) return kNoSpellSlotsText;
    return 0;
}

// The check runs here, each time the job is made, so a refusal replaces the page with the caution
// alone.
FeInventoryJobFactory::JobPointer FeTestBonfireWarehouse::MakeAttuneJob() {
    const zk_int32 caution = GetAttuneCaution();
    if (caution != 0) return MakeCaution(caution);
    return JobPointer(FeNewDynamic<FrontendEx::FexDynamicGroupExecJob>(m_window, this, kSpellBookPage).Get());
}

// Returns the page alone when the binder is ready or when there is no resource manager to load it
// with; otherwise the load runs first, because the page takes its layout from the binder. An empty
// pointer when no load job can be made.
FeInventoryJobFactory::JobPointer FeTestBonfireWarehouse::MakeReinforceJob(zk_int32 kind) {
    const JobPointer page(FeNewDynamic<FrontendEx::FexDynamicGroupExecJob>(m_window, this, kind).Get());
    FeManager* manager = GetManager();
    AppResourceManagerBase* resources = manager != nullptr ? manager->GetResourceManager() : nullptr;
    if (resources == nullptr || m_reinforceBinder.IsReady()) return page;
    const JobPointer load = m_reinforceBinder.MakeLoadJob(resources);
    if (!load) return JobPointer();
    return JobPointer(FeJobSequence::Sequence(load, page).Get());
}

FeInventoryJobFactory::JobPointer FeTestBonfireWarehouse::MakeReinforceJob1() { return MakeReinforceJob(kReinforcePage1); }

FeInventoryJobFactory::JobPointer FeTestBonfireWarehouse::MakeReinforceJob2() { return MakeReinforceJob(kReinforcePage2); }

FeInventoryJobFactory::JobPointer FeTestBonfireWarehouse::MakeItemBoxJob() {
    // Unlike reinforcement this needs no load step: the item box takes its layout from the bonfire
    // scene.
    return JobPointer(FeNewDynamic<FrontendEx::FexDynamicGroupExecJob>(m_window, this, kItemBoxPage).Get());
}

// ---- Next cycle

FeTestBonfireWarehouse::Question FeTestBonfireWarehouse::GetNextCycleQuestion(zk_int32 playCycle) {
    Question question;
    if (static_cast<zk_int64>(playCycle) + 1 > 2) {
        question.text = kNextCycleLateAskText;
    } else {
        question.text = kNextCycleAskText;
        question.option = kNextCycleAskOption;
    }
    return question;
}

// A non-null argument is put into the text as a string and number is ignored; with null the number
// is used. The offerings pass the item's name, the next cycle passes null and its number.
FeInventoryJobFactory::JobPointer FeTestBonfireWarehouse::MakeQuestion(const FeTextId& text, const zk_wchar* argument,
                                                                       zk_int64 number) {
    zk_wchar question[256];
    if (argument != nullptr)
        FormatTextWithString(question, 256, text.GetText(), argument);
    else
        FormatTextWithNumber(question, 256, text.GetText(), number);
    return FrontendEx::MakeConfirmMessageJobText(m_window, question, 0);
}

FeInventoryJobFactory::JobPointer FeTestBonfireWarehouse::MakeNextCycleJob() {
    const zk_int32 cycle = GetFeBonfireMenuWorld()->GetPlayCycle();
    const Question question = GetNextCycleQuestion(cycle);
    // The number put into the question is the same cycle to come that chose the question's text.
    const JobPointer ask = MakeQuestion({kBonfireCategory, question.text}, nullptr, static_cast<zk_int64>(cycle) + 1);
    const JobPointer begin =
        MakeFunctorJob(JOB_MEMBER_FUNCTOR_ARG0<FeTestBonfireWarehouse, void>{&FeTestBonfireWarehouse::BeginNextCycle, this});
    const JobPointer accepted(FeJobSequence::Sequence(begin, JobPointer(FeNewDynamic<FeFixResultJob>(3).Get())).Get());
    // Answer 1 begins the next cycle and then gives the fixed result 3; any other answer changes
    // nothing and gives 2. Whoever runs the menu can tell the two apart by that result.
    return JobPointer(FeJobSequence::IfElseBuilder(FeJobSequence::ConditionRef(ask, 1), accepted)
                          .Else(JobPointer(FeNewDynamic<FeFixResultJob>(2).Get()))
                          .Get());
}

void FeTestBonfireWarehouse::BeginNextCycle() {
    FeBonfireMenuWorld* world = GetFeBonfireMenuWorld();
    // The cycle begins first, so the save is requested with the new cycle already under way; the
    // map jump is requested last.
    world->BeginNextCycle();
    world->RequestSave(kNextCycleSaveCode);
    world->RequestMapJump(kNextCycleJumpRecord);
}

// ---- Offerings

zk_int32 FeTestBonfireWarehouse::ListOfferings(OfferingEntry (&entries)[kOfferingCount]) {
    zk_int32 count = 0;
    for (zk_int32 index = 0; index < kOfferingCount; ++index) {
        FeFuelItemData item;
        item.itemId = GetFuelItem(index);
        const zk_int32 held = item.GetHeldCount();
        if (held <= 0) continue;
        entries[count].item = item;
        entries[count].index = index;
        entries[count].held = held;
        ++count;
    }
    return count;
}

FeInventoryJobFactory::JobPointer FeTestBonfireWarehouse::MakeOfferingMenuJob() {
    using namespace FeTestBonfireWarehouseDetail;
    OfferingEntry entries[kOfferingCount];
    const zk_int32 count = ListOfferings(entries);
    // With nothing to offer a caution takes the place of an empty dialog.
    if (count == 0) return MakeCaution(kNoFuelText);
    FrontendEx::FexCommandSelectSetup setup(m_window, FrontendEx::FexMenuMode());
    // Replaces the popup's own layout with the offering dialog's parts in the bonfire scene.
    setup.SetResourceProxy(ZKUT::ZKReferencePointer<FrontendEx::FexCommandSelectResourceProxy>(
        FeNewDynamic<FuelLayout>(static_cast<FrontendEx::FexLayoutResourceProxy*>(m_scene)).Get()));
    setup.SetTextCategory(kBonfireCategory);
    setup.SetTitleById(kOfferingTitleText);
    setup.GetSettings().initialCursor = -1;
    typedef JobPointer (FeTestBonfireWarehouse::*Maker)(FeFuelItemData);
    static constexpr Maker kMakers[kOfferingCount] = {&FeTestBonfireWarehouse::MakeOfferingJob0,
                                                      &FeTestBonfireWarehouse::MakeOfferingJob1,
                                                      &FeTestBonfireWarehouse::MakeOfferingJob2};
    for (zk_int32 i = 0; i < count; ++i) {
        const OfferingEntry& entry = entries[i];
        const DecimalText held(entry.held);
        const Creator creator = FeNewDynamic<OfferingCreator>(
            JOB_CREATOR_MEMFUN_ARG1<FeTestBonfireWarehouse, JobPointer, FeFuelItemData>{kMakers[entry.index], this,
                                                                                      entry.item});
        setup.SetHelp({kBonfireCategory, kOfferingHelpText},
                      FeTextId::WithFallback(kExplanationCategory, entry.item.itemId))
            .AddCommandId({FeFuelItemData::kNameCategory, entry.item.itemId}, creator)
            .SetIcon(kItemIconKind, entry.item.itemId)
            .SetSecondText(held.text);
    }
    return JobPointer(setup.Build().Get());
}

// Returns the text of the first refusal that applies, or 0 when the offering is accepted. Without
// a bonfire manager the tests that ask about the bonfire are skipped and do not refuse. An index
// outside 0-2 counts as closed.
zk_int32 FeTestBonfireWarehouse::CheckOffering(zk_int32 index, zk_int32 bonfireId) {
    using namespace FeTestBonfireWarehouseDetail;
    FeBonfireMenuWorld* world = GetFeBonfireMenuWorld();
    const bool bonfires = world->HasBonfireManager();
    switch (index) {
        case 0:
            if (bonfires && world->IsFirstOfferingClosed(bonfireId)) return kClosedText;
            if (bonfires && world->IsFirstOfferingRefused(bonfireId)) return kRefusedText;
            return 0;
        case 1:
            // Without an online manager the login is not asked for, so the offering is not refused
            // as offline.
            if (world->HasOnlineManager() && !world->IsGameServerLoggedIn()) return kOfflineText;
            if (bonfires && !world->AcceptsSecondOffering(bonfireId)) return kClosedText;
            return 0;
        case 2:
            // The order decides which text is shown: with the needed item missing and the list
            // full, the player reads 90600 and not 90300.
            if (world->CountHeld(kThirdOfferingNeeds) <= 0) return kMissingThirdText;
            if (world->IsItemListFull(kThirdOfferingList)) return kListFullText;
            if (bonfires && !world->AcceptsThirdOffering(bonfireId)) return kClosedText;
            return 0;
        default:
            return kClosedText;
    }
}

// The check comes before the question, so a refused offering is never asked about and takes no
// item. It uses the bonfire of the last menu built.
FeInventoryJobFactory::JobPointer FeTestBonfireWarehouse::MakeOfferingJob(zk_int32 index, const FeFuelItemData& item) {
    const zk_int32 refusal = CheckOffering(index, m_bonfireId);
    if (refusal != 0) return FrontendEx::MakeCautionMessageJob(m_window, FeTextId{kBonfireCategory, refusal}, 3, 0);
    const JobPointer confirm = MakeQuestion({kBonfireCategory, kOfferingQuestionText}, item.GetName(), 0);
    return MakeOfferingSequence(confirm, index, item);
}

// The three makers differ only in the index they fix: a creator passes just the item, so the index
// has to be part of the function.
FeInventoryJobFactory::JobPointer FeTestBonfireWarehouse::MakeOfferingJob0(FeFuelItemData item) {
    return MakeOfferingJob(0, item);
}
FeInventoryJobFactory::JobPointer FeTestBonfireWarehouse::MakeOfferingJob1(FeFuelItemData item) {
    return MakeOfferingJob(1, item);
}
FeInventoryJobFactory::JobPointer FeTestBonfireWarehouse::MakeOfferingJob2(FeFuelItemData item) {
    return MakeOfferingJob(2, item);
}

// Takes exactly one, however many are held, and passes on whether the inventory gave it up.
bool FeTestBonfireWarehouse::RemoveOfferedItem(FeFuelItemData item) {
    return GetFeBonfireMenuWorld()->RemoveItem(item.itemId, 1);
}

// Reads m_bonfireId when the step runs, not when the sequence is built, so the bonfire must not
// change in between.
void FeTestBonfireWarehouse::RequestOffering(zk_int32 action) { GetFeBonfireMenuWorld()->RequestAction(action, m_bonfireId); }

// Builds the accepted offering in the order its steps depend on: the question, the removal of the
// item, the request to the bonfire event, the wait for that event, then the message. An empty
// pointer for a bad index or when the sequence cannot be made.
FeInventoryJobFactory::JobPointer FeTestBonfireWarehouse::MakeOfferingSequence(const JobPointer& confirm, zk_int32 index,
                                                                               const FeFuelItemData& item) {
    using namespace FeTestBonfireWarehouseDetail;
    // Guards the reads of kOfferingAction and kOfferingMessage below, which have one entry per
    // offering.
    if (index < 0 || index >= kOfferingCount) return JobPointer();
    ZKUT::ZKReferencePointer<FixOrderJobSequence> sequence = FeNewDynamic<FixOrderJobSequence>();
    if (!sequence) return JobPointer();
    // The question has to be the first step, since the one after it takes the item.
    sequence->Add(confirm);
    sequence->Add(MakeFunctorJob(JOB_MEMBER_FUNCTOR_ARG1<FeTestBonfireWarehouse, FeFuelItemData, bool>{
        &FeTestBonfireWarehouse::RemoveOfferedItem, item, this}));
    // Without a bonfire manager no request is made: the step is left out.
    if (GetFeBonfireMenuWorld()->HasBonfireManager())
        sequence->AddCreator(FeNewDynamic<RequestCreator>(JOB_CREATOR_MEMFUN_ARG1<FeTestBonfireWarehouse, void, zk_int32>{
            &FeTestBonfireWarehouse::RequestOffering, this, kOfferingAction[index]}));
    // The wait for the bonfire event finishes at once without an event manager.
    sequence->Add(JobPointer(FeJobSequence::Sequence(WaitFrame(1), WaitBonfireEvent()).Get()));
    // The message job borrows its text until it has run: the warehouse keeps it.
    const FeTextId text{kBonfireCategory, kOfferingMessage[index]};
    // Written now, while the sequence is built, though it is shown last. The warehouse has a
    // single buffer for it, so a second sequence built before the first has shown its message
    // would replace that text.
    FormatTextWithString(m_offeringMessage, kMessageCapacity, text.GetText(), item.GetName());
    sequence->Add(ShowEventMessage(m_offeringMessage));
    return JobPointer(sequence.Get());
}

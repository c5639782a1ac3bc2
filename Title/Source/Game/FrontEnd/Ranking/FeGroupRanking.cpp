/*
 * Runs a paged ranking list on a grid control, fed by three server requests that each have their
 * own job slot. OnOpen fills the modal job slot with the layout loads, then SetupTexts, then
 * StartRequests; HandleInput steps the requests from then on. LoadPage empties the page and asks
 * for the next one, and OnRankingListReceived fills it again. Opening, the status page, the wait
 * after the profile and closing all share the modal slot, and IsIdle is true only when that slot
 * and the three request slots are empty.
 */
#include "Title/Source/Game/FrontEnd/Ranking/FeGroupRanking.h"

#include <new>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "Title/Source/Game/FrontEnd/Ex/FexKeyGuide.h"
#include "Title/Source/Game/FrontEnd/FeManager.h"
#include "Title/Source/Game/FrontEnd/InGame/FeGroupInGameMenuStatusInfo.h"
#include "Title/Source/Game/FrontEnd/InGame/FeInGameMenuWorld.h"
#include "Title/Source/Game/FrontEnd/InGame/FeStatusInfoSources.h"
#include "Title/Source/Game/FrontEnd/InGame/FeStatusInfoSourcesStandIn.h"
#include "Title/Source/Game/FrontEnd/Job/FeJobSequence.h"
#include "Title/Source/Game/FrontEnd/Layout/FeLayoutScene.h"
#include "Title/Source/Game/FrontEnd/Text/FeTextId.h"
#include "Title/Source/Game/Services/AppUserRecord.h"

namespace FeGroupRankingDetail {

using FrontendEx::ComponentPath;
using FrontendEx::FexKeyGuideKey;
constexpr zk_int32 kTable = FeCommandSE::kTablePriority;

// The menu's keys: their input bits, repeat, label (category 0) and command sound.
const FexKeyGuideKey kRight{0x8, 1, FeTextId{0, 0}, FeCommandSE{1, kTable}};
const FexKeyGuideKey kLeft{0x4, 1, FeTextId{0, 0}, FeCommandSE{1, kTable}};
const FexKeyGuideKey kDecide{0x100, 0, FeTextId{0, 10001}, FeCommandSE{2, kTable}};
// Has the input bit of kDecide, as kNoProfile has that of kProfile. The predicates of each pair
// are exact opposites, so one of the two applies at a time.
const FexKeyGuideKey kDecideBusy{0x100, 0, FeTextId{0, 10024}, FeCommandSE{0, kTable}};
const FexKeyGuideKey kCancel{0x200, 0, FeTextId{0, 10002}, FeCommandSE{3, kTable}};
const FexKeyGuideKey kProfile{0x400, 0, FeTextId{0, 10020}, FeCommandSE{0, kTable}};
const FexKeyGuideKey kNoProfile{0x400, 0, FeTextId{0, 10023}, FeCommandSE{0, kTable}};

const ComponentPath kCellTemplate{FeGroupRanking::kRoot, FeGroupRanking::kRoot, ComponentPath::IndexPlaceholderId};
const ComponentPath kListRoot{FeGroupRanking::kRoot, 99992900};
const ComponentPath kOwnPanel{FeGroupRanking::kRoot, 99992545, 99992545};
const ComponentPath kHeaders[3] = {{FeGroupRanking::kRoot, 99992545, FeGroupRanking::kRankField, FeGroupRanking::kCaption},
                                   {FeGroupRanking::kRoot, 99992545, FeGroupRanking::kNameField, FeGroupRanking::kCaption},
                                   {FeGroupRanking::kRoot, 99992545, FeGroupRanking::kScoreField, FeGroupRanking::kCaption}};
const ComponentPath kTitle{FeGroupRanking::kRoot, 99992700, 99992705, FeGroupRanking::kCaption};
const ComponentPath kLoading{FeGroupRanking::kRoot, 99992545, 99992546};
// Relative to kLoading, not to the root like the paths above; SetupTexts resolves it through
// m_loadingIndicator.
const ComponentPath kLoadingCaption{FeGroupRanking::kRankField, FeGroupRanking::kCaption};

const FeGroupRanking::Game& DefaultGame() {
    static const FeGroupRanking::Game game;
    return game;
}

typedef FeMemberFunctor<FeGroupRanking, void> Action;
typedef FeConstMemberFunctor<FeGroupRanking, bool> Test;
// Takes the method first and the object second, the reverse of Action and Test.
typedef JOB_MEMBER_FUNCTOR_ARG0<FeGroupRanking> Step;

}  // namespace FeGroupRankingDetail

// CheckOnline asks this in each frame that has no modal job, so a sign-out during the status page
// closes the menu only after that page's sequence has ended.
bool FeGroupRanking::Game::MustCloseSilently() const { return IsSignedOutLatched(); }

// The base receives the address of m_scene before m_scene is constructed, so its constructor may
// keep the pointer but not use the scene. m_layoutProxy has to stay declared before m_scene, which
// is built on it.
FeGroupRanking::FeGroupRanking()
    : FexGridControl(&m_scene, FeGroupRankingDetail::kCellTemplate, FeGroupRankingDetail::kListRoot),
      m_layoutProxy(10, 0, FrontendEx::FexLayoutBndResourceProxy::kModeFileBinder),
      m_secondProxy(40, 0, FrontendEx::FexLayoutBndResourceProxy::kModeMemoryBinder),
      m_scene(&m_layoutProxy, 0),
      m_keyGuideTexts{FrontendEx::SceneObjProxy(&m_scene, {99992544, 99992710, 99992720, kCaption}),
                      FrontendEx::SceneObjProxy(&m_scene, {99992544, 99992710, 99992715, kCaption})},
      m_loadingIndicator(&m_scene, FeGroupRankingDetail::kLoading),
      m_basicData(this),
      m_myData(this),
      m_list(this, this) {
    using namespace FeGroupRankingDetail;
    m_commands.Add(&kRight, MakeCommandExecFunctor(Action{this, &FeGroupRanking::NextPage}),
                   MakeCommandPredicate(Test{this, &FeGroupRanking::HasMoreThanOnePage}));
    m_commands.Add(&kLeft, MakeCommandExecFunctor(Action{this, &FeGroupRanking::PreviousPage}),
                   MakeCommandPredicate(Test{this, &FeGroupRanking::HasMoreThanOnePage}));
    m_commands.Add(&kDecide, MakeCommandExecFunctor(Action{this, &FeGroupRanking::OpenPlayerStatus}),
                   MakeCommandPredicate(Test{this, &FeGroupRanking::IsIdle}));
    // No functor: the command has a key and a label but nothing to run while the menu is busy.
    m_commands.Add(&kDecideBusy, ZKUT::ZKReferencePointer<FeCommandExecFunctor>(),
                   MakeCommandPredicate(Test{this, &FeGroupRanking::IsMenuBusy}));
    // No predicate, so cancel is open while requests run; kBusyMask and kLoadingMask both let its
    // bit 0x200 through for the same reason.
    m_commands.Add(&kCancel, MakeCommandExecFunctor(Action{this, &FeGroupRanking::CloseMenu}));
    m_commands.Add(&kProfile, MakeCommandExecFunctor(Action{this, &FeGroupRanking::OpenProfile}),
                   MakeCommandPredicate(Test{this, &FeGroupRanking::CanOpenProfile}));
    m_commands.Add(&kNoProfile, ZKUT::ZKReferencePointer<FeCommandExecFunctor>(),
                   MakeCommandPredicate(Test{this, &FeGroupRanking::CannotOpenProfile}));
}

FeGroupRanking::~FeGroupRanking() {
    // The jobs go before the layouts they write into, the cells before the scene.
    ClearModalJob();
    m_commands.Clear();
    m_basicData.ClearJob();
    m_myData.ClearJob();
    m_list.ClearJob();
    // The items exist only once SetupTexts has called Setup. A menu destroyed while its layouts
    // still load has none to release.
    if (m_layoutSetUp) ReleaseItems(GetFeDynamicAllocator());
    m_scene.ReleaseScene();
    m_secondProxy.Release();
    m_layoutProxy.Release();
}

const FeGroupRanking::Game& FeGroupRanking::GameOf() const {
    return m_game != nullptr ? *m_game : FeGroupRankingDetail::DefaultGame();
}

// The paging commands do not ask this, so left and right can ask for another page while one is
// loading.
bool FeGroupRanking::IsIdle() const {
    return GetModalJob() == nullptr && !m_basicData.HasJob() && !m_myData.HasJob() && !m_list.HasJob();
}

bool FeGroupRanking::CanOpenProfile() const { return !GameOf().IsSaveLoadBusy() && IsIdle(); }

// ---- Opening and closing

void FeGroupRanking::OnOpen() {
    using FeGroupRankingDetail::Step;
    m_menuMode.Begin(GetFrontEndManager());
    FexGridControl::OnOpen();
    // The in-game menu's camera, kind 7 (no camera manager reaches the front end yet: 0).
    m_cameraAnswer = FeRequestMenuCamera(FeInGameMenuWorld::GetDefault());
    FeManager* manager = GetFrontEndManager();
    AppResourceManagerBase* resources = manager != nullptr ? manager->GetResourceManager() : nullptr;
    // SetupTexts needs the loaded layout, and StartRequests must come last because LoadPage writes
    // to the cells that SetupTexts sets up. Until the sequence ends, the filled modal slot also
    // keeps CheckOnline from taking the initial total of 0 for an empty ranking.
    SetModalJob(FeJobSequence::Sequence(m_layoutProxy.MakeLoadJob(resources), m_secondProxy.MakeLoadJob(resources),
                                        MakeFunctorJob(Step{&FeGroupRanking::SetupTexts, this}),
                                        MakeFunctorJob(Step{&FeGroupRanking::StartRequests, this})));
}

void FeGroupRanking::StartRequests() {
    // The three start in one step and then run side by side in their slots.
    m_basicData.Request(&m_basic);
    m_myData.Request(&m_ownEntry);
    LoadPage();
}

// Drops the modal job but leaves the three request slots alone; the destructor clears those.
void FeGroupRanking::OnClose() {
    m_scene.GetFrameCtrl().PlayAnimation(104, 0, 0.0f);
    ClearModalJob();
    m_menuMode.End(GetFrontEndManager());
    // Gives back the answer that OnOpen got from the camera request, then forgets it.
    FeEndMenuCamera(FeInGameMenuWorld::GetDefault(), m_cameraAnswer);
    m_cameraAnswer = 0;
}

// ---- Texts and rows

void FeGroupRanking::SetupTexts() {
    using namespace FeGroupRankingDetail;
    FeLayoutSceneLinked* layout = m_scene.GetScene();
    // The flag keeps a second call from setting the items up again, and tells the destructor that
    // there are items to release.
    if (layout != nullptr && !m_layoutSetUp) {
        Setup(GetFeDynamicAllocator(), layout);
        m_layoutSetUp = true;
    }
    SetItemCount(static_cast<zk_int32>(m_entries.size()));
    if (layout != nullptr) {
        layout->Start();
        m_scene.GetFrameCtrl().PlayAnimation(102, 0, 0.0f);
    }
    FrontendEx::SceneObjProxy(&m_scene, kHeaders[0]).Text.SetTextId(FeTextId{0, 50000001});
    FrontendEx::SceneObjProxy(&m_scene, kHeaders[1]).Text.SetTextId(FeTextId{0, 50000012});
    FrontendEx::SceneObjProxy(&m_scene, kHeaders[2]).Text.SetTextId(FeTextId{0, 50000003});
    FrontendEx::SceneObjProxy(&m_scene, kTitle).Text.SetTextId(FeTextId{0, 50000000});
    m_loadingIndicator.Child(kLoadingCaption).Text.SetTextId(FeTextId{0, 50001000});
    m_loadingIndicator.Visible.SetVisible(false);
    m_loadingShown = false;
    for (const FrontendEx::SceneObjProxy& text : m_keyGuideTexts) text.Text.SetText(u"");
    RefreshRows();
    OnActivate();
}

// Serves both the own panel and the list cells, since the same field ids lie under either
// component. values[3] is the rank, with 0 for a player who is not ranked, and values[4] is the
// score.
void FeGroupRanking::FillRow(const FrontendEx::SceneObjProxy& component, const RANKING_DATA_ST& entry) {
    const zk_int32 rank = entry.values[3];
    const FrontendEx::SceneObjProxy rankField = component.Child({kRankField, kCaption});
    if (rank == 0) rankField.Text.SetTextId(FeTextId{0, kUnrankedText});
    else rankField.Text.SetNumber(rank);
    // The record keeps a terminator after its 32 units, so a full-length name still ends.
    component.Child({kNameField, kCaption}).Text.SetText(entry.appData.characterName);
    component.Child({kScoreField, kCaption}).Text.SetNumber(entry.values[4]);
}

// Rewrites the own panel and all current cells from m_ownEntry and m_entries. Cells without an
// entry are blanked, so clearing m_entries and calling this wipes the old page from the screen.
void FeGroupRanking::RefreshRows() {
    FillRow(FrontendEx::SceneObjProxy(&m_scene, FeGroupRankingDetail::kOwnPanel), m_ownEntry);
    for (zk_int32 cell = BeginCells(); cell < EndCells(); ++cell) {
        const zk_int32 item = CellToItemIndex(cell);
        // The guard avoids a division by zero when the grid reports no columns. With one column,
        // cell 7 is row 7, column 0.
        const zk_int32 row = cell / (GetColumns() > 0 ? GetColumns() : 1);
        const zk_int32 column = cell % (GetColumns() > 0 ? GetColumns() : 1);
        const FrontendEx::SceneObjProxy cellProxy = GetCellProxy(column, row);
        if (item >= 0 && item < static_cast<zk_int32>(m_entries.size())) {
            FillRow(cellProxy.Child({kRoot}), m_entries[static_cast<zk_uint32>(item)]);
        } else {
            // Relies on the rank, name and score fields having consecutive ids, 99992608 to
            // 99992610.
            for (zk_uint32 k = 0; k < 3; ++k) cellProxy.Child({kRoot, kRankField + k, kCaption}).Text.SetText(u"");
        }
    }
}

// ---- Paging

void FeGroupRanking::NextPage() {
    // With a total of 250 the first rank goes 1, 101, 201, and then 301 > 250 wraps to 1.
    m_firstRank += kPageSize;
    if (m_firstRank > m_basic.total) m_firstRank = 1;
    LoadPage();
}

// With a total of 250, going back from 1 gives -99 and so (249 / 100) * 100 + 1 = 201. Taking 1
// off the total matters for full pages: 200 entries give 101, not an empty page at 201.
void FeGroupRanking::PreviousPage() {
    m_firstRank -= kPageSize;
    // Back past the first page: the start of the last page that holds entries.
    if (m_firstRank <= 0) m_firstRank = m_basic.total > 0 ? ((m_basic.total - 1) / kPageSize) * kPageSize + 1 : 1;
    LoadPage();
}

// Cursor and scroll are saved first because the lines below reset them. The request goes out last,
// so OnRankingListReceived finds an empty page and the saved position whenever it is called.
void FeGroupRanking::LoadPage() {
    m_savedCursor = GetCursor();
    m_savedValues[0] = GetColumnScroll();
    m_savedValues[1] = GetRowScroll();
    m_entries.clear();
    SetItemCount(0);
    SetCursorAndRefresh(0);
    RefreshRows();
    m_list.Request(m_firstRank);
}

void FeGroupRanking::OnRankingListReceived() {
    const RankingDataList& received = m_list.GetReceived();
    // Appends to the list that LoadPage emptied, and stops at the page capacity however many
    // entries were received.
    for (zk_uint32 i = 0; i < received.size() && m_entries.size() < kRankingPageCapacity; ++i)
        m_entries.push_back(received[i]);
    const zk_int32 count = static_cast<zk_int32>(m_entries.size());
    SetItemCount(count);
    // Keeps the player's place across pages when the new page is long enough. Otherwise the cursor
    // goes to the last entry: a saved 73 on a page of 50 becomes 49. An empty page keeps the
    // cursor 0 set by LoadPage.
    if (m_savedCursor < count) {
        ScrollTo(m_savedValues[0], m_savedValues[1]);
        SetCursorAndRefresh(m_savedCursor);
    } else if (count > 0) {
        SetCursorAndRefresh(count - 1);
    }
    RefreshRows();
}

// ---- Status page and profile

void FeGroupRanking::OpenPlayerStatus() {
    using FeGroupRankingDetail::Step;
    const zk_int32 cursor = GetCursor();
    // Also covers an empty page, where no cursor value is below the size.
    if (cursor < 0 || cursor >= static_cast<zk_int32>(m_entries.size())) return;
    const RANKING_DATA_ST& entry = m_entries[static_cast<zk_uint32>(cursor)];
    // Cleared so that the previous player's detail does not remain while the new one is fetched.
    m_selectedDetail = NetSvrPlayerAppData();
    // The name and the two values are copied because CreateGroup runs later in the sequence and
    // reads these members, not m_entries.
    m_selectedName = entry.appData.characterName;
    m_selectedValues[0] = entry.values[0];
    m_selectedValues[1] = entry.values[1];
    // Fetches the detail, then runs the page between the two flag steps. The sequence keeps the
    // menu busy throughout; the flag is what tells HandleInput not to show the loading indicator
    // over the open page, and GetKeyGuide to list nothing.
    SetModalJob(FeJobSequence::Sequence(
        GetPowerStoneRankingDetail(entry.values[0], entry.values[1], &m_selectedDetail),
        MakeFunctorJob(Step{&FeGroupRanking::SetStatusPageOn, this}),
        FeNewDynamic<FrontendEx::FexDynamicGroupExecJob>(static_cast<FrontendEx::FexMenuWindow*>(this),
                                                         static_cast<FrontendEx::FeGroupFactory*>(this), 0),
        MakeFunctorJob(Step{&FeGroupRanking::SetStatusPageOff, this})));
}

// Makes the page for the group job set in OpenPlayerStatus, which passes kind 0. The snapshot is
// built before memory is taken, so a rejected record has no block to give back. Null means no
// page: another kind, no allocator, a rejected record or no memory.
FeGroupBase* FeGroupRanking::CreateGroup(ZKKR::ZKAllocator* allocator, zk_int32 kind) {
    if (kind != 0 || allocator == nullptr) return nullptr;
    // The entry's character record is checked before the card shows any of it; the name is shown
    // as plain text.
    zk_uint8 record[FeStatusInfoSnapshot::kRecordSize];
    GetRankingCharacterRecord(m_selectedValues[0], m_selectedValues[1], record);
    FeStatusInfoSnapshot snapshot;
    if (!FeStatusInfoSnapshot::ForOtherPlayer(record, sizeof(record), m_selectedName.c_str(), snapshot)) return nullptr;
    void* block = allocator->AllocateAligned(sizeof(FeGroupInGameMenuStatusInfo), alignof(FeGroupInGameMenuStatusInfo));
    if (block == nullptr) return nullptr;
    FeGroupBase* page = ::new (block) FeGroupInGameMenuStatusInfo(snapshot);
    page->Setup(allocator, nullptr);
    return page;
}

// The wait is a modal job, so for its 3 seconds the decide action is off as well, and the loading
// indicator can show although no request runs.
void FeGroupRanking::OpenProfile() {
    const zk_int32 cursor = GetCursor();
    if (m_entries.size() == 0 || cursor < 0 || cursor >= static_cast<zk_int32>(m_entries.size())) return;
    OpenPlayerOverlay(m_entries[static_cast<zk_uint32>(cursor)].appData);
    // The wait keeps the keys from opening it again at once.
    SetModalJob(WaitSecond(kProfileWaitSeconds));
}

// ---- Frame input

bool FeGroupRanking::CheckOnline() {
    using FeGroupRankingDetail::Step;
    ZKUT::ZKReferencePointer<FeJob> caution;
    bool close = false;
    // A total of 0 means an empty ranking only after the opening sequence and the basic data's job
    // are done; before that it just means no answer yet. If the menu must also close silently,
    // this branch wins and the caution is shown.
    if (!m_basicData.HasJob() && GetModalJob() == nullptr && m_basic.total == 0) {
        caution = FrontendEx::MakeCautionMessageJob(this, FeTextId{0, kNoEntriesCaution}, FeJob::kFinished, 0);
        close = true;
    } else if (GameOf().MustCloseSilently()) {
        close = true;
    }
    if (!close) return false;
    // Filling the modal slot also stops HandleInput from calling this again while the caution is
    // up.
    SetModalJob(FeJobSequence::Sequence(caution, MakeFunctorJob(Step{&FeGroupRanking::CloseMenu, this})));
    return true;
}

void FeGroupRanking::UpdateKeyGuideText() {
    FrontendEx::FexKeyGuide guide(FeTextId{0, 50000100}, FeTextId{});
    guide.AddText10000();
    const FrontendEx::FexKeyGuideKey* keys[FrontendEx::FexKeyGuide::kMaxKeys] = {};
    zk_int32 count = 0;
    // Takes the key of each command without asking its predicate; the bound on count keeps the
    // array from overrunning.
    for (zk_int32 i = 0; i < m_commands.GetCount() && count < FrontendEx::FexKeyGuide::kMaxKeys; ++i)
        keys[count++] = m_commands.GetEntry(i).key;
    guide.AddKeyLabels(keys, count);
    m_keyGuideTexts[0].Text.SetText(guide.GetFirst().c_str());
    m_keyGuideTexts[1].Text.SetText(guide.GetSecond().c_str());
}

// The requests are stepped before anything tests them, so a job that ends in this frame already
// counts as finished for CheckOnline, the indicator and the input mask.
void FeGroupRanking::HandleInput(zk_float32 frameTime, bool suspended, const FeMenuInput& input) {
    m_basicData.Step(frameTime);
    m_myData.Step(frameTime);
    m_list.Step(frameTime);
    if (GetModalJob() == nullptr) CheckOnline();
    // Asked again because CheckOnline may just have set the closing sequence.
    if (GetModalJob() == nullptr) UpdateKeyGuideText();
    FeManager* manager = GetFrontEndManager();
    const bool frontEndFree = manager == nullptr || (!manager->IsFrontendBusy() && manager->IsCautionWindowClosed());
    FeMenuInput passed = input;
    if (frontEndFree && m_statusPage == 0 && IsMenuBusy()) {
        m_loadingIndicator.Visible.SetVisible(true);
        m_loadingShown = true;
        // 0x20C is cancel 0x200 with right 0x8 and left 0x4. While a page loads, a press of 0x108
        // (decide and right) becomes 0x008; under kBusyMask it becomes 0.
        const zk_uint32 mask = m_list.HasJob() ? kLoadingMask : kBusyMask;
        passed.pressed &= mask;
        passed.repeat &= mask;
        passed.held &= mask;
    } else {
        // Also reached when the front end is busy, a caution window is open or the status page is
        // on; the input then goes on unmasked.
        m_loadingIndicator.Visible.SetVisible(false);
        m_loadingShown = false;
    }
    FexGridControl::HandleInput(frameTime, suspended, passed);
}

void FeGroupRanking::GetKeyGuide(FrontendEx::FexKeyGuideList& list) const {
    list.count = 0;
    // The status page covers the menu, so the menu offers no keys of its own.
    if (m_statusPage != 0) return;
    for (zk_int32 i = 0; i < m_commands.GetCount(); ++i) list.Add(m_commands.GetEntry(i));
    // The two entries added after the commands have only their key set here.
    FrontendEx::FexKeyGuideEntry idle;
    idle.key = &FeGroupRankingDetail::kDecideBusy;
    list.Add(idle);
    idle.key = &FeGroupRankingDetail::kNoProfile;
    list.Add(idle);
}

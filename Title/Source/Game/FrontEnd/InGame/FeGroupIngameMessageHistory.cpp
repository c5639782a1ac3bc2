/*
 * Shows a scrolling list of message history entries, of the kind GetKind names, and can open an
 * entry in a message window. Refresh stores the entry count, SetCursor fits the cursor and the
 * view to it, and FillRows turns the visible part into texts and writes them to the layout.
 * HandleInput weighs the live count against the stored one before it lets input through, so that
 * keys act on the list the rows show. Windows, camera and texts are requested through m_host.
 * Without a scene the same steps run on empty proxies.
 */
#include "Title/Source/Game/FrontEnd/InGame/FeGroupIngameMessageHistory.h"

#include "Title/Source/Game/FrontEnd/InGame/FeIngameMessagePageHost.h"
#include "Title/Source/Game/FrontEnd/InGame/FeInGameMenuWarehouse.h"
#include "Title/Source/Game/FrontEnd/Job/FeJob.h"

namespace FeIngameMessageHistoryDetail {
constexpr zk_uint32 kRoot = 2010240;
constexpr zk_uint32 kCaption = 99990002;
constexpr zk_uint32 kLabelRest = 101;
constexpr zk_uint32 kLabelOpen = 102;
// Indexed by visible row. The ids do not rise with the row (row 1 is 2010258, row 2 is 2010257),
// so they cannot be computed the way CellPath does it.
constexpr zk_uint32 kCellParts[FeGroupIngameMessageHistory::kVisibleRows] = {2010256, 2010258, 2010257,
                                                                             2010260, 2010259, 2010262};

bool IsCell(zk_int32 column, zk_int32 row) {
    return column == 0 && row >= 0 && row < FeGroupIngameMessageHistory::kVisibleRows;
}

std::u16string Number(zk_int64 value) {
    const std::string digits = std::to_string(value);
    // The digits and a minus sign are plain ASCII, so widening each char gives the correct UTF-16
    // text.
    return std::u16string(digits.begin(), digits.end());
}
}  // namespace FeIngameMessageHistoryDetail

// ---------------------------------------------------------------- layout proxy

FrontendEx::ComponentPath FeGroupIngameMessageHistory::CustomLayoutProxy::CellPath(zk_int32 column,
                                                                                   zk_int32 row) {
    if (!FeIngameMessageHistoryDetail::IsCell(column, row)) return FrontendEx::ComponentPath();
    // Row 0 is 2010182 and row 5 is 2010187. The neighbouring ids 2010181 and 2010188 are the
    // cells above and below, so a seventh row would collide with the lower one.
    return FrontendEx::ComponentPath{2010240, 2010241, 2010241, 2010241,
                                     static_cast<zk_uint32>(2010182 + row)};
}

FrontendEx::ComponentPath FeGroupIngameMessageHistory::CustomLayoutProxy::CellPartPath(zk_int32 column,
                                                                                       zk_int32 row) {
    if (!FeIngameMessageHistoryDetail::IsCell(column, row)) return FrontendEx::ComponentPath();
    return FrontendEx::ComponentPath{2010240, 2010241, 2010247, 2010241,
                                     FeIngameMessageHistoryDetail::kCellParts[row]};
}

FrontendEx::ComponentPath FeGroupIngameMessageHistory::CustomLayoutProxy::ListRootPath() {
    return FrontendEx::ComponentPath{2010240, 2010241, 2010241, 99991506};
}

FrontendEx::ComponentPath FeGroupIngameMessageHistory::CustomLayoutProxy::CellAbovePath(zk_int32 column) {
    if (column != 0) return FrontendEx::ComponentPath();
    return FrontendEx::ComponentPath{2010240, 2010241, 2010241, 2010241, 2010181};
}

FrontendEx::ComponentPath FeGroupIngameMessageHistory::CustomLayoutProxy::CellBelowPath(zk_int32 column) {
    if (column != 0) return FrontendEx::ComponentPath();
    return FrontendEx::ComponentPath{2010240, 2010241, 2010241, 2010241, 2010188};
}

FrontendEx::SceneObjProxy FeGroupIngameMessageHistory::CustomLayoutProxy::At(
    const FrontendEx::ComponentPath& path) const {
    // The cell getters all end here, so a column or row out of range, whose path is empty, gives
    // an empty proxy just as a missing scene does.
    if (m_scene == nullptr || path.GetCount() == 0) return FrontendEx::SceneObjProxy();
    return FrontendEx::SceneObjProxy(m_scene, path);
}

FrontendEx::SceneObjProxy FeGroupIngameMessageHistory::CustomLayoutProxy::GetCell(zk_int32 column,
                                                                                  zk_int32 row) {
    return At(CellPath(column, row));
}
FrontendEx::SceneObjProxy FeGroupIngameMessageHistory::CustomLayoutProxy::GetCellPart(zk_int32 column,
                                                                                      zk_int32 row) {
    return At(CellPartPath(column, row));
}
FrontendEx::SceneObjProxy FeGroupIngameMessageHistory::CustomLayoutProxy::GetListRoot(zk_int32 rowCount) {
    (void)rowCount;
    return At(ListRootPath());
}
FrontendEx::SceneObjProxy FeGroupIngameMessageHistory::CustomLayoutProxy::GetCellHitArea(zk_int32 column,
                                                                                         zk_int32 row) {
    // The hit area is the same object GetCellPart returns, not the cell that carries the texts.
    return At(CellPartPath(column, row));
}
FrontendEx::SceneObjProxy FeGroupIngameMessageHistory::CustomLayoutProxy::GetCellAbove(zk_int32 column) {
    return At(CellAbovePath(column));
}
FrontendEx::SceneObjProxy FeGroupIngameMessageHistory::CustomLayoutProxy::GetCellBelow(zk_int32 column) {
    return At(CellBelowPath(column));
}

// ---------------------------------------------------------------- page

FeGroupIngameMessageHistory::FeGroupIngameMessageHistory(FeInGameMenuWarehouse* warehouse,
                                                         FeIngameMessagePageHost* host)
    : m_warehouse(warehouse), m_host(host), m_proxy(FeNewDynamic<CustomLayoutProxy>(&m_scene)) {
    // From here on m_host is set, and the other methods use it without a test. A host made here is
    // owned and deleted by the destructor; one passed in stays the caller's and must outlive the
    // page.
    if (m_host == nullptr) {
        m_host = new FeIngameMessagePageHost(warehouse);
        m_ownsHost = true;
    }
}

FeGroupIngameMessageHistory::~FeGroupIngameMessageHistory() {
    // The page's own scene goes with it.
    if (GetLayoutScene() != nullptr) ReleaseLayout();
    if (m_ownsHost) delete m_host;
}

zk_int32 FeGroupIngameMessageHistory::GetEntryCount() const {
    // Asks the service at each call, so the result can differ from m_itemCount, the count at the
    // last Refresh. HandleInput relies on that difference.
    return FeIngameMessageHistoryRules::EntryCount(NetGetPlayerMessageService(), GetKind());
}

PlayerMessageContent FeGroupIngameMessageHistory::GetEntryContent(zk_int32 index) const {
    const PlayerMessageHistoryEntry* entry =
        FeIngameMessageHistoryRules::Entry(NetGetPlayerMessageService(), GetKind(), index);
    // Returns a copy, and default content when the entry is not found, so FillRows needs no test
    // of its own.
    return entry != nullptr ? entry->content : PlayerMessageContent{};
}

zk_uint32 FeGroupIngameMessageHistory::GetEntryRatingCount(zk_int32 index) const {
    const PlayerMessageHistoryEntry* entry =
        FeIngameMessageHistoryRules::Entry(NetGetPlayerMessageService(), GetKind(), index);
    return entry != nullptr ? entry->ratingCount : 0;
}

zk_int32 FeGroupIngameMessageHistory::GetEntryMapNumber(zk_int32 index) const {
    const PlayerMessageHistoryEntry* entry =
        FeIngameMessageHistoryRules::Entry(NetGetPlayerMessageService(), GetKind(), index);
    // An entry that is not found counts as map 0.
    return entry != nullptr ? FeIngameMessageHistoryRules::MapNumber(entry->map) : 0;
}

zk_int32 FeGroupIngameMessageHistory::GetWindowMode() const {
    // Opening the window and asking whether it is open must use the same mode, so both take it
    // from here.
    return GetKind() == FeIngameMessageHistoryRules::Kind::kWritten ? FeIngameMessagePageHost::kWindowOwn
                                                                    : FeIngameMessagePageHost::kWindowRead;
}

bool FeGroupIngameMessageHistory::IsMessageWindowOpen() const {
    return m_host->IsMessageWindowOpen(GetWindowMode());
}

const FeGroupIngameMessageHistory::Row& FeGroupIngameMessageHistory::GetRow(zk_int32 visibleRow) const {
    // Static, so the reference returned for a row out of range stays valid after the call.
    static const Row empty;
    return visibleRow >= 0 && visibleRow < kVisibleRows ? m_rows[visibleRow] : empty;
}

void FeGroupIngameMessageHistory::SetCursor(zk_int32 cursor) {
    // Takes any number, also one step outside the list; CursorAfterRefresh decides where it lands
    // for the current count.
    m_cursor = FeIngameMessageHistoryRules::CursorAfterRefresh(cursor, m_itemCount);
    // The view follows the cursor.
    if (m_cursor < m_top) m_top = m_cursor;
    // With six visible rows and m_top at 0, moving to item 6 gives 6 - 6 + 1 = 1, so items 1 to 6
    // show and the cursor is on the last row.
    if (m_cursor >= m_top + kVisibleRows) m_top = m_cursor - kVisibleRows + 1;
    // The highest top that still fills the view: 4 for ten items and six rows, 0 when the list
    // fits. It pulls the view back after the list has shrunk.
    const zk_int32 lastTop = m_itemCount > kVisibleRows ? m_itemCount - kVisibleRows : 0;
    if (m_top > lastTop) m_top = lastTop;
    if (m_top < 0) m_top = 0;
    FillRows();
}

void FeGroupIngameMessageHistory::Refresh() {
    // The count is stored first because SetCursor fits both the cursor and the view to
    // m_itemCount.
    m_itemCount = GetEntryCount();
    SetCursor(m_cursor);
}

void FeGroupIngameMessageHistory::FillRows() {
    for (zk_int32 r = 0; r < kVisibleRows; ++r) {
        Row& row = m_rows[r];
        const zk_int32 item = m_top + r;
        // Rows past the end of the list are reset, so a shorter list leaves no texts of earlier
        // entries behind.
        if (item >= m_itemCount) {
            row = Row();
            continue;
        }
        // Numbers shown to the player start at 1: item 0 reads "1".
        row.number = FeIngameMessageHistoryDetail::Number(static_cast<zk_int64>(item) + 1);
        row.rating = FeIngameMessageHistoryDetail::Number(GetEntryRatingCount(item));
        row.map = m_host->GetText(FeIngameMessagePageHost::kMapNameCategory, GetEntryMapNumber(item));
        const PlayerMessageContent content = GetEntryContent(item);
        // Zeroed for each row, so the buffer starts as an empty string and carries nothing over
        // from the row before.
        zk_wchar text[kMessageCapacity] = {};
        m_host->ComposeMessage(content.template1, content.word1, content.conjunction, content.template2,
                               content.word2, text, kMessageCapacity);
        row.message = text;
    }
    // The rows' parts in the layout (nothing without a scene).
    using namespace FeIngameMessageHistoryDetail;
    // All visible rows are written, the reset ones too, which replaces whatever text the layout
    // still shows there.
    for (zk_int32 r = 0; r < kVisibleRows; ++r) {
        const FrontendEx::SceneObjProxy cell = At(CustomLayoutProxy::CellPath(0, r));
        cell.Child(FrontendEx::ComponentPath{2010181, kCaption}).Text.SetText(m_rows[r].number.c_str());
        cell.Child(FrontendEx::ComponentPath{2010182, kCaption}).Text.SetText(m_rows[r].rating.c_str());
        cell.Child(FrontendEx::ComponentPath{2010183, kCaption}).Text.SetText(m_rows[r].map.c_str());
        cell.Child(FrontendEx::ComponentPath{kCaption}).Text.SetText(m_rows[r].message.c_str());
    }
}

// Runs at every opening, ahead of the first FillRows. Besides the texts it puts the row parts to
// rest: the six of kCellParts and two more, 2010253 and 2010261.
void FeGroupIngameMessageHistory::WriteHeader() {
    using namespace FeIngameMessageHistoryDetail;
    const zk_int32 menu = FeIngameMessagePageHost::kInGameMenuCategory;
    At(FrontendEx::ComponentPath{kRoot, 2010241, kRoot, 2010181, kCaption})
        .Text.SetText(m_host->GetText(menu, GetTitleText()));
    At(FrontendEx::ComponentPath{kRoot, 2010241, kRoot, 2010182, 2010181, 2010181})
        .Text.SetText(m_host->GetText(menu, kColumnNumber));
    At(FrontendEx::ComponentPath{kRoot, 2010241, kRoot, 2010183, kCaption})
        .Text.SetText(m_host->GetText(menu, kColumnRating));
    At(FrontendEx::ComponentPath{kRoot, 2010241, kRoot, 2010184, kCaption})
        .Text.SetText(m_host->GetText(menu, kColumnMap));
    // The tab markers show which history this is.
    const bool written = GetKind() == FeIngameMessageHistoryRules::Kind::kWritten;
    At(FrontendEx::ComponentPath{2010143}).Visible.SetVisible(written);
    At(FrontendEx::ComponentPath{2010144}).Visible.SetVisible(!written);
    // The row parts rest before the first fill.
    for (zk_uint32 part : {2010253u, 2010256u, 2010258u, 2010257u, 2010260u, 2010259u, 2010262u, 2010261u})
        At(FrontendEx::ComponentPath{kRoot, 2010241, 2010247, 2010241, part})
            .Frame.PlayAnimation(kLabelRest, 0, -2.0f);
    At(FrontendEx::ComponentPath{kRoot, 2010241, 2010249}).Frame.PlayAnimation(kLabelRest, 0, 0.0f);
    At(FrontendEx::ComponentPath{kRoot, 2010241, 2010248}).Frame.PlayAnimation(kLabelRest, 0, 0.0f);
}

void FeGroupIngameMessageHistory::OpenWindowFor(zk_int32 index) {
    // The index counts through the whole history, not the visible rows, so the entry is looked up
    // and its text composed again instead of being taken from m_rows. The lookup also supplies the
    // message id, which FillRows does not store.
    const PlayerMessageHistoryEntry* entry =
        FeIngameMessageHistoryRules::Entry(NetGetPlayerMessageService(), GetKind(), index);
    if (entry == nullptr) return;
    zk_wchar text[kMessageCapacity] = {};
    m_host->ComposeMessage(entry->content.template1, entry->content.word1, entry->content.conjunction,
                           entry->content.template2, entry->content.word2, text, kMessageCapacity);
    m_host->OpenMessageWindow(GetWindowMode(), text, entry->messageId, entry->ratingCount);
}

void FeGroupIngameMessageHistory::Update(zk_float32 frameTime, const FeMenuInput& input) {
    // Tested before the base update, so the page is already closing when this frame's input is
    // handled. IsActiveNext keeps a closing page from being closed again.
    if (IsActiveNext() && m_host->IsOnlinePlayOff()) Close();
    FeGroupBase::Update(frameTime, input);
}

void FeGroupIngameMessageHistory::HandleInput(zk_float32 frameTime, bool suspended,
                                              const FeMenuInput& input) {
    // A page closed earlier in the frame (online play went off) takes no more input.
    if (suspended || !IsActiveNext()) return;
    using FeIngameMessageHistoryRules::InputStep;
    // The live count is passed next to the count the rows were built from, so the rule can tell
    // that entries have come or gone since the last Refresh.
    switch (FeIngameMessageHistoryRules::StepForInput(IsMessageWindowOpen(), GetEntryCount(), m_itemCount)) {
        case InputStep::kIgnore:
            return;
        case InputStep::kClose:
            // The stored count and the rows are brought up to date before the page closes.
            Refresh();
            Close();
            return;
        case InputStep::kRefresh:
            // This frame's input is dropped, so a press made while the old rows were showing
            // cannot act on an entry that has moved.
            Refresh();
            return;
        case InputStep::kHandle:
            DispatchInput(frameTime, input);
            return;
    }
}

void FeGroupIngameMessageHistory::OnDirectionDefault(const FeMenuInput& input) {
    const zk_uint32 bits = input.pressed | input.repeat;
    // Up wins when both bits are set. From entry 0 it passes -1, which SetCursor leaves to
    // CursorAfterRefresh.
    if (bits & FeInputBit::kUp)
        SetCursor(m_cursor - 1);
    else if (bits & FeInputBit::kDown)
        SetCursor(m_cursor + 1);
}

void FeGroupIngameMessageHistory::OnDecide() {
    if (NetGetPlayerMessageService() == nullptr) return;
    // The cursor is an index into the whole list; the visible row would be m_cursor - m_top.
    DecideRow(m_cursor);
}

void FeGroupIngameMessageHistory::OnCancel() {
    // Only the state of the message window decides. When the rule says no, the press has no effect
    // on the page.
    if (FeIngameMessageHistoryRules::CancelCloses(IsMessageWindowOpen())) Close();
}

void FeGroupIngameMessageHistory::OnOpen() {
    using namespace FeIngameMessageHistoryDetail;
    // The layout is made on first use from the menu's layouts.
    if (GetLayoutScene() == nullptr && m_warehouse != nullptr)
        SetLayoutScene(m_warehouse->CreateLinkedScene(kLayoutNumber));
    // The header and the rows are written through the scene, so the scene has to be made before
    // this.
    WriteHeader();
    At(FrontendEx::ComponentPath{kRoot}).Frame.PlayAnimation(kLabelOpen, 0, 0.0f);
    // The handle is kept because OnClose needs it to end the request.
    m_cameraHandle = m_host->RequestCamera();
    // Fills the rows last, after WriteHeader has put their parts to rest. The cursor of the
    // previous opening is kept as far as the new count allows.
    Refresh();
}

void FeGroupIngameMessageHistory::OnClose() {
    // The message window is closed with the page, so it cannot stay open without the list behind
    // it.
    if (IsMessageWindowOpen()) m_host->CloseMessageWindow();
    At(FrontendEx::ComponentPath{FeIngameMessageHistoryDetail::kRoot})
        .Frame.PlayAnimation(FeIngameMessageHistoryDetail::kLabelRest, 0, 0.0f);
    // A handle of 0 means that no camera is held. Clearing it afterwards keeps a second close from
    // ending the same request twice.
    if (m_cameraHandle != 0) m_host->EndCamera(m_cameraHandle);
    m_cameraHandle = 0;
}

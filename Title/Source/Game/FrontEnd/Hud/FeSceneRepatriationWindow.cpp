/*
 * Runs the window as a small state machine driven by UpdateOwner: closed, listing, or waiting for
 * the common selection window. Open copies the session's players into m_players and fills the
 * rows; input then moves the selection, opens a profile or asks for the confirmation whose answer
 * leads to SendHome. Session events only raise m_playersChanged, and the list is rebuilt on a
 * later update while listing. m_request names the common window in use (0 for none), and
 * CloseWindow gives up both that window and the menu-state category.
 */
#include "Title/Source/Game/FrontEnd/Hud/FeSceneRepatriationWindow.h"

#include <string>

#include "Title/Source/Game/FrontEnd/Ex/FexComponentProxy.h"
#include "Title/Source/Game/FrontEnd/FeCommandSound.h"
#include "Title/Source/Game/FrontEnd/FeManager.h"
#include "Title/Source/Game/FrontEnd/Layout/FeLayoutScene.h"
#include "Title/Source/Game/FrontEnd/Text/FeTextId.h"
#include "Title/Source/Game/Online/NetPlatformUserStandIn.h"
#include "Title/Source/Game/Online/OnlineServicesStandIn.h"
#include "Title/Source/Game/Regulation/WordCheckerHolder.h"
#include "Title/Source/Game/Services/AppUserRecord.h"
#include "Title/Source/Network/Server/NetSvrManager.h"

namespace FeSceneRepatriationWindowDetail {
using FrontendEx::ComponentPath;
// Inside the window's own methods the plain name kList means the State value 1, because class
// scope is searched first; this constant is the layout element that the paths start from.
constexpr zk_uint32 kList = 1220014;
constexpr zk_uint32 kFrame = 1220009;
constexpr zk_uint32 kCaption = 99990002;
const ComponentPath kMarkers[FeSceneRepatriationWindow::kRows] = {{kList, 1220016}, {kList, 1220017}};
const ComponentPath kFooter{kList, 1220010, kCaption};
constexpr zk_int32 kOkButton = 204;
constexpr zk_int32 kNoButton = 205;
constexpr zk_uint32 kIconClass7 = 153;
constexpr zk_uint32 kIconSecondClass2 = 211;
constexpr zk_uint32 kIconOther = 210;

// Builds the path to a row's frame, then to a part in it (0 for the frame itself), then to the
// caption if asked. RowPart(1, 1220008, true) gives 1220014, 1220013, 1220009, 1220008, 99990002.
// The row indexes kRowIds, so it must be 0 or 1.
ComponentPath RowPart(zk_int32 row, zk_uint32 part, bool caption) {
    ComponentPath path{kList, FeSceneRepatriationWindow::kRowIds[row], kFrame};
    if (part != 0) path = ComponentPath::Append(path, part);
    return caption ? ComponentPath::Append(path, kCaption) : path;
}

// One stateless default shared by the windows that are given no game of their own; being static,
// it is still there for as long as they hold the pointer.
const FeSceneRepatriationWindow::Game& DefaultGame() {
    static const FeSceneRepatriationWindow::Game game;
    return game;
}
}  // namespace FeSceneRepatriationWindowDetail

bool FeSceneRepatriationWindow::Game::IsSignedOut() const { return IsSignedOutLatched(); }

void FeSceneRepatriationWindow::Game::FilterName(std::u16string& out, const std::u16string& name) const {
    FilterText(out, name);
}

bool FeSceneRepatriationWindow::Game::OpenProfile(zk_uint64 platformId) const { return OpenPlatformProfile(platformId); }

FeSceneRepatriationWindow::FeSceneRepatriationWindow(FeManager* manager, const Game* game)
    : m_manager(manager), m_game(game != nullptr ? game : &FeSceneRepatriationWindowDetail::DefaultGame()) {
    // m_listening remembers that the registration was made, so the destructor removes exactly that
    // one, whatever the online state is by then.
    if (NetIsOnlineSetUp()) {
        NetAddEventListener(this);
        m_listening = true;
    }
}

FeSceneRepatriationWindow::~FeSceneRepatriationWindow() {
    if (m_listening) NetRemoveEventListener(this);
    // A window destroyed while listing has not been through CloseWindow, so the category is given
    // back here.
    if (m_category.Holds()) m_category.Set(Manager(), kMenuStateCategory, false);
}

FeManager* FeSceneRepatriationWindow::Manager() const { return m_manager != nullptr ? m_manager : GetFeManager(); }

bool FeSceneRepatriationWindow::IsClosed() const {
    return !IsAttached() || IsAtLabel(kLabelDisappear) || IsAtLabel(kLabelRest);
}

// Stricter than not being closed: a layout must exist, and neither the leaving animation nor the
// rest label may be current. UpdateOwner takes no list input until this holds.
bool FeSceneRepatriationWindow::IsSettled() const {
    const FeLayoutSceneLinked* layout = GetLayoutScene();
    return layout != nullptr && !layout->IsPlayingLabel(kLabelDisappear) && !IsAtLabel(kLabelRest);
}

// Clears the change flag, then rebuilds m_players and the rows from scratch. With three players
// m_count becomes 3 but only rows 0 and 1 are filled; without a server the count is 0 and both
// rows hide. The selection is left alone, so callers must set it again.
zk_int32 FeSceneRepatriationWindow::ListPlayers() {
    using namespace FeSceneRepatriationWindowDetail;
    m_playersChanged = false;
    m_count = 0;
    const NetSvrManager* server = NetGetSvrManager();
    const std::vector<NetSvrManager::RemotePlayer>* players = server != nullptr ? &server->remotePlayers : nullptr;
    for (zk_int32 i = 0; players != nullptr && i < static_cast<zk_int32>(players->size()) && m_count < kMaxPlayers; ++i) {
        const NetSvrManager::RemotePlayer& player = (*players)[static_cast<zk_size_t>(i)];
        // An entry with neither a session id nor a local id could not be addressed by SendHome, so
        // it takes no slot.
        if (player.sessionId == NetSvrManager::kNoSessionId && player.id == -1) continue;
        const zk_int32 slot = m_count++;
        // The ids are copied, so a later change to the server's list does not alter whom a slot
        // stands for.
        m_players[slot] = Listed{player.sessionId, player.id, player.platformId};
        if (slot >= kRows) continue;
        FrontendEx::SceneObjProxy(this, RowPart(slot, 0, false)).Visible.SetVisible(true);
        // Names come from other players: they show only through the word filter.
        std::u16string name = player.name;
        if (player.id != -1) m_game->FilterName(name, player.name);
        FrontendEx::SceneObjProxy(this, RowPart(slot, 1220008, true)).Text.SetText(name.c_str());
        const bool showsLevel = (player.typeFlags & 1u) != 0;
        const FrontendEx::SceneObjProxy level(this, RowPart(slot, 1220019, true));
        const FrontendEx::SceneObjProxy noLevel(this, RowPart(slot, 1220020, true));
        if (showsLevel) level.Text.SetNumber(player.level);
        level.Visible.SetVisible(showsLevel);
        noLevel.Visible.SetVisible(!showsLevel);
        // The order matters: class 7 wins even when the second class is 2.
        const zk_uint32 icon = player.phantomClass == 7   ? kIconClass7
                               : player.secondClass == 2 ? kIconSecondClass2
                                                         : kIconOther;
        FrontendEx::SceneObjProxy(this, RowPart(slot, 1220018, false)).Frame.PlayAnimation(icon, 0, 0.0f);
    }
    for (zk_int32 row = m_count; row < kRows; ++row)
        FrontendEx::SceneObjProxy(this, RowPart(row, 0, false)).Visible.SetVisible(false);
    return m_count;
}

// Enters kConfirming with no players listed, so UpdateOwner closes the window once the notice is
// gone. Without a manager m_request is 0 and that happens on the next update.
void FeSceneRepatriationWindow::ShowAlone() {
    m_state = kConfirming;
    FeManager* manager = Manager();
    if (manager == nullptr) return;
    // A common window of ours that is still open is kept, so no second one is opened over it.
    if (m_request != 0 && !manager->IsCommonSelectWindowClosed(m_request)) return;
    m_request = manager->OpenCommonSelectWindow(FeTextId{0, kAloneText},
                                                FeTextId{0, FeSceneRepatriationWindowDetail::kOkButton}, 0, 0);
}

// Starts with row 0 marked and row 1 at rest. With nobody to list, neither the appear animation
// nor the category is started.
void FeSceneRepatriationWindow::Open() {
    if (ListPlayers() == 0) {
        ShowAlone();
        return;
    }
    m_state = kList;
    m_selected = 0;
    FrontendEx::SceneObjProxy(this, FeSceneRepatriationWindowDetail::kMarkers[0]).Frame.PlayAnimation(kLabelMarkerOn, 0, 0.0f);
    FrontendEx::SceneObjProxy(this, FeSceneRepatriationWindowDetail::kMarkers[1]).Frame.PlayAnimation(kLabelRest, 0, 0.0f);
    PlayAnimation(kLabelAppear, 0);
    m_category.Set(Manager(), kMenuStateCategory, true);
    UpdateFooter();
}

void FeSceneRepatriationWindow::SelectRow(zk_int32 row) {
    m_selected = row;
    for (zk_int32 i = 0; i < kRows; ++i)
        FrontendEx::SceneObjProxy(this, FeSceneRepatriationWindowDetail::kMarkers[i])
            .Frame.PlayAnimation(i == row ? kLabelMarkerOn : kLabelMarkerOff, 0, 0.0f);
}

// The bounds test comes first because m_selected may lie past the listed players, as it does when
// m_count is 0.
bool FeSceneRepatriationWindow::CanOpenProfile() const {
    return m_selected < m_count && m_players[m_selected].platformId != 0 && m_cooldown <= 0.0f &&
           !m_game->IsSaveLoadBusy();
}

zk_int32 FeSceneRepatriationWindow::GetFooterText() const {
    if (m_selected >= m_count) return kFooterNoPlayer;
    return CanOpenProfile() ? kFooterProfile : kFooterNoProfile;
}

void FeSceneRepatriationWindow::UpdateFooter() {
    FrontendEx::SceneObjProxy(this, FeSceneRepatriationWindowDetail::kFooter).Text.SetTextId(FeTextId{0, GetFooterText()});
}

// Works on the copied ids of the selected slot. A player with a session id is sent home through
// the session; one without it is removed locally by his id.
void FeSceneRepatriationWindow::SendHome() {
    NetSvrManager* server = NetGetSvrManager();
    if (server == nullptr || m_selected >= m_count) return;
    const Listed& player = m_players[m_selected];
    if (player.sessionId != NetSvrManager::kNoSessionId) server->SendPlayerHome(player.sessionId);
    else server->RemoveLocalPhantom(player.id);
}

void FeSceneRepatriationWindow::UpdateOwner(zk_float32 elapsed, const FeMenuInput& input) {
    // The cooldown runs in every state, closed and confirming included.
    if (m_cooldown > 0.0f) m_cooldown -= elapsed;
    if (m_state == kClosed) return;
    FeManager* manager = Manager();
    if (m_state == kConfirming) {
        // While the question is open nothing else is handled: list changes wait in
        // m_playersChanged, so the selected slot still holds the player who was asked about.
        if (manager != nullptr && m_request != 0 && !manager->IsCommonSelectWindowClosed(m_request)) return;
        const zk_int32 answer = manager != nullptr && m_request != 0 ? manager->GetCommonSelectResult(m_request) : 0;
        m_request = 0;
        // Alone in the world there is nobody to send home: the notice only closes.
        if (answer == 1 && m_count > 0) {
            SendHome();
            CloseWindow();
        } else if (m_count > 0) {
            // Any answer but 1 returns to the list with the selection unchanged.
            m_state = kList;
        } else {
            CloseWindow();
        }
        return;
    }
    if (!IsSettled()) return;
    if (m_game->IsSignedOut()) {
        CloseWindow();
        return;
    }
    if (m_playersChanged) {
        const zk_int32 selected = m_selected;
        if (ListPlayers() == 0) {
            // CloseWindow must come first: it drops the pending request and sets kClosed, after
            // which ShowAlone opens its notice and sets kConfirming. The other way round the
            // notice would be closed at once.
            CloseWindow();
            ShowAlone();
            return;
        }
        // The row number is kept, not the player. If row 1 was selected and one player remains, 1
        // < 1 fails and row 0 is selected.
        SelectRow(selected < m_count && selected < kRows ? selected : 0);
        UpdateFooter();
        return;
    }
    const zk_uint32 pressed = input.pressed;
    if ((pressed & FeInputBit::kButton400) != 0 && CanOpenProfile()) {
        m_game->OpenProfile(m_players[m_selected].platformId);
        m_cooldown = kProfileCooldown;
    } else if ((pressed & (FeInputBit::kUp | FeInputBit::kDown)) != 0 && m_count >= kRows) {
        // With two rows, up and down both just swap 0 and 1.
        SelectRow(1 - m_selected);
        RequestCommandSound(FeCommandSE{1, FeCommandSE::kTablePriority});
    } else if ((pressed & FeInputBit::kDecide) != 0 && m_selected < m_count) {
        if (manager != nullptr)
            m_request = manager->OpenCommonSelectWindow3(FeTextId{0, kConfirmText},
                                                         FeTextId{0, FeSceneRepatriationWindowDetail::kOkButton},
                                                         FeTextId{0, FeSceneRepatriationWindowDetail::kNoButton}, 0, 0,
                                                         0, 1);
        // Without a manager m_request stays 0, and the next update reads that as answer 0 and goes
        // back to the list.
        m_state = kConfirming;
    } else if ((pressed & FeInputBit::kCancel) != 0) {
        CloseWindow();
        return;
    }
    // Refreshed on each listing frame because the cooldown and the save system can change the text
    // without any input.
    UpdateFooter();
}

// Also takes back a common window that is still open. The request is zeroed afterwards so that a
// later close cannot touch a window that is no longer ours.
void FeSceneRepatriationWindow::CloseWindow() {
    if (m_category.Holds()) m_category.Set(Manager(), kMenuStateCategory, false);
    PlayAnimation(kLabelDisappear, 0);
    FeManager* manager = Manager();
    if (manager != nullptr && m_request != 0 && !manager->IsCommonSelectWindowClosed(m_request))
        manager->CloseCommonSelectWindow(m_request);
    m_request = 0;
    m_state = kClosed;
}

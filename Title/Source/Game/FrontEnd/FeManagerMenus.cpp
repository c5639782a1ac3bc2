// The front-end manager's menu requests: the in-game, bonfire, NPC, staff-roll and
// character-making menus, the now-loading display, the busy queries and the item use check. Each
// makes its menu operator current, keeps the window flags and answers its default when the
// operator does not exist.
#include <cstring>

#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Status/ChrTargetRecord.h"
#include "Title/Source/Game/FrontEnd/FeManager.h"
#include "Title/Source/Game/World/GameWorld.h"

namespace FeManagerMenusRules {
constexpr zk_uint32 kNpcMenuGuard = 0x1000016;
constexpr zk_uint32 kNpcMenuWithParamGuard = 0x100001E;
constexpr zk_uint32 kOpened = FeManager::kFlagBusy | FeManager::kFlagGuard;
// An item use confirmation is not asked while one of these windows is up.
constexpr zk_uint32 kNoConfirmationFlags = 0x308;
// Item ids with this bit never ask for a confirmation.
constexpr zk_int32 kNoCheckItemBit = 0x8000;
// "ItemUseCheckDialogParam": four condition bytes, then four message ids.
constexpr zk_size_t kItemUseCheckConditions = 4;
constexpr zk_size_t kItemUseCheckRowSize = kItemUseCheckConditions + 4 * sizeof(zk_int32);
}  // namespace FeManagerMenusRules

bool FeManager::IsMenuKindOpen(zk_int32 kind) const {
    const auto* menu = Typed<FeOperatorMenuBase>(FeOperatorSlot::ForMenuKind(kind));
    return menu != nullptr && menu->IsOpen();
}

// ---- In-game menu

void FeManager::OpenInGameMenuMode(zk_int32 mode) {
    if (m_windowFlags != 0) return;
    SwitchMenuOperator(FeMenuKind::kInGame);
    m_windowFlags |= FeManagerMenusRules::kOpened | kFlagInGameMenu;
    if (FeOperatorIngameBase* ingame = GetIngameOperator()) ingame->OpenMenu(mode);
}

bool FeManager::PrepareInGameMenu() {
    SwitchMenuOperator(FeMenuKind::kInGame);
    FeOperatorIngameBase* ingame = GetIngameOperator();
    return ingame != nullptr && ingame->Prepare();
}

bool FeManager::InGameMenuQueryA() {
    SwitchMenuOperator(FeMenuKind::kInGame);
    FeOperatorIngameBase* ingame = GetIngameOperator();
    return ingame != nullptr && ingame->QueryA();
}

bool FeManager::InGameMenuQueryB() {
    SwitchMenuOperator(FeMenuKind::kInGame);
    FeOperatorIngameBase* ingame = GetIngameOperator();
    return ingame != nullptr && ingame->QueryB();
}

bool FeManager::InGameMenuQueryC(bool value) const {
    FeOperatorIngameBase* ingame = GetIngameOperator();
    return ingame != nullptr ? ingame->QueryC(value) : value;
}

bool FeManager::IsInGameMenuOpen() const {
    FeOperatorIngameBase* ingame = GetIngameOperator();
    return ingame != nullptr && ingame->IsMenuOpen();
}

bool FeManager::IsInGameMenuBusy() const {
    FeOperatorIngameBase* ingame = GetIngameOperator();
    return ingame != nullptr && ingame->IsBusy();
}

bool FeManager::IsInGameMenuSubOpen() const {
    FeOperatorIngameBase* ingame = GetIngameOperator();
    return ingame != nullptr && ingame->IsSubMenuOpen();
}

zk_int32 FeManager::GetInGameMenuStateA() const {
    FeOperatorIngameBase* ingame = GetIngameOperator();
    return ingame != nullptr ? ingame->GetStateA() : 2;
}

zk_int32 FeManager::GetInGameMenuStateB() const {
    FeOperatorIngameBase* ingame = GetIngameOperator();
    return ingame != nullptr ? ingame->GetStateB() : 2;
}

void FeManager::CloseInGameMenu() {
    m_windowFlags &= ~kFlagInGameMenu;
    if (FeOperatorIngameBase* ingame = GetIngameOperator()) ingame->CloseMenu();
    ReleaseMenuOperators();
}

void FeManager::RequestInGameMenuClose() {
    m_windowFlags &= ~kFlagInGameMenu;
    if (FeOperatorIngameBase* ingame = GetIngameOperator()) ingame->RequestClose();
}

// ---- Bonfire menu

void FeManager::OpenBonfireMenu(zk_int32 bonfireId) {
    SwitchMenuOperator(FeMenuKind::kTestBonfire);
    if (m_windowFlags != 0) return;
    m_windowFlags = FeManagerMenusRules::kOpened | kFlagBonfireMenu;
    auto* bonfire = Typed<FeOperatorTestBonfireBase>(FeOperatorSlot::ForMenuKind(FeMenuKind::kTestBonfire));
    if (bonfire != nullptr) bonfire->Open(bonfireId);
}

bool FeManager::IsBonfireMenuOpen() const { return IsMenuKindOpen(FeMenuKind::kTestBonfire); }

void FeManager::CloseBonfireMenu() {
    m_windowFlags &= ~kFlagBonfireMenu;
    auto* bonfire = Typed<FeOperatorMenuBase>(FeOperatorSlot::ForMenuKind(FeMenuKind::kTestBonfire));
    if (bonfire != nullptr) bonfire->Close();
}

// ---- NPC menu

void FeManager::OpenNpcMenu(zk_int32 request) {
    SwitchMenuOperator(FeMenuKind::kNpcMenu);
    auto* npc = Typed<FeOperatorNpcMenuBase>(FeOperatorSlot::ForMenuKind(FeMenuKind::kNpcMenu));
    if (npc != nullptr && (m_windowFlags & FeManagerMenusRules::kNpcMenuGuard) == 0) {
        m_windowFlags |= FeManagerMenusRules::kOpened | kFlagNpcMenu;
        npc->Open(request, m_npcMenuParam);
    } else {
        m_npcMenuResult = kNpcMenuRefused;
    }
}

void FeManager::OpenNpcMenuRequest(const NpcMenuRequest& menuRequest) {
    SwitchMenuOperator(FeMenuKind::kNpcMenu);
    auto* npc = Typed<FeOperatorNpcMenuBase>(FeOperatorSlot::ForMenuKind(FeMenuKind::kNpcMenu));
    if (npc != nullptr && (m_windowFlags & FeManagerMenusRules::kNpcMenuGuard) == 0) {
        m_windowFlags |= FeManagerMenusRules::kOpened | kFlagNpcMenu;
        npc->OpenRequest(menuRequest);
    } else {
        m_npcMenuResult = kNpcMenuRefused;
    }
}

void FeManager::OpenPluralSelect(const tag_PLURSL_SELECT_MENU_PARAM& param) {
    SwitchMenuOperator(FeMenuKind::kNpcMenu);
    auto* npc = Typed<FeOperatorNpcMenuBase>(FeOperatorSlot::ForMenuKind(FeMenuKind::kNpcMenu));
    if (npc != nullptr && (m_windowFlags & FeManagerMenusRules::kNpcMenuGuard) == 0) {
        m_windowFlags |= FeManagerMenusRules::kOpened | kFlagNpcMenu;
        npc->OpenPluralSelect(param);
    } else {
        m_npcMenuResult = kNpcMenuRefused;
    }
}

bool FeManager::OpenNpcMenuWithParam(zk_int32 request) {
    SwitchMenuOperator(FeMenuKind::kNpcMenu);
    auto* npc = Typed<FeOperatorNpcMenuBase>(FeOperatorSlot::ForMenuKind(FeMenuKind::kNpcMenu));
    if (npc == nullptr || (m_windowFlags & FeManagerMenusRules::kNpcMenuWithParamGuard) != 0) {
        m_npcMenuResult = kNpcMenuRefused;
        return false;
    }
    m_windowFlags |= FeManagerMenusRules::kOpened | kFlagNpcMenu;
    npc->Open(request, m_npcMenuParam);
    return true;
}

bool FeManager::IsNpcMenuOpen() const { return IsMenuKindOpen(FeMenuKind::kNpcMenu); }

void FeManager::CloseNpcMenu() {
    auto* npc = Typed<FeOperatorMenuBase>(FeOperatorSlot::ForMenuKind(FeMenuKind::kNpcMenu));
    if (npc != nullptr) npc->Close();
}

void FeManager::CloseNpcMenuAndClearFlag() {
    CloseNpcMenu();
    m_windowFlags &= ~kFlagNpcMenu;
}

// ---- Staff roll and character making

void FeManager::StartEndroll() {
    SwitchMenuOperator(FeMenuKind::kEndroll);
    if (m_windowFlags == 0) {
        m_windowFlags = FeManagerMenusRules::kOpened | kFlagEndroll;
        auto* endroll = Typed<FeOperatorEndrollBase>(FeOperatorSlot::ForMenuKind(FeMenuKind::kEndroll));
        if (endroll != nullptr) endroll->Start();
    }
}

bool FeManager::IsEndrollRunning() const { return IsMenuKindOpen(FeMenuKind::kEndroll); }

void FeManager::OpenCharaMakingWith(zk_uint8 variant) {
    // A second opening while character making runs keeps its operator (it only changes the mode).
    SwitchMenuOperator(FeMenuKind::kCharaMaking);
    const zk_int32 slot = FeOperatorSlot::ForMenuKind(FeMenuKind::kCharaMaking);
    m_windowFlags |= kFlagCharaMaking | kFlagGuard;
    if (auto* making = Typed<FeOperatorCharaMakingBase>(slot)) {
        making->Open(variant);
        making->SetVariant(variant);
    }
    m_charaMakingRequest = 0;
}

bool FeManager::IsCharaMakingOpen() const { return IsMenuKindOpen(FeMenuKind::kCharaMaking); }

void FeManager::CloseAllMenus() {
    CloseInGameMenu();
    CloseNpcMenu();
    CloseBonfireMenu();
    if (!IsCommonSelectWindowClosed(0)) CloseCommonSelectWindow(0);
}

// ---- Busy queries

bool FeManager::IsFrontendBusy() const {
    const FeOperatorFrontendBase* hud = GetFrontendOperator();
    if (hud != nullptr && (hud->IsItemGetShown() || hud->GetPlayerMessageMode() != 0 || hud->IsSummonSignWindowOpen()))
        return true;
    const FeOperatorCommonBase* common = GetCommonOperator();
    // Without a common operator (a front end made without one, as many tests' are) its missing
    // windows count as idle: counting them busy would hold the whole front end busy every frame.
    if (common == nullptr) return false;
    // A window that has closed (state 4 until it opens again) keeps nothing busy: only one that is
    // up (opening, open or closing) does.
    return !FeWindowState::IsClosed(common->GetSelectState()) || !FeWindowState::IsClosed(common->GetSubSelectState()) ||
           !FeWindowState::IsClosed(common->GetSystemMessageState());
}

bool FeManager::IsFrontendBusyEx() const {
    if (IsFrontendBusy()) return true;
    const FeOperatorCommonBase* common = GetCommonOperator();
    if (common != nullptr && common->GetCautionState() != 0) return true;
    if (IsInGameMenuBusy() || IsInGameMenuOpen()) return true;
    if (IsNpcMenuOpen() || IsBonfireMenuOpen() || IsCharaMakingOpen()) return true;
    // No movie player plays at the title here, so an active title always counts.
    return m_titleActive;
}

// ---- Now-loading and the item-use check operator

void FeManager::ShowNowLoadingWith(zk_int32 variant) {
    auto* nowLoading = Typed<FeOperatorNowLoadingBase>(FeOperatorSlot::kNowLoading);
    if (nowLoading == nullptr) return;
    // A request while the screen is still shown continues it.
    if (!nowLoading->IsShown()) ++m_nowLoadingOpens;
    nowLoading->ShowLoading(variant);
}

zk_int32 FeManager::GetNowLoadingTipsShownCount() const {
    const auto* nowLoading = Typed<FeOperatorNowLoadingBase>(FeOperatorSlot::kNowLoading);
    return nowLoading != nullptr ? nowLoading->GetTipsShownCount() : 0;
}

void FeManager::CloseNowLoading() {
    if (auto* nowLoading = Typed<FeOperatorNowLoadingBase>(FeOperatorSlot::kNowLoading)) nowLoading->RequestEnd();
}

bool FeManager::IsItemUseCheckIdle() const {
    const auto* special = Typed<FeOperatorItemUseCheckBase>(FeOperatorSlot::kItemUseCheck);
    return special == nullptr || special->IsIdle();
}

// ---- Item use

bool FeManager::CheckItemUseCondition(zk_int32 kind) const {
    switch (kind) {
        case 1: return true;
        // The player's control-state test is not kept by the game yet: a local player may act.
        case 2: return LocalPlayerCharacter() != nullptr;
        case 3: return LocalPlayerCharacter() == nullptr;
        // The player's mode table is not kept by the game yet: no mode row has value 3.
        default: return false;
    }
}

void FeManager::ShowItemUseCheckDialog(zk_int32 itemId, zk_int32 value) {
    using namespace FeManagerMenusRules;
    if (m_windowFlags & kFlagBusy) return;
    m_windowFlags |= kOpened;
    if (itemId & kNoCheckItemBit) return;
    CharacterCtrl* player = LocalPlayerCharacter();
    ChrTargetRecord* request = player != nullptr ? player->GetTargetRecord() : nullptr;
    // A player without its request record cannot take an item use.
    if (player != nullptr && request == nullptr) return;
    const CheckedParamTable& table = m_params[FeParamSlot::kItemUseCheck];
    // The display item id is the item's own id until the item menu context lands.
    const void* row = table.FindRow(static_cast<zk_uint32>(itemId));
    auto* special = Typed<FeOperatorItemUseCheckBase>(FeOperatorSlot::kItemUseCheck);
    zk_int32 message = 0;
    if (row != nullptr && table.View().GetRowBytes(row) >= kItemUseCheckRowSize && special != nullptr) {
        const auto* bytes = static_cast<const zk_uint8*>(row);
        zk_size_t chosen = kItemUseCheckConditions;
        for (zk_size_t i = 0; i < kItemUseCheckConditions && chosen == kItemUseCheckConditions; ++i)
            if (CheckItemUseCondition(bytes[i])) chosen = i;
        if (chosen == kItemUseCheckConditions) return;
        std::memcpy(&message, bytes + kItemUseCheckConditions + chosen * sizeof(zk_int32), sizeof(message));
    }
    if (message != 0) {
        if ((m_windowFlags & kNoConfirmationFlags) == 0) special->OpenConfirmation(message, itemId, value);
        return;
    }
    if (request == nullptr) return;
    request->requestFlags |= ChrTargetRecord::kRequestItem;
    request->itemRequestId = static_cast<zk_int16>(itemId);
    request->itemRequestQuantity = static_cast<zk_int16>(value);
}

void FeManager::CollectLoadingDisplayItems(std::vector<zk_int32>& list, EventFlagTest isFlagSet) const {
    list.clear();
    const ParamTable table = m_params[FeParamSlot::kLoadingDisplayItem].View();
    const zk_int32 rows = table.GetRowCount();
    for (zk_int32 index = 0; index < rows; ++index) {
        const ParamRowView row = table.GetRow(index);
        if (row.IsEmpty() || table.GetRowBytes(row.data) < sizeof(zk_uint32)) continue;
        zk_uint32 flag = 0;
        std::memcpy(&flag, row.data, sizeof(flag));
        if (flag == 0 || (isFlagSet != nullptr && isFlagSet(flag))) list.push_back(static_cast<zk_int32>(row.id));
    }
}

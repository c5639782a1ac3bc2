/*
 * Runs the front end as a table of operator slots that a factory fills on demand. Initialize sets
 * up heaps, layout system, icons and texts, noting which of them this manager made itself, and
 * Finalize gives back just those, heaps last. In between, entering the title or the game changes
 * which slots are filled and which parameter tables are held. Update runs the operators first and
 * then settles what depends on them: system messages, menu buttons, the end of the title and the
 * window flags. Selection windows are shared by many callers, who tell their own request apart by
 * a serial number.
 */
#include "Title/Source/Game/FrontEnd/FeManager.h"

#include <algorithm>

#include <cstring>

#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "Framework/Source/Memory/AppMemoryManager.h"
#include "Framework/Source/Memory/HeapMemory.h"
#include "Framework/Source/Resource/AppResourceManager.h"
#include "Title/Source/Game/World/GameHeapIds.h"
#include "Title/Source/Game/FrontEnd/FeCommandSound.h"
#include "Title/Source/Game/FrontEnd/FeHeapSet.h"
#include "Title/Source/Game/FrontEnd/FeIconTexManager.h"
#include "Title/Source/Game/FrontEnd/Item/FeItemReference.h"
#include "Title/Source/Game/FrontEnd/Layout/FeLayoutSystem.h"
#include "Title/Source/Game/FrontEnd/Movie/FeGameMovieLink.h"
#include "Title/Source/Game/FrontEnd/Movie/FeMoviePlayer.h"
#include "Title/Source/Game/FrontEnd/Title/FeTitleFirstEntry.h"

namespace FeManagerRules {
// Save error kinds that show 10002 or 10005; kind 4 shows nothing.
zk_int32 SaveErrorMessage(zk_int32 kind) {
    switch (kind) {
        case 2: case 3: case 7: case 9: case 10: return 10002;
        case 5: case 6: case 8: return 10005;
        // A negative id stands for no message; UpdateSystemMessages tests for id >= 0 and may then
        // go on to a pending network error.
        default: return -1;
    }
}
// Network messages by the session's error kind; 0 and 5 show nothing.
zk_int32 NetworkErrorMessage(zk_int32 kind) {
    switch (kind) {
        case 1: return 20004;
        case 2: return 20007;
        case 3: return 20001;
        case 4: return 20006;
        case 6: return 20005;
        case 7: return 20008;
        default: return -1;
    }
}
constexpr zk_int32 kNetworkMessageDelayFrames = 15;
constexpr zk_int32 kSystemTextCategory = 1;
constexpr zk_int32 kButtonTextId = 204;
constexpr zk_uint32 kMenuTrigger = 0x10;
constexpr zk_uint32 kAltMenuTrigger = 0x20;

// The table built from this is indexed by slot number, so its rows must stay in the order of the
// FeParamSlot constants.
struct ParamFile {
    const zk_wchar* path;
    const char* name;
    // The bytes the front end reads from each row (0: the row is handed on whole).
    zk_size_t rowSize;
};
// The time setting's first field is its time in seconds; the colour pages read a palette row's
// red, green and blue bytes at 0, 4 and 8.
constexpr ParamFile kParamFiles[FeParamSlot::kCount] = {
    {u"param:/FeColorPalette.param", "FeColorPalette", 9},
    {u"param:/FeControllerSetting.param", "FeControllerSetting", 0},
    {u"param:/FeTimeSetting.param", "FeTimeSetting", sizeof(zk_float32)},
    {u"param:/FeHpStSetting.param", "FeHpStSetting", FeParamSlot::kHpStSettingRowSize},
    {u"param:/FeWeaponThreshold.param", "FeWeaponThreshold", FeParamSlot::kWeaponThresholdRowSize},
    {u"param:/FeColorSetParam.param", "FeColorSetParam", FeParamSlot::kColorSetRowSize},
    {u"param:/FeScrollSpeedParam.param", "FeScrollSpeedParam", 0},
    {u"param:/PluralSelectMenuParam.param", "PluralSelectMenuParam", 0},
    {u"param:/LoadingDisplayItemParam.param", "LoadingDisplayItemParam", 0},
    {u"param:/ItemUseCheckDialogParam.param", "ItemUseCheckDialogParam", 0},
    {u"param:/LevelUpStatusCalcParam.param", "LevelUpStatusCalcParam", FeParamSlot::kLevelUpStatusCalcRowSize},
};
}  // namespace FeManagerRules

FeManager::FeManager() {
    for (zk_int32 i = 0; i < kBinderCount; ++i) {
        m_binders[i].SetBinderNumber(kBinderNumbers[i]);
        m_binders[i].SetMode(FrontendEx::FexLayoutBndResourceProxy::kModeMemoryBinder);
    }
    for (zk_int32 slot = 0; slot < FeParamSlot::kCount; ++slot) {
        const FeManagerRules::ParamFile& file = FeManagerRules::kParamFiles[slot];
        // Name and row size are set here once, before LoadParam hands any table its file.
        m_params[slot].Describe("FeManager", file.name, file.rowSize);
    }
}

// Finalize clears its pointers and ownership flags as it goes, so this call finds them empty if
// the owner has already finalized the manager.
FeManager::~FeManager() { Finalize(); }

// ---- Operators

ZKKR::ZKAllocator* FeManager::SlotAllocator(zk_int32 slot) const {
    // The allocator is looked up from the slot number both at creation and at deletion. An
    // operator must therefore be deleted under the same slot number it was created with, and while
    // the heap set still exists.
    FeHeapSet* heaps = GetFeHeapSet();
    if (heaps == nullptr) return nullptr;
    return slot >= FeOperatorSlot::kFirstMenu ? heaps->GetDynamicSystemAllocator() : heaps->GetLaunchAllocator();
}

FeOperatorBase* FeManager::CreateOperator(zk_int32 slot) {
    // A filled slot is handed back as it is, so asking twice does not make a second operator. Use
    // RemakeOperator to get a new one.
    if (m_slots[slot] != nullptr) return m_slots[slot];
    ZKKR::ZKAllocator* allocator = SlotAllocator(slot);
    if (m_factory == nullptr || allocator == nullptr) return nullptr;
    m_slots[slot] = m_factory->Create(slot, allocator, *this);
    return m_slots[slot];
}

void FeManager::DeleteOperator(zk_int32 slot) {
    FeOperatorBase* op = m_slots[slot];
    if (op == nullptr) return;
    // The slot is emptied before the object is destroyed, so a lookup made during its destruction
    // finds null instead of a half-destroyed operator.
    m_slots[slot] = nullptr;
    FeOperatorAllocation::Delete(SlotAllocator(slot), op);
}

FeOperatorBase* FeManager::RemakeOperator(zk_int32 slot) {
    // The range is tested here because DeleteOperator and CreateOperator index the slots directly.
    // The new operator is returned without Setup or Load; the caller has to run them.
    if (slot < 0 || slot >= FeOperatorSlot::kCount) return nullptr;
    DeleteOperator(slot);
    return CreateOperator(slot);
}

FeOperatorBase* FeManager::GetOperator(zk_int32 slot) const {
    return slot >= 0 && slot < FeOperatorSlot::kCount ? m_slots[slot] : nullptr;
}
FeOperatorFrontendBase* FeManager::GetFrontendOperator() const {
    return Typed<FeOperatorFrontendBase>(FeOperatorSlot::kFrontend);
}
FeOperatorCommonBase* FeManager::GetCommonOperator() const {
    return Typed<FeOperatorCommonBase>(FeOperatorSlot::kCommon);
}
FeOperatorIngameBase* FeManager::GetIngameOperator() const {
    return Typed<FeOperatorIngameBase>(FeOperatorSlot::ForMenuKind(FeMenuKind::kInGame));
}

void FeManager::LoadSlotsLoad(zk_int32 first, zk_int32 last) {
    // The last slot is included. EnterGame runs this over slots that CreateResidentOperators may
    // have loaded before, so an operator's Load has to accept being called again.
    for (zk_int32 slot = first; slot <= last; ++slot)
        if (m_slots[slot] != nullptr) m_slots[slot]->Load();
}

// ---- Phases

void FeManager::Initialize(HeapMemory* menuHeap, FeRenderSystem* renderSystem) {
    // The set is process-wide: a manager that finds one carved already only borrows it.
    const bool heapsExisted = GetFeHeapSet() != nullptr;
    FeHeapSet* heaps = CreateFeHeaps(menuHeap);
    // Ownership is taken only when the set was missing before and exists now; Finalize then
    // destroys the heaps for the owner alone.
    if (heaps != nullptr && !heapsExisted) m_heapsOwned = true;
    ZKKR::ZKAllocator* launch = heaps != nullptr ? heaps->GetLaunchAllocator() : nullptr;
    // This must exist before the layout system is initialized below, which is given the back
    // allocator.
    if (launch != nullptr) m_backAllocator.emplace(launch);
    m_renderSystem = renderSystem;
    if (launch != nullptr && renderSystem != nullptr && !FeLayoutSystem::IsInitialized())
        m_layoutSystemOwned = FeLayoutSystem::Initialize(launch, GetBackAllocator(), renderSystem, nullptr);
    // A missing or dead Menu heap gives a null allocator, and then the binders below are
    // configured but do not start loading.
    ZKKR::ZKAllocator* menu = menuHeap != nullptr && menuHeap->IsLive() ? menuHeap->GetAllocator() : nullptr;
    if (m_heapsOwned) CreateMessageTexts(menu, launch);
    if (launch != nullptr && FeIconTexManager::Get() == nullptr) {
        m_iconsOwned = FeIconTexManager::Create(launch, m_resources, heaps->GetResourceAllocator()) != nullptr;
        if (m_iconsOwned) FeIconTexManager::Get()->Update();
    }
    CreateItemMenuContext(launch);
    // The loading screen is made before the binder files are requested. The two updates of zero
    // seconds let its state take two steps without any time passing.
    if (auto* nowLoading = static_cast<FeOperatorNowLoadingBase*>(CreateOperator(FeOperatorSlot::kNowLoading))) {
        nowLoading->ShowLoading(1);
        nowLoading->Update(0.0f);
        nowLoading->Update(0.0f);
    }
    for (FrontendEx::FexLayoutBndResourceProxy& binder : m_binders) {
        binder.SetMode(FrontendEx::FexLayoutBndResourceProxy::kModeMemoryOnly);
        binder.SetAllocator(menu);
        if (menu != nullptr) binder.Load(m_resources);
    }
}

bool FeManager::AreBindersReady() const {
    for (const FrontendEx::FexLayoutBndResourceProxy& binder : m_binders)
        if (!binder.IsReady()) return false;
    return true;
}

void FeManager::Finalize() {
    DestroyTitleOperator();
    // The movie player outlives single titles: StartTitle reuses it, and it is deleted here.
    DeleteFeGameMoviePlayer(m_moviePlayer);
    m_moviePlayer = nullptr;
    // A front end set up again starts its title as after program start.
    FeTitleResetFirstEntry();
    ReleaseMenuOperators();
    // These two are unloaded before they are deleted. Every operator has to be gone before
    // DestroyFeHeaps, because DeleteOperator asks the heap set for the allocator to free it with.
    for (zk_int32 slot : {FeOperatorSlot::kNowLoading, FeOperatorSlot::kCommon}) {
        if (m_slots[slot] != nullptr) m_slots[slot]->Unload();
        DeleteOperator(slot);
    }
    DeleteOperator(FeOperatorSlot::kFrontend);
    DeleteOperator(FeOperatorSlot::kItemUseCheck);
    for (FrontendEx::FexLayoutBndResourceProxy& binder : m_binders) binder.Release();
    // Its registered textures leave the layout system and its files the resources first.
    if (m_iconsOwned) FeIconTexManager::Destroy();
    m_iconsOwned = false;
    ReleaseParamTables();
    DestroyMessageTexts();
    DestroyItemMenuContext();
    // What the front end let go must leave the Menu heap before the heaps are given back.
    if (m_resources != nullptr) m_resources->PurgeUnused();
    if (m_layoutSystemOwned) FeLayoutSystem::Shutdown();
    m_layoutSystemOwned = false;
    m_renderSystem = nullptr;
    // It was built on the launch allocator and handed to the layout system, so it goes after that
    // system's shutdown and before the heaps.
    m_backAllocator.reset();
    if (m_heapsOwned) DestroyFeHeaps();
    m_heapsOwned = false;
}

void FeManager::CreateResidentOperators() {
    CreateOperator(FeOperatorSlot::kCommon);
    // Initialize normally made this one already, and CreateOperator then just returns it.
    CreateOperator(FeOperatorSlot::kNowLoading);
    LoadSlotsLoad(0, FeOperatorSlot::kTitle);
}

void FeManager::StartTitle() {
    // A title that is still there is replaced by a new one, so its progress is lost; EnterTitle
    // avoids this by keeping a running title.
    DestroyTitleOperator();
    if (m_moviePlayer == nullptr) m_moviePlayer = NewFeGameMoviePlayer(this);
    m_titleActive = true;
    // While this is set UpdateSystemMessages shows nothing, so a message that sent the player back
    // to the title would otherwise block later ones.
    m_shownForThisError = false;
    // ReleaseForTitle drops this table with the others, so each start of the title asks for it
    // again.
    LoadColorSetParam();
    if (auto* title = static_cast<FeOperatorTitleBase*>(CreateOperator(FeOperatorSlot::kTitle))) {
        // The mode goes in before Load, so that loading can already depend on it.
        title->SetStartMode(m_titleStartMode);
        title->Load();
    }
}

void FeManager::EnterTitle(zk_uint8 mode) {
    m_titleStartMode = mode;
    m_systemMessageBlocked = false;
    // A title already running just takes the new mode and is not restarted. The mode is also
    // stored above, where StartTitle reads it for a title made now or later.
    if (auto* title = Typed<FeOperatorTitleBase>(FeOperatorSlot::kTitle)) {
        title->SetStartMode(mode);
        return;
    }
    StartTitle();
}

void FeManager::EnterGame() {
    DestroyTitleOperator();
    // The tables are requested before the HUD operators are created and loaded, so that these can
    // look up rows.
    LoadParamTables();
    CreateOperator(FeOperatorSlot::kFrontend);
    CreateOperator(FeOperatorSlot::kItemUseCheck);
    LoadSlotsLoad(0, FeOperatorSlot::kTitle);
}

void FeManager::CreateItemMenuContext(ZKKR::ZKAllocator* allocator) {
    // One context is installed for the whole process. A manager that finds one leaves its own
    // pointer null, and so does not delete another's context later.
    if (allocator == nullptr || m_itemContext != nullptr || GetFeItemMenuContext() != nullptr) return;
    m_itemContext = new (allocator) FeItemMenuContext(allocator, this);
    if (m_itemContext == nullptr) return;
    m_itemContextAllocator = allocator;
    // Setup comes before the context is installed, so no one can reach it through the global
    // getter half prepared.
    m_itemContext->Setup();
    SetFeItemMenuContext(m_itemContext);
}

void FeManager::DestroyItemMenuContext() {
    // Its destructor uninstalls it.
    ZKKR::DeleteObject(m_itemContext, m_itemContextAllocator);
    m_itemContext = nullptr;
    m_itemContextAllocator = nullptr;
}

void FeManager::SetupOperators() {
    if (m_itemContext != nullptr) m_itemContext->Setup();
    for (FeOperatorBase* op : m_slots)
        if (op != nullptr) op->Setup();
}

void FeManager::UnloadOperators() {
    // The operators stay in their slots and can be loaded again. Menu operators are unloaded
    // without asking, while those below kFirstMenu may refuse through CanRelease.
    for (zk_int32 slot = 0; slot < FeOperatorSlot::kCount; ++slot) {
        FeOperatorBase* op = m_slots[slot];
        if (op != nullptr && (slot >= FeOperatorSlot::kFirstMenu || op->CanRelease())) op->Unload();
    }
}

void FeManager::ReleaseForTitle() {
    m_npcMenuResult = 0;
    m_npcMenuParam = 0;
    // Unlike UnloadOperators this deletes. An operator below kFirstMenu that refuses CanRelease
    // survives into the title.
    for (zk_int32 slot = 0; slot < FeOperatorSlot::kFirstMenu; ++slot)
        if (m_slots[slot] != nullptr && m_slots[slot]->CanRelease()) DeleteOperator(slot);
    ReleaseMenuOperators();
    ReleaseParamTables();
}

void FeManager::DestroyTitleOperator() {
    DeleteOperator(FeOperatorSlot::kTitle);
    m_titleActive = false;
}

void FeManager::ReleaseMenuOperators() {
    // Open menus are closed while the other operators still exist, and only then are the menu
    // slots emptied. The in-game menu is not in this list: UpdateMenuButtons closes it itself
    // before coming here.
    for (zk_int32 kind : {FeMenuKind::kTestBonfire, FeMenuKind::kNpcMenu, FeMenuKind::kEndroll,
                          FeMenuKind::kCharaMaking}) {
        auto* menu = Typed<FeOperatorMenuBase>(FeOperatorSlot::ForMenuKind(kind));
        if (menu != nullptr && menu->IsOpen()) menu->Close();
    }
    m_currentMenuKind = FeMenuKind::kNone;
    for (zk_int32 slot = FeOperatorSlot::kFirstMenu; slot < FeOperatorSlot::kCount; ++slot) DeleteOperator(slot);
    // The menu bits go together with the operators instead of waiting for the next
    // UpdateWindowFlags, which a guard bit could delay by a frame.
    m_windowFlags &= ~kMenuFlags;
}

void FeManager::SwitchMenuOperator(zk_int32 kind) {
    if (kind == m_currentMenuKind) return;
    ReleaseMenuOperators();
    // This has to follow the release, which resets the current kind to kNone. A kind outside the
    // menu range is recorded too, but creates nothing, so switching to it simply closes the menus.
    m_currentMenuKind = kind;
    if (kind < FeMenuKind::kInGame || kind > FeMenuKind::kCharaMaking) return;
    CreateOperator(FeOperatorSlot::ForMenuKind(kind));
    for (zk_int32 slot = FeOperatorSlot::kFirstMenu; slot < FeOperatorSlot::kCount; ++slot) {
        if (m_slots[slot] == nullptr) continue;
        // Setup precedes Load for a new menu operator.
        m_slots[slot]->Setup();
        m_slots[slot]->Load();
    }
}

// ---- Parameter tables

const zk_wchar* FeManager::GetParamPath(zk_int32 slot) {
    return slot >= 0 && slot < FeParamSlot::kCount ? FeManagerRules::kParamFiles[slot].path : nullptr;
}

void FeManager::LoadParam(zk_int32 slot) {
    if (m_resources == nullptr) return;
    // The slot must be one of the FeParamSlot constants, as the table array is indexed with it
    // directly. The file data is requested for the regulation heap.
    ZKKR::ZKAllocator* regulation = GetHeapAllocator(GameHeapIds::kRegulation);
    m_params[slot].Hold(m_resources->GetParamFileResourceObject(GetParamPath(slot), regulation, 0));
}

void FeManager::LoadColorParams() {
    LoadParam(FeParamSlot::kColorPalette);
    LoadParam(FeParamSlot::kControllerSetting);
}

void FeManager::LoadParamTables() {
    // The time table stands for the whole group, because these eight are loaded together. Loading
    // it alone elsewhere would make this return early and leave the other seven out.
    if (m_params[FeParamSlot::kTimeSetting].IsHeld()) return;
    for (zk_int32 slot : {FeParamSlot::kTimeSetting, FeParamSlot::kHpStSetting, FeParamSlot::kWeaponThreshold,
                          FeParamSlot::kScrollSpeed, FeParamSlot::kPluralSelect, FeParamSlot::kLoadingDisplayItem,
                          FeParamSlot::kItemUseCheck, FeParamSlot::kLevelUpStatusCalc})
        LoadParam(slot);
}

void FeManager::LoadColorSetParam() { LoadParam(FeParamSlot::kColorSet); }

void FeManager::ReleaseParamTables() {
    // This also drops the palette, controller and colour set tables, which LoadParamTables does
    // not bring back; LoadColorParams and LoadColorSetParam do.
    for (zk_int32 slot = FeParamSlot::kCount - 1; slot >= 0; --slot) m_params[slot].Release();
}

const void* FeManager::GetParamRow(zk_int32 slot, zk_int32 id) const {
    if (slot < 0 || slot >= FeParamSlot::kCount) return nullptr;
    // Rows are searched by unsigned id, so a negative id such as -1 looks for row 4294967295.
    return m_params[slot].FindRow(static_cast<zk_uint32>(id));
}

zk_float32 FeManager::GetTimeSettingSeconds(zk_int32 id, zk_float32 fallback) const {
    const void* row = GetTimeSetting(id);
    if (row == nullptr) return fallback;
    zk_float32 seconds = 0.0f;
    // The row is raw file data, so the float is copied out bytewise; this asks nothing of the
    // row's alignment. The table is described with a row size of one float, which covers the four
    // bytes read.
    std::memcpy(&seconds, row, sizeof(seconds));
    return seconds;
}

const void* FeManager::GetPluralSelectRow(zk_int32 id, zk_int32& next) const {
    // The following id is written even when no row is found. The sum is unsigned, so 2147483647
    // wraps to -2147483648 instead of overflowing a signed integer.
    next = static_cast<zk_int32>(static_cast<zk_uint32>(id) + 1u);
    return GetParamRow(FeParamSlot::kPluralSelect, id);
}

ResourceLoadCount FeManager::GetParamTableCount() const {
    return CheckedParamTable::Count(m_params, FeParamSlot::kCount);
}

// ---- Per frame

void FeManager::Update(zk_float32 dt) {
    // The top layer is worked out before any operator is updated, so all operators see the same
    // value during this pass.
    m_topLayer = 0;
    for (FeOperatorBase* op : m_slots)
        if (op != nullptr) m_topLayer = std::max(m_topLayer, op->GetTopLayer(false));
    for (FeOperatorBase* op : m_slots)
        if (op != nullptr) op->Update(dt);
    if (FeIconTexManager* icons = m_iconsOwned ? FeIconTexManager::Get() : nullptr) icons->Update();
    if (m_layoutSystemOwned) FeLayoutSystem::UpdateScenes(dt);
    UpdateSystemMessages();
    UpdateMenuButtons();
    m_statusTexts.Update(FeLocalPlayerStatusTexts());
    // The key sound the menus asked for this frame.
    PlayPendingCommandSound();
    // A requested character creation is opened after the operator loop above, so no slot is
    // refilled by it while that loop runs.
    if (m_charaMakingRequest != 0) OpenCharaMakingVariant0();
    // Stored after UpdateMenuButtons has read the old value. If the count was 1 at the end of the
    // last frame and falls to 0 in this one, the buttons are still refused now and work from the
    // next frame, so the press that closed a window cannot also open the menu.
    m_previousLockCount = m_menuOpenLockCount;
    if (m_titleActive) {
        bool busy = false;
        for (FeOperatorBase* op : m_slots) busy = busy || (op != nullptr && op->IsBusy());
        auto* title = Typed<FeOperatorTitleBase>(FeOperatorSlot::kTitle);
        // The title phase ends once no operator is busy and the title operator, if there is one,
        // lets go. Until then UpdateMenuButtons refuses the menu.
        if (!busy && !(title != nullptr && title->HoldsTitle())) m_titleActive = false;
    }
    // The menus are deleted after the operator loops, and before the window flags are settled so
    // that these already reflect the deletion.
    if (m_host != nullptr && m_host->DropsMenus()) ReleaseMenuOperators();
    UpdateWindowFlags();
    m_pointerState.Derive(m_pointerWindowActive);
}

void FeManager::UpdateSuspended(zk_float32 dt) {
    // The flag is true just for the length of this call. Layout scenes and the loading screen move
    // on, while other operators, messages and menu buttons stand still.
    m_suspendedUpdate = true;
    if (m_layoutSystemOwned) FeLayoutSystem::UpdateScenes(dt);
    if (m_slots[FeOperatorSlot::kNowLoading] != nullptr) m_slots[FeOperatorSlot::kNowLoading]->Update(dt);
    m_suspendedUpdate = false;
}

void FeManager::Draw(IDrawContext& context) {
    // Every registered layout scene draws, whoever set the layout system up.
    if (FeLayoutSystem::IsInitialized()) FeLayoutSystem::DrawScenes(context);
    // The movie player's update needs the draw context, so it runs here and not in Update.
    if (m_moviePlayer != nullptr) GetFeGameMoviePlayer(*m_moviePlayer).Update(context);
}

FeMoviePlayer* FeManager::GetMoviePlayer() const {
    return m_moviePlayer != nullptr ? &GetFeGameMoviePlayer(*m_moviePlayer) : nullptr;
}

void FeManager::SetMovieText(const void* data, zk_size_t size) {
    if (m_moviePlayer != nullptr) SetFeGameMovieText(*m_moviePlayer, data, size);
}

void FeManager::Draw(IDrawContext* context) {
    if (context != nullptr) Draw(*context);
}

// ---- Layers

zk_int32 FeManager::GetNextLayer() const {
    // The operators are asked again instead of using m_topLayer, so a window opened earlier in
    // this frame counts. Layers 2 and 5 give 6; with no operator the answer is 1.
    zk_int32 top = 0;
    for (FeOperatorBase* op : m_slots)
        if (op != nullptr) top = std::max(top, op->GetTopLayer(true));
    return top + 1;
}

// ---- Window flags

void FeManager::UpdateWindowFlags() {
    if (m_windowFlags == 0) return;
    // Opening a selection window sets the guard. It uses up one pass without clearing anything
    // else, which gives the new window a frame before the flags are judged.
    if (m_windowFlags & kFlagGuard) {
        m_windowFlags &= ~kFlagGuard;
        return;
    }
    namespace Slot = FeOperatorSlot;
    const auto menuOpen = [this](zk_int32 kind) {
        auto* menu = Typed<FeOperatorMenuBase>(Slot::ForMenuKind(kind));
        return menu != nullptr && menu->IsOpen();
    };
    if ((m_windowFlags & kFlagInGameMenu) && !IsInGameMenuOpen()) m_windowFlags &= ~kFlagInGameMenu;
    if ((m_windowFlags & kFlagBonfireMenu) && !menuOpen(FeMenuKind::kTestBonfire)) m_windowFlags &= ~kFlagBonfireMenu;
    if ((m_windowFlags & kFlagNpcMenu) && !menuOpen(FeMenuKind::kNpcMenu)) m_windowFlags &= ~kFlagNpcMenu;
    if ((m_windowFlags & kFlagEndroll) && !menuOpen(FeMenuKind::kEndroll)) m_windowFlags &= ~kFlagEndroll;
    if ((m_windowFlags & kFlagCharaMaking) && !menuOpen(FeMenuKind::kCharaMaking)) m_windowFlags &= ~kFlagCharaMaking;
    // This comes before the busy test, which compares the whole flag word and so depends on the
    // other bits being settled.
    SettleTalkFlags();
    // The busy bit goes once it is the only reason left.
    if (m_windowFlags == kFlagBusy) {
        auto* special = Typed<FeOperatorItemUseCheckBase>(Slot::kItemUseCheck);
        FeOperatorFrontendBase* hud = GetFrontendOperator();
        // A missing item check operator counts as idle, but an open repatriation window in the HUD
        // still keeps the busy bit.
        const bool idle = special == nullptr || special->IsIdle();
        if (idle && !(hud != nullptr && hud->IsRepatriationWindowOpen())) m_windowFlags &= ~kFlagBusy;
    }
}

// ---- Common selection window

zk_int32 FeManager::OpenWithRequest(const FeCommonSelectRequest& request) {
    FeOperatorCommonBase* common = GetCommonOperator();
    if (common == nullptr) return 0;
    FeCommonSelectRequest layered = request;
    // The caller's layer is overwritten, so the window lands above everything open now.
    layered.layer = GetNextLayer();
    common->OpenSelectWindow(layered);
    m_windowFlags |= kFlagGuard;
    ++m_requestSerial;
    // Serials run from 1 to 2147483647 and then start at 1 again. Zero and negative values are
    // kept out because 0 reports failure here and, passed to the queries, means any request.
    if (static_cast<zk_int32>(m_requestSerial) <= 0) m_requestSerial = 1;
    return static_cast<zk_int32>(m_requestSerial);
}

zk_int32 FeManager::OpenCommonSelectWindow(const FeTextId& message, const FeTextId& button, zk_int32 secondFlag,
                                           zk_int32 frameVariant) {
    FeCommonSelectRequest request;
    request.message = {message.category, message.id};
    request.option1 = {button.category, button.id};
    // Only the low byte of the flag and of the frame variant is kept, so 256 would arrive as 0.
    request.secondFlag = static_cast<zk_uint8>(secondFlag);
    request.frameVariant = static_cast<zk_uint8>(frameVariant);
    return OpenWithRequest(request);
}

zk_int32 FeManager::OpenCommonSelectWindowWithSpec(const FeCommonSelectRequest& request) {
    return OpenWithRequest(request);
}

bool FeManager::ForThisClient(zk_int32 serial) const {
    // A positive serial matches the newest request alone. If serial 4 was handed out and serial 5
    // has followed, the holder of 4 is told its window is closed with result 3, and its clear and
    // close calls do nothing to the newer window.
    return serial <= 0 || static_cast<zk_uint32>(serial) == m_requestSerial;
}

bool FeManager::IsCommonSelectWindowClosed(zk_int32 serial) const {
    FeOperatorCommonBase* common = GetCommonOperator();
    if (common == nullptr || !ForThisClient(serial)) return true;
    return FeWindowState::IsClosed(common->GetSelectState());
}

bool FeManager::IsCommonSelectWindowOpen(zk_int32 serial) const {
    FeOperatorCommonBase* common = GetCommonOperator();
    if (common == nullptr || !ForThisClient(serial)) return false;
    // This is not the exact opposite of IsCommonSelectWindowClosed: with answer state 2 and a
    // window not yet closed, both answer false.
    return !FeWindowState::IsClosed(common->GetSelectState()) && common->GetSelectAnswerState() != 2;
}

zk_int32 FeManager::GetCommonSelectResult(zk_int32 serial) const {
    FeOperatorCommonBase* common = GetCommonOperator();
    if (common == nullptr || !ForThisClient(serial)) return 3;
    return common->GetSelectResult();
}

void FeManager::ClearCommonSelectResult(zk_int32 serial) {
    FeOperatorCommonBase* common = GetCommonOperator();
    if (common != nullptr && ForThisClient(serial)) common->ClearSelectResult();
}

void FeManager::CloseCommonSelectWindow(zk_int32 serial) {
    FeOperatorCommonBase* common = GetCommonOperator();
    if (common != nullptr && ForThisClient(serial)) common->CloseSelectWindow();
}

bool FeManager::IsSubSelectWindowClosed() const {
    FeOperatorCommonBase* common = GetCommonOperator();
    // Without the common operator this answers false, whereas the queries for the common and
    // system message windows then answer closed.
    return common != nullptr && FeWindowState::IsClosed(common->GetSubSelectState());
}

bool FeManager::IsCautionWindowWaiting() const {
    FeOperatorCommonBase* common = GetCommonOperator();
    return common == nullptr || common->GetCautionState() == 1;
}

bool FeManager::IsSystemMessageWindowClosed() const {
    FeOperatorCommonBase* common = GetCommonOperator();
    return common == nullptr || FeWindowState::IsClosed(common->GetSystemMessageState());
}

// ---- Menu-open lock and HUD

void FeManager::AddMenuOpenLock() {
    ++m_menuOpenLockCount;
    m_menuLockInhibit = false;
}

zk_int32 FeManager::ReleaseMenuOpenLock() {
    // While inhibited the lock stays counted, although 0 is answered; AddMenuOpenLock and HideHud
    // lift the inhibition.
    if (m_menuLockInhibit) return 0;
    if (m_menuOpenLockCount > 0) --m_menuOpenLockCount;
    return m_menuOpenLockCount;
}

void FeManager::HideHud(zk_uint32 flags) {
    m_menuLockInhibit = false;
    for (FeOperatorBase* op : m_slots)
        if (op != nullptr) op->HideScenes(flags);
    // Each hide with the lock bit needs a show with the same bit. After two such hides and one
    // show the count is 1, and the menu buttons stay refused.
    if (flags & kHudLockFlag) ++m_menuOpenLockCount;
}

void FeManager::ShowHud(zk_uint32 flags) {
    // Under the inhibition neither the scenes come back nor the lock is released.
    if (m_menuLockInhibit) return;
    for (FeOperatorBase* op : m_slots)
        if (op != nullptr) op->ShowScenes(flags);
    if ((flags & kHudLockFlag) && m_menuOpenLockCount > 0) --m_menuOpenLockCount;
}

void FeManager::ResetHud() {
    // All locks are dropped at once, whoever took them. A late ShowHud does no harm to the count,
    // which is not lowered below 0.
    m_menuOpenLockCount = 0;
    m_systemMessageBlocked = false;
    if (FeOperatorFrontendBase* hud = GetFrontendOperator()) hud->RequestReset();
}

void FeManager::ShowDirectionMessage(zk_int32 type) {
    FeOperatorFrontendBase* hud = GetFrontendOperator();
    if (hud == nullptr) return;
    hud->ShowDirectionMessage(type);
    // Type 3 also hides the HUD, once: the mark keeps a repeated message from hiding it again. The
    // scenes are hidden directly and not through HideHud, so no menu lock is taken.
    if (type != 3 || hud->IsHiddenByBanner()) return;
    hud->SetHiddenByBanner();
    hud->HideScenes(kAllHudSceneFlags);
}

zk_int32 FeManager::GetBossGaugeCount() const {
    return GetFrontendOperator() != nullptr ? 3 : 0;
}

bool FeManager::IsNowLoadingShown() const {
    auto* nowLoading = Typed<FeOperatorNowLoadingBase>(FeOperatorSlot::kNowLoading);
    return nowLoading != nullptr && nowLoading->IsShown();
}

void FeManager::UpdateMenuButtons() {
    if (m_host == nullptr) return;
    const zk_uint32 triggers = m_host->GetMenuTriggerBits();
    if ((triggers & (FeManagerRules::kMenuTrigger | FeManagerRules::kAltMenuTrigger)) == 0) return;
    auto menuOpen = [this](zk_int32 kind) {
        auto* menu = Typed<FeOperatorMenuBase>(FeOperatorSlot::ForMenuKind(kind));
        return menu != nullptr && menu->IsOpen();
    };
    FeOperatorIngameBase* ingame = GetIngameOperator();
    const bool openPending = ingame != nullptr && ingame->IsOpenPending();
    // One reason is enough to ignore the press. The previous lock count adds a frame of delay
    // after the last lock is gone, and serial 0 asks about the selection window whoever opened it.
    if (m_titleActive || m_menuOpenLockCount != 0 || m_previousLockCount != 0 || menuOpen(FeMenuKind::kTestBonfire) ||
        menuOpen(FeMenuKind::kNpcMenu) || !IsCommonSelectWindowClosed(0) || openPending ||
        m_host->GetFadeValue() > 0.0f || IsNowLoadingShown() || menuOpen(FeMenuKind::kCharaMaking))
        return;
    const bool subPage = ingame != nullptr && ingame->IsSubPageActive();
    const bool shown = ingame != nullptr && ingame->IsMenuShown();
    // The main trigger wins when both arrive in one frame, even if a sub page then makes it do
    // nothing.
    if (triggers & FeManagerRules::kMenuTrigger) {
        if (subPage) return;
        if (shown) {
            CloseInGameMenu();
            // Closing comes first, as ReleaseMenuOperators deletes the in-game operator without
            // closing it.
            ReleaseMenuOperators();
        } else {
            OpenInGameMenu();
        }
    } else if (!shown && !openPending) {
        // The alternative trigger toggles the sub page: it closes an active one and otherwise
        // opens the menu by its other entry. With the main menu shown it does nothing.
        if (subPage)
            CloseInGameMenu();
        else
            OpenInGameMenuAlt();
    }
}

// ---- Menu-state categories

void FeManager::SetMenuStateCategory(zk_int32 category, bool on) {
    if (category < 0 || category >= kMenuStateCategoryCount) return;
    zk_int32& counter = m_menuStateCounters[category];
    // Holders are counted so that overlapping ones do not switch the category off early. On, on,
    // off, off takes the counter through 1, 2, 1, 0, and the host hears the first and the last
    // call. Calls must be paired, since the counter is not clamped at 0.
    const zk_int32 before = counter;
    counter += on ? 1 : -1;
    const bool edge = (before == 0 && counter == 1) || (before == 1 && counter == 0);
    if (edge && m_host != nullptr) m_host->OnMenuStateCategory(category, on);
}

bool FeManager::IsMenuStateCategoryActive(zk_int32 category) const {
    return category >= 0 && category < kMenuStateCategoryCount && m_menuStateCounters[category] > 0;
}

// ---- System messages

void FeManager::UpdateSystemMessages() {
    using namespace FeManagerRules;
    if (m_host == nullptr || !m_host->HasOnlineSession()) return;
    // The error is latched because the conditions below may hold the message back for many frames;
    // ShowSystemMessage clears it.
    if (m_host->HasSessionError()) m_sessionErrorPending = true;
    FeOperatorCommonBase* common = GetCommonOperator();
    if (m_systemMessageShown && IsSystemMessageWindowClosed()) m_systemMessageShown = false;
    const zk_int32 phase = m_host->GetPhase();
    auto* title = Typed<FeOperatorTitleBase>(FeOperatorSlot::kTitle);
    if (phase == 0 || (title != nullptr && title->IsStartupRunning()) || m_shownForThisError) return;
    const bool inGame = m_host->IsInGame();
    // In the game a message waits until the loading screen is gone; in phase 4 it may show without
    // that.
    if (!((inGame && !IsNowLoadingShown()) || phase == 4)) return;
    // An explicitly requested message goes before a save error, and either goes before a network
    // error.
    zk_int32 id = m_requestedSystemMessage;
    if (id < 0) id = SaveErrorMessage(m_host->GetSaveErrorKind());
    (void)common;
    // Blocking holds back network messages only: a requested message or save error still reaches
    // the last branch and is shown.
    if (inGame && !m_systemMessageBlocked) {
        if (id >= 0) {
            ShowSystemMessage(id, true);
        } else if (m_sessionErrorPending) {
            if (m_pendingNetworkMessage < 0) {
                // A kind without a message leaves this at -1, so the kind is read again in the
                // next frame.
                m_pendingNetworkMessage = NetworkErrorMessage(m_host->GetSessionErrorKind());
                m_networkMessageDelay = 0;
            } else if (++m_networkMessageDelay >= kNetworkMessageDelayFrames) {
                // The frame that picked the message set the counter to 0, so it appears on the
                // fifteenth counted update after that one.
                ShowSystemMessage(m_pendingNetworkMessage, false);
            }
        }
    } else if (id >= 0) {
        ShowSystemMessage(id, true);
    }
}

void FeManager::ShowSystemMessage(zk_int32 messageId, bool returnToTitle) {
    using namespace FeManagerRules;
    if (returnToTitle && m_host != nullptr) m_host->StartReturnToTitle();
    if (FeOperatorCommonBase* common = GetCommonOperator()) {
        if (FeWindowState::IsClosed(common->GetSystemMessageState())) common->CloseSystemMessageWindow();
        FeCommonSelectRequest request;
        request.message = {kSystemTextCategory, messageId};
        request.option1 = {0, kButtonTextId};
        // The fixed topmost layer puts the message over selection windows, whose layers come from
        // GetNextLayer.
        request.layer = kTopmostLayer;
        common->OpenSystemMessageWindow(request);
    }
    // The pending state is cleared even when there is no common operator to show the window, so
    // the same request is not repeated each frame.
    m_requestedSystemMessage = -1;
    m_pendingNetworkMessage = -1;
    m_networkMessageDelay = 0;
    // After a message that returns to the title, no further one is shown until StartTitle clears
    // this. A network message leaves it false, so later errors can still appear.
    m_shownForThisError = returnToTitle;
    m_systemMessageShown = true;
    m_sessionErrorPending = false;
}

namespace FeManagerRules {
// Kept outside the manager, so it can be set before one exists. It is a plain pointer that is not
// freed here.
FeRenderSystem* g_appRenderSystem = nullptr;
}  // namespace FeManagerRules

void SetFeAppRenderSystem(FeRenderSystem* renderSystem) { FeManagerRules::g_appRenderSystem = renderSystem; }
FeRenderSystem* GetFeAppRenderSystem() { return FeManagerRules::g_appRenderSystem; }

// ---- HUD suppression

bool IsHudSuppressed(const FeManager* manager, zk_uint32 conditions) {
    // The caller's bits choose the conditions, and one that holds is enough: 0x3 asks about the
    // menus and the loading screen alone. A manager without a host still answers the bits 0x1 to
    // 0x4, and a null manager suppresses nothing.
    const FeManagerHost* host = manager != nullptr ? manager->GetHost() : nullptr;
    if (manager != nullptr) {
        if ((conditions & 0x1) && (manager->IsInGameMenuOpen() || manager->IsNpcMenuOpen())) return true;
        if ((conditions & 0x2) && manager->IsNowLoadingShown()) return true;
        if ((conditions & 0x4) && !manager->IsSystemMessageWindowClosed()) return true;
    }
    if (host == nullptr) return false;
    if ((conditions & 0x400) && host->GetPhase() == 4) return true;
    if ((conditions & 0x800) && host->IsCutscenePlaying()) return true;
    if ((conditions & 0x1000) && (host->IsFadeRunning() || host->GetFadeValue() > 0.0f)) return true;
    if ((conditions & 0x100000) && host->GetHudDisplayOption() == 2) return true;
    return false;
}

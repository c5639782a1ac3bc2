/*
 * Shows the start prompt and the top menu on one layout, plays the title music and hands the
 * player's choice to the title flow through menuResult. The menu and its input source are created
 * on each open and deleted on close, while the cursor position is kept in the scene to outlive
 * them. The m_shown flag keeps the hide and unhide calls paired, and m_menuActive decides whether
 * input reaches the menu. Update reveals the prompt, feeds the menu and copies out its decided
 * command, in that order.
 */
#include "Title/Source/Game/FrontEnd/Title/FeSceneTitle.h"

#include <cstdio>

#include "Framework/Source/Resource/AppResourceManager.h"
#include "Title/Source/Game/FrontEnd/FeCommandSound.h"
#include "Title/Source/Game/FrontEnd/FeHeapSet.h"
#include "Title/Source/Game/FrontEnd/Layout/FeComponentBase.h"
#include "Title/Source/Game/FrontEnd/FeManager.h"
#include "Title/Source/Game/FrontEnd/FeWarehouseBase.h"
#include "Title/Source/Game/FrontEnd/Hud/FeHudElement.h"
#include "Title/Source/Game/FrontEnd/Layout/FeLayoutScene.h"
#include "Title/Source/Game/FrontEnd/State/FeStateFlow.h"
#include "Title/Source/Game/FrontEnd/Text/FeTextId.h"
#include "Title/Source/Game/FrontEnd/Title/FeGroupTitleTopMenu.h"
#include "Title/Source/Game/Online/NetTitleConnectionStandIn.h"
#include "Title/Source/Game/SaveData/SaveSlotSummaryTable.h"
#include "Title/Source/Game/World/Data/GameDataManager.h"
#include "Title/Source/Game/World/GameWorld.h"
#include "Title/Source/Game/World/Manager/GameApplication.h"
#include "Title/Source/Graphics/Draw/GraphicsConfig.h"

namespace FeSceneTitleDetail {

// "%d.%02d" of the two numbers as a terminated wide text.
void FormatPair(zk_int32 major, zk_int32 minor, zk_wchar* out, zk_size_t capacity) {
    if (out == nullptr || capacity == 0) return;
    char narrow[32];
    // Two ints take at most 11 characters each, so with the dot and terminator 24 of the 32 bytes
    // are enough and the text is not cut here.
    const int length = std::snprintf(narrow, sizeof narrow, "%d.%02d", major, minor);
    zk_size_t n = 0;
    // One place is kept for the terminator, so a small buffer gets a shortened text. A failed
    // conversion returns a negative length and yields an empty one.
    for (; length > 0 && n < static_cast<zk_size_t>(length) && n + 1 < capacity; ++n)
        out[n] = static_cast<zk_wchar>(narrow[n]);
    out[n] = 0;
}

}  // namespace FeSceneTitleDetail

// A slot counts as a save only with the used flag set and the free flag clear. A missing world,
// data manager or table reads as no saves.
bool IsFeTitleSaveListEmpty() {
    const GameWorld* world = GetGameWorld();
    const GameDataManager* data = world != nullptr ? world->GetGameDataManager() : nullptr;
    const SaveSlotSummaryTable* summaries = data != nullptr ? data->GetSaveSlotSummaries() : nullptr;
    if (summaries == nullptr) return true;
    for (zk_int32 slot = 0; slot < SaveSlotSummaryTable::kSlotCount; ++slot) {
        const zk_uint8* entry = summaries->GetEntry(slot);
        if (entry == nullptr) continue;
        const zk_uint8 flags = entry[SaveSlotSummaryTable::kFlagsAt];
        if ((flags & SaveSlotSummaryTable::kFlagUsed) != 0 && (flags & SaveSlotSummaryTable::kFlagFree) == 0)
            return false;
    }
    return true;
}

FeSceneTitle::FeSceneTitle(FeManager* manager) : m_manager(manager) {}

FeSceneTitle::~FeSceneTitle() {
    StopMusic();
    ReleaseTopMenu();
}

FeManager* FeSceneTitle::Manager() const {
    return m_manager != nullptr ? m_manager : GetFeManager();
}

ZKKR::ZKAllocator* FeSceneTitle::Allocator() const {
    return GetFeDynamicAllocator();
}

void FeSceneTitle::Close() {
    FexScene::Close();
    PushHide();
}

FeComponentBase* FeSceneTitle::FindStartPrompt() const {
    return FeHudElement::Find(*this, kStartPromptId);
}

// The last two digits become the minor part: 105 gives "1.05" and 115 gives "1.15".
void FeSceneTitle::FormatAppVersion(zk_int32 version, zk_wchar* out, zk_size_t capacity) {
    FeSceneTitleDetail::FormatPair(version / 100, version % 100, out, capacity);
}

// The last two digits are dropped: 1234567 gives "123.45".
void FeSceneTitle::FormatRegulationVersion(zk_uint32 version, zk_wchar* out, zk_size_t capacity) {
    FeSceneTitleDetail::FormatPair(static_cast<zk_int32>(version / 10000), static_cast<zk_int32>((version / 100) % 100),
                                   out, capacity);
}

void FeSceneTitle::SetObjectText(const zk_wchar* text, zk_uint32 objectId) {
    FeHudElement::SetText(FeHudElement::Find(*this, kMenuRootId, kMenuListId, objectId, kTextId), text);
}

// Row order matters outside this method: the cursor is a row index, and OpenTopMenu relies on row
// 1 holding command 2. Commands 1, 5 and 6 are always enabled, 2 needs a save, and 3 and 4 depend
// on the login. The login is read once, so exactly one of those two is enabled.
void FeSceneTitle::BuildMenuEntries(TitleMenuEntryTable& table) {
    struct Row {
        zk_uint32 part;
        zk_int32 command;
    };
    static constexpr Row kRows[] = {{17010024, 1}, {17010023, 2}, {17010022, 3},
                                    {17010021, 4}, {99992554, 5}, {99992555, 6}};
    const bool hasSave = !IsFeTitleSaveListEmpty();
    const bool loggedIn = NetIsGameServerLoggedIn();
    table.entries.clear();
    for (const Row& row : kRows) {
        TitleMenuEntry entry;
        entry.path = FrontendEx::ComponentPath{kMenuRootId, kMenuListId, row.part};
        entry.command = row.command;
        bool enabled = true;
        if (row.command == 2) enabled = hasSave;
        if (row.command == 3) enabled = loggedIn;
        if (row.command == 4) enabled = !loggedIn;
        entry.enabled = enabled ? 1 : 0;
        table.Append(entry);
    }
}

void FeSceneTitle::OpenTopMenu() {
    FeLayoutSceneLinked* layout = GetLayoutScene();
    // After ShowStartPrompt the scene is already shown, so the hide is not popped a second time.
    if (m_shown == 0 && layout != nullptr) {
        PopHide();
        PlayAnimation(kLabelShown, 0);
        m_shown = 1;
    }
    if (layout != nullptr) {
        using namespace FeHudElement;
        Play(Find(*this, kMenuRootId), kLabelMenuOpen);
        FeComponentBase* notice = Find(*this, kMenuRootId, kMenuListId, kOnlineNoticeId, kTextId);
        if (NetIsGameServerLoggedIn()) {
            SetHidden(notice, true);
        } else {
            SetHidden(notice, false);
            SetText(notice, FeTextId{kTextCategory, kOnlineNoticeText}.GetText());
        }
        SetObjectText(FeTextId{kTextCategory, kVersionLabelText}.GetText(), kVersionLabelId);
        zk_wchar version[kVersionTextLimit];
        FormatAppVersion(GetApplicationVersion(), version, kVersionTextLimit);
        SetObjectText(version, kVersionId);
        SetObjectText(FeTextId{kTextCategory, kRegulationLabelText}.GetText(), kRegulationLabelId);
        FeManager* manager = Manager();
        const AppResourceManagerBase* resources = manager != nullptr ? manager->GetResourceManager() : nullptr;
        // Without a resource manager the version is 0 and the text reads "0.00".
        FormatRegulationVersion(resources != nullptr ? resources->GetRegulationVersion() : 0u, version,
                                kVersionTextLimit);
        SetObjectText(version, kRegulationId);
    }
    CreateTopMenu();
    // A negative value asks for a default row. Without saves row 1 would be disabled, so the
    // cursor starts on row 0; with a save it starts on row 1.
    if (cursorToRestore < 0) cursorToRestore = IsFeTitleSaveListEmpty() ? 0 : 1;
    if (m_topMenu != nullptr) {
        // Must precede Open, since the menu picks its focused item from the cursor while opening.
        m_topMenu->SetCursor(cursorToRestore);
        m_topMenu->Open();
    }
    // Set only after CreateTopMenu, which clears it.
    m_menuActive = 1;
    menuResult = 0;
}

void FeSceneTitle::CreateTopMenu() {
    // The old menu has to go before m_menuAllocator is overwritten, because it is freed through
    // the allocator stored with it.
    ReleaseTopMenu();
    ZKKR::ZKAllocator* allocator = Allocator();
    m_menuAllocator = allocator;
    m_topMenu = FeStateNew<FeGroupTitleTopMenu>(allocator, this);
    if (m_topMenu != nullptr) m_topMenu->Setup(allocator, GetLayoutScene());
    m_warehouse = FeStateNew<FeWarehouseBase>(allocator, Manager());
    m_menuActive = 0;
}

void FeSceneTitle::ReleaseTopMenu() {
    if (m_topMenu != nullptr) {
        // The items are released while the menu that holds them still exists.
        m_topMenu->ReleaseItems(m_menuAllocator);
        FeStateDelete(m_topMenu, m_menuAllocator);
    }
    FeStateDelete(m_warehouse, m_menuAllocator);
    m_topMenu = nullptr;
    m_warehouse = nullptr;
    m_menuActive = 0;
}

void FeSceneTitle::CloseTopMenu() {
    if (m_topMenu != nullptr) m_topMenu->Close();
    if (GetLayoutScene() != nullptr) {
        PushHide();
        PlayAnimation(kLabelDisappear, 0);
    }
    // Lets the next OpenTopMenu pop the hide pushed above. cursorToRestore is left alone, so that
    // open returns to the same row.
    m_shown = 0;
    ReleaseTopMenu();
}

bool FeSceneTitle::ShowStartPrompt() {
    if (GetLayoutScene() == nullptr) return false;
    using namespace FeHudElement;
    PopHide();
    PlayAnimation(kLabelAppear, 0);
    Play(Find(*this, kMenuRootId), kLabelMenuPrompt);
    // The prompt stays hidden during the appear animation; Update reveals it once the scene
    // reaches its shown label.
    SetHidden(FindStartPrompt(), true);
    const GameApplication* application = GetGameApplication();
    // A missing application is treated like startup mode 0.
    const zk_uint32 label =
        application != nullptr && application->GetStartupMode() != 0 ? kLabelStartupOther : kLabelStartupFirst;
    Play(Find(*this, kLogoAId), label);
    Play(Find(*this, kLogoBId), label);
    m_shown = 1;
    m_menuActive = 0;
    return true;
}

void FeSceneTitle::StartMusic() {
    FeHudElement::Play(FindStartPrompt(), kLabelMusicStart);
    // The prompt's label plays on every call, but a second cue is not started over a playing one.
    if (IsMusicPlaying()) return;
    m_music = FePlayMenuMusic(kMusicCue);
}

void FeSceneTitle::StopMusic() {
    if (IsMusicPlaying()) m_music.Stop();
    // The handle is dropped even when the sound has already ended, so no stale one remains.
    m_music = Sound::SoundObject();
}

bool FeSceneTitle::IsMusicPlaying() const {
    return !m_music.IsEmpty() && m_music.IsPlaying();
}

bool FeSceneTitle::IsOpenAnimationCurrent() const {
    return IsAtLabel(kLabelShown);
}

void FeSceneTitle::Update(zk_float32 dt) {
    FeManager* manager = Manager();
    // Nothing below runs while the manager's top layer is above 1 or the title is not active, so
    // the menu gets no input then.
    if (manager == nullptr || manager->GetTopLayer() > 1 || !manager->IsTitleActive()) return;
    if (GetLayoutScene() == nullptr) return;
    if (IsAtLabel(kLabelShown)) {
        FeComponentBase* prompt = FindStartPrompt();
        // The hidden test makes the reveal happen once: the prompt is unhidden right after its
        // label is played.
        if (prompt != nullptr && prompt->IsHidden()) {
            FeHudElement::Play(prompt, kLabelStartPromptShow);
            FeHudElement::SetHidden(prompt, false);
        }
    }
    if (m_menuActive != 0 && m_warehouse != nullptr && m_topMenu != nullptr) {
        // Input is read first so that the menu works on this frame's state.
        m_warehouse->ReadInput(dt, true);
        m_topMenu->Update(dt, m_warehouse->GetMenuInput());
    }
    // The menu keeps its command, so this repeats on each such update until the menu is released
    // or reopened. The cursor is copied now because the menu object does not survive closing.
    if (m_topMenu != nullptr && m_topMenu->GetSelectedCommand() != 0) {
        const zk_int32 command = m_topMenu->GetSelectedCommand();
        cursorToRestore = m_topMenu->GetCursor();
        menuResult = command;
        // Its row is enabled only while logged out and may be disabled at the next open, so the
        // default row is chosen again.
        if (command == 4) cursorToRestore = -1;
    }
}

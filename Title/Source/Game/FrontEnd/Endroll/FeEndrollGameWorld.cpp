/*
 * Connects the staff roll to the running game: text and layout loading, music, menu mode, player
 * state, rewards, saving and drawing. Game services are looked up at the time of the call and not
 * kept, and a missing world or service turns the request into nothing or an idle answer.
 * RequestText starts the layout binder that the scene and layout draw from, IsDrawReady tells when
 * waiting for it can end, and ReleaseText undoes both. Music and menu mode are held as state here,
 * so the destructor can give them back.
 */
#include "Title/Source/Game/FrontEnd/Endroll/FeEndrollGameWorld.h"

#include "Framework/Source/Resource/ResourceObject.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Core/Player/PlayerCtrl.h"
#include "Title/Source/Game/Event/EventManager.h"
#include "Title/Source/Game/Event/EventServices.h"
#include "Title/Source/Game/Event/Talk/EventWindowManager.h"
#include "Title/Source/Game/FrontEnd/FeFixedWarp.h"
#include "Title/Source/Game/FrontEnd/FeManager.h"
#include "Title/Source/Game/FrontEnd/Text/FeFileServiceTextSource.h"
#include "Title/Source/Game/SaveData/PlayerStatusRecord.h"
#include "Title/Source/Game/SaveData/SaveLoadSystem.h"
#include "Title/Source/Game/SaveData/SaveSlotSummaryTable.h"
#include "Title/Source/Game/Services/TrophyManager.h"
#include "Title/Source/Game/Sound/AppSoundManager.h"
#include "Title/Source/Game/Sound/SoundID.h"
#include "Title/Source/Game/Sound/SoundManager.h"
#include "Title/Source/Game/World/Data/GameDataManager.h"
#include "Title/Source/Game/World/GameWorld.h"
#include "Title/Source/Graphics/Camera/ViewParam.h"

namespace FeEndrollGameWorldDetail {
// The roll's music is of sound kind 1 ("m%09d").
constexpr zk_int32 kMusicKind = 1;
// The progress record's flag byte once a playthrough has been finished.
constexpr zk_uint8 kPlaythroughDone = 1;

CharacterCtrl* LocalPlayer() {
    GameWorld* world = GetGameWorld();
    return world != nullptr ? world->GetLocalPlayerCharacter() : nullptr;
}

GameDataManager* GameData() {
    GameWorld* world = GetGameWorld();
    return world != nullptr ? world->GetGameDataManager() : nullptr;
}
}  // namespace FeEndrollGameWorldDetail

FeEndrollGameWorld::FeEndrollGameWorld(FeManager& manager, AppResourceManagerBase* resources,
                                       ZKKR::ZKAllocator* binderAllocator)
    : m_manager(manager),
      m_input(&manager),
      m_resources(resources),
      m_binder(kBinderNumber, 0, FrontendEx::FexLayoutBndResourceProxy::kModeFileBinder),
      m_scene(&m_binder, 0),
      m_layout(&m_scene) {
    // Nothing is loaded yet; the allocator is set here so that it is in place before RequestText
    // calls Load.
    m_binder.SetAllocator(binderAllocator);
}

// Each step copes with something never started, so destruction is fine at any stage of the roll.
// The manager must still be alive, because ending the menu mode uses it.
FeEndrollGameWorld::~FeEndrollGameWorld() {
    StopMusic();
    ReleaseMenuMode();
    ReleaseText();
}

void FeEndrollGameWorld::RequestText(const std::u16string& path) {
    FeFileServiceTextSource source;
    m_text.clear();
    // The read ends within the call, so the state is already 2 (text there) or -1 when it returns.
    // An empty file counts as a failure.
    m_textState = source.Read(path, m_text) && !m_text.empty() ? 2 : -1;
    // A binder the resource manager cannot even name leaves the roll with nothing to draw on.
    if (m_resources != nullptr && !m_binderAsked) m_binderAsked = m_binder.Load(m_resources);
}

// Pointers into m_text are no longer valid after this call.
void FeEndrollGameWorld::ReleaseText() {
    m_text.clear();
    // clear alone keeps the capacity; this asks for the memory back as well.
    m_text.shrink_to_fit();
    m_textState = 0;
    // The scene is built on the binder, so it goes first.
    m_scene.ReleaseScene();
    if (m_binderAsked) m_binder.Release();
    m_binderAsked = false;
}

// A binder that failed to load leaves nothing to draw on: the roll runs without pictures rather
// than waiting out its bound.
bool FeEndrollGameWorld::IsDrawReady() const {
    // A binder that was never asked for, or was refused, counts as ready: there is nothing to wait
    // for.
    if (!m_binderAsked || m_binder.IsReady()) return true;
    const ResourceObject* binder = m_binder.GetBinderResource();
    return binder == nullptr || binder->GetLoadState() == kResourceLoadFailed;
}

void FeEndrollGameWorld::SetMusicOverride(zk_int32 number, bool on) {
    // Numbers of 0 and below are dropped before the cast, which would turn -1 into 4294967295.
    if (number <= 0) return;
    if (auto* sound = dynamic_cast<Sound::AppSoundManager*>(Sound::GetSoundManager()))
        sound->SetMusicRequest(static_cast<zk_uint32>(number), on);
}

void FeEndrollGameWorld::StartMusic(zk_int32 number) {
    // The old music stops even if the new number turns out to have nothing to play.
    StopMusic();
    Sound::SoundPlayback* playback = Sound::GetSoundPlayback();
    if (playback == nullptr) return;
    AppSoundID id;
    id.SetKindId(FeEndrollGameWorldDetail::kMusicKind, number);
    // Music no loaded bank defines would only be let go later on the sound thread: none.
    if (!playback->HoldsEvent(id)) return;
    // The handle is kept because StopMusic needs it to end this playback.
    m_music = playback->PlaySound(id, Sound::kGroupUnpaused);
}

void FeEndrollGameWorld::StopMusic() {
    if (!m_music.IsEmpty()) m_music.Stop();
    // An empty handle makes a second StopMusic do nothing.
    m_music = Sound::SoundObject();
}

void FeEndrollGameWorld::ApplyMenuMode(zk_int32 mode) {
    // One mode is held at a time. A second call while one is active is ignored, even with another
    // mode number, so that each Begin keeps its matching End.
    if (m_menuMode.active != 0) return;
    m_menuMode = FrontendEx::FexMenuMode(mode);
    m_menuMode.Begin(&m_manager);
}

void FeEndrollGameWorld::ReleaseMenuMode() {
    if (m_menuMode.active == 0) return;
    // End must run on the same object that ran Begin, which is why the mode is kept as a member.
    m_menuMode.End(&m_manager);
}

// True means the count was raised and one LowerHold is owed; after false there is nothing to
// lower.
bool FeEndrollGameWorld::RaiseHold() {
    CharacterCtrl* player = FeEndrollGameWorldDetail::LocalPlayer();
    if (player == nullptr) return false;
    player->RaiseHoldCount();
    return true;
}

void FeEndrollGameWorld::LowerHold() {
    if (CharacterCtrl* player = FeEndrollGameWorldDetail::LocalPlayer()) player->LowerHoldCount();
}

void FeEndrollGameWorld::UnlockTrophy(zk_int32 id) {
    GameWorld* world = GetGameWorld();
    if (AppTrophyManager* trophies = world != nullptr ? world->GetAppTrophyManager() : nullptr)
        trophies->UnlockTrophy(id);
}

void FeEndrollGameWorld::StartFadeToZero(zk_float32 time) {
    // The world's present fade order is passed back in, so only the time is chosen here.
    if (GameWorld* world = GetGameWorld()) world->StartFadeToZero(time, world->GetFadeOrder());
}

bool FeEndrollGameWorld::GetEventFlag(zk_int32 flag) const {
    // The sign test comes before the cast, so a negative flag reads as unset. The leading :: picks
    // the global function; without it the name would find this member.
    return flag > 0 && ::GetEventFlag(static_cast<zk_uint32>(flag));
}

void FeEndrollGameWorld::SetEventFlag(zk_int32 flag, bool on) {
    if (flag > 0) ::SetEventFlag(static_cast<zk_uint32>(flag), on);
}

// The player's game data keeps no end-item block byte yet: a player with game data may take them.
bool FeEndrollGameWorld::IsEndItemBlocked() const {
    return PlayerCtrl::GameDataOf(FeEndrollGameWorldDetail::LocalPlayer()) == nullptr;
}

void FeEndrollGameWorld::AwardItemLot(zk_int32 lot) {
    EventManager* events = GetEventManagerOfGame();
    EventWindowManager* windows = events != nullptr ? events->GetWindowManager() : nullptr;
    // The lot goes through the event windows, so without a window manager no reward is requested.
    if (windows != nullptr) windows->ShowItemLotReward(EventItemDraw{lot, 0}, 1);
}

bool FeEndrollGameWorld::IsAdoptionItemShown() const { return m_manager.IsAdoptionItemShown(); }

void FeEndrollGameWorld::SetPlayerRecordBits(zk_uint32 bits) {
    GameDataManager* data = FeEndrollGameWorldDetail::GameData();
    SaveSlotSummaryTable* slots = data != nullptr ? data->GetSaveSlotSummaries() : nullptr;
    zk_uint8* entry = slots != nullptr ? slots->GetEntry(slots->GetCurrentSlot()) : nullptr;
    // The bits are added to those already set: 0x01 with 0x04 gives 0x05. The entry's flags are
    // one byte, so bits above 0xFF are lost.
    if (entry != nullptr)
        entry[SaveSlotSummaryTable::kFlagsAt] = static_cast<zk_uint8>(entry[SaveSlotSummaryTable::kFlagsAt] | bits);
}

void FeEndrollGameWorld::SetPlaythroughFlag() {
    GameDataManager* data = FeEndrollGameWorldDetail::GameData();
    if (PlayerStatusRecord* progress = data != nullptr ? data->GetPlayerStatus() : nullptr)
        progress->SetSavedFlag(FeEndrollGameWorldDetail::kPlaythroughDone);
}

zk_int32 FeEndrollGameWorld::GetPlaythrough() const { return GetCurrentRound(); }

// The leading :: is needed here too, or the member would call itself.
void FeEndrollGameWorld::WarpToFixedDestination(zk_int32 index) { ::WarpToFixedDestination(index); }

void FeEndrollGameWorld::RequestSave(zk_int32 code) {
    GameWorld* world = GetGameWorld();
    if (SaveLoadSystem* saves = world != nullptr ? world->GetSaveLoadSystem() : nullptr)
        saves->RequestSave(static_cast<SaveRequestCode>(code));
}

void FeEndrollGameWorld::CloseCommonSelectWindow(zk_int32 code) { m_manager.CloseCommonSelectWindow(code); }

zk_uint32 FeEndrollGameWorld::GetPressedInput() const {
    // The input is read at the moment of the call, with no time passed, so the answer does not
    // depend on an earlier update of m_input.
    m_input.ReadInput(0.0f, false);
    return m_input.GetMenuInput().pressed;
}

zk_float32 FeEndrollGameWorld::GetScreenHeight() const {
    // Both sizes start at 0, so a height that is not filled in falls back to the base world's
    // instead of giving a roll on a screen of no height.
    zk_uint32 width = 0;
    zk_uint32 height = 0;
    GetDrawScreenSize(&width, &height);
    return height > 0 ? static_cast<zk_float32>(height) : FeEndrollWorld::GetScreenHeight();
}

// Without a scene (nothing to draw on) blocks measure as the default world's, so the roll keeps
// its length.
zk_int32 FeEndrollGameWorld::Measure(const std::u16string& text, zk_int32 kind) {
    // The choice is made on each call: heights asked for before the scene exists come from the
    // base world, later ones from the layout.
    if (m_scene.GetScene() == nullptr) return FeEndrollWorld::Measure(text, kind);
    return m_layout.Measure(text, kind);
}

void FeEndrollGameWorld::ShowSlot(zk_int32 column, zk_int32 n, const std::u16string& text, zk_float32 x,
                                  zk_float32 y) {
    m_layout.ShowSlot(column, n, text, x, y);
}

void FeEndrollGameWorld::HideSlot(zk_int32 column, zk_int32 n) { m_layout.HideSlot(column, n); }

void FeEndrollGameWorld::ShowComponent(zk_int32 kind, zk_float32 x, zk_float32 y) {
    m_layout.ShowComponent(kind, x, y);
}

void FeEndrollGameWorld::HideAll() { m_layout.HideAll(); }

void FeEndrollGameWorld::PlayLabel(zk_int32 label) {
    // A label of 0 or below plays nothing; the test also guards the cast to unsigned.
    if (label > 0) m_layout.PlayLabel(static_cast<zk_uint32>(label));
}

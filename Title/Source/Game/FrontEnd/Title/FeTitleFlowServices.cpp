/*
 * Connects the title flow to the running game: a call looks up the object it needs at that moment,
 * forwards to it and keeps no pointer for later. When a link of the lookup is missing, the call
 * does nothing or gives a neutral answer such as null, false or 0, so the flow can run with parts
 * of the game absent. Scene and preview calls start from the virtual GetContext. The movie calls
 * share the one member flag: a stop sets it, playing or closing clears it, and the finished test
 * reads it. Get chooses between the installed services and a default object.
 */
#include "Title/Source/Game/FrontEnd/Title/FeTitleFlowServices.h"

#include "Framework/Source/Resource/FileLoadingService.h"
#include "Title/Source/Game/Character/Core/CharacterCtrlBase.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterManager.h"
#include "Title/Source/Game/FrontEnd/FeCommandSound.h"
#include "Title/Source/Game/FrontEnd/FeManager.h"
#include "Framework/Source/Resource/ParamFileResourceObject.h"
#include "Title/Source/Game/FrontEnd/Movie/FeMoviePlayer.h"
#include "Title/Source/Game/FrontEnd/Title/FeOperatorTitle.h"
#include "Title/Source/Game/FrontEnd/Layout/FeLayoutScene.h"
#include "Title/Source/Game/FrontEnd/Text/FeMessageRepository.h"
#include "Title/Source/Game/FrontEnd/Title/FeSceneTitle.h"
#include "Title/Source/Game/FrontEnd/Title/FeSceneTitleDataList.h"
#include "Title/Source/Game/FrontEnd/Title/FeSceneTitleUserPolicy.h"
#include "Title/Source/Game/FrontEnd/Title/FeTitleContext.h"
#include "Title/Source/Game/Input/AppInput.h"
#include "Title/Source/Game/Input/AppPadState.h"
#include "Title/Source/Game/Input/InputServices.h"
#include "Title/Source/Game/Online/NetTitleConnectionStandIn.h"
#include "Title/Source/Game/SaveData/PlayerStatusRecord.h"
#include "Title/Source/Game/SaveData/SaveLoadSystem.h"
#include "Title/Source/Game/SaveData/SaveSlotSummaryTable.h"
#include "Title/Source/Game/Sound/SoundID.h"
#include "Title/Source/Game/Sound/SoundManager.h"
#include "Title/Source/Game/World/Data/GameDataManager.h"
#include "Title/Source/Game/World/GameWorld.h"
#include "Title/Source/Game/World/Manager/GameApplication.h"
#include "Title/Source/Game/World/Manager/GameManager.h"

namespace FeTitleFlowServicesDetail {

// Null means that nothing is installed and Get answers the default object.
FeTitleFlowServices* g_installed = nullptr;

// The skip input's action bits: decide (0x10) and the second decide (0x10000).
constexpr zk_int32 kDecideBit = 4;
// Both constants are bit numbers, not masks: 1 << 4 is 0x10 and 1 << 16 is 0x10000. IsPressed is
// given the number.
constexpr zk_int32 kSecondDecideBit = 16;

// An id's position in kLinkedSceneIds is also the index of its scene in linkedScenes, so the two
// arrays must keep the same order. Id 14 stands at index 3 and answers linkedScenes[3]; id 5 is
// not in the table and gives null. A listed id whose entry is still null gives null as well, so
// callers need only one test.
FeLayoutSceneLinked* FindLinkedScene(FeTitleContext* context, zk_uint32 sceneId) {
    if (context == nullptr) return nullptr;
    for (zk_int32 i = 0; i < FeTitleContext::kLinkedSceneCount; ++i)
        if (FeTitleContext::kLinkedSceneIds[i] == sceneId) return context->linkedScenes[i];
    return nullptr;
}

// A missing context and a context without a title scene both come back as null, which lets the
// title calls below get by with a single check.
FeSceneTitle* TitleScene(FeTitleContext* context) {
    return context != nullptr ? context->titleScene : nullptr;
}

const AppPadState* InputState() {
    return GetFeInputState();
}

CharacterManager* Characters() {
    GameWorld* world = GetGameWorld();
    return world != nullptr ? world->GetCharacterManager() : nullptr;
}

// Stops at the first missing link of world, data manager and player status.
PlayerStatusRecord* Progress() {
    GameWorld* world = GetGameWorld();
    GameDataManager* data = world != nullptr ? world->GetGameDataManager() : nullptr;
    return data != nullptr ? data->GetPlayerStatus() : nullptr;
}

// The character the context shows, while it lives.
CharacterCtrlBase* PreviewCharacter(FeTitleContext* context) {
    // The handle is resolved anew on each call, so a character deleted in the meantime is not
    // reached through an old pointer.
    return context != nullptr ? context->previewCharacter.GetCharacter() : nullptr;
}

}  // namespace FeTitleFlowServicesDetail

// The scene and preview calls below fetch the context through this virtual method, so overriding
// it alone redirects them too.
FeTitleContext* FeTitleFlowServices::GetContext() {
    return FeTitleContext::Get();
}

bool FeTitleFlowServices::HasLinkedScene(zk_uint32 sceneId) {
    return FeTitleFlowServicesDetail::FindLinkedScene(GetContext(), sceneId) != nullptr;
}

void FeTitleFlowServices::RewindLinkedScene(zk_uint32 sceneId) {
    if (FeLayoutSceneLinked* scene = FeTitleFlowServicesDetail::FindLinkedScene(GetContext(), sceneId)) {
        // Undoes HideLinkedScene, which sets the same suppression to 1, so a scene hidden earlier
        // can be used again.
        scene->SetDrawSuppression(0);
        scene->Start();
        // The true is the flag that a non-zero argument sets in PlayLinkedAnimation: label 101 is
        // held at its first frame instead of running.
        scene->PlayLabel(101, true, 0.0f);
    }
}

void FeTitleFlowServices::PlayLinkedAnimation(zk_uint32 sceneId, zk_uint32 label, zk_int32 argument) {
    if (FeLayoutSceneLinked* scene = FeTitleFlowServicesDetail::FindLinkedScene(GetContext(), sceneId))
        scene->PlayLabel(label, argument != 0, 0.0f);
}

// A missing scene answers false, so a step that waits for the animation to end goes on at once.
bool FeTitleFlowServices::IsLinkedAnimationPlaying(zk_uint32 sceneId, zk_uint32 label) {
    FeLayoutSceneLinked* scene = FeTitleFlowServicesDetail::FindLinkedScene(GetContext(), sceneId);
    return scene != nullptr && scene->IsPlayingLabel(label);
}

void FeTitleFlowServices::HideLinkedScene(zk_uint32 sceneId) {
    if (FeLayoutSceneLinked* scene = FeTitleFlowServicesDetail::FindLinkedScene(GetContext(), sceneId)) scene->SetDrawSuppression(1);
}

bool FeTitleFlowServices::HasTitleScene() {
    return FeTitleFlowServicesDetail::TitleScene(GetContext()) != nullptr;
}

void FeTitleFlowServices::ShowStartPrompt() {
    if (FeSceneTitle* scene = FeTitleFlowServicesDetail::TitleScene(GetContext())) scene->ShowStartPrompt();
}

void FeTitleFlowServices::UpdateTitleScene(zk_float32 dt) {
    if (FeSceneTitle* scene = FeTitleFlowServicesDetail::TitleScene(GetContext())) scene->Update(dt);
}

bool FeTitleFlowServices::IsTitleOpenAnimationCurrent() {
    FeSceneTitle* scene = FeTitleFlowServicesDetail::TitleScene(GetContext());
    return scene != nullptr && scene->IsOpenAnimationCurrent();
}

void FeTitleFlowServices::StartTitleMusic() {
    if (FeSceneTitle* scene = FeTitleFlowServicesDetail::TitleScene(GetContext())) scene->StartMusic();
}

bool FeTitleFlowServices::IsTitleMusicPlaying() {
    FeSceneTitle* scene = FeTitleFlowServicesDetail::TitleScene(GetContext());
    return scene != nullptr && scene->IsMusicPlaying();
}

void FeTitleFlowServices::StopTitleMusic() {
    if (FeSceneTitle* scene = FeTitleFlowServicesDetail::TitleScene(GetContext())) scene->StopMusic();
}

void FeTitleFlowServices::OpenTopMenu() {
    if (FeSceneTitle* scene = FeTitleFlowServicesDetail::TitleScene(GetContext())) scene->OpenTopMenu();
}

void FeTitleFlowServices::CloseTopMenu() {
    if (FeSceneTitle* scene = FeTitleFlowServicesDetail::TitleScene(GetContext())) scene->CloseTopMenu();
}

// Reads the scene's field without clearing it, so the same choice is answered again until
// something else changes the field. A missing scene gives 0, the same as no choice.
zk_int32 FeTitleFlowServices::GetTopMenuResult() {
    FeSceneTitle* scene = FeTitleFlowServicesDetail::TitleScene(GetContext());
    return scene != nullptr ? scene->menuResult : 0;
}

// The list is closed and hidden before its contents are released. The first two steps are virtual
// calls of this class, while the release goes straight to the context's scene.
void FeTitleFlowServices::CloseDataList() {
    CloseDataListGroup();
    HideDataList();
    FeTitleContext* context = GetContext();
    // The cast is unchecked, so dataListScene must point to a FeSceneTitleDataList or be null.
    if (context != nullptr && context->dataListScene != nullptr)
        static_cast<FeSceneTitleDataList*>(context->dataListScene)->ReleaseList();
}

// Works only on its arguments, so it can be tried without a running game. With a null state the
// mouse flag alone decides.
bool FeTitleFlowServices::IsSkipInputOf(const AppPadState* state, bool mouseClicked) {
    if (state != nullptr && (state->IsPressed(FeTitleFlowServicesDetail::kDecideBit) ||
                             state->IsPressed(FeTitleFlowServicesDetail::kSecondDecideBit)))
        return true;
    return mouseClicked;
}

bool FeTitleFlowServices::IsSkipInput() {
    InputServices* input = GetInputServices();
    AppInput* appInput = input != nullptr ? input->GetAppInput() : nullptr;
    // Missing input services or application input count as no click; the pad state is fetched
    // separately and is still tested.
    return IsSkipInputOf(FeTitleFlowServicesDetail::InputState(), appInput != nullptr && appInput->GetMouse().clicked != 0);
}

// With only action 0x10000 pressed, IsSkipInput answers true and this answers false; a mouse click
// makes no difference here either.
bool FeTitleFlowServices::IsDecideTriggered() {
    const AppPadState* state = FeTitleFlowServicesDetail::InputState();
    return state != nullptr && state->IsPressed(FeTitleFlowServicesDetail::kDecideBit);
}

// A missing application reads as 0, the same value as the start that adds the copy warning and the
// fourth logo.
zk_int32 FeTitleFlowServices::GetStartupMode() {
    GameApplication* application = GetGameApplication();
    return application != nullptr ? application->GetStartupMode() : 0;
}

void FeTitleFlowServices::RequestClose() {
    if (GameApplication* application = GetGameApplication()) application->RequestClose();
}

SaveSlotSummaryTable* FeTitleFlowServices::GetSlotTable() {
    GameWorld* world = GetGameWorld();
    GameDataManager* data = world != nullptr ? world->GetGameDataManager() : nullptr;
    return data != nullptr ? data->GetSaveSlotSummaries() : nullptr;
}

void FeTitleFlowServices::CancelPendingSaveLoad() {
    GameWorld* world = GetGameWorld();
    if (SaveLoadSystem* saves = world != nullptr ? world->GetSaveLoadSystem() : nullptr) saves->CancelLoad();
}

// Kind 1 with the number names the music event: number 12 stands for "m000000012". The empty
// object is the answer both without a playback and for an event that is not held, so callers
// detect either case with IsSoundEmpty.
Sound::SoundObject FeTitleFlowServices::PlayMusic(zk_int32 number) {
    Sound::SoundPlayback* playback = Sound::GetSoundPlayback();
    if (playback == nullptr) return Sound::SoundObject();
    AppSoundID id;
    id.SetKindId(1, number);
    // Music no loaded bank defines would only be let go later on the sound thread; the screens
    // that wait on it (the start jingle) take it as no sound at once.
    if (!playback->HoldsEvent(id)) return Sound::SoundObject();
    return playback->PlaySound(id, Sound::kGroupUnpaused);
}

void FeTitleFlowServices::StopSound(const Sound::SoundObject& sound) {
    sound.Stop();
}

bool FeTitleFlowServices::IsSoundEmpty(const Sound::SoundObject& sound) {
    return sound.IsEmpty();
}

bool FeTitleFlowServices::IsSoundPlaying(const Sound::SoundObject& sound) {
    return sound.IsPlaying();
}

// An empty object answers false here, so a wait for the end of music must also test IsSoundEmpty;
// otherwise it would never finish for music that PlayMusic could not start.
bool FeTitleFlowServices::IsSoundStopped(const Sound::SoundObject& sound) {
    return !sound.IsEmpty() && sound.IsStopped();
}

bool FeTitleFlowServices::HasSoundManager() {
    return Sound::GetSoundManager() != nullptr;
}

// Answers false without a sound manager too; HasSoundManager tells that case from a manager that
// is not paused.
bool FeTitleFlowServices::IsSoundSuppressed() {
    Sound::SoundManager* sound = Sound::GetSoundManager();
    return sound != nullptr && sound->IsPaused();
}

void FeTitleFlowServices::LogoutGameServer() {
    NetLogoutGameServer();
}

void FeTitleFlowServices::ClearDisconnectReason() {
    NetClearDisconnectReason();
}

bool FeTitleFlowServices::IsGameServerLoggedIn() {
    return NetIsGameServerLoggedIn();
}

NetTitleConnection& FeTitleFlowServices::GetConnection() {
    return NetGetTitleConnection();
}

FeSceneTitleUserPolicy* FeTitleFlowServices::GetUserPolicyScene() {
    // The context's slot 5 only ever holds the long-text scene.
    FeTitleContext* context = GetContext();
    return context != nullptr ? static_cast<FeSceneTitleUserPolicy*>(context->userPolicyScene) : nullptr;
}

zk_int32 FeTitleFlowServices::GetLanguageIndex() {
    return GetMessageLanguage();
}

bool FeTitleFlowServices::GetMenuColor(zk_int32 number, zk_uint8& red, zk_uint8& green, zk_uint8& blue) {
    // The front end has no menu colour table yet: every number reads as missing.
    (void)number;
    // The outputs are written although the answer is false, so a caller that ignores the result
    // gets white (255, 255, 255) and not unset bytes.
    red = green = blue = 0xFF;
    return false;
}

void FeTitleFlowServices::PlayFrontEndSound(zk_int32 number) {
    PlaySoundNumber(number);
}

void FeTitleFlowServices::OpenSettingsPage(zk_int32 page) {
    FeManager* manager = GetFrontEnd();
    if (manager == nullptr) return;
    // Any number other than kGameSettingsPage means the screen page. GetSettingsPageState splits
    // the same way, so opening and polling with one number always concern the same page.
    if (page == kGameSettingsPage)
        manager->OpenGameSettingsPage();
    else
        manager->OpenScreenSettingsPage();
}

zk_int32 FeTitleFlowServices::GetSettingsPageState(zk_int32 page) {
    FeManager* manager = GetFrontEnd();
    // Without the front end no page can be shown: the player's settings stand as they are.
    if (manager == nullptr) return kPageConfirmed;
    // The manager's state number is passed on unchanged, so its values must stay in step with
    // kPageConfirmed (2) and kPageCancelled (3).
    return page == kGameSettingsPage ? manager->GetGameSettingsPageState() : manager->GetScreenSettingsPageState();
}

// Without a front end this is false, so a step waiting for the operators to become idle is not
// held up. IsMenuOperatorLoading and IsStatusPageRunning follow the same rule.
bool FeTitleFlowServices::IsAnyOperatorBusy() {
    FeManager* manager = GetFrontEnd();
    return manager != nullptr && manager->IsAnyOperatorBusy();
}

void FeTitleFlowServices::EndMenuOperator() {
    if (FeManager* manager = GetFrontEnd()) manager->EndMenuOperator();
}

void FeTitleFlowServices::UseIngameOperator() {
    if (FeManager* manager = GetFrontEnd()) manager->UseIngameOperator();
}

bool FeTitleFlowServices::IsMenuOperatorLoading() {
    FeManager* manager = GetFrontEnd();
    return manager != nullptr && manager->IsMenuOperatorLoading();
}

void FeTitleFlowServices::StartStatusPage() {
    if (FeManager* manager = GetFrontEnd()) manager->StartStatusPage();
}

bool FeTitleFlowServices::IsStatusPageRunning() {
    FeManager* manager = GetFrontEnd();
    return manager != nullptr && manager->IsStatusPageRunning();
}

bool FeTitleFlowServices::HasPreviewCharacter() {
    return FeTitleFlowServicesDetail::PreviewCharacter(GetContext()) != nullptr;
}

// False covers both a missing character and one whose model is not loaded yet. A wait on this
// alone would not end if no character could be made, so HasPreviewCharacter has to be asked as
// well.
bool FeTitleFlowServices::IsPreviewModelReady() {
    CharacterCtrlBase* character = FeTitleFlowServicesDetail::PreviewCharacter(GetContext());
    return character != nullptr && character->HasLoadedModel();
}

void FeTitleFlowServices::CreatePreviewCharacter() {
    if (FeTitleContext* context = GetContext()) context->CreatePreviewCharacter();
}

void FeTitleFlowServices::DeletePreviewCharacter() {
    if (FeTitleContext* context = GetContext()) context->DeletePreviewCharacter();
}

// A null summary is passed on, not dropped: the context then still makes a new character but
// leaves it undressed.
void FeTitleFlowServices::ApplySaveSummary(const zk_uint8* summary) {
    if (FeTitleContext* context = GetContext()) context->ApplySaveSummary(summary);
}

bool FeTitleFlowServices::AreMenuPreviewPicturesDone() {
    // The menu preview pictures are drawn by the status page, which the front end does not show
    // yet: nothing is left to wait for.
    return true;
}

void FeTitleFlowServices::DeletePreviewCharacters() {
    DeletePreviewCharacter();
    CharacterManager* characters = FeTitleFlowServicesDetail::Characters();
    // Returning here skips only the menu characters, as the title's own was handled above. The
    // loop below gets the handle index by subtracting 2 from the type: type 3 reads handle 1 and
    // type 2 reads handle 0. A handle without a character is passed over.
    if (characters == nullptr) return;
    // The status page's two menu characters (types 3 and 2) sit in the manager's cached handles.
    for (zk_int32 type : {3, 2})
        if (CharacterCtrlBase* shown = characters->GetCachedHandle(type - 2).GetCharacter())
            characters->DeleteCharacter(shown);
}

void FeTitleFlowServices::ClearLocalPlayerName() {
    // Relies on SetName taking null as the request to empty the name.
    if (PlayerStatusRecord* progress = FeTitleFlowServicesDetail::Progress()) progress->SetName(nullptr);
}

void FeTitleFlowServices::PrepareNewGamePlayer(zk_int32 startValue, zk_int32 playerCharacterNumber) {
    if (PlayerStatusRecord* progress = FeTitleFlowServicesDetail::Progress()) {
        // The cast keeps the low 16 bits: 65537 (0x10001) would be stored as 1.
        progress->SetCharacterValue(static_cast<zk_uint16>(startValue));
        progress->SetRound(1);
        // A new character starts without the item requirement reductions of an earlier one.
        progress->ClearTable();
    }
    // Independent of the block above: the number is set even when there is no player status
    // record.
    if (CharacterManager* characters = FeTitleFlowServicesDetail::Characters())
        characters->SetPlayerAppearanceId(playerCharacterNumber);
}

void FeTitleFlowServices::WaitLowPriorityIdle() {
    if (FileLoadingService* files = GetFileLoadingService()) files->WaitLowPriorityIdle();
}

FeMoviePlayer* FeTitleFlowServices::MoviePlayer() {
    FeManager* frontEnd = GetFrontEnd();
    return frontEnd != nullptr ? frontEnd->GetMoviePlayer() : nullptr;
}

bool FeTitleFlowServices::PlayPrologue() {
    // Cleared before anything can fail; a flag left from an earlier stop would make
    // IsMovieFinished report the new movie as done at once.
    m_movieStopped = false;
    FeMoviePlayer* player = MoviePlayer();
    if (player == nullptr) return false;
    // The subtitles come from the title operator's movie text table while the title holds it.
    FeManager* frontEnd = GetFrontEnd();
    // frontEnd needs no test, because MoviePlayer answers non-null only when a front end exists.
    // Both dynamic_casts turn a null or an object of another type into null, so a missing title
    // operator or text table only costs the subtitles, not the movie.
    const auto* title = dynamic_cast<const FeOperatorTitle*>(frontEnd->GetOperator(FeOperatorSlot::kTitle));
    const auto* table = title != nullptr ? dynamic_cast<const ParamFileResourceObject*>(title->GetMovieText()) : nullptr;
    // The text is set before Play so that the movie starts with the right table. The other branch
    // sets null and size 0, which replaces a table left from an earlier movie.
    if (table != nullptr && table->GetMemory().GetData() != nullptr)
        frontEnd->SetMovieText(table->GetMemory().GetData(), table->GetMemory().GetSize());
    else
        frontEnd->SetMovieText(nullptr, 0);
    return player->Play();
}

bool FeTitleFlowServices::IsMovieFinished() {
    // A movie that could not be opened counts as ended, so the title goes on. A stopped movie is
    // done at once: its stop runs on the draw side before the close queued behind it, and the
    // title does not wait on the draw side's timing.
    FeMoviePlayer* player = MoviePlayer();
    // The flag is tested first, so after StopMovie the answer is true even while the player still
    // reports an open, unfinished movie. The null test must stay ahead of the two player calls.
    return m_movieStopped || player == nullptr || !player->IsOpen() || player->IsEnded();
}

void FeTitleFlowServices::CloseMovie() {
    // From here on IsMovieFinished depends on the player's own state again.
    m_movieStopped = false;
    if (FeMoviePlayer* player = MoviePlayer()) player->Close();
    if (FeManager* frontEnd = GetFrontEnd()) frontEnd->SetMovieText(nullptr, 0);
}

// Neither closes the player nor removes the movie text; CloseMovie does both and also clears the
// flag set here.
void FeTitleFlowServices::StopMovie() {
    if (FeMoviePlayer* player = MoviePlayer()) player->Stop();
    m_movieStopped = true;
}

// Stops and closes in one call, so the flag is left clear and no later CloseMovie is needed,
// unlike after StopMovie.
void FeTitleFlowServices::StopMovieOnLeave() {
    m_movieStopped = false;
    if (FeMoviePlayer* player = MoviePlayer()) player->StopAndClose();
    // The title's table may go with the title; the stopped cursor reads no row.
    if (FeManager* frontEnd = GetFrontEnd()) frontEnd->SetMovieText(nullptr, 0);
}

void FeTitleFlowServices::RequestGameStart(const MapEntryRequest& request, zk_int32 startValue) {
    // The save-load system is told that play begins before the start is requested. A missing world
    // or save-load system skips only this step; a missing game manager drops the start itself, and
    // the caller is not told.
    if (GameWorld* world = GetGameWorld())
        if (SaveLoadSystem* saves = world->GetSaveLoadSystem()) saves->BeginPlay();
    if (GameManager* game = GetGameManager()) game->RequestStart(request, startValue);
}

// The pointer is read at the time of the call. A caller that keeps the reference goes on using the
// old services after SetCurrent installs others.
FeTitleFlowServices& FeTitleFlowServices::Get() {
    return FeTitleFlowServicesDetail::g_installed != nullptr ? *FeTitleFlowServicesDetail::g_installed : GetDefaultTitle();
}

// Takes no ownership: the installed object must outlive its use, and null or another object must
// be set before it is destroyed, or Get would answer a dead object.
void FeTitleFlowServices::SetCurrent(FeTitleFlowServices* services) {
    FeTitleFlowServicesDetail::g_installed = services;
}

FeTitleFlowServices& FeTitleFlowServices::GetDefaultTitle() {
    // Built on the first call and shared by all later ones, so its movie flag lasts from one title
    // to the next until a movie is played or closed.
    static FeTitleFlowServices services;
    return services;
}

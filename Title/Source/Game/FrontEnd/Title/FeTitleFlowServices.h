// What the title flow's sub-states ask of the game around them besides the window services: the
// title context and its scenes, the skip input, the start-up mode, the save slots, sound, the
// online layer, the settings pages and the movie player of the front end, the preview characters
// and the game start. The default answers the running game's; a test installs its own with
// SetCurrent. Every sub-state of one flow holds the services it was built with.
//
// Contract: main thread only; every call is O(1) plus the service's own work, except
// WaitLowPriorityIdle, which blocks until the file loading service's low-priority reads are done.
#pragma once

#include <string>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/FrontEnd/State/FeFlowServices.h"
#include "Title/Source/Game/Sound/SoundObject.h"

namespace ZKKR {
class ZKThread;
}
class AppPadState;
class FeHddCheckThread;
class FeMoviePlayer;
class FeSceneTitleUserPolicy;
class FeTitleContext;
class NetTitleConnection;
class SaveSlotSummaryTable;
struct MapEntryRequest;

class FeTitleFlowServices : public FeFlowServices {
public:
    // The settings pages the title shows through the in-game operator.
    static constexpr zk_int32 kScreenSettingsPage = 0;
    static constexpr zk_int32 kGameSettingsPage = 1;
    // A page's state once the player has answered it.
    static constexpr zk_int32 kPageConfirmed = 2;
    static constexpr zk_int32 kPageCancelled = 3;

    // ---- Context and scenes
    // Null while no title exists: the sub-states then act as without their scenes.
    virtual FeTitleContext* GetContext();
    // The linked layout scene of the title binder by its scene id (3, 7, 8, 14, 9, 2, 10, 11).
    virtual bool HasLinkedScene(zk_uint32 sceneId);
    virtual void RewindLinkedScene(zk_uint32 sceneId);
    // argument not 0 holds the animation at its first frame.
    virtual void PlayLinkedAnimation(zk_uint32 sceneId, zk_uint32 label, zk_int32 argument);
    virtual bool IsLinkedAnimationPlaying(zk_uint32 sceneId, zk_uint32 label);
    virtual void HideLinkedScene(zk_uint32 sceneId);
    // The title scene: every call does nothing (answers false / 0) without one.
    virtual bool HasTitleScene();
    virtual void ShowStartPrompt();
    virtual void UpdateTitleScene(zk_float32 dt);
    virtual bool IsTitleOpenAnimationCurrent();
    virtual void StartTitleMusic();
    virtual bool IsTitleMusicPlaying();
    virtual void StopTitleMusic();
    virtual void OpenTopMenu();
    virtual void CloseTopMenu();
    // 0 none, 1 new game, 2 load, 3 information, 4 go online.
    virtual zk_int32 GetTopMenuResult();
    // Closes, hides and releases the save-list scene's list.
    virtual void CloseDataList();

    // ---- Application
    // Action bit 0x10 or 0x10000 triggered this frame, or the mouse clicked.
    virtual bool IsSkipInput();
    // The same test on a frame's input state (null: none) and the mouse's click flag.
    static bool IsSkipInputOf(const AppPadState* state, bool mouseClicked);
    // Only the pad/keyboard decide bit (0x10).
    virtual bool IsDecideTriggered();
    // Non-zero: the normal start; 0 adds the copy warning and the fourth logo.
    virtual zk_int32 GetStartupMode();
    virtual void RequestClose();

    // ---- Save data
    // The system data's slot summaries; null without the game data manager.
    virtual SaveSlotSummaryTable* GetSlotTable();
    virtual void CancelPendingSaveLoad();
    // The save-load system's requests: false when it is busy, not ready or missing.
    virtual bool StartLoadSystemData();
    // Also makes the slot the system data's current slot.
    virtual bool StartLoadSlot(zk_int32 slot);
    virtual bool StartCreateSaveFile();
    virtual bool StartSaveSystemData(bool withTimeStamp);
    // 1 while the request runs, 4 when nothing runs (or no save-load system), else the end code:
    // 0 success, load 2, 3, 5, 8, 9, 10; save 7, 8, 10.
    virtual zk_int32 PollLoad();
    virtual zk_int32 PollSave();
    // The space a new save file needs.
    virtual zk_uint32 GetRequiredFreeSpaceKiB();
    // False when the loaded system data carries no valid content.
    virtual bool IsSystemDataValid();
    // The last save was one the save system writes outside the game.
    virtual bool WasSystemDataWrittenOutside();
    virtual zk_uint64 QueryPerformanceCounter();
    // The system data's time stamp.
    virtual void SetSystemDataTimeStamp(zk_uint64 counter);
    // The tag of the user the loaded save belongs to (empty: none) and the current user's tag.
    virtual std::string GetStoredOwnerTag();
    virtual std::string GetCurrentUserTag();
    // The local player's game data takes the name (already bounded and normalised) and the start
    // value; the count after the start value becomes 1.
    virtual void TakeSlotProfile(const std::u16string& name, zk_uint16 startValue);
    // Starts the storage checker on a thread of its own ("HddChecker", a 0x10000-byte stack,
    // priority 2) and answers the thread (owned by the caller, joined before it is destroyed);
    // null when the check already ran on the caller's thread.
    virtual ZKKR::ZKThread* StartStorageChecker(FeHddCheckThread* checker);

    // ---- The save list (the title context's data-list scene); nothing without it
    virtual bool HasDataListScene();
    // 1 load, 0 delete; false without a layout.
    virtual bool ShowDataList(zk_int32 mode);
    virtual void UpdateDataList(zk_float32 dt);
    // 0 none, 1 back, 2 decide, 3 command 0x800, 4 command 0x400.
    virtual zk_uint8 GetDataListResult();
    virtual void CloseDataListGroup();
    virtual void HideDataList();
    // How many slots the save list holds (used and usable).
    virtual zk_int32 CountListedSlots();
    // The title scene's cursor to restore when the top menu opens again (-1: none).
    virtual void SetTitleCursorToRestore(zk_int32 cursor);

    // ---- Sound
    // Music number n ("m%09d") started; an empty object without a sound manager.
    virtual Sound::SoundObject PlayMusic(zk_int32 number);
    virtual void StopSound(const Sound::SoundObject& sound);
    virtual bool IsSoundEmpty(const Sound::SoundObject& sound);
    virtual bool IsSoundPlaying(const Sound::SoundObject& sound);
    // Failed to play or has ended.
    virtual bool IsSoundStopped(const Sound::SoundObject& sound);
    virtual bool HasSoundManager();
    // The sound manager's pause state.
    virtual bool IsSoundSuppressed();

    // ---- Online
    virtual void LogoutGameServer();
    virtual void ClearDisconnectReason();
    virtual bool IsGameServerLoggedIn();
    // The online layer the title's online steps start and poll (the installed title connection).
    virtual NetTitleConnection& GetConnection();
    // The long-text scene of the title (null without one).
    virtual FeSceneTitleUserPolicy* GetUserPolicyScene();
    // The message language's index (1 English, 2 French, 5 Spanish, ...).
    virtual zk_int32 GetLanguageIndex();
    // The front end's menu colour of the number; false when it has none.
    virtual bool GetMenuColor(zk_int32 number, zk_uint8& red, zk_uint8& green, zk_uint8& blue);
    // The front-end sound "f%09d" of the number.
    virtual void PlayFrontEndSound(zk_int32 number);

    // ---- Front end: settings pages, the in-game operator and the status page
    virtual void OpenSettingsPage(zk_int32 page);
    virtual zk_int32 GetSettingsPageState(zk_int32 page);
    virtual bool IsAnyOperatorBusy();
    virtual void EndMenuOperator();
    virtual void UseIngameOperator();
    virtual bool IsMenuOperatorLoading();
    virtual void StartStatusPage();
    virtual bool IsStatusPageRunning();

    // ---- Characters
    virtual bool HasPreviewCharacter();
    virtual bool IsPreviewModelReady();
    virtual void CreatePreviewCharacter();
    virtual void DeletePreviewCharacter();
    // The slot's summary applied to the preview (null: none).
    virtual void ApplySaveSummary(const zk_uint8* summary);
    // Both menu preview pictures (types 3 and 2) finished and not busy.
    virtual bool AreMenuPreviewPicturesDone();
    // The title's preview character and both menu preview characters deleted.
    virtual void DeletePreviewCharacters();
    // The local player's name emptied.
    virtual void ClearLocalPlayerName();
    // The local player's game data takes the start value, the count after it becomes 1 and the
    // word after that is cleared; the character manager's player-character number is set.
    virtual void PrepareNewGamePlayer(zk_int32 startValue, zk_int32 playerCharacterNumber);

    // ---- Movie and loading
    virtual void WaitLowPriorityIdle();
    // False when the movie could not start.
    virtual bool PlayPrologue();
    virtual bool IsMovieFinished();
    virtual void CloseMovie();
    virtual void StopMovie();
    virtual void StopMovieOnLeave();
    // The front-end manager's movie player (null without a manager or before the title started).
    FeMoviePlayer* MoviePlayer();

    // ---- Game start
    virtual void RequestGameStart(const MapEntryRequest& request, zk_int32 startValue);

    // The installed services, or the running game's.
    static FeTitleFlowServices& Get();
    // Null restores the running game's.
    static void SetCurrent(FeTitleFlowServices* services);
    static FeTitleFlowServices& GetDefaultTitle();

private:
    // Set by StopMovie until the movie is closed or played again.
    bool m_movieStopped = false;
};

// Test support of the title flow: services over a title context and a slot table the test owns,
// with scripted scenes, input, sound, pages and movie, and a log of what the flow asked for.
#pragma once

#include <deque>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "Title/Source/Game/FrontEnd/Title/FeTitleContext.h"
#include "Title/Source/Game/FrontEnd/Title/FeSceneTitleDataList.h"
#include "Title/Source/Game/FrontEnd/Title/FeTitleFlowServices.h"
#include "Title/Source/Game/FrontEnd/Title/FeTitleSaveSubStates.h"
#include "Title/Source/Game/SaveData/SaveSlotSummaryTable.h"
#include "Title/Source/Game/World/Manager/MapEntryRequest.h"

namespace FeTitleFlowTest {

// Each override answers from a public field that a test sets, appends a line to `log` through
// `Note`, or does both, so a test scripts the fields before an update and reads `log` afterwards.
// Several states don't move by themselves: the fake never sets `movieFinished` to true and never
// changes `soundPlaying`, so a test that waits for the movie or the jingle must change them
// between updates.
class FakeTitleServices : public FeTitleFlowServices {
public:
    // ---- Window services: without a front end every window closes at once with its first choice.
    FeManager* GetFrontEnd() override { return frontEnd; }
    const zk_wchar* GetText(const FeTextId&) override { return u""; }
    void StartFadeToOne(zk_float32, zk_uint8) override { Note("fade to one"); }
    // `std::to_string` prints a float with six decimals, so 0.5 seconds in mode 1 is logged as
    // "fade to zero 0.500000 1". An expected line must be spelled the same way, because `Logged`
    // compares the whole text.
    void StartFadeToZero(zk_float32 seconds, zk_uint8 mode) override {
        Note("fade to zero " + std::to_string(seconds) + " " + std::to_string(mode));
    }
    bool IsFading() override { return false; }

    // ---- Context and scenes
    FeTitleContext* GetContext() override { return withContext ? &context : nullptr; }
    bool HasLinkedScene(zk_uint32 id) override { return linkedScenes.count(id) != 0; }
    void RewindLinkedScene(zk_uint32 id) override { Note("rewind " + std::to_string(id)); }
    // An animation plays for animationQueries queries; a held one (argument 1) does not play.
    void PlayLinkedAnimation(zk_uint32 id, zk_uint32 label, zk_int32 argument) override {
        Note("play " + std::to_string(id) + " " + std::to_string(label) + (argument != 0 ? " held" : ""));
        // The entry is replaced, so a scene has one animation at a time and playing it again
        // restarts its count of queries.
        playing[id] = {label, argument != 0 ? 0 : animationQueries};
    }
    // The query itself moves the animation on: with `animationQueries` at 2, the first two queries
    // for the playing label return true and the third returns false. A query for another label
    // returns false without using up a count, so asking twice in one update shortens the animation
    // by two.
    bool IsLinkedAnimationPlaying(zk_uint32 id, zk_uint32 label) override {
        auto it = playing.find(id);
        if (it == playing.end() || it->second.label != label || it->second.left <= 0) return false;
        --it->second.left;
        return true;
    }
    void HideLinkedScene(zk_uint32 id) override { Note("hide " + std::to_string(id)); }
    bool HasTitleScene() override { return withTitleScene; }
    void ShowStartPrompt() override { Note("start prompt"); }
    void UpdateTitleScene(zk_float32) override {}
    bool IsTitleOpenAnimationCurrent() override { return true; }
    // Only logs the call; `titleMusicPlaying` stays as the test left it, while `StopTitleMusic`
    // does clear it.
    void StartTitleMusic() override { Note("title scene music"); }
    bool IsTitleMusicPlaying() override { return titleMusicPlaying; }
    void StopTitleMusic() override {
        Note("stop title scene music");
        titleMusicPlaying = false;
    }
    // Opening puts the result back to 0, so a menu choice must be set after the menu has opened or
    // it is lost.
    void OpenTopMenu() override {
        Note("open top menu");
        menuResult = 0;
    }
    void CloseTopMenu() override { Note("close top menu"); }
    zk_int32 GetTopMenuResult() override { return menuResult; }
    void CloseDataList() override { Note("close data list"); }

    // ---- Application
    bool IsSkipInput() override { return skip; }
    bool IsDecideTriggered() override { return decide; }
    zk_int32 GetStartupMode() override { return startupMode; }
    void RequestClose() override { Note("close application"); }

    // ---- Save data
    SaveSlotSummaryTable* GetSlotTable() override { return &slots; }
    void CancelPendingSaveLoad() override { Note("cancel save load"); }
    // Scripted save-load system: each start is taken while its flag is set; each poll answers the
    // next scripted code, then the end code once the script is used up.
    bool StartLoadSystemData() override {
        Note("start load system");
        return loadStarts;
    }
    // The slot becomes the current one when the load starts, not when polling ends. A slot outside
    // 0 to `kSlotCount` - 1 leaves the current slot alone, yet the call still returns
    // `loadStarts`.
    bool StartLoadSlot(zk_int32 slot) override {
        Note("start load slot " + std::to_string(slot));
        if (loadStarts && slot >= 0 && slot < SaveSlotSummaryTable::kSlotCount) slots.SetCurrentSlot(slot);
        return loadStarts;
    }
    bool StartCreateSaveFile() override {
        Note("start create save file");
        return saveStarts;
    }
    bool StartSaveSystemData(bool withTimeStamp) override {
        Note(std::string("start save system") + (withTimeStamp ? " stamped" : ""));
        return saveStarts;
    }
    zk_int32 PollLoad() override { return Next(loadPolls, loadEnd); }
    zk_int32 PollSave() override { return Next(savePolls, saveEnd); }
    zk_uint32 GetRequiredFreeSpaceKiB() override { return requiredKiB; }
    bool IsSystemDataValid() override { return systemDataValid; }
    bool WasSystemDataWrittenOutside() override { return writtenOutside; }
    // The counter stands still at its field's value, so a time stamp taken from it can be compared
    // with an exact number.
    zk_uint64 QueryPerformanceCounter() override { return counter; }
    void SetSystemDataTimeStamp(zk_uint64 value) override {
        Note("time stamp " + std::to_string(value));
        timeStamp = value;
    }
    std::string GetStoredOwnerTag() override { return storedTag; }
    std::string GetCurrentUserTag() override { return currentTag; }
    // The log line carries the start value only; the name has to be checked through `profileName`.
    void TakeSlotProfile(const std::u16string& name, zk_uint16 startValue) override {
        Note("take profile " + std::to_string(startValue));
        profileName = name;
    }
    // The check runs at once on the caller's thread, so no test waits for a thread.
    ZKKR::ZKThread* StartStorageChecker(FeHddCheckThread* checker) override {
        Note("storage check");
        ZKKR::ZKThreadMessagePort port(nullptr);
        if (checker != nullptr && checkerRuns) checker->Run(port);
        return nullptr;
    }
    // Scripted save list: each update takes the next scripted choice (and its slot).
    bool HasDataListScene() override { return withDataList; }
    bool ShowDataList(zk_int32 mode) override {
        Note("show list " + std::to_string(mode));
        listResult = 0;
        return true;
    }
    // The result is cleared first, so a choice can be read through `GetDataListResult` only until
    // the next update. With `listChoices` {0, 0}, {1, 3} the first update gives result 0 and slot
    // 0, the second gives 1 and slot 3, and the third gives 0 again while `selectedSlot` stays 3.
    void UpdateDataList(zk_float32) override {
        listResult = 0;
        if (listChoices.empty()) return;
        listResult = listChoices.front().first;
        context.selectedSlot = listChoices.front().second;
        listChoices.pop_front();
    }
    zk_uint8 GetDataListResult() override { return listResult; }
    void CloseDataListGroup() override { Note("close list"); }
    void HideDataList() override { Note("hide list"); }
    // Uses the game's own count over `slots`, so the number follows what the test put in the table
    // instead of a separate script.
    zk_int32 CountListedSlots() override { return FeTitleSaveList::Count(&slots); }
    void SetTitleCursorToRestore(zk_int32 cursor) override { Note("cursor " + std::to_string(cursor)); }

    // ---- Sound: every object reads as empty (no sound manager) unless soundEmpty is cleared; the
    // jingle plays while soundPlaying and has
    // stopped (failed or ended) while soundStopped.
    Sound::SoundObject PlayMusic(zk_int32 number) override {
        Note("music " + std::to_string(number));
        return Sound::SoundObject();
    }
    void StopSound(const Sound::SoundObject&) override { Note("stop sound"); }
    bool IsSoundEmpty(const Sound::SoundObject&) override { return soundEmpty; }
    bool IsSoundPlaying(const Sound::SoundObject&) override { return soundPlaying; }
    bool IsSoundStopped(const Sound::SoundObject&) override { return soundStopped; }
    bool HasSoundManager() override { return true; }
    bool IsSoundSuppressed() override { return soundSuppressed; }

    // ---- Online
    void LogoutGameServer() override { Note("logout"); }
    void ClearDisconnectReason() override { Note("clear disconnect reason"); }
    bool IsGameServerLoggedIn() override { return loggedIn; }

    // ---- Front end
    void OpenSettingsPage(zk_int32 page) override { Note("open page " + std::to_string(page)); }
    // `operator[]` adds a missing page with the value 0, so a page that the test did not script
    // reads as state 0 rather than failing.
    zk_int32 GetSettingsPageState(zk_int32 page) override { return pageStates[page]; }
    bool IsAnyOperatorBusy() override { return operatorBusy; }
    void EndMenuOperator() override { Note("end menu operator"); }
    void UseIngameOperator() override { Note("use in-game operator"); }
    bool IsMenuOperatorLoading() override { return operatorLoading; }
    void StartStatusPage() override { Note("status page"); }
    bool IsStatusPageRunning() override { return statusPageRunning; }

    // ---- Characters
    bool HasPreviewCharacter() override { return previewCharacter; }
    bool IsPreviewModelReady() override { return previewReady; }
    // `previewCharacter` is not set here, so after "create preview" the test itself decides when
    // `HasPreviewCharacter` turns true. Likewise `DeletePreviewCharacter` only logs, and just
    // `DeletePreviewCharacters` clears the flag.
    void CreatePreviewCharacter() override { Note("create preview"); }
    void DeletePreviewCharacter() override { Note("delete preview"); }
    // Only null or not null is recorded; the bytes of the summary are not read.
    void ApplySaveSummary(const zk_uint8* summary) override { Note(summary != nullptr ? "apply summary" : "no summary"); }
    bool AreMenuPreviewPicturesDone() override { return picturesDone; }
    void DeletePreviewCharacters() override {
        Note("delete previews");
        previewCharacter = false;
    }
    void ClearLocalPlayerName() override { Note("clear player name"); }
    void PrepareNewGamePlayer(zk_int32 startValue, zk_int32 character) override {
        Note("new game player " + std::to_string(startValue) + " " + std::to_string(character));
    }

    // ---- Movie and loading
    void WaitLowPriorityIdle() override { Note("wait low priority"); }
    bool PlayPrologue() override {
        Note("play prologue");
        // A refused movie leaves `movieFinished` as it was. A started one clears it, so a true
        // value left from an earlier movie can't end the new one at once.
        if (!moviePlayable) return false;
        movieFinished = false;
        return true;
    }
    bool IsMovieFinished() override { return movieFinished; }
    void CloseMovie() override { Note("close movie"); }
    void StopMovie() override { Note("stop movie"); }
    void StopMovieOnLeave() override { Note("stop movie on leave"); }

    // `started` and `startValues` grow together, so the same index in both belongs to one request.
    void RequestGameStart(const MapEntryRequest& request, zk_int32 startValue) override {
        started.push_back(request);
        startValues.push_back(startValue);
        Note("game start");
    }

    // Matches a whole line anywhere in the log; it says nothing about the order of the lines or
    // how often one occurs.
    bool Logged(const std::string& line) const {
        for (const std::string& entry : log)
            if (entry == line) return true;
        return false;
    }

    // `left` is the number of queries that will still be answered with true; 0 means ended or
    // held.
    struct Playing {
        zk_uint32 label = 0;
        zk_int32 left = 0;
    };

    FeManager* frontEnd = nullptr;
    FeTitleContext context;
    SaveSlotSummaryTable slots;
    bool withContext = true;
    bool withTitleScene = true;
    // An id that is not in this set makes `HasLinkedScene` return false, so a test removes an id
    // to run the flow without that scene.
    std::set<zk_uint32> linkedScenes = {3, 7, 8, 14, 9, 2, 10, 11};
    std::map<zk_uint32, Playing> playing;
    zk_int32 animationQueries = 2;
    bool skip = false;
    bool decide = false;
    zk_int32 startupMode = 2;
    bool titleMusicPlaying = false;
    zk_int32 menuResult = 0;
    bool soundEmpty = true;
    bool soundPlaying = false;
    bool soundStopped = false;
    bool soundSuppressed = false;
    bool loggedIn = false;
    std::map<zk_int32, zk_int32> pageStates = {{kScreenSettingsPage, kPageConfirmed},
                                               {kGameSettingsPage, kPageConfirmed}};
    bool operatorBusy = false;
    bool operatorLoading = false;
    bool statusPageRunning = false;
    bool previewCharacter = false;
    bool previewReady = false;
    bool picturesDone = false;
    bool moviePlayable = true;
    bool movieFinished = false;
    std::vector<MapEntryRequest> started;
    std::vector<zk_int32> startValues;
    std::vector<std::string> log;
    bool loadStarts = true;
    bool saveStarts = true;
    // Codes are taken from the front, and `loadEnd` or `saveEnd` is repeated afterwards. With the
    // default empty scripts the first poll already answers the end code.
    std::deque<zk_int32> loadPolls;
    std::deque<zk_int32> savePolls;
    zk_int32 loadEnd = 0;
    zk_int32 saveEnd = 0;
    zk_uint32 requiredKiB = 2048;
    bool systemDataValid = true;
    bool writtenOutside = true;
    bool checkerRuns = true;
    zk_uint64 counter = 77;
    zk_uint64 timeStamp = 0;
    // Empty by default while `currentTag` is not, so the two tags differ until a test makes them
    // equal.
    std::string storedTag;
    std::string currentTag = "0123456789abcdef";
    std::u16string profileName;
    bool withDataList = true;
    // Each pair holds the result code first and the slot it selects second.
    std::deque<std::pair<zk_uint8, zk_int32>> listChoices;
    zk_uint8 listResult = 0;

private:
    // Takes codes in order and then repeats the end code without limit: a script of 1, 1 with end
    // 0 gives 1, 1, 0, 0. The script is consumed, so a second load in the same test needs new
    // codes.
    static zk_int32 Next(std::deque<zk_int32>& script, zk_int32 end) {
        if (script.empty()) return end;
        const zk_int32 code = script.front();
        script.pop_front();
        return code;
    }
    void Note(const std::string& line) { log.push_back(line); }
};

}  // namespace FeTitleFlowTest

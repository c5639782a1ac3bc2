// The game's side of saving: describes the save container (GREYVII0000.sl2: entry 7 the system
// list, 8-17 the character lists, 18-27 the world lists, 28 the regulation), owns the section
// lists and the save and load contents, decides when to save (the smallest requested code wins;
// the request codes below say which save at once and which wait out a 30 s cool-down), starts the
// library's sessions, polls them once a frame and answers their questions itself.
//
// The storage folder is built from the user tag; as it becomes a path, only a tag of 16 hex digits
// is accepted, else the save is refused (PollSave 10), so nothing is written outside the user's
// folder. Without a usable save-data key saves are off: one line says so when the system starts,
// and no save is started (so none is written in the clear). A save that was asked for and not
// written prints one line with the save file's path and the reason, and is counted. Main thread
// only; the sessions run on the library's thread and the contents stay untouched until a poll
// reports the end.
#pragma once

#include <memory>
#include <string>

#include "ApplicationLibrary/SaveLoad2/Source/SLSessionHandle.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Text/ZKBasicString.h"

namespace SaveLoad2 {
class SLContentFormat;
class SLSaveContent;
class SLLoadContent;
}  // namespace SaveLoad2
struct SaveDataSectionLists;
struct SaveDataSectionContext;
class AppUserRecord;

// The save request codes, written once: each code's number, its name (for the part of the game
// that asks) and its class. The smallest code pending wins; AtOnce codes (0 to 5) start a save at
// the next update, AfterCoolDown codes (6 and above) wait until 30 s have passed since the last
// save ended. Codes 20 and 100 lie above "no request" (14): they raise the pending flag and leave
// the pending code as it is. The enum and SaveRequestClassOf are generated from the list.
// clang-format off
#define SAVE_REQUEST_CODES(X)                                                                               \
    X(0, EndOfPlaythrough, AtOnce)          /* the staff roll's end, a new cycle, special items */          \
    X(1, ReturnToTitle, AtOnce)             /* the play leaves for the title */                             \
    X(2, OwnDeath, AtOnce)                  /* the event result of the local player's death */              \
    X(3, LeavingWorld, AtOnce)              /* a pending save brought forward as the play leaves */         \
    X(4, WorldChange, AtOnce)               /* dropped items, map objects, item packs, scripts */           \
    X(5, Multiplay, AtOnce)                 /* the multiplayer session flows, summon packets */             \
    X(7, ItemAcquired, AfterCoolDown)                                                                       \
    X(8, OnlineMessage, AfterCoolDown)                                                                      \
    X(9, SoulsChanged, AfterCoolDown)       /* soul given or taken */                                       \
    X(10, MenuClosed, AfterCoolDown)        /* the in-game, shop, NPC item and bonfire menus */             \
    X(11, MapChanged, AfterCoolDown)                                                                        \
    X(12, BuildUpFired, AfterCoolDown)      /* a full build-up took effect on the local player */           \
    X(13, Periodic, AfterCoolDown)          /* the 300 s timer of Update */                                 \
    X(20, WhiteDoorGate, AfterCoolDown)     /* a white door of mode 1 passed, its gate flag set */          \
    X(100, WhiteDoorPassed, AfterCoolDown)  /* a white door of mode 2, 3, 5 or 6 passed */
// clang-format on

enum class SaveRequestCode : zk_int32 {
#define SAVE_REQUEST_CODE_ENUM(number, name, kind) name = number,
    SAVE_REQUEST_CODES(SAVE_REQUEST_CODE_ENUM)
#undef SAVE_REQUEST_CODE_ENUM
};

enum class SaveRequestClass : zk_uint8 { AtOnce, AfterCoolDown };

// The class of a listed code; a number the list does not hold waits for the cool-down.
constexpr SaveRequestClass SaveRequestClassOf(zk_int32 code) {
    switch (code) {
#define SAVE_REQUEST_CODE_CLASS(number, name, kind) \
    case number:                                    \
        return SaveRequestClass::kind;
        SAVE_REQUEST_CODES(SAVE_REQUEST_CODE_CLASS)
#undef SAVE_REQUEST_CODE_CLASS
        default:
            return SaveRequestClass::AfterCoolDown;
    }
}

class SaveLoadSystem {
public:
    enum State : zk_int32 {
        kIdle = 0,
        kSavingCharacter = 1,
        kLoadingSlot = 2,
        kSavingRegulation = 3,
        kLoadingSystem = 4,
        kSavingSystem = 5,
        kWritingBlank = 6,
    };
    // The pending code while no save is asked for.
    static constexpr zk_int32 kNoRequest = 14;
    static constexpr zk_int32 kPeriodicCode = static_cast<zk_int32>(SaveRequestCode::Periodic);
    static constexpr zk_float32 kCoolDownSeconds = 30.0f;
    static constexpr zk_float32 kPeriodicSeconds = 300.0f;
    static constexpr zk_uint32 kRegulationSize = 0x100000;

    SaveLoadSystem();
    virtual ~SaveLoadSystem();
    SaveLoadSystem(const SaveLoadSystem&) = delete;
    SaveLoadSystem& operator=(const SaveLoadSystem&) = delete;

    // The user record (started and listening), the section lists, the AES provider, the library,
    // the description and the contents; false when a step fails. Says in one line when saves are
    // off for want of a key.
    bool Initialize();
    // Waits for the library's sessions, answering their questions as the polls would and
    // cancelling a blank save after 7 s, then releases everything Initialize made. Also run by
    // the destructor.
    void Shutdown();
    bool IsInitialized() const { return m_initialized; }

    // Keeps the smallest code asked for since the last start and raises the pending flag; the
    // code is answered.
    SaveRequestCode RequestSave(SaveRequestCode code);
    bool IsBusy() const;
    void Update(zk_float32 dt);

    // Settling (process-wide, off by default): a save Update starts or polls is waited for until
    // it ends, so it takes no frame. For a run on a virtual clock, where the frame a save ends in
    // must not depend on how fast the library's thread ran. A wait polls at most kSettlePollBound
    // times (a millisecond apart), then leaves the rest to the frames' polls.
    static constexpr zk_uint32 kSettlePollBound = 60000;
    static void SetSettling(bool settling);
    static bool IsSettling();
    // PollSave until the save ends (or the bound is reached: then 1).
    zk_int32 SettleSave();
    // PollLoad likewise.
    zk_int32 SettleLoad();

    bool CreateBlankSave();
    bool SaveSystemEntry(bool flag);
    bool SaveRegulation();
    bool StartCharacterSave(bool urgent, bool code2);
    zk_int32 PollSave();

    bool LoadSlot(zk_int32 slot);
    bool LoadSystemEntry();
    zk_int32 PollLoad();
    bool ApplyLoadedSlot();
    bool CancelLoad();

    zk_uint32 RequiredKiB() const;
    zk_int32 CurrentSlot() const;
    void ResumeIfIdle();
    void ClearLastResult() { m_lastResult = 0; }
    void ResetRequestTimer();

    // The two enable flags: the periodic-save switch (cleared during cut-scenes) and the event
    // system's allow mark. A save starts only while both are set.
    void SetPeriodicSaveEnabled(bool on) { m_enabled[0] = on; }
    void SetAllowMark(bool allowed) { m_enabled[1] = allowed; }
    bool IsPeriodicSaveEnabled() const { return m_enabled[0]; }
    bool IsAllowMarkSet() const { return m_enabled[1]; }
    bool AreBothEnabled() const { return m_enabled[0] && m_enabled[1]; }
    bool HasRequestPending() const { return m_requestPending; }
    // A save started by a request that has not been polled to its end yet.
    bool HasPendingWrite() const { return m_saveRunning; }

    // The local user's tag (16 hex digits) naming the storage folder; any other text refuses saves.
    void SetUserTag(const zk_wchar* tag);
    static bool IsValidUserTag(const zk_wchar* tag);
    // The local user's tag from the platform: its user id as 16 lower-case hex digits. Without a
    // platform user (or with the id 0) the tag is cleared, so saves are refused.
    void SetUserTagFromPlatform();
    // The platform user id's text form; false (out empty) without a platform user.
    static bool FormatPlatformUserTag(ZKTX::ZKWString& out);
    bool HasUserTag() const { return m_userTagValid; }
    // Fills a 0x100000-byte buffer with the regulation; false when there is none to write. The
    // default writes the game's loaded regulation resource (WriteGameRegulation).
    using RegulationWriter = bool (*)(zk_uint8* buffer, zk_uint32 size);
    void SetRegulationWriter(RegulationWriter writer) { m_regulation = writer; }
    static bool WriteGameRegulation(zk_uint8* buffer, zk_uint32 size);
    AppUserRecord* GetUserRecord() const { return m_users; }

    zk_int32 GetState() const { return m_state; }
    zk_int32 GetLoadKind() const { return m_loadKind; }
    // The smallest code asked for since the last start (a SaveRequestCode's number), kNoRequest
    // while none is.
    zk_int32 GetPendingCode() const { return m_pendingCode; }
    zk_float32 GetCoolDown() const { return m_coolDown; }
    zk_int32 GetLastResult() const { return m_lastResult; }
    // Saves that finished with result 0 since the play began (BeginPlay).
    zk_int32 GetSaveCount() const { return m_saveCount; }
    // The play begins: the saves made before it (the title's system-data saves) neither count as
    // the play's nor hold back its first save.
    void BeginPlay() {
        m_saveCount = 0;
        m_coolDown = 0.0f;
    }
    // Character saves (StartCharacterSave) that finished with result 0, the slot the last of them
    // wrote (-1 before the first) and the size in bytes of the save file it left (-1 when the file
    // could not be measured or before the first).
    zk_int32 GetCharacterSaveCount() const { return m_characterSaveCount; }
    zk_int32 GetLastSavedSlot() const { return m_lastSavedSlot; }
    zk_int64 GetLastSaveFileSize() const { return m_lastSaveFileSize; }
    // The save file's path under the user's folder ("<tag>/GREYVII0000.sl2"; the tag's folder is
    // made when missing, as a save makes it); false (out empty) without a valid user tag or a
    // usable user folder.
    bool GetSaveFilePath(ZKTX::ZKWString& out) const;
    // The size in bytes of that file; -1 without a path or a regular file there.
    zk_int64 MeasureSaveFile() const;
    bool HasStorageProblem() const { return m_storageProblem; }
    // Saves are off: no usable save-data key, or a save file that cannot be read could not be kept
    // aside. No save starts; the reason names why.
    bool AreSavesOff() const { return !m_savesOffReason.empty(); }
    const std::string& GetSavesOffReason() const { return m_savesOffReason; }
    // Saves asked for that were not written (each with its line): refused starts and sessions that
    // ended without writing the file. Saves that are off are not counted.
    zk_int32 GetFailedSaveCount() const { return m_failedSaves; }
    // Keeps the save file aside before anything may be written in its place, when it exists but
    // cannot be read (why says how): renamed to the first free "GREYVII0000.sl2.unreadable-N",
    // with one line naming the new path. When it cannot be moved, saves are off for the run (one
    // line), so it is never written over. True when the file was kept aside.
    bool SetAsideUnreadableSave(const char* why);
    SaveDataSectionLists* GetSectionLists() const { return m_lists; }
    // The title the save files carry, at most kSaveTitleLength characters (a longer text is cut).
    static constexpr zk_size_t kSaveTitleLength = 127;
    void SetSaveTitle(const zk_wchar* text) {
        m_saveTitle.clear();
        for (zk_size_t i = 0; text != nullptr && text[i] != 0 && i < kSaveTitleLength; ++i) m_saveTitle.push_back(text[i]);
    }
    const std::u16string& GetSaveTitle() const { return m_saveTitle; }
    // The objects the sections save; refreshed from the game manager before each write and read.
    SaveDataSectionContext* GetSectionContext() const;

private:
    bool Start(bool load);
    std::u16string m_saveTitle;
    zk_int32 AnswerQuestion(zk_int32 sessionState, bool load);
    // Shutdown's answer to a session that waits for one; nothing is restarted or applied.
    void AnswerWhileShuttingDown();
    bool WriteList(zk_int32 list, zk_int32 kind, zk_int32 entry);
    bool SetBlankRegulation();
    void RefreshContext();
    void NoteCharacterSaved();
    zk_int32 ReadEntry(zk_int32 list, zk_int32 entry, zk_int32 pass, bool checkOnly);
    // A save that was not written: its line (the save file's path and the reason) and its count.
    void NoteSaveFailed(const std::string& reason);
    // Why a save session that ended with the library's result did not write the file, as far as
    // the save folder and file show it.
    std::string DescribeFailedSave(zk_int32 result) const;
    // The save file's path for a line, worked out without making any folder.
    std::string SaveFilePathText() const;
    // False (no failure noted) while saves are off; otherwise false with the failure noted
    // without a valid user tag; true when a save may be started.
    bool MayStartSave();

    bool m_initialized = false;
    bool m_cipherAdded = false;
    bool m_libraryUp = false;
    zk_int32 m_state = kIdle;
    zk_int32 m_loadKind = 0;
    SaveDataSectionLists* m_lists = nullptr;
    std::unique_ptr<SaveLoad2::SLContentFormat> m_format;
    std::unique_ptr<SaveLoad2::SLSaveContent> m_save;
    std::unique_ptr<SaveLoad2::SLLoadContent> m_load;
    std::unique_ptr<SaveLoad2::SLSessionHandle> m_handle;
    zk_float32 m_coolDown = 0.0f;
    zk_float32 m_requestTimer = 0.0f;
    zk_int32 m_pendingCode = kNoRequest;
    zk_int32 m_lastResult = 0;
    zk_int32 m_saveCount = 0;
    zk_int32 m_loadSlot = 0;
    zk_int32 m_characterSaveCount = 0;
    zk_int32 m_lastSavedSlot = -1;
    zk_int32 m_runningSlot = -1;
    zk_int64 m_lastSaveFileSize = -1;
    zk_int32 m_failedSaves = 0;
    std::string m_savesOffReason;
    ZKTX::ZKWString m_userTag;
    RegulationWriter m_regulation = &SaveLoadSystem::WriteGameRegulation;
    AppUserRecord* m_users = nullptr;
    // The library's storage generation when the folder was offered.
    zk_uint32 m_folderGeneration = 0;
    bool m_storageProblem = false;
    bool m_folderOffered = false;
    bool m_requestPending = false;
    bool m_code2 = false;
    bool m_enabled[2] = {true, true};
    bool m_saveRunning = false;
    bool m_resumePending = false;
    bool m_userTagValid = false;
};

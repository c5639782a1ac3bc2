/*
 * Runs the game's saves and loads as sessions of the SaveLoad2 library, with m_state naming the
 * one in progress. A start method fills the save or load content from the section lists, starts a
 * session and sets m_state; PollSave or PollLoad then answers the session's questions until it
 * finishes and turns its result into a return code. Update merges save requests into one pending
 * code and starts a character save once the cool-down and the enabling flags allow it. A slot load
 * has two stages: PollLoad checks the entries and reads them with pass 0, then ApplyLoadedSlot
 * runs pass 1 or CancelLoad drops them. Initialize must succeed before a start, and the start
 * methods refuse unless m_state is kIdle, so sessions do not overlap.
 */
#include "Title/Source/Game/SaveData/SaveLoadSystem.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>
#include <vector>

#include "ApplicationLibrary/SaveLoad2/Source/SLContent.h"
#include "ApplicationLibrary/SaveLoad2/Source/SLContentFormat.h"
#include "ApplicationLibrary/SaveLoad2/Source/SaveLoad2.h"
#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "ClassLibrary/Core/Kernel/ZKClock.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/System/ZKUserPreferenceService.h"
#include "ClassLibrary/IO/Crypto/CipherProviderRegistry.h"
#include "ClassLibrary/IO/Crypto/ZKAESCipherSPI.h"
#include "ClassLibrary/IO/ZKMemoryInputStream.h"
#include "ClassLibrary/IO/ZKMemoryOutputStream.h"
#include "Framework/Source/Memory/AppMemoryManager.h"
#include "Framework/Source/Resource/RegulationResourceObject.h"
#include "Platform/Steam/SteamUserStats.h"
#include "Platform/Win32Ui/Win32Ui.h"
#include "Title/Source/Graphics/Draw/UserFolder.h"
#include "Title/Source/Game/Event/EventManager.h"
#include "Title/Source/Game/SaveData/SaveDataSections.h"
#include "Title/Source/Game/SaveData/SaveSlotSummaryTable.h"
#include "Title/Source/Game/Services/AppUserRecord.h"
#include "Title/Source/Game/World/AppLog.h"
#include "Title/Source/Graphics/AppModel/AppResourceManager.h"
#include "Title/Source/Game/World/Data/GameDataManager.h"
#include "Title/Source/Game/World/GameWorld.h"

namespace SaveLoadSystemDetail {
constexpr zk_int32 kSystemEntry = 7;
constexpr zk_int32 kCharacterEntry = 8;
constexpr zk_int32 kWorldEntry = 18;
constexpr zk_int32 kRegulationEntry = 28;
// Slot numbers are added to the first character and world entries, so slot 3 uses entries 11 and
// 21. The ranges 8-17, 18-27 and entry 28 touch each other: a larger count would make them
// overlap.
constexpr zk_int32 kSlotCount = 10;
constexpr zk_int32 kRefusedKind = 12;
constexpr zk_int32 kSessionFinished = 20;
constexpr zk_int32 kSessionNeedsFolder = 24;
// The one session result that does not end a save: PollSave starts the same save again.
constexpr zk_int32 kResultCancelled = 9;
constexpr zk_int32 kQuietMode = 2;
// The container of save number 0, as the library names it: base name, "%04d", extension.
constexpr const zk_wchar* kSaveFileName = u"GREYVII0000.sl2";
// Picks the section list for WriteList and ReadEntry, which take it as a plain integer; a value
// that is neither kSystem nor kCharacter selects the world list.
enum List : zk_int32 { kSystem, kCharacter, kWorld };
}  // namespace SaveLoadSystemDetail

SaveLoadSystem::SaveLoadSystem() = default;

SaveLoadSystem::~SaveLoadSystem() { Shutdown(); }

// A second call returns true without doing anything. m_initialized is set only near the end, and
// the start and load methods test it, so a start-up that failed leaves them refusing.
bool SaveLoadSystem::Initialize() {
    using namespace SaveLoadSystemDetail;
    if (m_initialized) return true;
    ZKKR::ZKAllocator* heap = GetSystemHeapAllocator();
    m_users = new (heap) AppUserRecord();
    if (m_users != nullptr) {
        m_users->Init();
        m_users->Subscribe();
    }
    m_lists = BuildSectionLists(heap);
    // The answer is kept so that Shutdown removes the cipher only if it was added here.
    m_cipherAdded = ZKCR::AddCipher(ZKCR::GetAESCipherSPI());
    // The library's sessions build whole container images (several MiB): they take the global
    // heap, the system heap being far too small. Without the application's heaps (tests, tools)
    // the system heap stands in.
    ZKKR::ZKAllocator* libraryHeap = GetGlobalHeapAllocator();
    m_libraryUp = SaveLoad2::Initialize(libraryHeap != nullptr ? libraryHeap : heap);
    // Shutdown tests m_libraryUp, m_users and m_cipherAdded one by one, so it can also undo a
    // start-up that got only part of the way.
    if (m_users == nullptr || m_lists == nullptr || !m_libraryUp) {
        Shutdown();
        return false;
    }
    m_format = std::make_unique<SaveLoad2::SLContentFormat>();
    m_format->SetBaseName(u"GREYVII");
    m_format->SetTitleChecksum(true);
    // An entry's registered size is its list's totalSize, the same number WriteList sizes its
    // buffer with; the two have to stay equal.
    m_format->RegisterEntry(kSystemEntry, static_cast<zk_int32>(m_lists->system.totalSize));
    for (zk_int32 slot = 0; slot < kSlotCount; ++slot) {
        m_format->RegisterEntry(kCharacterEntry + slot, static_cast<zk_int32>(m_lists->character.totalSize));
        m_format->RegisterEntry(kWorldEntry + slot, static_cast<zk_int32>(m_lists->world.totalSize));
    }
    m_format->RegisterEntry(kRegulationEntry, static_cast<zk_int32>(kRegulationSize));
    m_format->RegisterEntry(0, 0);
    m_save = std::make_unique<SaveLoad2::SLSaveContent>(*m_format);
    m_load = std::make_unique<SaveLoad2::SLLoadContent>(*m_format);
    m_handle = std::make_unique<SaveLoad2::SLSessionHandle>();
    m_save->SetLabel(u"SaveData", 0);
    m_initialized = true;
    // Without the key nothing is saved rather than saved in the clear; the play goes on.
    m_savesOffReason.clear();
    if (SaveLoad2::IsKeyMissing()) {
        m_savesOffReason = "no usable save-data key is configured";
        AppLog::Line("saves are off: no usable save-data key is configured (the environment variable "
                     "GREYVAULT2_SAVE_KEY or the title folder's \"SaveDataKey.txt\"), so the play is not saved");
    }
    return true;
}

// Waits for the running session, takes the library down and only then frees the handle, the
// contents and the format, so that no session is left that could use them. Calling it again finds
// the flags cleared and the pointers null.
void SaveLoadSystem::Shutdown() {
    if (m_libraryUp) {
        ZKKR::ZKClock* clock = &ZKKR::GetClock();
        const zk_uint64 start = clock->GetCounter();
        // Seven seconds in clock ticks: at a frequency of 1,000,000 the limit is 7,000,000.
        const zk_uint64 limit = 7 * clock->GetFrequency();
        for (;;) {
            // Only a blank save is asked to cancel, and only after the limit has passed. The other
            // sessions are waited for however long they take, so that a character save in progress
            // can finish.
            const bool cancel = m_state == kWritingBlank && clock->GetCounter() - start >= limit;
            if (SaveLoad2::CancelAndPoll(cancel)) break;
            // Nobody polls the session any more: a question left unanswered would hold it (and
            // the game's exit) for ever, so it gets the answer the polls would give.
            AnswerWhileShuttingDown();
            clock->SleepMilliseconds(100);
        }
        SaveLoad2::Finalize();
        m_libraryUp = false;
    }
    m_handle.reset();
    m_save.reset();
    m_load.reset();
    m_format.reset();
    // The lists were built on the system heap, so they have to go back to the same allocator.
    DestroySectionLists(m_lists, GetSystemHeapAllocator());
    m_lists = nullptr;
    if (m_users != nullptr) {
        m_users->Shutdown();
        ZKKR::DeleteObject(m_users, ZKKR::GetAllocatorOf(m_users));
        m_users = nullptr;
    }
    if (m_cipherAdded) ZKCR::RemoveCipher(ZKCR::GetAESCipherSPI());
    m_cipherAdded = false;
    m_initialized = false;
    m_state = kIdle;
}

// Merges requests by keeping the lowest code: with 5 pending, a request of 3 makes it 3, and a
// later 8 leaves it at 3. The own-death mark is held apart in m_code2, so a lower code arriving
// afterwards does not hide it.
SaveRequestCode SaveLoadSystem::RequestSave(SaveRequestCode code) {
    const zk_int32 number = static_cast<zk_int32>(code);
    if (number < m_pendingCode) m_pendingCode = number;
    m_requestPending = true;
    if (code == SaveRequestCode::OwnDeath) m_code2 = true;
    return code;
}

// Covers the saving states only. A running load is not counted, which is why PollLoad and
// AnswerWhileShuttingDown test the two loading states themselves.
bool SaveLoadSystem::IsBusy() const {
    return m_state == kSavingCharacter || m_state == kSavingRegulation || m_state == kSavingSystem ||
           m_state == kWritingBlank;
}

namespace SaveLoadSystemDetail {
// While set, Update waits for a save to end within its own call instead of polling once per frame.
bool g_settling = false;

// Polls until the answer is no longer 1 (running), a millisecond apart, at most the bound.
template <class Poll>
zk_int32 PollUntilEnded(Poll poll) {
    // Real time, whatever clock the process runs on: the session's thread needs it to go on.
    zk_int32 r = poll();
    // The count starts at 1 because one poll has already been made: a bound of 3 gives at most
    // three polls and two sleeps. A session still running at the bound returns 1, so the caller
    // can go on polling later.
    for (zk_uint32 n = 1; r == 1 && n < SaveLoadSystem::kSettlePollBound; ++n) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        r = poll();
    }
    return r;
}
}  // namespace SaveLoadSystemDetail

void SaveLoadSystem::SetSettling(bool settling) { SaveLoadSystemDetail::g_settling = settling; }
bool SaveLoadSystem::IsSettling() { return SaveLoadSystemDetail::g_settling; }

zk_int32 SaveLoadSystem::SettleSave() {
    return SaveLoadSystemDetail::PollUntilEnded([this] { return PollSave(); });
}

zk_int32 SaveLoadSystem::SettleLoad() {
    return SaveLoadSystemDetail::PollUntilEnded([this] { return PollLoad(); });
}

// The order matters: a running save is polled first, which may return m_state to idle, then a
// held-back resume can go through, and only after that is a new save considered.
void SaveLoadSystem::Update(zk_float32 dt) {
    if (m_saveRunning) {
        const zk_int32 r = SaveLoadSystemDetail::g_settling ? SettleSave() : PollSave();
        if (r != 1) {
            m_saveRunning = false;
            if (r != 0) m_lastResult = r;
        }
    }
    ResumeIfIdle();
    // The periodic timer stands still while a request waits. PollSave also sets it to zero when a
    // save ends, so the period counts from the last save and not from the last request.
    if (!m_requestPending) {
        m_requestTimer += dt;
        if (m_requestTimer >= kPeriodicSeconds) {
            if (m_pendingCode > kPeriodicCode) m_pendingCode = kPeriodicCode;
            m_requestPending = true;
            m_requestTimer = 0.0f;
        }
    }
    if (m_coolDown > 0.0f) m_coolDown = m_coolDown > dt ? m_coolDown - dt : 0.0f;
    // Returning here keeps the request and its code, so it is tried again on the next call.
    if (!AreBothEnabled() || m_saveRunning || !m_requestPending) return;
    // Only the AfterCoolDown class waits for the cool-down; requests of the other classes start at
    // once.
    if (SaveRequestClassOf(m_pendingCode) == SaveRequestClass::AfterCoolDown && m_coolDown > 0.0f) return;
    m_coolDown = 0.0f;
    GameWorld* game = GetGameWorld();
    const bool urgent = m_pendingCode == static_cast<zk_int32>(SaveRequestCode::EndOfPlaythrough) ||
                        m_pendingCode == static_cast<zk_int32>(SaveRequestCode::ReturnToTitle);
    if (game != nullptr && game->GetLocalPlayerCharacter() != nullptr) StartCharacterSave(urgent, m_code2);
    // Set whether or not a session was started. If none is running, the next PollSave answers 4,
    // which clears this flag and is recorded in m_lastResult.
    m_saveRunning = true;
    m_requestPending = false;
    m_pendingCode = kNoRequest;
    // The IsBusy test keeps SettleSave from polling when nothing was started, which would give 4
    // at once.
    if (SaveLoadSystemDetail::g_settling && IsBusy()) {
        const zk_int32 r = SettleSave();
        if (r != 1) {
            m_saveRunning = false;
            if (r != 0) m_lastResult = r;
        }
    }
}

// A tag that fails the check is replaced by an empty one and m_userTagValid turns false; from then
// on MayStartSave refuses and GetSaveFilePath gives no path.
void SaveLoadSystem::SetUserTag(const zk_wchar* tag) {
    m_userTagValid = IsValidUserTag(tag);
    m_userTag = m_userTagValid ? ZKTX::ZKWString(tag) : ZKTX::ZKWString();
}

bool SaveLoadSystem::FormatPlatformUserTag(ZKTX::ZKWString& out) {
    out.clear();
    ISteamUser* user = SteamUser();
    const zk_uint64 id = user != nullptr ? user->GetSteamID().ConvertToUint64() : 0;
    if (id == 0) return false;
    // Sixteen hexadecimal digits and the closing zero. The id is padded on the left, so 255
    // becomes 00000000000000ff and has the exact length IsValidUserTag asks for.
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(id));
    for (const char* c = text; *c != 0; ++c) out.push_back(static_cast<zk_wchar>(*c));
    return true;
}

// When the platform gives no id the tag stays empty, and SetUserTag then marks it invalid.
void SaveLoadSystem::SetUserTagFromPlatform() {
    ZKTX::ZKWString tag;
    FormatPlatformUserTag(tag);
    SetUserTag(tag.c_str());
}

bool SaveLoadSystem::GetSaveFilePath(ZKTX::ZKWString& out) const {
    out.clear();
    if (!m_userTagValid || !GetUserSubFolder(out, m_userTag.c_str())) return false;
    out.append(SaveLoadSystemDetail::kSaveFileName);
    return true;
}

// Accepts exactly 16 hexadecimal digits. The tag becomes a folder name, so characters such as a
// slash or a dot must not get through.
bool SaveLoadSystem::IsValidUserTag(const zk_wchar* tag) {
    if (tag == nullptr) return false;
    zk_int32 n = 0;
    for (; tag[n] != 0; ++n) {
        const zk_wchar c = tag[n];
        const bool hex = (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
        // The length test ends the scan at a 17th character, so a long string is not read to its
        // end; a short one, say 15 digits, fails the final comparison instead.
        if (!hex || n >= 16) return false;
    }
    return n == 16;
}

SaveDataSectionContext* SaveLoadSystem::GetSectionContext() const {
    return m_lists != nullptr ? &m_lists->context : nullptr;
}

// Runs before sections write or read, because the world's objects can change between sessions.
// Without a game world the earlier pointers stay; areaNumber and userId are not touched here.
void SaveLoadSystem::RefreshContext() {
    if (m_lists == nullptr) return;
    GameWorld* game = GetGameWorld();
    if (game == nullptr) return;
    m_lists->context.gameData = game->GetGameDataManager();
    m_lists->context.player = game->GetLocalPlayerCharacter();
    m_lists->context.events = game->GetEventManager();
    m_lists->context.generators = game->GetEnemyGeneratorManager();
}

// Tries twice: a refused start is followed by a resume of the library and a second attempt.
// m_state is left to the caller, which sets it only when this returns true.
bool SaveLoadSystem::Start(bool load) {
    using namespace SaveLoadSystemDetail;
    ZKUP::ZKUserPreferenceService* users = ZKUP::ZKUserPreferenceService::GetInstance();
    const ZKUP::UserHandle user = users->GetActiveUser(0);
    for (int attempt = 0; attempt < 2; ++attempt) {
        *m_handle = load ? SaveLoad2::StartLoad(user, 0, *m_load, kQuietMode) : SaveLoad2::StartSave(user, 0, *m_save, kQuietMode);
        if (m_handle->GetKind() != kRefusedKind) return true;
        SaveLoad2::Resume(false);
    }
    return false;
}

bool SaveLoadSystem::WriteList(zk_int32 list, zk_int32 kind, zk_int32 entry) {
    using namespace SaveLoadSystemDetail;
    const SaveDataSectionList& sections = list == kSystem ? m_lists->system : list == kCharacter ? m_lists->character : m_lists->world;
    // Zero-filled, so the bytes a section leaves unwritten in its block go into the entry as
    // zeros.
    std::vector<zk_uint8> buffer(sections.totalSize, 0);
    ZKIO::ZKMemoryOutputStream out(buffer.data(), static_cast<zk_uint32>(buffer.size()));
    WriteSections(out, sections, kind);
    return m_save->SetEntryData(entry, buffer.data(), static_cast<zk_uint32>(buffer.size()));
}

// Saves that are switched off are refused quietly, while a missing user tag is logged and counted
// in m_failedSaves on each attempt.
bool SaveLoadSystem::MayStartSave() {
    if (AreSavesOff()) return false;
    if (!m_userTagValid) {
        NoteSaveFailed("the local user has no platform id to name the save folder");
        return false;
    }
    return true;
}

bool SaveLoadSystem::StartCharacterSave(bool urgent, bool code2) {
    using namespace SaveLoadSystemDetail;
    if (!m_initialized || m_state != kIdle || !MayStartSave()) return false;
    RefreshContext();
    // The own-death mark outranks urgency: with both set the kind is 5, with urgency alone 3,
    // otherwise 4.
    const zk_int32 kind = code2 ? 5 : urgent ? 3 : 4;
    const zk_int32 slot = CurrentSlot();
    // The event system's running scripts leave the world half-changed: then only the player is saved.
    GameWorld* game = GetGameWorld();
    const EventManager* events = game != nullptr ? game->GetEventManager() : nullptr;
    // A positive lock count leaves the world entry out of this save; without an event manager the
    // world is written.
    const bool world = events == nullptr || events->GetSaveLockCount() <= 0;
    // m_save is reused, and a start the library refused leaves its entries behind; clearing keeps
    // them out of this save.
    m_save->ClearEntries();
    m_save->SetLabel(u"SaveData", 0);
    WriteList(kSystem, kind, kSystemEntry);
    WriteList(kCharacter, kind, kCharacterEntry + slot);
    if (world) WriteList(kWorld, kind, kWorldEntry + slot);
    if (!Start(false)) {
        NoteSaveFailed("the save library refused to start the save");
        return false;
    }
    m_state = kSavingCharacter;
    // Remembered at the start because the current slot may have changed by the time
    // NoteCharacterSaved records it.
    m_runningSlot = slot;
    return true;
}

bool SaveLoadSystem::SaveSystemEntry(bool flag) {
    using namespace SaveLoadSystemDetail;
    if (!m_initialized || m_state != kIdle || !MayStartSave()) return false;
    RefreshContext();
    m_save->ClearEntries();
    WriteList(kSystem, flag ? 2 : 1, kSystemEntry);
    if (!Start(false)) {
        NoteSaveFailed("the save library refused to start the save");
        return false;
    }
    m_state = kSavingSystem;
    return true;
}

// Fills the caller's buffer from the loaded regulation and returns false if there is no game
// world, no resource manager or no loaded regulation. The loaded test comes before the holder is
// cast and used.
bool SaveLoadSystem::WriteGameRegulation(zk_uint8* buffer, zk_uint32 size) {
    GameWorld* game = GetGameWorld();
    AppResourceManager* resources = game != nullptr ? game->GetResourceManager() : nullptr;
    if (resources == nullptr || !resources->IsRegulationLoaded()) return false;
    auto* regulation = static_cast<RegulationResourceObject*>(resources->GetRegulationHolder().Get());
    ZKIO::ZKMemoryOutputStream out(buffer, size);
    return regulation != nullptr && regulation->WriteToSave(out);
}

// The entry is set only if the m_regulation callback succeeded in filling the buffer, so a failed
// callback leaves the content without a regulation entry.
bool SaveLoadSystem::SetBlankRegulation() {
    using namespace SaveLoadSystemDetail;
    if (m_regulation == nullptr) return false;
    std::vector<zk_uint8> buffer(kRegulationSize, 0);
    return m_regulation(buffer.data(), kRegulationSize) &&
           m_save->SetEntryData(kRegulationEntry, buffer.data(), kRegulationSize);
}

// Writes the system entry and both entries of all ten slots with kind 0, 21 entries in all, plus
// the regulation when it can be had.
bool SaveLoadSystem::CreateBlankSave() {
    using namespace SaveLoadSystemDetail;
    if (!m_initialized || m_state != kIdle || !MayStartSave()) return false;
    RefreshContext();
    m_save->ClearEntries();
    WriteList(kSystem, 0, kSystemEntry);
    for (zk_int32 slot = 0; slot < kSlotCount; ++slot) {
        WriteList(kCharacter, 0, kCharacterEntry + slot);
        WriteList(kWorld, 0, kWorldEntry + slot);
    }
    // The result is not needed here: the blank save goes ahead without a regulation entry, unlike
    // SaveRegulation, which gives up.
    SetBlankRegulation();
    if (!Start(false)) {
        NoteSaveFailed("the save library refused to start the save");
        return false;
    }
    m_state = kWritingBlank;
    return true;
}

bool SaveLoadSystem::SaveRegulation() {
    if (!m_initialized || m_state != kIdle || m_regulation == nullptr || !MayStartSave()) return false;
    m_save->ClearEntries();
    if (!SetBlankRegulation()) return false;
    if (!Start(false)) {
        NoteSaveFailed("the save library refused to start the save");
        return false;
    }
    m_state = kSavingRegulation;
    return true;
}

// Returns 1 for any state, answered or not, so both polls can pass it on as still running. The
// load flag matters for state 19 only, which is answered in a save and left alone in a load.
zk_int32 SaveLoadSystem::AnswerQuestion(zk_int32 s, bool load) {
    using namespace SaveLoadSystemDetail;
    if ((s >= 4 && s <= 10) || s == 13) {
        m_handle->Answer(1);
    } else if (s == 11 || s == 12 || (s >= 14 && s <= 18) || (s == 19 && !load)) {
        m_handle->Answer(0);
    } else if (s == kSessionNeedsFolder) {
        // Asked again for a folder the library still holds, the folder did not serve: the session
        // is told no. Once the library has forgotten its folders (a sign-out, a clearing resume)
        // the question is a new one and gets the folder again.
        const zk_uint32 generation = SaveLoad2::GetStorageGeneration();
        // A changed generation withdraws the earlier offer, so the same folder may be given once
        // more.
        if (m_folderOffered && generation != m_folderGeneration) m_folderOffered = false;
        ZKTX::ZKWString folder;
        if (!m_folderOffered && m_userTagValid && GetUserSubFolder(folder, m_userTag.c_str())) {
            m_handle->AnswerWithText(0, folder.c_str());
            m_folderOffered = true;
            m_folderGeneration = generation;
        } else {
            m_handle->Answer(1);
        }
    }
    return 1;
}

void SaveLoadSystem::AnswerWhileShuttingDown() {
    // The handle is still null when Initialize fails after the library came up but before the
    // handle was made.
    if (m_handle == nullptr) return;
    const bool load = m_state == kLoadingSlot || m_state == kLoadingSystem;
    if (!load && !IsBusy()) return;
    const zk_int32 s = m_handle->GetState();
    if (s != SaveLoadSystemDetail::kSessionFinished) AnswerQuestion(s, load);
}

// Gives the size in bytes, or -1 when there is no path, stat fails or the name is not a regular
// file; an empty file gives 0.
zk_int64 SaveLoadSystem::MeasureSaveFile() const {
    ZKTX::ZKWString path;
    struct stat info;
    if (!GetSaveFilePath(path) || ::stat(plat::win32::NativePath(path.c_str()).c_str(), &info) != 0 ||
        !S_ISREG(info.st_mode))
        return -1;
    return static_cast<zk_int64>(info.st_size);
}

// Falls back to the bare file name, so a log line can name the save even when there is no user tag
// or folder.
std::string SaveLoadSystem::SaveFilePathText() const {
    ZKTX::ZKWString folder;
    if (!m_userTagValid || !GetUserSubFolderPath(folder, m_userTag.c_str())) return "GREYVII0000.sl2";
    folder.append(SaveLoadSystemDetail::kSaveFileName);
    return plat::win32::NativePath(folder.c_str());
}

// Looks for the most telling reason: first what the result itself says, then the folder, then the
// file in it. The order matters, since a check on the file means little while its folder is
// missing.
std::string SaveLoadSystem::DescribeFailedSave(zk_int32 result) const {
    if (result == 3) return "there is not enough free space for it";
    if (result < 0) return "the save library refused to start it again";
    if (!m_userTagValid) return "the local user has no platform id to name the save folder";
    // What the folder and the file show; nothing is made or changed by looking.
    ZKTX::ZKWString planned;
    if (!GetUserSubFolderPath(planned, m_userTag.c_str())) return "no configuration folder is set (XDG_CONFIG_HOME or HOME)";
    std::string folder = plat::win32::NativePath(planned.c_str());
    const std::string file = folder + "GREYVII0000.sl2";
    // The folder text ends in a separator, which the join above needs and the checks and messages
    // below do not: /a/b/ becomes /a/b.
    folder.pop_back();
    struct stat info;
    if (::stat(folder.c_str(), &info) != 0) {
        // The nearest folder above that exists is where the save folder would have been made.
        std::string above = folder;
        while (above.size() > 1 && ::stat(above.c_str(), &info) != 0) above.erase(above.find_last_of('/'));
        // Cutting at the last slash turns /a/b into /a and then into an empty string, which stands
        // for the root.
        if (above.empty()) above = "/";
        if (::access(above.c_str(), W_OK | X_OK) != 0) {
            // Copied at once, because building the message may change errno.
            const int error = errno;
            return "the save folder cannot be made: \"" + above + "\" is not writable (" + std::strerror(error) + ")";
        }
        return "the save folder cannot be made";
    }
    if (!S_ISDIR(info.st_mode)) return "\"" + folder + "\" is not a folder";
    // lstat looks at the name itself, so a symbolic link whose target is gone still counts as
    // existing; the access check further down follows the link and reports the error.
    const bool exists = ::lstat(file.c_str(), &info) == 0;
    if (exists && S_ISDIR(info.st_mode)) return "a folder stands where the save file should be";
    if (::access(folder.c_str(), W_OK | X_OK) != 0) {
        const int error = errno;
        return std::string("the save folder is not writable (") + std::strerror(error) + ")";
    }
    if (exists && ::access(file.c_str(), W_OK) != 0) {
        const int error = errno;
        return std::string("the save file is not writable (") + std::strerror(error) + ")";
    }
    // Reached when none of the checks found a cause. Results 2 and 4 are the ones PollSave treats
    // as storage problems.
    return result == 2 || result == 4 ? "the save folder cannot be used" : "the save file could not be written";
}

void SaveLoadSystem::NoteSaveFailed(const std::string& reason) {
    ++m_failedSaves;
    AppLog::Line(("save failed: \"" + SaveFilePathText() + "\": " + reason).c_str());
}

// True means the old file was kept under another name and saving may go on. If it could not be
// kept, m_savesOffReason is set, so the unreadable file is not overwritten. Without a save path it
// returns false and changes nothing.
bool SaveLoadSystem::SetAsideUnreadableSave(const char* why) {
    ZKTX::ZKWString path, kept;
    if (!GetSaveFilePath(path)) return false;
    const std::string native = plat::win32::NativePath(path.c_str());
    if (SaveLoad2::KeepFileAside(path.c_str(), kept)) {
        AppLog::Line(("the save file \"" + native + "\" cannot be read (" + why + "): it is kept as \"" +
                      plat::win32::NativePath(kept.c_str()) + "\", and the play saves into a new one")
                         .c_str());
        return true;
    }
    const int error = errno;
    m_savesOffReason = "the save file cannot be read and could not be kept aside";
    AppLog::Line(("the save file \"" + native + "\" cannot be read (" + why + ") and cannot be kept aside (" +
                  std::strerror(error) + "): saves are off, so it is not written over")
                     .c_str());
    return false;
}

void SaveLoadSystem::NoteCharacterSaved() {
    ++m_characterSaveCount;
    m_lastSavedSlot = m_runningSlot;
    m_lastSaveFileSize = MeasureSaveFile();
}

// Returns 1 while running, 0 when saved, 4 when no save is in progress, 7 for too little space, 8
// for a storage problem and 10 for other failures.
zk_int32 SaveLoadSystem::PollSave() {
    using namespace SaveLoadSystemDetail;
    if (!IsBusy()) return 4;
    if (m_handle == nullptr) return 10;
    const zk_int32 s = m_handle->GetState();
    if (s != kSessionFinished) return AnswerQuestion(s, false);
    zk_int32 result = m_handle->GetResult();
    if (result == kResultCancelled) {
        ResumeIfIdle();
        // m_save is not cleared yet and m_state still names the save, so the restarted session
        // writes the same entries and later polls carry on with it.
        if (Start(false)) return 1;
        // The library refused the new start: the save ends as failed rather than polling an empty
        // handle for ever.
        result = -1;
    }
    // The cool-down follows each ended save, failed ones included, which keeps a failing save from
    // being retried at once by requests that wait for it.
    m_coolDown = kCoolDownSeconds;
    m_requestTimer = 0.0f;
    // Has to be read before m_state is reset, as it decides whether NoteCharacterSaved runs.
    const bool character = m_state == kSavingCharacter;
    m_state = kIdle;
    m_save->ClearEntries();
    if (result == 0 && character) NoteCharacterSaved();
    if (result != 0) NoteSaveFailed(DescribeFailedSave(result));
    switch (result) {
        case 0: ++m_saveCount; return 0;
        case 2:
        case 4: m_storageProblem = true; return 8;
        case 3: return 7;
        default: return 10;
    }
}

bool SaveLoadSystem::LoadSlot(zk_int32 slot) {
    using namespace SaveLoadSystemDetail;
    // m_loadKind stays 1 after a slot has loaded, so another load is refused until ApplyLoadedSlot
    // or CancelLoad has dealt with the first.
    if (!m_initialized || m_state != kIdle || m_loadKind != 0 || slot < 0 || slot >= kSlotCount) return false;
    m_load->Reset();
    m_load->RequestEntry(kCharacterEntry + slot);
    m_load->RequestEntry(kWorldEntry + slot);
    if (!Start(true)) return false;
    RefreshContext();
    // Makes the slot current only once the load has started, so a refused load leaves the choice
    // alone. ApplyLoadedSlot finds its entries through this current slot.
    if (m_lists->context.gameData != nullptr && m_lists->context.gameData->GetSaveSlotSummaries() != nullptr)
        m_lists->context.gameData->GetSaveSlotSummaries()->SetCurrentSlot(slot);
    m_loadSlot = slot;
    m_state = kLoadingSlot;
    m_loadKind = 1;
    return true;
}

// Unlike a slot, the system entry is read completely by PollLoad, which then clears m_loadKind; no
// ApplyLoadedSlot is needed.
bool SaveLoadSystem::LoadSystemEntry() {
    using namespace SaveLoadSystemDetail;
    if (!m_initialized || m_state != kIdle || m_loadKind != 0) return false;
    m_load->Reset();
    m_load->RequestEntry(kSystemEntry);
    if (!Start(true)) return false;
    m_state = kLoadingSystem;
    m_loadKind = 2;
    return true;
}

// An entry without data counts as broken. The stream spans just the entry's own bytes, and pass is
// ignored when only checking.
zk_int32 SaveLoadSystem::ReadEntry(zk_int32 list, zk_int32 entry, zk_int32 pass, bool checkOnly) {
    using namespace SaveLoadSystemDetail;
    const void* data = m_load->GetEntryData(entry);
    if (data == nullptr) return SaveDataSections::kBroken;
    const SaveDataSectionList& sections = list == kSystem ? m_lists->system : list == kCharacter ? m_lists->character : m_lists->world;
    ZKIO::ZKMemoryInputStream in(data, m_load->GetEntryDataSize(entry));
    return checkOnly ? CheckSections(in, sections) : ReadSections(in, sections, pass);
}

zk_int32 SaveLoadSystem::PollLoad() {
    using namespace SaveLoadSystemDetail;
    if (m_state != kLoadingSlot && m_state != kLoadingSystem) return 4;
    if (m_handle == nullptr) return 10;
    const zk_int32 s = m_handle->GetState();
    if (s != kSessionFinished) return AnswerQuestion(s, true);
    // The session is over whatever its result, so the state goes idle first; from here on
    // m_loadKind tells whether loaded entries are held.
    m_state = kIdle;
    const zk_int32 result = m_handle->GetResult();
    if (result != 0) {
        m_loadKind = 0;
        m_load->Reset();
        switch (result) {
            case 2: m_storageProblem = true; return 8;
            case 4: m_storageProblem = true; return 5;
            case 6: return 3;
            case 7: return 2;
            default: return 10;
        }
    }
    RefreshContext();
    if (m_loadKind == 1) {
        // Both lists are checked before either is read, so a broken or newer world entry is found
        // while the character is still untouched.
        zk_int32 verdict = ReadEntry(kCharacter, kCharacterEntry + m_loadSlot, 0, true);
        if (verdict == 0) verdict = ReadEntry(kWorld, kWorldEntry + m_loadSlot, 0, true);
        if (verdict == 0) verdict = ReadEntry(kCharacter, kCharacterEntry + m_loadSlot, 0, false);
        if (verdict == 0) verdict = ReadEntry(kWorld, kWorldEntry + m_loadSlot, 0, false);
        // Success returns with m_loadKind and the entries kept, because pass 1 reads them again.
        if (verdict == 0) return 0;
        m_loadKind = 0;
        m_load->Reset();
        return verdict == 1 ? 2 : verdict == 2 ? 9 : 10;
    }
    // A system entry that does not pass the check is not taken: the table stays as it was and the
    // answer says the save is broken (2), newer (9) or unreadable (10), as for a slot.
    zk_int32 verdict = ReadEntry(kSystem, kSystemEntry, 0, true);
    if (verdict == 0) verdict = ReadEntry(kSystem, kSystemEntry, 0, false);
    m_loadKind = 0;
    m_load->Reset();
    return verdict == 0 ? 0 : verdict == 1 ? 2 : verdict == 2 ? 9 : 10;
}

bool SaveLoadSystem::ApplyLoadedSlot() {
    using namespace SaveLoadSystemDetail;
    if (m_loadKind == 0 || m_state == kLoadingSlot || m_state == kLoadingSystem) return false;
    if (m_loadKind == 1 && m_lists != nullptr) {
        // Refreshed again because the player or other objects may have changed since pass 0.
        RefreshContext();
        const zk_int32 slot = CurrentSlot();
        ReadEntry(kCharacter, kCharacterEntry + slot, 1, false);
        ReadEntry(kWorld, kWorldEntry + slot, 1, false);
    }
    m_loadKind = 0;
    m_load->Reset();
    return true;
}

// Drops the held entries without pass 1; it does not undo what pass 0 read, and it refuses while
// the load is still running.
bool SaveLoadSystem::CancelLoad() {
    if (m_loadKind == 0 || m_state == kLoadingSlot || m_state == kLoadingSystem) return false;
    m_loadKind = 0;
    m_load->Reset();
    return true;
}

zk_uint32 SaveLoadSystem::RequiredKiB() const {
    if (m_lists == nullptr) return 1024;
    // The added 1023 rounds up to whole KiB: 2049 bytes become 3072 and give 3.
    const zk_uint64 bytes = static_cast<zk_uint64>(m_lists->system.totalSize) +
                            10ull * (m_lists->character.totalSize + m_lists->world.totalSize) + kRegulationSize + 1023;
    return static_cast<zk_uint32>(bytes / 1024);
}

zk_int32 SaveLoadSystem::CurrentSlot() const {
    GameWorld* game = GetGameWorld();
    GameDataManager* data = game != nullptr ? game->GetGameDataManager() : nullptr;
    if (m_lists != nullptr && m_lists->context.gameData != nullptr) data = m_lists->context.gameData;
    const SaveSlotSummaryTable* table = data != nullptr ? data->GetSaveSlotSummaries() : nullptr;
    const zk_int32 slot = table != nullptr ? table->GetCurrentSlot() : 0;
    // A number out of range falls back to 0, because it is added to entry numbers: slot 10 would
    // give character entry 18, which is the first world entry.
    return slot >= 0 && slot < SaveLoadSystemDetail::kSlotCount ? slot : 0;
}

// Holds the resume back until no session is in progress, and clears the flag so that it happens
// once.
void SaveLoadSystem::ResumeIfIdle() {
    if (m_state == kIdle && m_resumePending) {
        SaveLoad2::Resume(false);
        m_resumePending = false;
    }
}

// Restarts the periodic wait and forgets the own-death mark; a pending request and the cool-down
// stay as they are.
void SaveLoadSystem::ResetRequestTimer() {
    m_requestTimer = 0.0f;
    m_code2 = false;
}

/*
 * Turns the events of one FMOD event project into a table by name, through which cues get their
 * settings and their FMOD event. The first Build measures the project and then fills the name
 * buffers, records, counters and entries; later ones only refresh system ids. BindCue looks a name
 * up in FMOD and in the table, hands the cue its record, instance counter and duck record, and
 * then attaches the event and creates the instance. Entries point into vectors sized once, so
 * these must not grow afterwards. Cues have to be gone before the bank is.
 */
#include "ApplicationLibrary/Lyrandel_FMOD/Source/FMOD/LYFmodSoundBank.h"

#include <cstring>

#include "ApplicationLibrary/Lyrandel_FMOD/Source/FMOD/LYBankManager.h"
#include "ApplicationLibrary/Lyrandel_FMOD/Source/FMOD/LYFmodCue.h"
#include "ApplicationLibrary/Lyrandel_FMOD/Source/FMOD/LYFmodSoundManager.h"
#include "ClassLibrary/Core/Kernel/ZKPanic.h"
#include "Platform/Fmod/FmodEvent.h"

namespace ZKLY {

namespace LYFmodSoundBankDetail {

constexpr const char* kSource = "Source/FMOD/LYFmodSoundBank";

// The event's name as the layer reports it; null on a failure.
inline const char* EventName(FMOD::Event* event) {
    char* text = nullptr;
    if (event == nullptr || event->getInfo(nullptr, &text, nullptr) != FMOD::kResultOk) return nullptr;
    return text;
}

}  // namespace LYFmodSoundBankDetail

LYFmodSoundBank::LYFmodSoundBank(const char* bankName, FMOD::EventProject* eventProject, LYFmodSoundManager* owner)
    : name(bankName != nullptr ? bankName : ""), project(eventProject), manager(owner) {}

LYFmodSoundBank::~LYFmodSoundBank() noexcept(false) {
    // The cues hold pointers to this bank's records and counters, which would dangle once the
    // members are destroyed.
    if (useCount != 0) {
        ZKKR::Panic(LYFmodSoundBankDetail::kSource, 75, "SoundBankがCueから参照されているのに消えようとしています。");
    }
    FreeWaveBanks();
    if (manager != nullptr && !name.empty()) manager->NotifyBankReleased(name.c_str());
}

void LYFmodSoundBank::FreeWaveBanks() {
    for (char* bank : waveBanks) delete[] bank;
    waveBanks.clear();
}

// Has to come before the first Build: entries look up their duck record there, and a later Build
// does not look again.
bool LYFmodSoundBank::LoadDuckTable(void* block, zk_uint32 expected) { return ducks.Load(block, expected); }

bool LYFmodSoundBank::Build() {
    if (name.empty()) return false;
    // built is set only when BuildFirst gets to its end, so a build that failed halfway starts
    // over from the sizes on the next call.
    return built != 0 ? BuildAgain() : BuildFirst();
}

float LYFmodSoundBank::ReadSetting(FMOD::Event* event, const char* property, float fallback) {
    float value = 0.0f;
    // The event's own value hides those of its groups. If neither it nor its group has
    // "StopDistance" but the group above gives 80, the answer is 80.
    if (event->getProperty(property, &value) == FMOD::kResultOk) return value;
    FMOD::EventGroup* group = nullptr;
    if (event->getParentGroup(&group) != FMOD::kResultOk) return fallback;
    // Groups nest a few levels at most; the bound only guards against a cycle.
    for (int depth = 0; group != nullptr && depth < 64; ++depth) {
        if (group->getProperty(property, &value) == FMOD::kResultOk) return value;
        FMOD::EventGroup* parent = nullptr;
        if (group->getParentGroup(&parent) != FMOD::kResultOk) break;
        group = parent;
    }
    return fallback;
}

bool LYFmodSoundBank::BuildFirst() {
    using namespace LYFmodSoundBankDetail;
    int count = 0;
    if (project == nullptr || project->getNumEvents(&count) != FMOD::kResultOk) return false;
    if (count <= 0) {
        // A project without events counts as built, with nothing to look up.
        built = 1;
        return true;
    }
    if (!table.Init(static_cast<zk_uint32>(count))) return false;
    // Sized in full before the loops because the table and the entries keep addresses of these
    // elements; growing a vector later would move them.
    records.assign(static_cast<size_t>(count), LYEventRecord());
    counters.assign(static_cast<size_t>(count), 0);
    entries.assign(static_cast<size_t>(count), LYEventEntry{0, nullptr, nullptr, nullptr});

    // First pass: the sizes of both name buffers and the number of parameters.
    size_t nameBytes = 0;
    size_t parameterBytes = 0;
    size_t parameterCount = 0;
    for (int i = 0; i < count; ++i) {
        FMOD::Event* event = nullptr;
        if (project->getEventByProjectID(i, FMOD::kEventModeInfoOnly, &event) != FMOD::kResultOk) return false;
        const char* eventName = EventName(event);
        if (eventName == nullptr) return false;
        // One more for the terminator: "jump" takes 5 bytes. The names stand one after another in
        // a single buffer.
        nameBytes += std::strlen(eventName) + 1;
        int parameters = 0;
        if (event->getNumParameters(&parameters) != FMOD::kResultOk) return false;
        for (int k = 0; k < parameters; ++k) {
            FMOD::EventParameter* parameter = nullptr;
            char* parameterName = nullptr;
            if (event->getParameterByIndex(k, &parameter) != FMOD::kResultOk ||
                parameter->getInfo(nullptr, &parameterName) != FMOD::kResultOk || parameterName == nullptr) {
                return false;
            }
            parameterBytes += std::strlen(parameterName) + 1;
            ++parameterCount;
        }
    }
    eventNames.assign(nameBytes, 0);
    parameterNames.assign(parameterBytes, 0);
    parameterPointers.assign(parameterCount, nullptr);

    // Second pass: names, records and entries. The sizes are the first pass's: a project that
    // changed in between overflows a buffer, which stops the program.
    size_t nameAt = 0;
    size_t parameterAt = 0;
    size_t pointerAt = 0;
    for (int i = 0; i < count; ++i) {
        FMOD::Event* event = nullptr;
        if (project->getEventByProjectID(i, FMOD::kEventModeInfoOnly, &event) != FMOD::kResultOk) return false;
        FMOD::EVENT_WAVEBANKINFO banks[FMOD::kMaxWaveBanks];
        FMOD::EVENT_INFO info{};
        // Going in, this is the room in banks; after getInfo it is read as the number reported.
        info.maxwavebanks = FMOD::kMaxWaveBanks;
        info.wavebankinfo = banks;
        char* eventName = nullptr;
        if (event->getInfo(nullptr, &eventName, &info) != FMOD::kResultOk || eventName == nullptr) return false;
        const size_t length = std::strlen(eventName) + 1;
        // Compared with the room left, which cannot wrap since nameAt never passes the size. With
        // 10 bytes and nameAt at 6, a 5-byte name is too long for the remaining 4.
        if (length > eventNames.size() - nameAt) ZKKR::Panic(kSource, 350, "m_pEventName overflow.");
        char* stored = eventNames.data() + nameAt;
        std::memcpy(stored, eventName, length);
        nameAt += length;
        LYEventEntry& entry = entries[i];
        // The key is the bank's own copy, not FMOD's text, so it lasts as long as the bank.
        if (!table.Insert(stored, &entry)) return false;
        entry.systemId = static_cast<zk_uint32>(info.systemid);

        // The cap keeps the loop inside banks when the event reports more than there was room for.
        const int bankCount = info.maxwavebanks < FMOD::kMaxWaveBanks ? info.maxwavebanks : FMOD::kMaxWaveBanks;
        for (int k = 0; k < bankCount; ++k) {
            if (banks[k].type == 0) continue;
            // The name field may be filled to its last byte without a terminator, so the length is
            // bounded and the copy gets its own.
            const size_t bankLength = strnlen(banks[k].name, sizeof(banks[k].name));
            char* copy = new char[bankLength + 1];
            std::memcpy(copy, banks[k].name, bankLength);
            copy[bankLength] = 0;
            // Only names the manager accepted are kept; waveBanks then owns the copy, and
            // FreeWaveBanks deletes it.
            if (manager != nullptr && manager->AddNameUse(copy)) {
                waveBanks.push_back(copy);
            } else {
                delete[] copy;
            }
        }

        LYEventRecord& record = records[i];
        int word = 0;
        // A property that cannot be read leaves the record's default of 0, which for oneShot means
        // looping.
        if (event->getPropertyByIndex(FMOD::kEventPropertyMaxPlaybacks, &word) == FMOD::kResultOk) {
            record.maxPlaybacks = static_cast<zk_uint32>(word);
        }
        word = 0;
        if (event->getPropertyByIndex(FMOD::kEventPropertyOneShot, &word) == FMOD::kResultOk) {
            record.oneShot = static_cast<zk_uint32>(word);
        }
        record.stopDistance = ReadSetting(event, "StopDistance", 200.0f);
        record.playDistance = ReadSetting(event, "PlayDistance", 200.0f);
        // User properties are read as floats, so flags and kinds are cut to whole numbers: 1.0
        // becomes 1.
        record.returnType = static_cast<zk_uint32>(ReadSetting(event, "returnType", 0.0f));
        record.noLoudnessWindow = static_cast<zk_uint32>(ReadSetting(event, "NoHDR", 0.0f));

        int parameters = 0;
        if (event->getNumParameters(&parameters) != FMOD::kResultOk) return false;
        record.parameterCount = static_cast<zk_uint16>(parameters);
        // Each record points at its own stretch of the shared pointer array. After an event with 2
        // parameters the next one starts at index 2; parameterCount tells where its stretch ends.
        record.parameterNames = pointerAt < parameterPointers.size() ? parameterPointers.data() + pointerAt : nullptr;
        for (int k = 0; k < parameters; ++k) {
            FMOD::EventParameter* parameter = nullptr;
            char* parameterName = nullptr;
            if (event->getParameterByIndex(k, &parameter) != FMOD::kResultOk ||
                parameter->getInfo(nullptr, &parameterName) != FMOD::kResultOk || parameterName == nullptr) {
                return false;
            }
            const size_t parameterLength = std::strlen(parameterName) + 1;
            if (parameterLength > parameterNames.size() - parameterAt) ZKKR::Panic(kSource, 548, "m_pParamName overflow.");
            if (pointerAt >= parameterPointers.size()) ZKKR::Panic(kSource, 549, "m_ppNameArray overflow.");
            char* storedParameter = parameterNames.data() + parameterAt;
            std::memcpy(storedParameter, parameterName, parameterLength);
            parameterAt += parameterLength;
            parameterPointers[pointerAt++] = storedParameter;
        }

        entry.record = &record;
        entry.instanceCounter = &counters[i];
        entry.duckRecord = ducks.Find(stored);
    }
    eventCount = static_cast<zk_uint32>(count);
    built = 1;
    return true;
}

// Matches events by name and changes nothing but the ids, so the records and counters that cues
// already point to stay where they are. An event the table lacks fails the call, as there is no
// room for new ones.
bool LYFmodSoundBank::BuildAgain() {
    int count = 0;
    if (project == nullptr || project->getNumEvents(&count) != FMOD::kResultOk) return false;
    for (int i = 0; i < count; ++i) {
        FMOD::Event* event = nullptr;
        if (project->getEventByProjectID(i, FMOD::kEventModeInfoOnly, &event) != FMOD::kResultOk) return false;
        // Left zeroed, so the query asks for no wave banks; only the system id is needed here.
        FMOD::EVENT_INFO info{};
        char* eventName = nullptr;
        if (event->getInfo(nullptr, &eventName, &info) != FMOD::kResultOk || eventName == nullptr) return false;
        LYEventEntry* entry = static_cast<LYEventEntry*>(table.Find(eventName));
        if (entry == nullptr) return false;
        // The ids of a reloaded project move together; the first unchanged one ends the walk.
        if (entry->systemId == static_cast<zk_uint32>(info.systemid)) break;
        entry->systemId = static_cast<zk_uint32>(info.systemid);
    }
    return true;
}

const LYEventEntry* LYFmodSoundBank::FindEntry(const char* eventName) {
    return eventName != nullptr ? static_cast<const LYEventEntry*>(table.Find(eventName)) : nullptr;
}

zk_int32 LYFmodSoundBank::BindCue(const char* eventName, LYFmodCueBase* cue) {
    using LYFmodSoundBankDetail::EventName;
    if (eventName == nullptr || cue == nullptr || manager == nullptr || manager->GetEventSystem() == nullptr) return 1;
    FMOD::EventSystem* system = manager->GetEventSystem();
    FMOD::Event* event = nullptr;
    if (system->getEvent(eventName, FMOD::kEventModeInfoOnly, &event) != FMOD::kResultOk) return 1;
    // The call gets the address of event and may change it, which is why event is tested for null
    // again below even though getEvent succeeded.
    manager->FindBankQualifiedEvent(eventName, &event);
    const LYEventEntry* entry = nullptr;
    zk_int16 systemId = -1;
    if (event != nullptr) {
        FMOD::EVENT_INFO info{};
        char* reported = nullptr;
        if (event->getInfo(nullptr, &reported, &info) != FMOD::kResultOk || reported == nullptr) return 1;
        // The table was filled with names as getInfo reports them, so the reported name is looked
        // up and not the one the caller gave.
        entry = FindEntry(reported);
        if (entry == nullptr) return 2;
        systemId = static_cast<zk_int16>(info.systemid);
    } else {
        // Without an event from FMOD by name, the table's stored system id leads to it instead.
        entry = FindEntry(eventName);
        if (entry == nullptr) return 2;
        if (system->getEventBySystemID(entry->systemId & 0xFFFFu, FMOD::kEventModeInfoOnly, &event) != FMOD::kResultOk ||
            event == nullptr) {
            return 1;
        }
        systemId = static_cast<zk_int16>(entry->systemId & 0xFFFFu);
    }
    // From here the first step that refuses ends the binding. What was already set on the cue is
    // not taken back, so the caller has to dispose of the cue on a result other than 0.
    cue->SetEventRecord(entry->record, entry->instanceCounter, entry->duckRecord, this);
    if (!cue->AttachEvent(event, systemId)) return 1;
    if (!cue->CheckInitialDistance()) return 3;
    // The loudness window matters only with HDR on. A cue it rejects gets the same answer as a
    // layer failure.
    if (manager->IsHdrEnabled() && cue->CheckLoudnessWindow()) return 1;
    if (!cue->CreateInstance(systemId)) return 1;
    return 0;
}

// Gives the cue its settings only: no event is attached and no instance is created.
bool LYFmodSoundBank::SetEventRecordOf(const char* eventName, LYFmodCueBase* cue) {
    const LYEventEntry* entry = FindEntry(eventName);
    if (entry == nullptr || cue == nullptr) return false;
    cue->SetEventRecord(entry->record, entry->instanceCounter, entry->duckRecord, this);
    return true;
}

zk_uint16 LYFmodSoundBank::FindSystemId(const char* eventName) {
    const LYEventEntry* entry = FindEntry(eventName);
    // 0xFFFF stands for an unknown name.
    return entry != nullptr ? static_cast<zk_uint16>(entry->systemId & 0xFFFFu) : 0xFFFF;
}

void LYFmodSoundBank::ReleaseWaveBanks() {
    if (manager == nullptr) return;
    for (char* bank : waveBanks) manager->ReleaseNameUse(bank);
}

void LYFmodSoundBank::MarkUnloading() {
    unloading = 1;
    // Without a project a later Build fails, while names already in the table can still be found.
    project = nullptr;
}

}  // namespace ZKLY

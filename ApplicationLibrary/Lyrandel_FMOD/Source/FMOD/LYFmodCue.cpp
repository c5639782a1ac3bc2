/*
 * Drives one playing cue through an FMOD event: the base keeps the cue's mixer group, use counts
 * and resource holds, and the derived cue adds the event itself. AttachEvent reads an info-only
 * event, CreateInstance replaces it with a playable one, Play leaves a request, and Update, called
 * with the time passed, acts on it once loading is over. Sound runs from the event's head through
 * the cue's own head to the mixers or the master group. A cue can give its instance up by distance
 * or suspension and build a new one later; Destroy returns what is still held.
 */
#include "ApplicationLibrary/Lyrandel_FMOD/Source/FMOD/LYFmodCue.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "ApplicationLibrary/Lyrandel_FMOD/Source/FMOD/LYDuckTable.h"
#include "ApplicationLibrary/Lyrandel_FMOD/Source/FMOD/LYFmodCallback.h"
#include "ApplicationLibrary/Lyrandel_FMOD/Source/FMOD/LYFmodPanner.h"
#include "ApplicationLibrary/Lyrandel_FMOD/Source/FMOD/LYFmodSampleBank.h"
#include "ApplicationLibrary/Lyrandel_FMOD/Source/FMOD/LYFmodSoundBank.h"
#include "ApplicationLibrary/Lyrandel_FMOD/Source/FMOD/LYFmodSoundManager.h"
#include "ApplicationLibrary/Lyrandel_FMOD/Source/FMOD/LYMixerList.h"
#include "ApplicationLibrary/Lyrandel_FMOD/Source/FMOD/LYMultiChannelData.h"
#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Reflection/ZKRuntimeClass.h"
#include "Platform/Fmod/FmodEvent.h"

namespace ZKLY {

namespace LYFmodCueDetail {

// Stands in for the decibels of a zero volume, whose logarithm has no finite value. DbToGain turns
// it back into 0.001, not into zero.
constexpr float kSilentDb = -60.0f;
// An explicit start delay is shortened by what the sound path itself takes.
constexpr float kStartLatency = 0.15f;

// Amplitude scale: -20 dB gives 0.1, 0 dB gives 1 and +20 dB gives 10.
inline float DbToGain(float db) { return std::pow(10.0f, db / 20.0f); }

// A null vector becomes the zero vector, so an emitter that offers no velocity counts as standing
// still.
inline FMOD::FMOD_VECTOR ToFmod(const LYVector3* value) {
    return value != nullptr ? FMOD::FMOD_VECTOR{value->x, value->y, value->z} : FMOD::FMOD_VECTOR{0, 0, 0};
}

}  // namespace LYFmodCueDetail

// ---- LYFmodCueBase ----

LYFmodCueBase::LYFmodCueBase()
    : manager(nullptr),
      eventRecord(nullptr),
      instanceCounter(nullptr),
      duckRecord(nullptr),
      requests(kRequestAlive),
      state(kLYCueCreated),
      categoryIndex(-1),
      elapsed(0.0f),
      startDelay(0.0f),
      distanceDelay(0),
      delayByDistanceAllowed(0),
      finished(0),
      eventStarted(0),
      restoreRequested(0),
      syncPointCallback(nullptr),
      syncPointUser(nullptr),
      eventGroup(nullptr),
      eventConnection(nullptr),
      cueGroup(nullptr),
      inputConnection(nullptr),
      cueHead(nullptr),
      eventHead(nullptr),
      eventHeadTarget(nullptr),
      programmerSound(nullptr),
      programmerSoundOwner(nullptr),
      soundBank(nullptr),
      volumeDirty(0),
      requestedPosition(0),
      watchedSound(nullptr),
      authoredDb(0.0f),
      windowVolume(0.0f),
      windowEnabled(0),
      authoredVolume(1.0f),
      duckLevel(0.0f),
      multiChannelSet(nullptr) {
    std::memset(speakerMatrix, 0, sizeof(speakerMatrix));
}

// Releases nothing: Destroy has to do it beforehand, while the derived part and its
// ReleaseEventInstance can still be reached.
LYFmodCueBase::~LYFmodCueBase() {}

ZKRF::ZKRuntimeClass* LYFmodCueBase::GetRuntimeClass() { return ZKRF::GetRuntimeClassOf<LYFmodCueBase>(); }

// Copies the manager's switches at this moment. A later change of the sound-delay switch does not
// reach the cue, while WindowApplies asks the manager again about HDR. A null manager leaves the
// earlier flags as they were.
void LYFmodCueBase::SetManager(LYFmodSoundManager* value) {
    manager = value;
    if (manager == nullptr) return;
    distanceDelay = manager->IsSoundDelayEnabled() ? 1 : 0;
    delayByDistanceAllowed = distanceDelay;
    windowEnabled = manager->IsHdrEnabled() ? 1 : 0;
}

// Can be called on a cue that is already playing. With an instance held, an old counter at 3 and a
// new one at 0 become 2 and 1.
void LYFmodCueBase::SetEventRecord(const LYEventRecord* record, zk_uint32* counter, const LYDuckRecord* duck,
                                   LYFmodSoundBank* bank) {
    duckRecord = duck;
    eventRecord = record;
    if (counter != instanceCounter) {
        // The cue's count moves with it only while it holds an instance.
        const bool holding = eventGroup != nullptr;
        if (holding && instanceCounter != nullptr && *instanceCounter > 0) --*instanceCounter;
        instanceCounter = counter;
        if (holding && instanceCounter != nullptr) ++*instanceCounter;
    }
    if (bank != soundBank) {
        // The new bank is taken before the old one is let go.
        if (bank != nullptr) bank->AddUse();
        if (soundBank != nullptr) soundBank->RemoveUse();
        soundBank = bank;
    }
}

bool LYFmodCueBase::IsBankUnloading() const { return soundBank != nullptr && soundBank->IsUnloading(); }

void LYFmodCueBase::CountIn() {
    if (instanceCounter != nullptr) ++*instanceCounter;
}

// True only when this very call brought the count to zero, which tells Virtualize that the last
// instance is gone. A count of 2 becomes 1 and answers false, 1 becomes 0 and answers true, and 0
// stays 0 and answers false.
bool LYFmodCueBase::CountOut() {
    if (instanceCounter == nullptr || *instanceCounter == 0) return false;
    --*instanceCounter;
    return *instanceCounter == 0;
}

// Any group from before is released first, so the call can be repeated. On failure cueGroup and
// cueHead are both null, which the other methods test before they use them.
bool LYFmodCueBase::MakeCueGroup() {
    ReleaseCueGroup();
    FMOD::System* system = manager != nullptr ? manager->GetSystem() : nullptr;
    FMOD::ChannelGroup* master = manager != nullptr ? manager->GetMasterGroup() : nullptr;
    if (system == nullptr || master == nullptr) return false;
    // The 32 spare characters cover the suffix: an underscore, up to 8 hex digits, the 11 of
    // "_DummyGroup" and the terminator make 21. The address tells apart cues that share a name.
    char groupName[kNameCapacity + 32];
    std::snprintf(groupName, sizeof(groupName), "%s_%x_DummyGroup", name,
                  static_cast<unsigned int>(reinterpret_cast<zk_uintptr>(this)));
    if (system->createChannelGroup(groupName, &cueGroup) != FMOD::kResultOk || cueGroup == nullptr) {
        cueGroup = nullptr;
        return false;
    }
    master->addGroup(cueGroup);
    if (cueGroup->getDSPHead(&cueHead) != FMOD::kResultOk) cueHead = nullptr;
    // The head starts with no inputs or outputs. AttachEvent and SetUpInstance link it to mixers,
    // and RouteOutput joins it to the master group when there are none.
    if (cueHead != nullptr) cueHead->disconnectAll(true, true);
    return true;
}

// Both connections belong to the head that goes with the group, so they are cleared too;
// ApplySpeakerMatrix and Update would otherwise use dead pointers.
void LYFmodCueBase::ReleaseCueGroup() {
    if (cueGroup != nullptr) cueGroup->release();
    cueGroup = nullptr;
    cueHead = nullptr;
    inputConnection = nullptr;
    eventConnection = nullptr;
}

// Gives back the use AttachEvent took on each mixer. Virtualize does not call this, so the list
// survives for SetUpInstance to link a new head to the same mixers.
void LYFmodCueBase::ReleaseMixers() {
    for (LYMixer* mixer : mixers) mixer->RemoveUse();
    mixers.clear();
    userCategories.clear();
}

// Answers the origin when there is no manager or event system.
LYVector3 LYFmodCueBase::FirstListenerPosition() const {
    FMOD::FMOD_VECTOR position{0, 0, 0};
    FMOD::EventSystem* system = manager != nullptr ? manager->GetEventSystem() : nullptr;
    if (system != nullptr) system->get3DListenerAttributes(0, &position, nullptr, nullptr, nullptr);
    return LYVector3{position.x, position.y, position.z};
}

// A cue without an emitter has distance 0, so it counts as being at the listener.
float LYFmodCueBase::DistanceToFirstListener() const {
    return emitter != nullptr ? emitter->DistanceTo(FirstListenerPosition()) : 0.0f;
}

void LYFmodCueBase::StopIfMixed() {
    if (!mixers.empty()) Stop(false);
}

// 500 ms becomes 0.35 s. Anything below 150 ms becomes negative, which Update treats as no wait,
// since elapsed starts at 0. Clearing the flag keeps Play from replacing the explicit delay with
// one worked out from the distance.
void LYFmodCueBase::SetStartDelay(float milliseconds) {
    startDelay = milliseconds / 1000.0f - LYFmodCueDetail::kStartLatency;
    delayByDistanceAllowed = 0;
}

void LYFmodCueBase::SetSyncPointCallback(SyncPointCallback callback, void* userValue) {
    syncPointCallback = callback;
    syncPointUser = userValue;
}

void LYFmodCueBase::CallSyncPoint(zk_uint32 value) {
    if (syncPointCallback != nullptr) syncPointCallback(value, syncPointUser);
}

// The matrix sits on the link between the event's head and the cue's, which exists only after
// RouteOutput. Without that link the levels are merely stored.
void LYFmodCueBase::ApplySpeakerMatrix() {
    if (eventConnection == nullptr) return;
    for (int row = 0; row < 8; ++row) eventConnection->setLevels(row, speakerMatrix[row], 8);
}

void LYFmodCueBase::SetSpeakerRow(const float levels[8], zk_uint8 row) {
    if (levels == nullptr || row >= 8) return;
    std::memcpy(speakerMatrix[row], levels, sizeof(speakerMatrix[row]));
    ApplySpeakerMatrix();
}

void LYFmodCueBase::SetSpeakerMatrix(const float levels[8][8]) {
    if (levels == nullptr) return;
    std::memcpy(speakerMatrix, levels, sizeof(speakerMatrix));
    ApplySpeakerMatrix();
}

// Seeks every channel of the event's group; the first one decides success. On success watchedSound
// stays set until Update sees that the sound has left its seeking state, and a call made in the
// meantime answers true without seeking again. A failure leaves watchedSound null, so Update tries
// again on its next pass while the position is pending.
bool LYFmodCueBase::SetPosition(zk_uint32 milliseconds) {
    if (eventGroup == nullptr) return false;
    if (watchedSound != nullptr) return true;
    FMOD::Channel* first = nullptr;
    if (eventGroup->getChannel(0, &first) != FMOD::kResultOk || first == nullptr ||
        first->getCurrentSound(&watchedSound) != FMOD::kResultOk ||
        first->setPosition(milliseconds, FMOD::kTimeUnitMs) != FMOD::kResultOk) {
        watchedSound = nullptr;
        positionApplied = 1;
        return false;
    }
    int count = 0;
    eventGroup->getNumChannels(&count);
    // Channel 0 was sought above. A failure on one of the others is passed over.
    for (int i = 1; i < count; ++i) {
        FMOD::Channel* channel = nullptr;
        if (eventGroup->getChannel(i, &channel) == FMOD::kResultOk && channel != nullptr) {
            channel->setPosition(milliseconds, FMOD::kTimeUnitMs);
        }
    }
    // A channel without a sound of its own has nothing to seek: the position is taken at once.
    if (watchedSound == nullptr) positionApplied = 1;
    return true;
}

// The new owner's use is added before the old one's is removed, so setting another sound of the
// same bank never drops its count to zero in between.
void LYFmodCueBase::SetProgrammerSound(FMOD::Sound* sound, LYFmodSampleBank* owner) {
    if (owner != nullptr) owner->AddSoundUse();
    if (programmerSoundOwner != nullptr) programmerSoundOwner->RemoveSoundUse();
    programmerSound = sound;
    programmerSoundOwner = owner;
}

void LYFmodCueBase::GetProgrammerSound(FMOD::Sound** sound) {
    if (sound != nullptr) *sound = programmerSound;
}

// GetState is more than a read: in the derived cue it also brings the state bits up to date.
// Without an event record both distances keep whatever the caller had in the record.
void LYFmodCueBase::FillDebugInfo(LYCueDebugRecord* record) {
    if (record == nullptr) return;
    std::memcpy(record->name, name, sizeof(record->name));
    record->state = GetState();
    record->started = started;
    record->looping = IsLooping() ? 1 : 0;
    record->eventSystemId = eventSystemId;
    record->hasDuckRecord = duckRecord != nullptr ? 1 : 0;
    record->duckChannel = duckRecord != nullptr ? duckRecord->channel : 0;
    record->duckLevel = duckRecord != nullptr ? duckRecord->level : 0.0f;
    if (eventRecord != nullptr) {
        record->playDistance = eventRecord->playDistance;
        record->stopDistance = eventRecord->stopDistance;
    }
    record->emitter = emitter;
}

// Leaves the cue without mixers, group, bank or sounds, and with no requests. Each pointer is
// cleared after its release, so a second call gives nothing back twice.
void LYFmodCueBase::ReleaseResources() {
    ReleaseMixers();
    if (cueHead != nullptr) cueHead->disconnectAll(true, true);
    // While the bank goes, its events' heads are torn down with it.
    if (eventHead != nullptr && eventHeadTarget != nullptr && !IsBankUnloading()) eventHead->disconnectFrom(eventHeadTarget);
    eventHead = nullptr;
    eventHeadTarget = nullptr;
    ReleaseCueGroup();
    // The bank is let go only now because IsBankUnloading, asked just above, reads it.
    if (soundBank != nullptr) soundBank->RemoveUse();
    soundBank = nullptr;
    // A virtual cue was already counted out by Virtualize; counting it again would take away
    // another cue's instance.
    if ((state & kLYCueVirtual) == 0 && eventGroup != nullptr) CountOut();
    if (multiChannelSet != nullptr) multiChannelSet->RemoveUse();
    multiChannelSet = nullptr;
    if (programmerSoundOwner != nullptr) programmerSoundOwner->RemoveSoundUse();
    programmerSoundOwner = nullptr;
    programmerSound = nullptr;
    eventGroup = nullptr;
    watchedSound = nullptr;
    requests = 0;
}

// The order matters: ReleaseEventInstance needs the heads, the bank and an instance count that
// still includes this cue, and ReleaseResources clears or lowers all of them.
void LYFmodCueBase::Destroy() {
    // Whatever the cue still holds goes back before its memory does.
    ReleaseEventInstance();
    ReleaseResources();
    // The allocator is looked up while the object still exists; after the destructor only its raw
    // memory is left to free.
    ZKKR::ZKAllocator* heap = ZKKR::GetAllocatorOf(this);
    this->~LYFmodCueBase();
    if (heap != nullptr) heap->Free(this);
}

// ---- LYFmodCue ----

LYFmodCue::LYFmodCue()
    : event(nullptr),
      parentGroup(nullptr),
      instanceParameter(nullptr),
      culled(0),
      eventState(0),
      lastEventState(0),
      volumeScale(1.0f),
      lastLoudness(LYFmodCueDetail::kSilentDb) {}

ZKRF::ZKRuntimeClass* LYFmodCue::GetRuntimeClass() { return ZKRF::GetRuntimeClassOf<LYFmodCue>(); }

// An info-only event describes the cue but cannot play. It was never counted as an instance, so
// the release paths treat it differently.
bool LYFmodCue::IsInfoOnly() const {
    unsigned int word = 0;
    return event != nullptr && event->getState(&word) == FMOD::kResultOk && (word & FMOD::kEventStateInfoOnly) != 0;
}

// Four things must agree: a manager, its HDR switch as it is now, the cue's own flag and an event
// record that does not opt out.
bool LYFmodCue::WindowApplies() const {
    return manager != nullptr && manager->IsHdrEnabled() && windowEnabled != 0 && eventRecord != nullptr &&
           eventRecord->noLoudnessWindow == 0;
}

// Fails when the cue's requests were cleared, as Stop does, or when no cue group can be made.
// Missing properties are no failure: the cue then has no mixers, category or multichannel set of
// its own.
bool LYFmodCue::AttachEvent(FMOD::Event* infoEvent, zk_int16 systemId) {
    if (infoEvent == nullptr || (requests & kRequestAlive) == 0 || manager == nullptr) return false;
    eventSystemId = systemId;
    event = infoEvent;
    if (event->getParentGroup(&parentGroup) != FMOD::kResultOk) parentGroup = nullptr;
    if (event->getParameter("NumCueInstances", &instanceParameter) != FMOD::kResultOk) instanceParameter = nullptr;
    if (!MakeCueGroup()) return false;
    // User properties are floats; the ids in them are whole numbers.
    float mixerCount = 0.0f;
    // A mixerNum of 2 reads mixerID_0 and mixerID_1. A missing id property ends the loop, whereas
    // an unknown mixer, or one without an input DSP, is skipped. The bound of 64 keeps a bad count
    // from running on.
    if (event->getProperty("mixerNum", &mixerCount) == FMOD::kResultOk) {
        for (int i = 0; i < static_cast<int>(mixerCount) && i < 64; ++i) {
            char property[32];
            std::snprintf(property, sizeof(property), "mixerID_%d", i);
            float id = 0.0f;
            if (event->getProperty(property, &id) != FMOD::kResultOk) break;
            LYMixer* mixer = manager->GetMixers().Find(static_cast<zk_uint16>(id));
            if (mixer == nullptr || mixer->GetInputDsp() == nullptr || cueHead == nullptr) continue;
            mixer->GetInputDsp()->addInput(cueHead, nullptr);
            mixers.push_back(mixer);
            mixer->AddUse();
        }
    }
    FMOD::EventCategory* category = nullptr;
    char* categoryName = nullptr;
    if (event->getCategory(&category) == FMOD::kResultOk && category != nullptr &&
        category->getInfo(nullptr, &categoryName) == FMOD::kResultOk && categoryName != nullptr) {
        // A negative index makes Update use a category volume of 1.
        categoryIndex = static_cast<zk_int16>(manager->FindCategoryId(categoryName));
    }
    float multiChannelId = 0.0f;
    if (event->getProperty("MultichannelID", &multiChannelId) == FMOD::kResultOk) {
        LYMultiChannelSet* set = manager->GetMultiChannel().Find(static_cast<zk_uint16>(multiChannelId));
        if (set != nullptr && set != multiChannelSet) {
            set->AddUse();
            if (multiChannelSet != nullptr) multiChannelSet->RemoveUse();
            multiChannelSet = set;
        }
    }
    RebuildParameterList();
    float volume = 1.0f;
    // Kept as the full level that Update scales down when the cue is ducked.
    if (event->getPropertyByIndex(FMOD::kEventPropertyVolume, &volume) == FMOD::kResultOk) authoredVolume = volume;
    return true;
}

// False means the cue should not go on: a one-shot beyond its stop distance is refused. A looping
// cue there is accepted but marked culled, and with a nonzero returnType it also becomes virtual,
// to be brought back by RunDistanceRule.
bool LYFmodCue::CheckInitialDistance() {
    if (emitter == nullptr || eventRecord == nullptr) return true;
    if (DistanceToFirstListener() > eventRecord->stopDistance) {
        culled = 1;
        if (eventRecord->returnType != 0 && !Virtualize()) return false;
        return IsLooping();
    }
    return true;
}

// True when a one-shot would be too quiet to be worth starting. A volume of 0.5 is about -6 dB;
// with the window's top at 14 dB that gives -20 dB, a gain of 0.1, so any mark above 0.1 culls it.
// Looping cues are not culled here, since they may become audible later.
bool LYFmodCue::CheckLoudnessWindow() {
    if (IsLooping() || eventRecord == nullptr || eventRecord->noLoudnessWindow != 0 || windowEnabled == 0 ||
        manager == nullptr) {
        return false;
    }
    float volume = 1.0f;
    if (event != nullptr) event->getPropertyByIndex(FMOD::kEventPropertyVolume, &volume);
    const float db = volume > 0.0f ? 20.0f * std::log10(volume) : LYFmodCueDetail::kSilentDb;
    return LYFmodCueDetail::DbToGain(db - manager->GetHdrTopDb()) < manager->GetHdrCullingMark();
}

// Turns the attached info-only event into a playable instance. A virtual cue answers true without
// one, because Update builds it when it is needed. An event that is already playable makes the
// call fail, so an instance is not replaced or counted twice.
bool LYFmodCue::CreateInstance(zk_int16 systemId) {
    if ((state & kLYCueVirtual) != 0) return true;
    if (systemId != eventSystemId) return false;
    if (event != nullptr) {
        if (!IsInfoOnly()) return false;
        event = nullptr;
    }
    if ((requests & kRequestAlive) == 0 || parentGroup == nullptr) return false;
    // Non-blocking: the event may still be loading when this returns, and Update waits for that
    // before it works with it.
    if (parentGroup->getEvent(name, FMOD::kEventModeNonBlocking | FMOD::kEventModeUserDsp, &event) != FMOD::kResultOk ||
        event == nullptr) {
        event = nullptr;
        return false;
    }
    // The cue group was made when the event was attached.
    if (!SetUpInstance(false)) return false;
    // A fresh instance knows nothing of the cue's volume or of the user categories, so both are
    // given to it again.
    volumeDirty = 1;
    ApplyParameters();
    return true;
}

// Shared by the first creation and by a return from the virtual state. Only the latter asks for a
// new group, since Virtualize has released the old one.
bool LYFmodCue::SetUpInstance(bool makeGroup) {
    // The callback gets an untyped pointer, so the cue is passed as its base type, the type it has
    // to be cast back to.
    event->setCallback(LYFmodCallback::FmodEventCallback, static_cast<LYFmodCueBase*>(this));
    // The instance count goes to the playing instance's parameter, not the info-only event's.
    if (event->getParameter("NumCueInstances", &instanceParameter) != FMOD::kResultOk) instanceParameter = nullptr;
    // The authored volume is saved in decibels and the instance silenced; Update later sets the
    // volume that the loudness window allows. Without this the first moments could sound at full
    // level.
    if (WindowApplies()) {
        float volume = 1.0f;
        event->getPropertyByIndex(FMOD::kEventPropertyVolume, &volume);
        authoredDb = volume > 0.0f ? 20.0f * std::log10(volume) : LYFmodCueDetail::kSilentDb;
        float silent = 0.0f;
        event->setPropertyByIndex(FMOD::kEventPropertyVolume, &silent);
    }
    if (makeGroup) {
        if (!MakeCueGroup()) return false;
        // The mixers were kept while the cue was virtual, but their links ended with the old head.
        for (LYMixer* mixer : mixers) {
            if (mixer->GetInputDsp() != nullptr && cueHead != nullptr) mixer->GetInputDsp()->addInput(cueHead, nullptr);
        }
    }
    volumeDirty = 1;
    eventGroup = nullptr;
    // One count for each playable instance; Virtualize or ReleaseResources takes it off again.
    CountIn();
    if (event->getChannelGroup(&eventGroup) != FMOD::kResultOk) eventGroup = nullptr;
    return true;
}

// Builds a new instance for a cue that gave its own up. The event member is replaced only when
// FMOD delivers one. Both callers set kLYCueRestart afterwards, because the new event is still
// unstarted and may be loading.
bool LYFmodCue::CreateEventInstance() {
    if (parentGroup == nullptr) return false;
    FMOD::Event* made = nullptr;
    if (parentGroup->getEvent(name, FMOD::kEventModeNonBlocking | FMOD::kEventModeUserDsp, &made) != FMOD::kResultOk ||
        made == nullptr) {
        return false;
    }
    event = made;
    return SetUpInstance(true);
}

// The event is started and paused at once, so that it can load and be positioned in silence; Start
// later only lifts the pause. The position stays pending until SetPosition succeeds in Update.
void LYFmodCue::Prepare(zk_uint32 startPosition) {
    if (event == nullptr) return;
    Update3D();
    event->start();
    event->setPaused(true);
    if (event->getChannelGroup(&eventGroup) != FMOD::kResultOk) eventGroup = nullptr;
    state |= kLYCuePreparing | kLYCuePositionPending;
    requestedPosition = startPosition;
}

// Only leaves a request, which Update carries out.
void LYFmodCue::Play() {
    if (event != nullptr) {
        if (distanceDelay != 0 && eventRecord != nullptr && eventRecord->oneShot != 0 && delayByDistanceAllowed != 0 &&
            emitter != nullptr && manager != nullptr) {
            const float speed = manager->GetSonicVelocity();
            // Sound takes time to arrive: a one-shot 170 away at a speed of 340 starts after 0.5
            // s. A speed of zero or less leaves the delay unchanged.
            if (speed > 0.0f) startDelay = DistanceToFirstListener() / speed;
        }
        requests |= kRequestPlay;
    } else if ((requests & kRequestAlive) != 0) {
        requests |= kRequestPlay;
    }
}

// Unlike DistanceToFirstListener, this takes the smallest distance over the panner's listeners.
// With a count of 0 the first slot is still read.
float LYFmodCue::NearestListenerDistance() const {
    if (emitter == nullptr || manager == nullptr) return 0.0f;
    LYFmodPanner& panner = manager->GetPanner();
    const zk_uint32 count = panner.GetListenerCount();
    float nearest = 0.0f;
    for (zk_uint32 i = 0; i < (count > 0 ? count : 1); ++i) {
        // Listeners past the fourth slot reuse the first.
        const LYListener& listener = panner.GetListener(i < LYFmodPanner::kListenerSlots ? i : 0);
        const LYVector3 position{listener.position.x, listener.position.y, listener.position.z};
        const float distance = emitter->DistanceTo(position);
        if (i == 0 || distance < nearest) nearest = distance;
    }
    return nearest;
}

// Besides placing the event, this applies the distance rule, which can pause it, stop the cue or
// drop the instance, so event may be null afterwards.
void LYFmodCue::Update3D() {
    if (event == nullptr) return;
    if (emitter != nullptr) {
        FMOD::FMOD_VECTOR position = LYFmodCueDetail::ToFmod(emitter->GetPosition());
        FMOD::FMOD_VECTOR velocity = LYFmodCueDetail::ToFmod(emitter->GetVelocity());
        FMOD::FMOD_VECTOR orientation = LYFmodCueDetail::ToFmod(emitter->GetOrientation());
        event->set3DAttributes(&position, &velocity, &orientation);
        RunDistanceRule(NearestListenerDistance());
    } else {
        // Without an emitter the event is placed on the first listener, so that distance does not
        // weaken it.
        const LYVector3 at = FirstListenerPosition();
        FMOD::FMOD_VECTOR position{at.x, at.y, at.z};
        event->set3DAttributes(&position, nullptr, nullptr);
    }
}

// Compares the distance with the stop distance, which itself still counts as within: with 50, a
// cue at 50 plays and one at 51 does not. Beyond it a one-shot stops for good. A looping cue is
// culled, by a pause when returnType is 0 and by Virtualize otherwise, and comes back the way it
// left.
void LYFmodCue::RunDistanceRule(float distance) {
    if (eventRecord == nullptr) return;
    const bool within = emitter == nullptr || distance <= eventRecord->stopDistance;
    if (culled != 0) {
        if (within) {
            // A cue that never started is left to its play request, and a suspended one to
            // Restore; for both only the culled mark is cleared.
            if (started != 0 && restoreRequested == 0) {
                if (eventRecord->returnType == 0) {
                    bool paused = false;
                    if (event != nullptr && event->getPaused(&paused) == FMOD::kResultOk && paused) {
                        event->setPaused(false);
                    } else if (event != nullptr) {
                        event->start();
                    }
                } else if (CreateEventInstance()) {
                    state = (state & ~kLYCueVirtual) | kLYCueRestart;
                }
            }
            culled = 0;
        } else if (eventRecord->oneShot != 0) {
            Stop(true);
        }
        return;
    }
    if (emitter == nullptr || within) return;
    if (eventRecord->oneShot != 0) {
        Stop(true);
        return;
    }
    culled = 1;
    if (eventRecord->returnType == 0) {
        if (event != nullptr) event->setPaused(true);
    } else {
        Virtualize();
    }
}

// Puts the cue's head between the event's head and the rest of the mix. It needs an event group,
// which may exist only once the event has loaded, so it runs at the start and again after each
// restart.
void LYFmodCue::RouteOutput() {
    if (event == nullptr || manager == nullptr) return;
    // MakeCueGroup cut all links of the head, so a cue without mixers has to be joined to the
    // master group again to be heard.
    if (mixers.empty() && cueGroup != nullptr && manager->GetMasterGroup() != nullptr) {
        manager->GetMasterGroup()->addGroup(cueGroup);
    }
    if (eventGroup == nullptr && event->getChannelGroup(&eventGroup) != FMOD::kResultOk) eventGroup = nullptr;
    if (eventGroup == nullptr || cueHead == nullptr) return;
    FMOD::DSP* head = nullptr;
    if (eventGroup->getDSPHead(&head) != FMOD::kResultOk || head == nullptr) return;
    FMOD::DSP* target = nullptr;
    FMOD::DSPConnection* outputLink = nullptr;
    // The event's own way out is silenced and cut; otherwise the sound would be heard twice, once
    // past the cue's head. The target is remembered for the release paths.
    if (head->getOutput(0, &target, &outputLink) == FMOD::kResultOk && target != nullptr) {
        if (outputLink != nullptr) outputLink->setMix(0.0f);
        head->disconnectFrom(target);
        eventHeadTarget = target;
    }
    eventHead = head;
    if (cueHead->addInput(head, &eventConnection) != FMOD::kResultOk) eventConnection = nullptr;
    int inputs = 0;
    if (cueHead->getNumInputs(&inputs) == FMOD::kResultOk && inputs > 0) {
        FMOD::DSP* input = nullptr;
        // This link carries the multichannel levels. Update applies the set again on later passes,
        // with the flag false instead of true.
        if (cueHead->getInput(0, &input, &inputConnection) != FMOD::kResultOk) inputConnection = nullptr;
        if (multiChannelSet != nullptr && inputConnection != nullptr) {
            multiChannelSet->Apply(inputConnection, eventGroup, true, manager->GetSystem());
        }
    }
}

// Expects an event that Prepare has started and paused. Update calls it once the delay is over.
bool LYFmodCue::Start() {
    if (event->setPaused(false) != FMOD::kResultOk) return false;
    RouteOutput();
    state |= kLYCuePlaying;
    started = 1;
    state &= ~kLYCueVirtual;
    // A suspension asked for before the start takes effect here. It comes after the virtual bit is
    // cleared, so the bit that Virtualize sets remains.
    if ((requests & kRequestSuspendWhenStarted) != 0) Virtualize();
    // Clears every request, the play request included, so that Update neither starts the cue again
    // nor goes on counting the delay.
    requests = 0;
    return true;
}

// One step of the cue's life; false tells the caller that the cue is over or cannot go on. The
// order is deliberate: end states first, then loading, then the pending position and restart, then
// volume and place, and the start last, so a cue is positioned and levelled before it is heard.
bool LYFmodCue::Update(float dt) {
    // A finished cue waits for its release without touching the layer again.
    if ((state & kLYCueFinished) != 0) return true;
    if (event == nullptr) return UpdateWithoutEvent(dt);
    unsigned int word = 0;
    if (event->getState(&word) == FMOD::kResultInvalidHandle) return false;
    eventState = word;
    if (finished != 0) return false;
    // With eventStarted at zero there is no end to wait for. A restart still loading was not
    // started either. Otherwise the cue stays until finished is set.
    if ((state & kLYCueStopped) != 0) {
        if (eventStarted == 0) return false;
        if ((eventState & FMOD::kEventStateLoading) != 0 && (state & kLYCueRestart) != 0) return false;
        return true;
    }
    if (watchedSound != nullptr) {
        int openState = FMOD::kOpenStateReady;
        watchedSound->getOpenState(&openState, nullptr, nullptr, nullptr);
        if (openState != FMOD::kOpenStateSetPosition) {
            watchedSound = nullptr;
            positionApplied = 1;
        }
    }
    // While the event loads only its place is kept current. A cue with a programmer sound goes on
    // regardless.
    if ((eventState & FMOD::kEventStateLoading) != 0 && programmerSound == nullptr) {
        Update3D();
        return true;
    }
    if ((state & kLYCuePositionPending) != 0 && SetPosition(requestedPosition)) state &= ~kLYCuePositionPending;
    // Set when a new instance replaced one given up. Starting had to wait until here, past the
    // loading check. The pause is applied again because the new instance knows nothing of it.
    if ((state & kLYCueRestart) != 0) {
        if (event->start() != FMOD::kResultOk) return false;
        RouteOutput();
        if ((state & kLYCuePaused) != 0) event->setPaused(true);
        state &= ~kLYCueRestart;
    }
    if (volumeDirty != 0) {
        // The category volume is read only when the volume is marked dirty: a scale of 0.5 in a
        // category at 0.8 sets 0.4.
        const float category = manager != nullptr && categoryIndex >= 0
                                   ? manager->GetCategoryVolumeById(static_cast<zk_uint16>(categoryIndex))
                                   : 1.0f;
        event->setVolume(volumeScale * category);
        volumeDirty = 0;
    }
    if (multiChannelSet != nullptr && inputConnection != nullptr && manager != nullptr) {
        multiChannelSet->Apply(inputConnection, eventGroup, false, manager->GetSystem());
    }
    if (instanceParameter != nullptr) {
        FMOD::EVENT_INFO info{};
        if (event->getInfo(nullptr, nullptr, &info) == FMOD::kResultOk) {
            instanceParameter->setValue(static_cast<float>(info.instancesactive));
        }
    }
    Update3D();
    // The distance rule may have dropped the instance or stopped the cue.
    if (event == nullptr) return (state & kLYCueStopped) == 0;
    // Looping cues ignore the delay. With a delay of 0.05 s and steps of 0.02 s, elapsed reads 0,
    // 0.02, 0.04 and 0.06, so a one-shot starts on the fourth update. A culled cue goes on
    // counting but does not start.
    if ((requests & kRequestPlay) != 0) {
        if (culled == 0 && started == 0 && (IsLooping() || elapsed >= startDelay)) {
            if (!Start()) return false;
        }
        if ((requests & kRequestPlay) != 0) elapsed += dt;
    }
    // Start may have carried out a waiting suspension and given the event up.
    if (event == nullptr) return true;
    // An authored -6 dB under a window top of 14 dB gives a gain of 0.1. If that falls below the
    // culling mark a one-shot ends here, while a looping cue stays alive for a later change of the
    // window.
    if (WindowApplies()) {
        windowVolume = LYFmodCueDetail::DbToGain(authoredDb - manager->GetHdrTopDb());
        event->setPropertyByIndex(FMOD::kEventPropertyVolume, &windowVolume);
        if (manager->GetHdrCullingMark() > windowVolume) return IsLooping();
    }
    // The level moves towards the channel's peak, by the attack value when rising and by the
    // release value when falling. From 0 towards 50, with a rate of 0.2 and a factor of 1, it
    // becomes 10, and the volume is 0.9 of the authored one.
    if (duckRecord != nullptr && duckRecord->channel < 5 && manager != nullptr) {
        float target = 0.0f;
        manager->GetPeakLevel(duckRecord->channel, &target);
        const float rate = target >= duckLevel ? manager->GetAttackValue() : manager->GetReleaseValue();
        const zk_uint32 period = manager->GetUpdatePeriod();
        const float factor = period > 0 ? dt * 1000.0f * 1000.0f / static_cast<float>(period) : 0.0f;
        duckLevel += (target - duckLevel) * rate * factor;
        float volume = (1.0f - duckLevel * 0.01f) * authoredVolume;
        event->setPropertyByIndex(FMOD::kEventPropertyVolume, &volume);
    }
    return true;
}

// A cue without an event lives on if it is virtual; otherwise only while its alive request stands,
// which Stop clears.
bool LYFmodCue::UpdateWithoutEvent(float) {
    if ((state & kLYCueVirtual) == 0) return (requests & kRequestAlive) != 0;
    if (IsBankUnloading()) return false;
    if (emitter != nullptr) RunDistanceRule(NearestListenerDistance());
    // Covers a cue that went virtual before it ever started and has a play request waiting.
    // Marking it started here keeps Update from calling Start as well; the restart bit makes it
    // start the event after loading.
    if ((requests & kRequestPlay) != 0 && (culled == 0 || emitter == nullptr) && started == 0 && event == nullptr) {
        if (!CreateEventInstance()) return false;
        started = 1;
        state = (state & ~kLYCueVirtual) | kLYCuePlaying | kLYCueRestart;
    }
    return (state & kLYCueStopped) == 0;
}

// A virtual cue has no event to pause, so only the bit changes; Update applies it when the new
// instance starts. The bit follows the event only if FMOD accepted the call.
void LYFmodCue::SetPaused(bool paused) {
    if (event != nullptr) {
        if (event->setPaused(paused) == FMOD::kResultOk) state = paused ? state | kLYCuePaused : state & ~kLYCuePaused;
    } else if ((state & kLYCueVirtual) != 0 && started != 0) {
        state = paused ? state | kLYCuePaused : state & ~kLYCuePaused;
    }
}

// Clears all requests, so a play that has not yet happened is cancelled too. A paused or unstarted
// event is stopped at once, whatever the caller asked for.
void LYFmodCue::Stop(bool immediate) {
    if (event != nullptr) {
        bool paused = false;
        unsigned int word = 0;
        // An instance that never started would not report its end: start it so it can.
        if (event->getState(&word) == FMOD::kResultOk && word == FMOD::kEventStateReady) {
            event->start();
            immediate = true;
        } else if (event->getPaused(&paused) == FMOD::kResultOk && paused) {
            event->setPaused(false);
            immediate = true;
        }
        state &= ~kLYCueVirtual;
        if (event->stop(immediate) == FMOD::kResultOk) state |= kLYCueStopped;
    }
    requests = 0;
    // Still set only when there was no event. Nothing will report an end in that case, so the cue
    // is marked stopped directly.
    if ((state & kLYCueVirtual) != 0) state = (state & ~kLYCueVirtual) | kLYCueStopped;
}

// A started cue gives its instance up now; one still waiting is marked, and Start does it. Either
// way restoreRequested keeps the distance rule from bringing it back before Restore.
void LYFmodCue::Suspend() {
    if (started != 0) {
        if (Virtualize()) restoreRequested = 1;
    } else if ((requests & kRequestSuspendWhenStarted) == 0) {
        requests |= kRequestSuspendWhenStarted;
        restoreRequested = 1;
    }
}

// If the cue is also culled, only the suspension is lifted, and RunDistanceRule brings the cue
// back once it is near enough. If no instance can be made the request stays, so a later call can
// try again.
void LYFmodCue::Restore() {
    if (restoreRequested == 0) return;
    if (culled == 0) {
        if (!CreateEventInstance()) return;
        state = (state & ~kLYCueVirtual) | kLYCueRestart;
    }
    restoreRequested = 0;
}

// The answer says whether there was an event record to decide by, not whether the cue was stopped.
bool LYFmodCue::StopIfLooping() {
    if (eventRecord == nullptr) return false;
    if (IsLooping()) Stop(false);
    return true;
}

// Turns changes in the event's state word into the cue's preparing and ready bits. The word is the
// one Update last read, and nothing changes while it stays the same.
zk_uint32 LYFmodCue::GetState() {
    if (event != nullptr && eventState != lastEventState) {
        lastEventState = eventState;
        if ((eventState & FMOD::kEventStateLoading) == 0) {
            // Cleared, not toggled: a later change of the word must not mark the cue preparing again.
            state = (state & ~kLYCuePreparing) | kLYCueReady;
        } else if ((state & kLYCueReady) != 0) {
            state &= ~kLYCueReady;
        }
        // An error wipes every bit, so the caller sees a state of 0.
        if ((eventState & FMOD::kEventStateError) != 0) state = 0;
    }
    return state;
}

// The event record decides when there is one; otherwise the event's own property does. With
// neither the answer is false.
bool LYFmodCue::IsLooping() {
    if (eventRecord != nullptr) return eventRecord->oneShot == 0;
    int oneShot = 0;
    return event != nullptr && event->getPropertyByIndex(FMOD::kEventPropertyOneShot, &oneShot) == FMOD::kResultOk &&
           oneShot == 0;
}

// The word is the last update's; a cue that gave its instance up loads nothing.
bool LYFmodCue::IsLoading() { return event != nullptr && (eventState & FMOD::kEventStateLoading) != 0; }

// A linear search by exact name. The index is the place in the record's list; kNoParameter means
// there is no such name or no list.
zk_uint16 LYFmodCue::FindParameterIndex(const char* parameter) {
    if (eventRecord == nullptr || parameter == nullptr || eventRecord->parameterNames == nullptr) return kNoParameter;
    for (zk_uint16 i = 0; i < eventRecord->parameterCount; ++i) {
        const char* candidate = eventRecord->parameterNames[i];
        if (candidate != nullptr && std::strcmp(candidate, parameter) == 0) return i;
    }
    return kNoParameter;
}

// A value of 0 can also mean that there is no event or no such parameter.
float LYFmodCue::GetParameterByIndex(zk_uint16 index) {
    FMOD::EventParameter* parameter = nullptr;
    float value = 0.0f;
    if (event == nullptr || event->getParameterByIndex(index, &parameter) != FMOD::kResultOk || parameter == nullptr ||
        parameter->getValue(&value) != FMOD::kResultOk) {
        return 0.0f;
    }
    return value;
}

bool LYFmodCue::SetParameterByIndex(zk_uint16 index, float value) {
    FMOD::EventParameter* parameter = nullptr;
    return event != nullptr && event->getParameterByIndex(index, &parameter) == FMOD::kResultOk &&
           parameter != nullptr && parameter->setValue(value) == FMOD::kResultOk;
}

bool LYFmodCue::SetParameterByName(const char* parameterName, float value) {
    FMOD::EventParameter* parameter = nullptr;
    return event != nullptr && parameterName != nullptr &&
           event->getParameter(parameterName, &parameter) == FMOD::kResultOk && parameter != nullptr &&
           parameter->setValue(value) == FMOD::kResultOk;
}

// Writes the current value of each user category into the event's parameter of that name.
// Parameters the event lacks are skipped; a refused value ends the loop with false.
bool LYFmodCue::ApplyParameters() {
    if (event == nullptr || manager == nullptr) return false;
    for (const UserCategoryRef& entry : userCategories) {
        FMOD::EventParameter* parameter = nullptr;
        if (event->getParameter(entry.name, &parameter) != FMOD::kResultOk || parameter == nullptr) continue;
        // The value is read now: the record may have changed since the list was built.
        const zk_uint16 id = manager->FindUserCategoryId(entry.name);
        // If the category can no longer be found, the value noted when the list was built is used.
        const float value = id != LYFmodSoundManager::kAbsentId ? manager->GetUserCategoryValue(id) : entry.value;
        if (parameter->setValue(value) != FMOD::kResultOk) return false;
    }
    return true;
}

// Keeps only those parameters of the event record that are also user categories. A cue without a
// record or names ends with an empty list, which still counts as success.
bool LYFmodCue::RebuildParameterList() {
    if (event == nullptr || manager == nullptr) return false;
    userCategories.clear();
    if (eventRecord == nullptr || eventRecord->parameterNames == nullptr) return true;
    for (zk_uint16 i = 0; i < eventRecord->parameterCount; ++i) {
        const char* parameter = eventRecord->parameterNames[i];
        const zk_uint16 id = parameter != nullptr ? manager->FindUserCategoryId(parameter) : LYFmodSoundManager::kAbsentId;
        if (id == LYFmodSoundManager::kAbsentId) continue;
        userCategories.push_back(UserCategoryRef{parameter, manager->GetUserCategoryValue(id)});
    }
    return true;
}

// Lets the event go without lowering the instance count, which ReleaseResources does afterwards.
// While the bank unloads the event is not touched; only the pointers are cleared.
bool LYFmodCue::ReleaseEventInstance() {
    if (event != nullptr && !IsBankUnloading()) {
        const bool infoOnly = IsInfoOnly();
        event->setMute(false);
        // The count still includes this cue, so 1 means that it is the last instance and the
        // event's data can go as well. With 2 or more the data is still needed by other cues.
        if (!infoOnly && instanceCounter != nullptr && *instanceCounter <= 1) {
            if (cueHead != nullptr) cueHead->disconnectAll(true, true);
            if (eventHead != nullptr && eventHeadTarget != nullptr) eventHead->disconnectFrom(eventHeadTarget);
            eventHead = nullptr;
            eventHeadTarget = nullptr;
            if (parentGroup != nullptr) parentGroup->freeEventData(event, true);
        }
        if (!infoOnly) event->setCallback(nullptr, nullptr);
    }
    event = nullptr;
    instanceParameter = nullptr;
    return true;
}

void LYFmodCue::SetVolume(float scale) {
    volumeScale = scale;
    volumeDirty = 1;
}

// Units past FMOD's last pitch unit are ignored.
void LYFmodCue::SetPitch(float pitch, zk_uint32 units) {
    if (event == nullptr || units > static_cast<zk_uint32>(FMOD::kPitchUnitsTones)) return;
    event->setPitch(pitch, static_cast<int>(units));
}

// Gives the FMOD instance up but keeps what is needed to build another: the name, the parent
// group, the mixer list and the started flag. It answers true even without an event to drop.
bool LYFmodCue::Virtualize() {
    state |= kLYCueVirtual;
    if (event == nullptr) return true;
    unsigned int word = 0;
    // An info-only event is neither playing nor counted, so it is not stopped or counted out.
    const bool infoOnly = event->getState(&word) == FMOD::kResultOk && (word & FMOD::kEventStateInfoOnly) != 0;
    if (!infoOnly) {
        if (word == FMOD::kEventStateReady) event->start();
        event->setPaused(false);
        event->stop(true);
    }
    if (cueHead != nullptr) {
        cueHead->disconnectAll(true, true);
        if (eventHead != nullptr && !IsBankUnloading()) cueHead->disconnectFrom(eventHead);
    }
    if (eventHead != nullptr && eventHeadTarget != nullptr && !IsBankUnloading()) eventHead->disconnectFrom(eventHeadTarget);
    eventHead = nullptr;
    eventHeadTarget = nullptr;
    ReleaseCueGroup();
    if (!infoOnly && CountOut() && parentGroup != nullptr) parentGroup->freeEventData(event, true);
    if (!infoOnly) event->setCallback(nullptr, nullptr);
    event = nullptr;
    // A null group tells SetEventRecord and ReleaseResources that the cue no longer holds an
    // instance, so neither counts it again.
    eventGroup = nullptr;
    watchedSound = nullptr;
    instanceParameter = nullptr;
    return true;
}

// The previous value is that of the last call, not of the last update, so each extra call shifts
// the comparison. A cue outside the loudness window reports -60 dB.
void LYFmodCue::GetLoudness(float* now, float* previous) {
    float result = LYFmodCueDetail::kSilentDb;
    if (event != nullptr && WindowApplies()) {
        FMOD::EVENT_INFO info{};
        event->getInfo(nullptr, nullptr, &info);
        float level = 1.0f;
        if (info.audibility != 0.0f) {
            // Takes the window's own gain out again: an audibility of 0.05 under a window volume
            // of 0.1 counts as 0.5.
            level = windowVolume != 0.0f ? info.audibility / windowVolume : info.audibility;
        } else if (emitter != nullptr) {
            const float distance = DistanceToFirstListener();
            level = std::pow(10.0f, authoredDb / 10.0f);
            if (distance != 0.0f) level /= distance;
        }
        result = level > 0.0f ? 20.0f * std::log10(level) : LYFmodCueDetail::kSilentDb;
        if (windowVolume != 0.0f) result += authoredDb;
    }
    if (previous != nullptr) *previous = lastLoudness;
    lastLoudness = result;
    if (now != nullptr) *now = result;
}

// Tells which channel this cue wants ducked and how far. Channel 0 and a level of -1 mean no
// request.
zk_uint32 LYFmodCue::GetDuckRequest(float* level) {
    if (level == nullptr) return 0;
    *level = -1.0f;
    if (event == nullptr || eventRecord == nullptr || eventRecord->stopDistance <= 0.0f || duckRecord == nullptr ||
        duckRecord->channel == 0) {
        return 0;
    }
    *level = duckRecord->level;
    // The request fades evenly with distance: a level of 60 with a stop distance of 100 is 45 at
    // 25 and 0 at 100.
    if (emitter != nullptr) {
        const float stop = eventRecord->stopDistance;
        *level *= (stop - DistanceToFirstListener()) / stop;
    }
    return duckRecord->channel;
}

void LYFmodCue::FillDebugInfo(LYCueDebugRecord* record) {
    LYFmodCueBase::FillDebugInfo(record);
    if (record != nullptr) record->volumeScale = volumeScale;
}

// ---- LYFmodDivideListenerCue ----

ZKRF::ZKRuntimeClass* LYFmodDivideListenerCue::GetRuntimeClass() {
    return ZKRF::GetRuntimeClassOf<LYFmodDivideListenerCue>();
}

// Reports silence for both values, so this kind of cue does not raise the measured loudness.
void LYFmodDivideListenerCue::GetLoudness(float* now, float* previous) {
    if (now != nullptr) *now = LYFmodCueDetail::kSilentDb;
    if (previous != nullptr) *previous = LYFmodCueDetail::kSilentDb;
}

// Asks for no ducking, with the same answer the plain cue gives when it has no request.
zk_uint32 LYFmodDivideListenerCue::GetDuckRequest(float* level) {
    if (level != nullptr) *level = -1.0f;
    return 0;
}

}  // namespace ZKLY

// Test control of our event-system layer: what was called, what lives, what the output produced,
// and the categories, presets, driver count and init failure a test wants. Game code never
// includes this header.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Platform/Fmod/FmodEvent.h"

namespace FMOD::testing {

// Drops every injected category and preset, the call log and the counters; one driver, the null
// output at 48000 Hz stereo, no memory callbacks, calls recorded. Objects still alive are
// forgotten, not freed.
void Reset();

// Whether layer calls are recorded; off until a test resets the layer or turns it on.
void RecordCalls(bool on);
// Every layer call in order, as "EventSystem::update", "EventCategory::setVolume env/Ambient 0.5".
std::vector<std::string> CallLog();
int32_t CountCalls(const std::string& prefix);
// Event systems, systems, categories and channel groups alive.
int32_t LiveObjects();
// Blocks taken through the memory callbacks for a type bit, and those still held.
int32_t Allocations(unsigned int type);
int32_t HeldAllocations();
uint32_t DebugLevel();

// A category path ("env/Ambient") the next init creates, with its parents.
void AddCategory(const std::string& path);
// A reverb preset the event system answers by name and index (in the order added).
void AddReverbPreset(const std::string& name, const ReverbProperties& properties);
void SetDriverCount(int32_t count);
// The next init answers this code instead of success.
void FailNextInit(FMOD_RESULT result);

enum class Output { Null, Buffer };
void SetOutput(Output output, int32_t rate, int32_t channels);
// Frames the output took since init, and (buffer output) the interleaved float samples, oldest
// first. The buffer output's handle is a token only: the samples are read here, under the lock.
uint64_t OutputFrames();
std::vector<float> OutputSamples();

// What the layer was told.
struct Observed {
    float masterGroupVolume = 1.0f;
    int32_t speakerMode = 2;
    uint32_t streamBufferSize = 0;
    uint32_t streamBufferUnit = 0;
    ReverbProperties reverb{};
    bool reverbSet = false;
};
Observed GetObserved();
// What the event system holds for a listener (0 to 3), and how often its attributes were set.
struct ListenerState {
    FMOD_VECTOR position{0, 0, 0};
    FMOD_VECTOR velocity{0, 0, 0};
    FMOD_VECTOR forward{0, 0, 1};
    FMOD_VECTOR up{0, 1, 0};
    int32_t setCount = 0;
};
ListenerState GetListenerState(int32_t listener);
int32_t GetListenerCount();

// The next DSP::release answers this code and frees nothing; createDSP or playDSP likewise.
void FailNextDspRelease(FMOD_RESULT result);
void FailNextCreateDsp(FMOD_RESULT result);
void FailNextPlayDsp(FMOD_RESULT result);
// User DSPs and channels alive, and the samples the mixer pulled from all DSPs since reset.
int32_t LiveDsps();
int32_t LiveChannels();
uint64_t SamplesPulled();

// An event that getEvent answers by name: its channel group has this many sub-groups (the
// first one's head is reached through a chain of effect DSPs), and the named parameters.
void AddEvent(const std::string& name, int32_t subGroups, const std::vector<std::string>& parameters);
// Events started and alive; an event's parameter value (false when it has no such parameter).
int32_t LiveEvents();
int32_t StartedEvents();
bool GetEventParameter(Event* event, const std::string& name, float* value);
// Adds a channel to the group, as a cue's event would; the channel is the layer's.
Channel* AddChannel(ChannelGroup* group);

// An event of a group: the group is the path before the last "/" ("root" without one). Each
// instance loads for loadingUpdates updates; a length of 0 makes it looping, otherwise it finishes
// once it has played that long (or, with a sound that is loaded, once that sound ended). User
// properties are floats.
struct EventDefinition {
    std::string name;
    int32_t subGroups = 0;
    std::vector<std::string> parameters;
    uint32_t lengthMs = 0;
    float volume = 1.0f;
    std::string category = "master";
    std::vector<std::pair<std::string, float>> userProperties;
    int32_t loadingUpdates = 0;
    bool programmerSound = false;
    // The sub-sound of a preloaded sample bank the event plays (empty: silent).
    std::string soundBank;
    std::string soundName;
};
void DefineEvent(const EventDefinition& definition);
// A user property of a group (found by its events and the groups below it).
void SetGroupProperty(const std::string& group, const std::string& name, float value);
// The next update ends the instance (the finished callback), or fires a sync point.
void FinishEvent(Event* event);
void FireSyncPoint(Event* event, uint32_t value);
void SetAudibility(Event* event, float audibility);
// The instance reports the error bit from now on.
void SetEventError(Event* event);
// The next freeEventData answers this code and frees nothing.
void FailNextFreeEventData(FMOD_RESULT result);
// How often the event's data was freed.
int32_t FreedEventData(const std::string& name);
struct EventObserved {
    bool started = false;
    bool paused = false;
    bool muted = false;
    bool inUse = false;
    bool callbackSet = false;
    float volume = 1.0f;
    float volumeProperty = 1.0f;
    float pitch = 0.0f;
    int32_t pitchUnits = -1;
    FMOD_VECTOR position{0, 0, 0};
};
// False for an event that is not alive.
bool GetEventObserved(Event* event, EventObserved* observed);
// A channel playing a sound of its own in the group; the sound's open state as a test sets it.
Sound* AddSoundChannel(ChannelGroup* group);
void SetOpenState(Sound* sound, int openState);
int32_t ChildGroupCount(ChannelGroup* group);

// Called before each EventProject::getEventByProjectID, outside the layer's lock: a test may
// change definitions between two reads of a project. Null removes it.
void SetProjectEventHook(void (*hook)(int32_t index, void* user), void* user);
// The name getInfo reports for the event defined under the key, and its parameters.
bool RenameEvent(const std::string& key, const std::string& name);
bool SetEventParameters(const std::string& key, const std::vector<std::string>& parameters);
bool IsFsbPreloaded(const std::string& name);
// What the last createSound or createStream was asked for.
struct CreatedSound {
    unsigned int mode = 0;
    int32_t cbsize = 0;
    uint32_t length = 0;
    int32_t type = 0;
    std::string path;
};
CreatedSound LastCreatedSound();

// What the set-up told the system beyond Observed.
struct SetupObserved {
    bool fileSystemSet = false;
    int32_t fileBlockAlign = 0;
    int32_t outputType = -1;
    FMOD_ADVANCEDSETTINGS advanced{};
    bool advancedSet = false;
    uint32_t dspBufferLength = 0;
    int32_t dspBufferCount = 0;
    std::string mediaPath;
};
SetupObserved GetSetupObserved();
// What getDriverCaps answers for driver 0 (caps 0 and stereo after Reset), and failures of it and
// of the next setSpeakerMode.
void SetDriverCaps(unsigned int caps, int speakerMode);
void FailNextDriverCaps(FMOD_RESULT result);
void FailNextSetSpeakerMode(FMOD_RESULT result);
// createChannelGroup of this name fails from now on.
void FailChannelGroup(const std::string& name);
// Stress mode: the memory and file callbacks run on a thread of the layer's own, one per call;
// StressCalls counts those runs.
void SetStressMode(bool on);
int32_t StressCalls();
// Opens a name through the installed open callback as the layer would (on its own thread in stress
// mode); kResultUnsupported without a file system.
FMOD_RESULT OpenThroughFileSystem(const char* name, unsigned int* fileSize, void** handle);

// A category's state; false when the system has no category of that path.
bool GetCategoryState(const std::string& path, float* volume, bool* paused, int32_t* stopAllCount);

}  // namespace FMOD::testing

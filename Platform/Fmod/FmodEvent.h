// Our own event system and low-level mixer in place of the sound platform the sound library is
// written against: an event system with a category tree and reverb, a low-level system with
// channel groups, speaker mode and stream-buffer settings, and a null or buffer output that runs
// on the process clock. Result codes keep the numbers the sound library relies on.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace FMOD {

typedef int FMOD_RESULT;

// Result codes. The numbered ones are those the sound library tests for; the others are ours.
constexpr FMOD_RESULT kResultOk = 0;
constexpr FMOD_RESULT kResultUnsupported = 1;       // a call this layer does not offer
constexpr FMOD_RESULT kResultInitFailed = 2;        // init refused (tests inject it)
constexpr FMOD_RESULT kResultNotInitialized = 3;    // a call that needs init before it
constexpr FMOD_RESULT kResultBadParameter = 4;
constexpr FMOD_RESULT kResultErrorLoadingFile = 19;
constexpr FMOD_RESULT kResultMediaEjected = 21;
constexpr FMOD_RESULT kResultEndOfFile = 22;
constexpr FMOD_RESULT kResultFileNotFound = 23;
constexpr FMOD_RESULT kResultInvalidHandle = 36;
constexpr FMOD_RESULT kResultNotReady = 54;
constexpr FMOD_RESULT kResultNotFound = 80;         // a look-up by name or index that finds nothing
constexpr FMOD_RESULT kResultEventFailed = 83;

// Memory callbacks: once installed, every allocation of the layer goes through them. The type
// word tells what the block is for (a bit of kMemory*).
typedef void* (*MemoryAllocCallback)(unsigned int size, unsigned int type, const char* sourceString);
typedef void* (*MemoryReallocCallback)(void* block, unsigned int size, unsigned int type, const char* sourceString);
typedef void (*MemoryFreeCallback)(void* block, unsigned int type, const char* sourceString);

// File callbacks: once installed, the layer opens and reads every file and memory project through
// them. A memory project is opened by its address as the name.
typedef FMOD_RESULT (*FILE_OPENCALLBACK)(const char* name, int unicode, unsigned int* fileSize, void** handle,
                                         void** userData);
typedef FMOD_RESULT (*FILE_CLOSECALLBACK)(void* handle, void* userData);
typedef FMOD_RESULT (*FILE_READCALLBACK)(void* handle, void* buffer, unsigned int sizeBytes, unsigned int* bytesRead,
                                         void* userData);
typedef FMOD_RESULT (*FILE_SEEKCALLBACK)(void* handle, unsigned int position, void* userData);
typedef FMOD_RESULT (*FILE_ASYNCREADCALLBACK)(void* info, void* userData);
typedef FMOD_RESULT (*FILE_ASYNCCANCELCALLBACK)(void* handle, void* userData);

// Our layer's advanced settings; cbsize carries sizeof(FMOD_ADVANCEDSETTINGS), 88 bytes with the
// reserved words, which hold pointers in a 64-bit layout.
struct FMOD_ADVANCEDSETTINGS {
    int cbsize;
    int maxMPEGcodecs;
    int maxADPCMcodecs;
    int maxXMAcodecs;
    int maxPCMcodecs;
    unsigned int defaultDecodeBufferSize;
    void* reserved[8];
};
static_assert(sizeof(FMOD_ADVANCEDSETTINGS) == 88, "the advanced settings are 88 bytes");

// The capability bit of a driver whose output is emulated in software.
constexpr unsigned int kCapsHardwareEmulated = 0x2;
// The init flag that turns the profiler on.
constexpr unsigned int kInitEnableProfile = 0x20;

// The layer's own blocks carry the memory types whose routing suits them: what lives as long as
// the event system is persistent, the rest ordinary or mixer memory. None is a stream or
// secondary type.
constexpr unsigned int kMemoryEventSystem = 0x200000;
constexpr unsigned int kMemorySystem = 0x0;
constexpr unsigned int kMemoryCategory = 0x4;
constexpr unsigned int kMemoryChannelGroup = 0x8;
constexpr unsigned int kMemoryAllTypes = 0xFFFFFFFFu;

// The 20 fields of the reverb block, in this order.
struct ReverbProperties {
    int Instance;
    int Environment;
    float EnvDiffusion;
    int Room;
    int RoomHF;
    int RoomLF;
    float DecayTime;
    float DecayHFRatio;
    float DecayLFRatio;
    int Reflections;
    float ReflectionsDelay;
    int Reverb;
    float ReverbDelay;
    float ModulationTime;
    float ModulationDepth;
    float HFReference;
    float LFReference;
    float Diffusion;
    float Density;
    unsigned int Flags;
};

// A 3D vector as the event system takes it.
struct FMOD_VECTOR {
    float x;
    float y;
    float z;
};

struct FmodEventAccess;
class Channel;
class ChannelGroup;
class DSP;
class DSPConnection;
class Event;
class EventParameter;
class EventCategory;
class EventGroup;
class EventProject;
class EventSystem;
class Sound;
class System;

// What a user DSP's read callback is handed: the DSP and the description's user data.
struct DSP_STATE {
    DSP* instance;
    void* plugindata;
};
// Fills outbuffer with length frames of outchannels samples. Called by the mixer as the clock
// advances, under the layer's lock: a callback must not call the layer.
typedef FMOD_RESULT (*DSP_READCALLBACK)(DSP_STATE* state, float* inbuffer, float* outbuffer, unsigned int length,
                                        int inchannels, int outchannels);
struct DSP_DESCRIPTION {
    char name[32];
    int channels;
    DSP_READCALLBACK read;
    void* userdata;
};

// A user DSP: pulled through its read callback while it plays on a channel.
class DSP {
public:
    // Stops the channel it plays on and frees it.
    FMOD_RESULT release();
    FMOD_RESULT getUserData(void** userdata);
    // The name of the node (a channel group's head is "ChannelGroup").
    FMOD_RESULT getInfo(char* name, unsigned int* version, int* channels, int* configWidth, int* configHeight);
    // Feeds input into this DSP through a new connection.
    FMOD_RESULT addInput(DSP* input, DSPConnection** connection);
    FMOD_RESULT disconnectAll(bool inputs, bool outputs);
    FMOD_RESULT getNumInputs(int* count);
    FMOD_RESULT getInput(int index, DSP** input, DSPConnection** connection);
    FMOD_RESULT getNumOutputs(int* count);
    FMOD_RESULT getOutput(int index, DSP** output, DSPConnection** connection);
    // Drops every connection between this DSP and the target, either way.
    FMOD_RESULT disconnectFrom(DSP* target);

private:
    friend struct FmodEventAccess;
    friend class System;
    DSP() = default;
    ~DSP() = default;
    DSP_DESCRIPTION m_description{};
    Channel* m_channel = nullptr;
    std::vector<DSPConnection*> m_inputs;
    std::vector<DSPConnection*> m_outputs;
};

// A connection from an input DSP into an output DSP with an 8 x 8 level matrix (speaker rows).
class DSPConnection {
public:
    static constexpr int kMaxLevels = 8;
    FMOD_RESULT setLevels(int speaker, const float* levels, int numLevels);
    FMOD_RESULT getLevels(int speaker, float* levels, int numLevels);
    FMOD_RESULT setMix(float volume);
    FMOD_RESULT getMix(float* volume);

private:
    friend struct FmodEventAccess;
    friend class DSP;
    DSPConnection() = default;
    ~DSPConnection() = default;
    DSP* m_input = nullptr;
    DSP* m_output = nullptr;
    float m_mix = 1.0f;
    float m_levels[kMaxLevels][kMaxLevels] = {};
};

// A channel playing a user DSP: pulled at its frequency, its mono output scaled by the volume.
class Channel {
public:
    FMOD_RESULT setFrequency(float frequency);
    FMOD_RESULT getFrequency(float* frequency);
    FMOD_RESULT setVolume(float volume);
    FMOD_RESULT getVolume(float* volume);
    // The levels the channel's input channels reach speaker with (count at most 8).
    FMOD_RESULT KW_setSpeakerLevels(int speaker, const float* levels, int count);
    FMOD_RESULT KW_getSpeakerLevels(int speaker, float* levels, int count);
    // Position in the unit (kTimeUnitMs); the sound that plays on the channel (null for a DSP).
    FMOD_RESULT setPosition(unsigned int position, unsigned int unit);
    FMOD_RESULT getPosition(unsigned int* position, unsigned int unit);
    FMOD_RESULT getCurrentSound(Sound** sound);

private:
    friend struct FmodEventAccess;
    friend class System;
    Channel() = default;
    ~Channel() = default;
    DSP* m_dsp = nullptr;
    Sound* m_sound = nullptr;
    unsigned int m_position = 0;
    float m_frequency = 48000.0f;
    float m_volume = 1.0f;
    uint64_t m_startFrame = 0;
    uint64_t m_pulled = 0;
    float m_speakerLevels[8][8] = {};
};

constexpr unsigned int kTimeUnitMs = 1;

// Open states of a sound: ready, loading, connecting, seeking (a new position is being reached).
constexpr int kOpenStateReady = 0;
constexpr int kOpenStateLoading = 2;
constexpr int kOpenStateBuffering = 5;
constexpr int kOpenStateSetPosition = 7;

// Modes of createSound and createStream (the bits the sound library passes).
constexpr unsigned int kModeCreateStream = 0x80;
constexpr unsigned int kModeOpenMemory = 0x800;
constexpr unsigned int kModeNonBlocking = 0x10000;
// Sound types of the extra information.
constexpr int kSoundTypeFsb = 7;

struct CREATESOUNDEXINFO {
    int cbsize;
    unsigned int length;
    int suggestedsoundtype;
};

// A sound: a sample bank in our format (named sub-sounds, each with a rate and optional 16-bit
// PCM), one of its sub-sounds, or a stream opened from a path.
class Sound {
public:
    FMOD_RESULT getOpenState(int* openState, unsigned int* percentBuffered, bool* starving, bool* diskBusy);
    FMOD_RESULT getNumSubSounds(int* count);
    FMOD_RESULT getSubSound(int index, Sound** sound);
    // The sub-sound's name ("" for a bank or a stream) and its rate.
    FMOD_RESULT getName(char* name, int length);
    FMOD_RESULT getDefaults(float* frequency);
    FMOD_RESULT release();

private:
    friend struct FmodEventAccess;
    Sound() = default;
    ~Sound() = default;
    int m_openState = kOpenStateReady;
    int m_loadingLeft = 0;
    unsigned int m_mode = 0;
    std::vector<Sound*> m_subSounds;
    Sound* m_parent = nullptr;
    std::vector<int16_t> m_pcm;
    uint32_t m_sampleCount = 0;
    float m_rate = 0.0f;
    char m_name[64] = {};
};

// Channel index that playDSP reads as "any free channel".
constexpr int kChannelFree = -1;

// A node of the mixing graph: its volume scales whatever is routed into it.
class ChannelGroup {
public:
    FMOD_RESULT setVolume(float volume);
    FMOD_RESULT getVolume(float* volume);
    // Frees a group the caller created; the system's master group stays until the system goes.
    FMOD_RESULT release();
    // The node everything routed into the group meets in (named "ChannelGroup").
    FMOD_RESULT getDSPHead(DSP** dsp);
    FMOD_RESULT getNumGroups(int* count);
    FMOD_RESULT getGroup(int index, ChannelGroup** group);
    FMOD_RESULT getNumChannels(int* count);
    FMOD_RESULT getChannel(int index, Channel** channel);
    // Makes the group a child of this one: its head feeds this group's head.
    FMOD_RESULT addGroup(ChannelGroup* group);

private:
    friend struct FmodEventAccess;
    ChannelGroup() = default;
    ~ChannelGroup() = default;
    float m_volume = 1.0f;
    bool m_owned = false;
    DSP* m_head = nullptr;
    ChannelGroup* m_parent = nullptr;
    std::vector<ChannelGroup*> m_groups;
    std::vector<Channel*> m_channels;
};

class EventParameter {
public:
    FMOD_RESULT setValue(float value);
    FMOD_RESULT getValue(float* value);
    // The parameter's index in its event and its name (the layer's, valid while the event is).
    FMOD_RESULT getInfo(int* index, char** name);

private:
    friend struct FmodEventAccess;
    EventParameter() = default;
    ~EventParameter() = default;
    float m_value = 0.0f;
    const Event* m_event = nullptr;
    int m_index = 0;
};

// Event states (getState): ready, loading, failed, playing, info only (no sound of its own).
constexpr unsigned int kEventStateReady = 0x01;
constexpr unsigned int kEventStateLoading = 0x02;
constexpr unsigned int kEventStateError = 0x04;
constexpr unsigned int kEventStatePlaying = 0x08;
constexpr unsigned int kEventStateInfoOnly = 0x20;

// Event properties by index: the authored volume (float), the maximum playbacks (int) and the
// one-shot flag (int, 1 when the event has a length).
constexpr int kEventPropertyVolume = 1;
constexpr int kEventPropertyMaxPlaybacks = 14;
constexpr int kEventPropertyOneShot = 35;

// Pitch units of setPitch: raw, octaves, semitones, tones.
constexpr int kPitchUnitsRaw = 0;
constexpr int kPitchUnitsOctaves = 1;
constexpr int kPitchUnitsSemitones = 2;
constexpr int kPitchUnitsTones = 3;

// Callback types, fired inside EventSystem::update (outside the layer's lock): a sync point
// (param1 is the point's value), the event finished, a programmer sound is asked for (param2 points
// to the Sound* to fill; an answer other than 0 fails the event) and the event started.
constexpr int kEventCallbackSyncPoint = 0;
constexpr int kEventCallbackFinished = 4;
constexpr int kEventCallbackSoundCreate = 6;
constexpr int kEventCallbackStarted = 9;
typedef FMOD_RESULT (*EVENT_CALLBACK)(Event* event, int type, void* param1, void* param2, void* userdata);

// A wave bank an event plays from: its name and type (0: none of the event's own).
struct EVENT_WAVEBANKINFO {
    char name[256];
    int type;
};
constexpr int kMaxWaveBanks = 32;

struct EVENT_INFO {
    // Instances of the event in use, its current audibility (volume after distance and
    // categories), and its length in milliseconds (0 for a looping event).
    int instancesactive;
    float audibility;
    unsigned int lengthms;
    // The event's system id (u16 in the project file).
    int systemid;
    // In: the room in wavebankinfo (null for none); out: the wave banks written.
    int maxwavebanks;
    EVENT_WAVEBANKINFO* wavebankinfo;
};

// An event instance: its channel group holds its sub-groups' heads behind its own. Instances of a
// group's events start loading (state 0x02) and are ready (exactly 0x01) after the event's scripted
// number of updates; an info-only event only answers questions (state 0x20). An event whose sound
// definition names a sub-sound of a preloaded sample bank plays it from its start: its mono PCM,
// times the event's, its groups' and its category's volumes, is added to every speaker of the
// buffer output, and a one-shot event finishes when the sub-sound ends (a looping one wraps).
class Event {
public:
    FMOD_RESULT start();
    FMOD_RESULT stop(bool immediate);
    FMOD_RESULT release();
    FMOD_RESULT getChannelGroup(ChannelGroup** group);
    FMOD_RESULT getParameter(const char* name, EventParameter** parameter);
    FMOD_RESULT getParameterByIndex(int index, EventParameter** parameter);
    FMOD_RESULT getNumParameters(int* count);
    FMOD_RESULT getState(unsigned int* state);
    FMOD_RESULT setPaused(bool paused);
    FMOD_RESULT getPaused(bool* paused);
    FMOD_RESULT setMute(bool mute);
    FMOD_RESULT setVolume(float volume);
    FMOD_RESULT getVolume(float* volume);
    FMOD_RESULT setPitch(float pitch, int units);
    FMOD_RESULT set3DAttributes(const FMOD_VECTOR* position, const FMOD_VECTOR* velocity, const FMOD_VECTOR* orientation);
    // kEventPropertyVolume is a float, the others ints.
    FMOD_RESULT getPropertyByIndex(int index, void* value);
    FMOD_RESULT setPropertyByIndex(int index, void* value);
    // A user property (a float) of the event itself.
    FMOD_RESULT getProperty(const char* name, void* value);
    FMOD_RESULT getInfo(int* index, char** name, EVENT_INFO* info);
    FMOD_RESULT getCategory(EventCategory** category);
    FMOD_RESULT getParentGroup(EventGroup** group);
    FMOD_RESULT setCallback(EVENT_CALLBACK callback, void* userdata);

private:
    friend struct FmodEventAccess;
    Event() = default;
    ~Event() = default;
    ChannelGroup* m_group = nullptr;
    std::vector<std::pair<const char*, EventParameter*>> m_parameters;
    bool m_started = false;
    const void* m_spec = nullptr;
    bool m_infoOnly = false;
    bool m_inUse = false;
    bool m_paused = false;
    bool m_muted = false;
    bool m_error = false;
    bool m_startPending = false;
    bool m_finishPending = false;
    bool m_soundAsked = false;
    int m_loadingLeft = 0;
    float m_volume = 1.0f;
    float m_pitch = 0.0f;
    int m_pitchUnits = -1;
    float m_volumeProperty = 1.0f;
    float m_audibility = 0.0f;
    double m_playedMs = 0.0;
    // The sub-sound its sound definition names, once looked up (null: none loaded), and the
    // output frames it has played.
    Sound* m_sound = nullptr;
    bool m_soundResolved = false;
    uint64_t m_playedFrames = 0;
    FMOD_VECTOR m_position{0, 0, 0};
    FMOD_VECTOR m_velocity{0, 0, 0};
    FMOD_VECTOR m_orientation{0, 0, 0};
    EVENT_CALLBACK m_callback = nullptr;
    void* m_callbackUser = nullptr;
    std::vector<unsigned int> m_syncPoints;
};

// Event modes of getEvent.
constexpr unsigned int kEventModeNonBlocking = 1;
constexpr unsigned int kEventModeInfoOnly = 4;
constexpr unsigned int kEventModeUserDsp = 8;

// A group of a project's events (the path before an event's last "/").
class EventGroup {
public:
    // By the event's name within the group, or by its full path. A free instance of the event is
    // handed out again.
    FMOD_RESULT getEvent(const char* name, unsigned int mode, Event** event);
    FMOD_RESULT getParentGroup(EventGroup** group);
    // The group's own name (the last component of its path), kept by the layer.
    FMOD_RESULT getInfo(int* index, char** name);
    // Subgroups and the group's own events, in the order the project lists them.
    FMOD_RESULT getNumGroups(int* count);
    FMOD_RESULT getGroupByIndex(int index, bool cacheEvents, EventGroup** group);
    FMOD_RESULT getNumEvents(int* count);
    // kEventModeInfoOnly gives the info-only event; other modes an instance.
    FMOD_RESULT getEventByIndex(int index, unsigned int mode, Event** event);
    // Frees the instance's data (the instance can be had again from getEvent); null frees all.
    FMOD_RESULT freeEventData(Event* event, bool waitUntilReady);
    FMOD_RESULT loadEventData(int resource, unsigned int mode);
    // A user property (a float) of this group only.
    FMOD_RESULT getProperty(const char* name, void* value);

private:
    friend struct FmodEventAccess;
    EventGroup() = default;
    ~EventGroup() = default;
    EventGroup* m_parent = nullptr;
    const void* m_path = nullptr;
};

// A project: its events in index order.
class EventProject {
public:
    FMOD_RESULT getInfo(int* index, char** name);
    FMOD_RESULT getNumEvents(int* count);
    // The project's top-level groups, in the order the project lists them.
    FMOD_RESULT getNumGroups(int* count);
    FMOD_RESULT getGroupByIndex(int index, bool cacheEvents, EventGroup** group);
    // The index-th event of the project (kEventModeInfoOnly for an info-only event).
    FMOD_RESULT getEventByProjectID(int index, unsigned int mode, Event** event);
    FMOD_RESULT release();

private:
    friend struct FmodEventAccess;
    EventProject() = default;
    ~EventProject() = default;
    const void* m_entry = nullptr;
};

// A category of the event system's tree, named by its "/"-joined path.
class EventCategory {
public:
    FMOD_RESULT setVolume(float volume);
    FMOD_RESULT getVolume(float* volume);
    FMOD_RESULT setPaused(bool paused);
    FMOD_RESULT getPaused(bool* paused);
    FMOD_RESULT stopAllEvents();
    FMOD_RESULT getChannelGroup(ChannelGroup** group);
    // The category's own name (the last component of its path) and its place in creation order;
    // the text is kept by the layer.
    FMOD_RESULT getInfo(int* index, char** name);
    // The categories directly below this one, in the order they were made.
    FMOD_RESULT getNumCategories(int* count);
    FMOD_RESULT getCategoryByIndex(int index, EventCategory** category);

private:
    friend struct FmodEventAccess;
    EventCategory() = default;
    ~EventCategory() = default;
    float m_volume = 1.0f;
    bool m_paused = false;
    ChannelGroup* m_group = nullptr;
};

// The low-level system: output, speaker mode, stream buffers and the master channel group.
class System {
public:
    // Mode numbers as the sound library passes them (1 mono, 2 stereo, 3 quad, 5 five-one,
    // 6 seven-one, 7 five-one with the prologic flag).
    FMOD_RESULT setSpeakerMode(int speakerMode);
    FMOD_RESULT getSpeakerMode(int* speakerMode);
    // The callbacks every later file access goes through (asynchronous ones are not offered and
    // must be null); blockAlign is recorded.
    FMOD_RESULT setFileSystem(FILE_OPENCALLBACK open, FILE_CLOSECALLBACK close, FILE_READCALLBACK read,
                              FILE_SEEKCALLBACK seek, FILE_ASYNCREADCALLBACK asyncRead,
                              FILE_ASYNCCANCELCALLBACK asyncCancel, int blockAlign);
    // Recorded; the output stays the one FmodTesting.h chose.
    FMOD_RESULT setOutput(int output);
    // cbsize must be sizeof(FMOD_ADVANCEDSETTINGS).
    FMOD_RESULT setAdvancedSettings(FMOD_ADVANCEDSETTINGS* settings);
    // Driver 0 only: caps 0 and stereo unless a test scripts them.
    FMOD_RESULT getDriverCaps(int id, unsigned int* caps, int* minFrequency, int* maxFrequency,
                              int* controlPanelSpeakerMode);
    FMOD_RESULT setDSPBufferSize(unsigned int bufferLength, int numBuffers);
    FMOD_RESULT setStreamBufferSize(unsigned int fileBufferSize, unsigned int fileBufferSizeType);
    FMOD_RESULT getStreamBufferSize(unsigned int* fileBufferSize, unsigned int* fileBufferSizeType);
    FMOD_RESULT getNumDrivers(int* numDrivers);
    // The output's own handle: the buffer output's frame store, null for the null output.
    FMOD_RESULT getOutputHandle(void** handle);
    FMOD_RESULT getMasterChannelGroup(ChannelGroup** group);
    // A group of the caller's, attached nowhere until added to one; release frees it.
    FMOD_RESULT createChannelGroup(const char* name, ChannelGroup** group);
    // From a block in our sample-bank format (kModeOpenMemory, exinfo length = its size) or from a
    // file of that format by path. A stream opened non-blocking reports open state 2 until the next
    // update. Bad data answers kResultErrorLoadingFile (19), no file kResultFileNotFound (23).
    FMOD_RESULT createSound(const char* nameOrData, unsigned int mode, CREATESOUNDEXINFO* exinfo, Sound** sound);
    FMOD_RESULT createStream(const char* nameOrData, unsigned int mode, CREATESOUNDEXINFO* exinfo, Sound** sound);
    FMOD_RESULT createDSP(const DSP_DESCRIPTION* description, DSP** dsp);
    // maxInputChannels: at least KW_SPEAKER_LEVEL_NUM_MAX. Null outputs are skipped.
    FMOD_RESULT getSoftwareFormat(int* sampleRate, int* format, int* numOutputChannels, int* maxInputChannels,
                                  int* resampleMethod, int* bits);
    static constexpr int KW_SPEAKER_LEVEL_NUM_MAX = 8;
    // Our definition: speaker r's levels are row r of the input-to-speaker matrix (count x count,
    // count at most 8).
    static FMOD_RESULT KW_convertMultiChannelLevelToSpeakerLevel(float* speakerLevels, const float* matrix,
                                                                 int count);
    // channelIndex kChannelFree takes a free channel.
    FMOD_RESULT playDSP(int channelIndex, DSP* dsp, bool paused, Channel** channel);

private:
    friend struct FmodEventAccess;
    System() = default;
    ~System() = default;
    int m_speakerMode = 2;
    unsigned int m_streamBufferSize = 16384;
    unsigned int m_streamBufferUnit = 8;
    ChannelGroup* m_master = nullptr;
};

// How a project is loaded. Our layer's record, with pointers 8 bytes wide; size carries
// sizeof(EVENT_LOADINFO).
struct EVENT_LOADINFO {
    unsigned int size;
    char* encryptionkey;
    float sounddefentrylimit;
    unsigned int loadfrommemory_length;
    void* resourcecallback;
    void* resourceuserdata;
};

// The event system. update advances the mixer by the time the process clock moved since the last
// update (or since init), feeding the output that many frames.
class EventSystem {
public:
    FMOD_RESULT init(int maxChannels, unsigned int flags, void* extraDriverData);
    FMOD_RESULT release();
    // Unloads every project (their event data and instances go with them).
    FMOD_RESULT unload();
    // Recorded: where project-relative sample banks are found.
    FMOD_RESULT setMediaPath(const char* path);
    // The top-level categories (the children of "master"), in the order they were made.
    FMOD_RESULT getCategoryByIndex(int index, EventCategory** category);
    FMOD_RESULT update();
    FMOD_RESULT getSystemObject(System** system);
    // By "/"-joined path, exactly as the tree spells it; "master" is the root.
    FMOD_RESULT getCategory(const char* name, EventCategory** category);
    FMOD_RESULT getReverbPreset(const char* name, ReverbProperties* properties, int* index);
    FMOD_RESULT getReverbPresetByIndex(int index, ReverbProperties* properties, char** name);
    FMOD_RESULT setReverbProperties(const ReverbProperties* properties);
    FMOD_RESULT getReverbProperties(ReverbProperties* properties);
    // 1 to 4 listeners; other counts are refused.
    // An instance of the event registered under the name (mode kEventModeUserDsp for mixers). A
    // name without "/" that no event is registered under finds the first loaded project's event
    // of that own name (projects in load order).
    FMOD_RESULT getEvent(const char* name, unsigned int mode, Event** event);
    FMOD_RESULT set3DNumListeners(int numListeners);
    FMOD_RESULT get3DNumListeners(int* numListeners);
    // Listener 0 to 3; null vectors leave that part as it was.
    FMOD_RESULT set3DListenerAttributes(int listener, const FMOD_VECTOR* position, const FMOD_VECTOR* velocity,
                                        const FMOD_VECTOR* forward, const FMOD_VECTOR* up);
    FMOD_RESULT get3DListenerAttributes(int listener, FMOD_VECTOR* position, FMOD_VECTOR* velocity,
                                        FMOD_VECTOR* forward, FMOD_VECTOR* up);
    // Loads a project block in our format ("FEV1\0"; see FmodTesting.h's writer for the layout).
    // Bad data answers kResultErrorLoadingFile (19) and loads nothing.
    FMOD_RESULT load(const void* data, unsigned int size, EventProject** project);
    // The same through a load record whose memory length is the data's size (the data read as the
    // project itself). A record of another size, or without a memory length, answers
    // kResultBadParameter: this layer reads no project files of its own.
    FMOD_RESULT load(const void* data, const EVENT_LOADINFO* info, EventProject** project);
    FMOD_RESULT getNumProjects(int* count);
    // The first loaded project of the name (exactly as spelt); kResultNotFound when none.
    FMOD_RESULT getProject(const char* name, EventProject** project);
    FMOD_RESULT getProjectByIndex(int index, EventProject** project);
    // A group by its "/"-joined path.
    FMOD_RESULT getGroup(const char* name, bool cacheEvents, EventGroup** group);
    FMOD_RESULT getEventBySystemID(unsigned int systemId, unsigned int mode, Event** event);
    // A sample bank preloaded under the name (index 0) for the events that play from it.
    FMOD_RESULT preloadFSB(const char* name, int index, Sound* sound, bool unloadPrevious);
    FMOD_RESULT unloadFSB(const char* name, int index);

private:
    friend struct FmodEventAccess;
    EventSystem() = default;
    ~EventSystem() = default;
};

FMOD_RESULT EventSystem_Create(EventSystem** eventSystem);

// What our layer's output did since the process started: the events started (each start of an
// event that was not playing), those playing now and the frames the output mixed.
struct OutputCounts {
    uint64_t eventsStarted = 0;
    int32_t eventsPlaying = 0;
    uint64_t framesMixed = 0;
};
OutputCounts GetOutputCounts();

}  // namespace FMOD

// The plain entry points, as the sound library calls them.
FMOD::FMOD_RESULT FMOD_Memory_Initialize(void* pool, int poolLength, FMOD::MemoryAllocCallback alloc,
                                         FMOD::MemoryReallocCallback realloc, FMOD::MemoryFreeCallback free,
                                         unsigned int memoryTypeFlags);
// Levels 0, 1, 2, 4, 8 or 0xFF; recorded.
FMOD::FMOD_RESULT FMOD_Debug_SetLevel(unsigned int level);
FMOD::FMOD_RESULT FMOD_EventSystem_Create(FMOD::EventSystem** eventSystem);

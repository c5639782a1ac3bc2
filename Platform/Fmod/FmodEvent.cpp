/*
 * Implements the FMOD event API in software, driven by the process clock, and lets tests script
 * its answers and observe the outcome. Loading a project turns its bytes into event definitions;
 * asking for an event hands out an instance that points back at its definition.
 * EventSystem::update then moves the mixer, the instances and the sounds on under the lock, and
 * delivers the callbacks that fell due after leaving it. State lives in one FmodEventAccess object
 * behind a mutex, and objects come from its Make and go through its Destroy so that they can be
 * counted.
 */
#include "Platform/Fmod/FmodEvent.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKClock.h"
#include "ClassLibrary/Core/Util/ZKSpanReader.h"
#include "Platform/Fmod/FmodTesting.h"

namespace FMOD {

// The layer's process-wide state: the one event system, the scripted answers and what was done.
// One mutex guards it, since the sound thread and the test thread both reach it.
struct FmodEventAccess {
    // A reverb preset by name; its place in the presets list is the index that the two preset
    // getters share.
    struct Preset {
        std::string name;
        ReverbProperties properties;
    };
    // One category of the tree. stopAllCount counts the stopAllEvents calls made on it, for tests
    // to read.
    struct CategoryEntry {
        EventCategory* category = nullptr;
        int32_t stopAllCount = 0;
    };

    // Not recursive. The public methods take it and the helpers of this struct expect it to be
    // held already, so a helper must not call a public method that locks.
    std::mutex mutex;
    // The callbacks given to FMOD_Memory_Initialize. They serve only the memory types whose bit is
    // set in memoryTypes; other blocks come from malloc.
    MemoryAllocCallback alloc = nullptr;
    MemoryReallocCallback realloc = nullptr;
    MemoryFreeCallback free = nullptr;
    unsigned int memoryTypes = 0;
    uint32_t debugLevel = 0;
    // Successful allocations per memory type. Freeing a block does not lower these, unlike held.
    std::map<unsigned int, int32_t> allocations;
    // Blocks not yet freed. live below counts constructed objects instead, and is what decides
    // whether the memory callbacks may still be replaced.
    int32_t held = 0;
    int32_t live = 0;
    // Off until a test asks: a running game would otherwise grow the log by a line every update.
    bool recordCalls = false;
    // One line per recorded call, made of the method name and mostly its arguments. Tests compare
    // these texts, so changing a format changes what they see.
    std::vector<std::string> log;
    // Category paths queued by tests. EventSystem::init turns them into categories, and they
    // outlast a release, so the next event system gets them too.
    std::vector<std::string> injectedCategories;
    std::vector<Preset> presets;
    int32_t driverCount = 1;
    // A scripted answer for one call: init returns it once and puts the ok result back. The other
    // next... fields work in the same way.
    FMOD_RESULT nextInitResult = kResultOk;
    // The file callbacks installed by System::setFileSystem. They are copied out under the lock
    // and called without it.
    FILE_OPENCALLBACK fileOpen = nullptr;
    FILE_CLOSECALLBACK fileClose = nullptr;
    FILE_READCALLBACK fileRead = nullptr;
    FILE_SEEKCALLBACK fileSeek = nullptr;
    testing::SetupObserved setup;
    unsigned int driverCaps = 0;
    int driverSpeakerMode = 2;
    FMOD_RESULT nextDriverCapsResult = kResultOk;
    FMOD_RESULT nextSpeakerModeResult = kResultOk;
    // Channel group names that createChannelGroup refuses. Unlike the one-time answers above, a
    // name stays refused until Reset.
    std::vector<std::string> failingGroups;
    // Stress mode: the memory and file callbacks run on a thread of the layer's own.
    bool stress = false;
    int32_t stressCalls = 0;
    testing::Output output = testing::Output::Null;
    int32_t rate = 48000;
    int32_t channels = 2;
    // Bounded: a long run keeps the most recent samples only. Once full the store is a ring whose
    // oldest sample is at sampleStart, so an update overwrites in place instead of moving it all.
    static constexpr size_t kMaxSamples = 1u << 20;
    // Interleaved output: one value per speaker, frame after frame. With 2 channels, frame k of
    // the ordered store is at 2k and 2k + 1.
    std::vector<float> samples;
    size_t sampleStart = 0;
    // What the buffer output's handle points to: a token, since the samples change under the lock.
    int outputToken = 0;
    // Frames output since the last Reset, across event systems. framesSinceInit starts over at
    // each effective init and is the time base that channels are measured against.
    uint64_t frames = 0;
    uint64_t framesSinceInit = 0;
    uint64_t lastCounter = 0;  // the counter at init

    // At most one exists; while it is set, Create refuses another.
    EventSystem* eventSystem = nullptr;
    System* system = nullptr;
    bool initialised = false;
    // Keyed by full path, such as "music/battle". Pointers to the categories are handed out, while
    // the entries hold the counters.
    std::map<std::string, CategoryEntry> categories;
    // Category paths in the order they were made: children are listed in that order.
    std::vector<std::string> categoryOrder;
    ReverbProperties reverb{};
    bool reverbSet = false;
    int32_t listenerCount = 1;
    testing::ListenerState listeners[4];
    // The DSPs made by createDSP. The nodes the layer makes for its own graph are kept apart in
    // graphDsps, so DSP::release refuses those.
    std::vector<DSP*> dsps;
    // The channels PullChannels feeds from. A channel started paused is not entered here.
    std::vector<Channel*> playing;
    FMOD_RESULT nextDspRelease = kResultOk;
    FMOD_RESULT nextCreateDsp = kResultOk;
    FMOD_RESULT nextPlayDsp = kResultOk;
    uint64_t samplesPulled = 0;
    // Scratch memory for one DSP read, kept to reuse its allocation. MixInto reads it right after
    // PullChannels filled it, before the next channel overwrites it.
    std::vector<float> pullBuffer;
    // What an event is, shared by its instances. Each instance points at its definition inside
    // eventSpecs, so a definition must keep its map slot while instances exist; overwriting it in
    // place is fine, erasing it is not.
    struct EventSpec {
        int32_t subGroups = 0;
        std::vector<std::string> parameters;
        // Events of a group (DefineEvent); the plain ones of AddEvent belong to none.
        bool grouped = false;
        std::string name;
        std::string group;
        // 0 marks a looping event, which has no end of its own; any other value makes it a
        // one-shot.
        uint32_t lengthMs = 0;
        float volume = 1.0f;
        std::string category;
        std::vector<std::pair<std::string, float>> userProperties;
        // How many updates a new instance reports itself as loading before it can play.
        int32_t loadingUpdates = 0;
        bool programmerSound = false;
        // The sound definition: a sub-sound of a preloaded sample bank (empty names: silent).
        std::string soundBank;
        std::string soundName;
        // The one shared instance handed out for info-only requests, made on the first of them.
        Event* infoOnly = nullptr;
        // How often freeEventData was called for this definition.
        int32_t freedData = 0;
        int32_t systemId = -1;
        uint32_t maxPlaybacks = 0;
        std::vector<uint32_t> syncPoints;
        std::vector<std::pair<std::string, int32_t>> waveBanks;
    };
    // A loaded project. Entries are allocated one by one because EventProject::m_entry points at
    // them and the list may move its elements when it grows.
    struct ProjectEntry {
        std::string name;
        // Keys into eventSpecs in the order the file lists the events; getEventByProjectID indexes
        // this list.
        std::vector<std::string> eventKeys;
        EventProject* object = nullptr;
    };
    std::vector<ProjectEntry*> projects;
    // Banks by the name events refer to them with. The pointers are borrowed: the sounds list owns
    // the objects, and DestroySound takes them out of here.
    std::map<std::string, Sound*> preloaded;
    // Called by getEventByProjectID before it looks the event up, so that a test can change
    // definitions at that moment.
    void (*projectEventHook)(int32_t index, void* user) = nullptr;
    void* projectEventHookUser = nullptr;
    // The arguments of the latest attempt to open a sound, kept even when the attempt fails.
    struct CreatedSound {
        unsigned int mode = 0;
        int32_t cbsize = 0;
        uint32_t length = 0;
        int32_t type = 0;
        std::string path;
    } lastCreated;
    // A group's object is made only when somebody asks for it, so group may be null while the
    // properties are already known.
    struct GroupEntry {
        EventGroup* group = nullptr;
        std::vector<std::pair<std::string, float>> userProperties;
    };
    std::map<std::string, GroupEntry> groups;
    // Group paths ("project/group/sub") in the order the projects list them.
    std::vector<std::string> groupOrder;
    // Owns each live sound, sub-sounds included, so a search here tells whether a handle is still
    // good.
    std::vector<Sound*> sounds;
    FMOD_RESULT nextFreeEventData = kResultOk;
    std::map<std::string, EventSpec> eventSpecs;
    // Every live instance, info-only ones included. IsLive searches this list.
    std::vector<Event*> events;
    std::vector<DSP*> graphDsps;
    std::vector<DSPConnection*> connections;
    // Channel groups made for events. They stay until the event system is released, even when
    // their event goes earlier.
    std::vector<ChannelGroup*> eventGroups;
    std::vector<Channel*> groupChannels;
    // Events playing at this moment. Start raises it; stop, release and a natural end lower it,
    // each only if the event was started.
    int32_t startedEvents = 0;
    // Every start of an event that was not playing, never counted down.
    uint64_t eventStarts = 0;

    // Makes a node of the layer's own graph. graphDsps owns it until the whole graph is released;
    // a long name is cut to fit the description.
    DSP* MakeNode(const char* name) {
        DSP* dsp = Make<DSP>(kMemorySystem);
        if (dsp == nullptr) return nullptr;
        std::snprintf(dsp->m_description.name, sizeof(dsp->m_description.name), "%s", name);
        graphDsps.push_back(dsp);
        return dsp;
    }
    // Links two nodes: input feeds output. The connection is entered in three lists, one at each
    // end and the overall one, and Disconnect has to clear all three. Linking the same pair twice
    // gives two connections.
    DSPConnection* Connect(DSP* output, DSP* input) {
        DSPConnection* connection = Make<DSPConnection>(kMemorySystem);
        if (connection == nullptr) return nullptr;
        connection->m_input = input;
        connection->m_output = output;
        // A new connection passes every input channel to its own speaker.
        for (int i = 0; i < DSPConnection::kMaxLevels; ++i) connection->m_levels[i][i] = 1.0f;
        output->m_inputs.push_back(connection);
        input->m_outputs.push_back(connection);
        connections.push_back(connection);
        return connection;
    }
    // Takes the connection out of every list before destroying it, as a pointer left in any of
    // them would dangle. Since each call shortens the lists, callers can loop on back() until one
    // is empty.
    void Disconnect(DSPConnection* connection) {
        auto drop = [connection](std::vector<DSPConnection*>& list) {
            list.erase(std::remove(list.begin(), list.end(), connection), list.end());
        };
        drop(connection->m_input->m_outputs);
        drop(connection->m_output->m_inputs);
        drop(connections);
        Destroy(connection, kMemorySystem);
    }
    // Builds an instance with its channel groups and graph nodes. Nothing is linked to the master
    // group here; TakeInstance does that for grouped events.
    Event* MakeEvent(const EventSpec& spec) {
        Event* event = Make<Event>(kMemoryEventSystem);
        if (event == nullptr) return nullptr;
        ChannelGroup* group = MakeGroup();
        eventGroups.push_back(group);
        event->m_group = group;
        if (spec.subGroups == 0) {
            group->m_head = MakeNode("ChannelGroup");
        } else {
            group->m_head = MakeNode("EventGroup");
            DSP* effect = MakeNode("Effect");
            // With sub-groups the head is fed by an effect node. For subGroups = 2 the first
            // sub-group feeds the effect and the second feeds the head directly.
            Connect(group->m_head, effect);
            for (int32_t i = 0; i < spec.subGroups; ++i) {
                ChannelGroup* sub = MakeGroup();
                eventGroups.push_back(sub);
                sub->m_head = MakeNode("ChannelGroup");
                Connect(i == 0 ? effect : group->m_head, sub->m_head);
                group->m_groups.push_back(sub);
            }
        }
        for (const std::string& name : spec.parameters) {
            EventParameter* parameter = Make<EventParameter>(kMemoryEventSystem);
            if (parameter == nullptr) continue;
            parameter->m_event = event;
            parameter->m_index = static_cast<int>(event->m_parameters.size());
            event->m_parameters.emplace_back(name.c_str(), parameter);
        }
        // Relies on std::map keeping its values at fixed addresses while other definitions are
        // added.
        event->m_spec = &spec;
        event->m_volumeProperty = spec.volume;
        events.push_back(event);
        return event;
    }
    // m_spec is an untyped pointer and must not be null here; the public methods test it first.
    static const EventSpec& SpecOf(const Event* event) { return *static_cast<const EventSpec*>(event->m_spec); }
    // Compares addresses only and does not follow the pointer, so it may be asked about an
    // instance that was already destroyed.
    bool IsLive(const Event* event) const {
        return std::find(events.begin(), events.end(), event) != events.end();
    }
    // Groups made without a graph node, such as the master group, get theirs the first time it is
    // needed.
    DSP* HeadOf(ChannelGroup* group) {
        if (group->m_head == nullptr) group->m_head = MakeNode("ChannelGroup");
        return group->m_head;
    }
    // A free instance of a group's event, or a new one whose head feeds the master group.
    Event* TakeInstance(EventSpec& spec) {
        Event* event = nullptr;
        for (Event* candidate : events) {
            // Free means made from this definition, not the shared info-only one, not handed out
            // and not playing. An instance still in use is passed over even when it has finished.
            if (candidate->m_spec == &spec && !candidate->m_infoOnly && !candidate->m_inUse && !candidate->m_started) {
                event = candidate;
                break;
            }
        }
        if (event == nullptr) {
            event = MakeEvent(spec);
            if (event == nullptr) return nullptr;
            // Only a new instance is linked to the master group. A reused one still has the link
            // from when it was made, and linking again would add a second connection.
            if (system != nullptr && system->m_master != nullptr) Connect(HeadOf(system->m_master), event->m_group->m_head);
        }
        // The playback state is put back to that of a new instance, so nothing of the previous
        // owner's volume, pause, callback or queued sync points carries over. The graph and the
        // parameter objects are kept.
        event->m_inUse = true;
        event->m_paused = false;
        event->m_muted = false;
        event->m_error = false;
        event->m_startPending = false;
        event->m_finishPending = false;
        event->m_soundAsked = false;
        // Loading is counted again for each hand-out, also when the instance is a reused one.
        event->m_loadingLeft = spec.loadingUpdates;
        event->m_volume = 1.0f;
        event->m_pitch = 0.0f;
        // -1 stands until setPitch stores a unit.
        event->m_pitchUnits = -1;
        event->m_volumeProperty = spec.volume;
        event->m_playedMs = 0.0;
        event->m_sound = nullptr;
        event->m_soundResolved = false;
        event->m_playedFrames = 0;
        event->m_callback = nullptr;
        event->m_callbackUser = nullptr;
        event->m_syncPoints.clear();
        return event;
    }
    // Info-only requests share one instance per definition. It cannot be started or paused, is not
    // stepped by update and is left out of the count of active instances.
    Event* InfoOnlyEvent(EventSpec& spec) {
        if (spec.infoOnly == nullptr) {
            spec.infoOnly = MakeEvent(spec);
            if (spec.infoOnly != nullptr) spec.infoOnly->m_infoOnly = true;
        }
        return spec.infoOnly;
    }
    // Finds or makes the group object of a path, and those of its ancestors with it:
    // "game/guns/rifle" also makes "game/guns" and "game". An empty path gives null.
    EventGroup* GroupOf(const std::string& path) {
        if (path.empty()) return nullptr;
        GroupEntry& entry = groups[path];
        if (entry.group == nullptr) {
            entry.group = Make<EventGroup>(kMemoryEventSystem);
            if (entry.group == nullptr) return nullptr;
            auto found = groups.find(path);
            // Points at the map's own key, which keeps its address until the entry is erased.
            // Names handed to callers point into the same string.
            entry.group->m_path = &found->first;
            size_t slash = path.rfind('/');
            // The recursive call may insert into groups; references into a std::map survive that,
            // so entry is still good afterwards.
            if (slash != std::string::npos) entry.group->m_parent = GroupOf(path.substr(0, slash));
        }
        return entry.group;
    }
    // The groups directly below a project (by its name) or a group (by its path), in file order.
    std::vector<std::string> ChildGroupPaths(const std::string& parent) const {
        std::vector<std::string> children;
        for (const std::string& path : groupOrder) {
            // For parent "p/a" this accepts "p/a/b". It refuses "p/ab", which has no slash after
            // the parent, and "p/a/b/c", which has a further one.
            if (path.size() > parent.size() + 1 && path.compare(0, parent.size(), parent) == 0 &&
                path[parent.size()] == '/' && path.find('/', parent.size() + 1) == std::string::npos) {
                children.push_back(path);
            }
        }
        return children;
    }
    // The keys of a group's own events, in file order.
    std::vector<std::string> GroupEventKeys(const std::string& path) const {
        std::vector<std::string> keys;
        // Goes through the loaded projects, so an event defined only by a test does not appear. A
        // key listed by two projects is returned once.
        for (const ProjectEntry* project : projects) {
            for (const std::string& key : project->eventKeys) {
                auto found = eventSpecs.find(key);
                if (found != eventSpecs.end() && found->second.group == path &&
                    std::find(keys.begin(), keys.end(), key) == keys.end()) {
                    keys.push_back(key);
                }
            }
        }
        return keys;
    }
    // Shared by projects and groups, whose children are found by the same path rule. A bad index
    // leaves *group as it was, so the callers set it to null beforehand.
    FMOD_RESULT ChildGroup(const std::string& parent, int index, EventGroup** group) {
        std::vector<std::string> children = ChildGroupPaths(parent);
        if (index < 0 || static_cast<size_t>(index) >= children.size()) return kResultBadParameter;
        *group = GroupOf(children[static_cast<size_t>(index)]);
        return *group != nullptr ? kResultOk : kResultUnsupported;
    }
    // GroupOf sets m_path as soon as the group object is made, so the pointer can be followed for
    // any group it returned.
    static const std::string& PathOf(const EventGroup* group) { return *static_cast<const std::string*>(group->m_path); }
    // The group's own user property; its parents are not asked.
    bool GroupProperty(const EventGroup* group, const char* name, float* value) {
        if (group == nullptr) return false;
        // The first entry of that name wins, so one appended later under the same name is not
        // reached.
        for (const auto& property : groups[PathOf(group)].userProperties) {
            if (property.first == name) {
                *value = property.second;
                return true;
            }
        }
        return false;
    }
    // Counts instances that are handed out, whether or not they play; the info-only one is left
    // out.
    int32_t ActiveInstances(const EventSpec& spec) const {
        int32_t count = 0;
        for (const Event* event : events) count += event->m_spec == &spec && !event->m_infoOnly && event->m_inUse ? 1 : 0;
        return count;
    }
    // Loading and ready exclude each other, while error and playing are added on top. An info-only
    // instance reports that single flag and nothing else.
    unsigned int StateOf(const Event* event) const {
        if (event->m_infoOnly) return kEventStateInfoOnly;
        unsigned int word = event->m_loadingLeft > 0 ? kEventStateLoading : kEventStateReady;
        if (event->m_error) word |= kEventStateError;
        if (event->m_started) word |= kEventStatePlaying;
        return word;
    }
    // A callback that fell due, with the function and user data as they were at that moment. They
    // are copied because the call is made later without the lock, when the instance may have
    // changed hands.
    struct PendingCallback {
        Event* event;
        int type;
        uintptr_t param;
        EVENT_CALLBACK callback;
        void* user;
    };
    // The instance is live and still has the callback and user data the call was taken with.
    bool StillCalls(const PendingCallback& call) const {
        // IsLive has to come first: only a live instance may be read. The other two comparisons
        // catch an instance that was handed on, or whose callback was replaced, since the call was
        // queued.
        return IsLive(call.event) && call.event->m_callback == call.callback && call.event->m_callbackUser == call.user;
    }
    // Clears the callback of every instance made from the project's definitions. Calls already
    // queued for them are then dropped too, because StillCalls finds a different callback.
    void DropCallbacks(const ProjectEntry& entry) {
        for (const std::string& key : entry.eventKeys) {
            auto found = eventSpecs.find(key);
            if (found == eventSpecs.end()) continue;
            for (Event* event : events) {
                if (event->m_spec != &found->second) continue;
                event->m_callback = nullptr;
                event->m_callbackUser = nullptr;
            }
        }
    }
    // The sub-sound the event's definition names, looked up once (again after banks change).
    bool ResolveSound(Event* event, const EventSpec& spec) {
        // An event without a sound name is silent, and StepEvents times it by lengthMs alone.
        if (spec.soundName.empty()) return false;
        if (!event->m_soundResolved) {
            // Set before the search, so a missing bank or name is looked for once and not at every
            // update. ForgetEventSounds allows the next search.
            event->m_soundResolved = true;
            event->m_sound = nullptr;
            auto bank = preloaded.find(spec.soundBank);
            if (bank != preloaded.end()) {
                for (Sound* sub : bank->second->m_subSounds) {
                    if (spec.soundName == sub->m_name) {
                        event->m_sound = sub;
                        break;
                    }
                }
            }
        }
        return event->m_sound != nullptr;
    }
    // A bank came or went: every event looks its sub-sound up again before it next plays.
    void ForgetEventSounds() {
        for (Event* event : events) {
            // The pointer is cleared along with the flag because the bank may be about to
            // disappear, or may have been destroyed already.
            event->m_sound = nullptr;
            event->m_soundResolved = false;
        }
    }
    // The event's own volumes, its channel group's, its category's and the category's parents'
    // (each with its channel group) and the master group's.
    float GainOf(const Event* event, const EventSpec& spec) const {
        // For an event at 0.5 with a volume property of 0.8, in a category at 0.5 and everything
        // else at 1, the result is 0.5 x 0.8 x 0.5 = 0.2.
        float gain = event->m_volume * event->m_volumeProperty;
        if (event->m_group != nullptr) gain *= event->m_group->m_volume;
        std::string path = spec.category;
        // Walks from the event's category up to the root: "music/battle", then "music", then
        // "master". A path that has no category object adds no factor.
        while (!path.empty()) {
            auto found = categories.find(path);
            if (found != categories.end() && found->second.category != nullptr) {
                gain *= found->second.category->m_volume;
                if (found->second.category->m_group != nullptr) gain *= found->second.category->m_group->m_volume;
            }
            // The root ends the walk. It has no slash, so the step below would name it again and
            // the loop would not finish.
            if (path == "master") break;
            const size_t slash = path.rfind('/');
            path = slash == std::string::npos ? std::string("master") : path.substr(0, slash);
        }
        if (system != nullptr && system->m_master != nullptr) gain *= system->m_master->m_volume;
        return gain;
    }
    // Adds a value to every speaker of a frame of the newest update, back frames from its end.
    void AddToNewest(uint64_t back, float value) {
        for (int32_t c = 0; c < channels; ++c) {
            // back counts from 1 for the newest frame. In a stereo store of 10 samples, back = 1
            // gives the logical positions 8 and 9, which the ring start then turns into real ones.
            // back must not exceed the frames stored.
            const size_t logical = samples.size() - static_cast<size_t>(back * channels) + static_cast<size_t>(c);
            samples[(sampleStart + logical) % samples.size()] += value;
        }
    }
    // Plays the next produced output frames of the event's sub-sound (read at the sub-sound's
    // rate, in whole frames) into the buffer output; true once a one-shot event's sub-sound ended.
    bool PlayFrames(Event* event, const EventSpec& spec, uint64_t produced) {
        const Sound* sound = event->m_sound;
        const bool looping = spec.lengthMs == 0;
        const uint64_t count = sound->m_sampleCount;
        // A sub-sound without samples ends a one-shot event at once, while a looping event goes on
        // in silence.
        if (count == 0) return !looping;
        const uint64_t outputRate = static_cast<uint64_t>(rate);
        // A stored rate below 1 is taken as the output rate, which plays the samples one to one.
        const uint64_t sourceRate = sound->m_rate >= 1.0f ? static_cast<uint64_t>(sound->m_rate) : outputRate;
        // Maps an output frame to a source sample, always counted from the event's start, so
        // rounding does not add up over updates. With a 24000 Hz sound and 48000 Hz output, frame
        // 100 reads sample 50.
        auto sourceOf = [sourceRate, outputRate](uint64_t frame) {
            return static_cast<uint64_t>(static_cast<unsigned __int128>(frame) * sourceRate / outputRate);
        };
        const uint64_t first = event->m_playedFrames;
        // A muted event, or a bank that carries no PCM, writes nothing but still moves on below,
        // so it ends when it would have ended audibly.
        if (output == testing::Output::Buffer && !event->m_muted && sound->m_pcm.size() == count && channels > 0) {
            const float gain = GainOf(event, spec);
            const uint64_t stored = static_cast<uint64_t>(samples.size()) / static_cast<uint64_t>(channels);
            // After a long gap more frames may be due than the store holds. Producing 600000
            // frames with 524288 stored starts at k = 75712; the earlier frames would already have
            // been pushed out.
            for (uint64_t k = produced > stored ? produced - stored : 0; k < produced; ++k) {
                uint64_t source = sourceOf(first + k);
                if (looping) {
                    source %= count;
                } else if (source >= count) {
                    break;
                }
                // Scales 16-bit samples to the range from -1 to just under 1, then adds to what
                // other sounds have put into the same frame.
                AddToNewest(produced - k, static_cast<float>(sound->m_pcm[static_cast<size_t>(source)]) / 32768.0f * gain);
            }
        }
        event->m_playedFrames += produced;
        // The end is judged in source samples after this update's frames, so the finish is
        // reported in the same update in which the last sample was played.
        return !looping && sourceOf(event->m_playedFrames) >= count;
    }
    // Moves every instance in use on by one update (produced output frames) and the milliseconds
    // played; the callbacks due are returned, to be called once the lock is left.
    std::vector<PendingCallback> StepEvents(double elapsedMs, uint64_t produced) {
        std::vector<PendingCallback> due;
        // Within one update an instance's callbacks are queued in a fixed order: sound request,
        // started, sync points, finished. They are only collected here; calling them now could
        // change the events list under this loop.
        for (Event* event : events) {
            if (event->m_infoOnly || !event->m_inUse) continue;
            // Counted down before the test below, so an instance with one loading update left can
            // already play in this one.
            if (event->m_loadingLeft > 0) --event->m_loadingLeft;
            const EventSpec& spec = SpecOf(event);
            // Paused, loading or stopped instances do not move on, and their queued start and sync
            // points wait until they do.
            const bool audible = event->m_started && !event->m_paused && event->m_loadingLeft == 0;
            if (audible) {
                // The owner is asked for a sound once per hand-out; starting the same instance
                // again does not ask a second time.
                if (spec.programmerSound && !event->m_soundAsked) {
                    event->m_soundAsked = true;
                    due.push_back({event, kEventCallbackSoundCreate, 0, event->m_callback, event->m_callbackUser});
                }
                if (event->m_startPending) {
                    event->m_startPending = false;
                    due.push_back({event, kEventCallbackStarted, 0, event->m_callback, event->m_callbackUser});
                }
                // Sync points fired by a test do not depend on the time played and go out ahead of
                // the definition's own.
                for (unsigned int point : event->m_syncPoints) {
                    due.push_back({event, kEventCallbackSyncPoint, point, event->m_callback, event->m_callbackUser});
                }
                event->m_syncPoints.clear();
                const double before = event->m_playedMs;
                event->m_playedMs += elapsedMs;
                for (uint32_t point : spec.syncPoints) {
                    // The window excludes its start and includes its end, so a point on a boundary
                    // fires once: with steps of 20 ms, a point at 40 fires in the step from 20 to
                    // 40 and not in the next.
                    if (point > before && point <= event->m_playedMs) {
                        due.push_back({event, kEventCallbackSyncPoint, point, event->m_callback, event->m_callbackUser});
                    }
                }
                // With a sub-sound the samples decide when the event ends, and lengthMs only tells
                // one-shot from looping. Without one, the time played is compared with lengthMs,
                // and a looping event goes on until it is stopped.
                if (ResolveSound(event, spec)) {
                    if (PlayFrames(event, spec, produced)) event->m_finishPending = true;
                } else if (spec.lengthMs > 0 && event->m_playedMs >= spec.lengthMs) {
                    event->m_finishPending = true;
                }
            }
            // Stands outside the audible branch so that an event stopped, or finished by a test,
            // while paused or loading still reports its end.
            if (event->m_finishPending) {
                event->m_finishPending = false;
                // stop has already lowered the count and cleared m_started, so the count drops
                // once on either path.
                if (event->m_started) --startedEvents;
                event->m_started = false;
                // The instance stays in use after this callback. It becomes free for another
                // request when its owner sets a null callback.
                due.push_back({event, kEventCallbackFinished, 0, event->m_callback, event->m_callbackUser});
            }
        }
        return due;
    }
    // Frees the instance and its parameters. Its channel group and graph nodes remain in their own
    // lists until ReleaseGraph, so pointers to them stay good until then.
    void DestroyEvent(Event* event) {
        for (auto& entry : event->m_parameters) Destroy(entry.second, kMemoryEventSystem);
        events.erase(std::remove(events.begin(), events.end(), event), events.end());
        Destroy(event, kMemoryEventSystem);
    }
    // The channel has two references, one in groupChannels for ownership and one in the group for
    // lookup.
    Channel* AddGroupChannel(ChannelGroup* group) {
        Channel* channel = Make<Channel>(kMemorySystem);
        if (channel == nullptr) return nullptr;
        groupChannels.push_back(channel);
        group->m_channels.push_back(channel);
        return channel;
    }
    void ReleaseProjects() {
        for (ProjectEntry* entry : projects) {
            Destroy(entry->object, kMemoryEventSystem);
            delete entry;
        }
        projects.clear();
        // Only the names are dropped here; the banks themselves belong to the sounds list.
        preloaded.clear();
    }
    // Lists the sound itself and then everything below it, at any depth.
    static void CollectSound(Sound* sound, std::vector<Sound*>& out) {
        out.push_back(sound);
        for (Sound* sub : sound->m_subSounds) CollectSound(sub, out);
    }
    void DestroySound(Sound* sound) {
        // A bank may hold tens of thousands of sub-sounds: the lists are swept once for the bank
        // and all of them, not once per sub-sound.
        std::vector<Sound*> doomed;
        CollectSound(sound, doomed);
        // Ordered by address so that each membership test is a binary search.
        std::sort(doomed.begin(), doomed.end());
        auto isDoomed = [&doomed](Sound* s) { return std::binary_search(doomed.begin(), doomed.end(), s); };
        sounds.erase(std::remove_if(sounds.begin(), sounds.end(), isDoomed), sounds.end());
        // erase returns the next valid iterator, which is what lets the loop remove entries while
        // walking the map.
        for (auto it = preloaded.begin(); it != preloaded.end();) it = isDoomed(it->second) ? preloaded.erase(it) : ++it;
        for (Sound* s : doomed) Destroy(s, kMemorySystem);
        // Instances may still point at one of the sounds just destroyed. They have to look again
        // before the next update plays them.
        ForgetEventSounds();
    }
    Sound* MakeSound() {
        Sound* sound = Make<Sound>(kMemorySystem);
        if (sound != nullptr) sounds.push_back(sound);
        return sound;
    }
    // Our sample-bank format: "LFSB", u32 count, then per sub-sound a u16-length name (at most
    // 63 bytes), u32 rate, u32 sample count, u8 has-PCM and, with PCM, that many i16 samples.
    bool ParseSampleBank(const uint8_t* data, size_t size, Sound* bank) {
        ZKUT::ZKSpanReader reader(data, size);
        const uint8_t* tag = reader.Take(4);
        if (tag == nullptr || std::memcmp(tag, "LFSB", 4) != 0) return false;
        const uint32_t count = reader.ReadU32LE();
        // A sub-sound takes at least 2 + 4 + 4 + 1 = 11 bytes, so a count that the rest of the
        // data cannot hold is refused before the loop. With 100 bytes left, at most 9 can follow.
        if (count > reader.GetRemaining() / 11) return false;
        for (uint32_t i = 0; i < count; ++i) {
            const uint16_t length = reader.ReadU16LE();
            const uint8_t* name = reader.Take(length);
            const uint32_t rate = reader.ReadU32LE();
            const uint32_t samples = reader.ReadU32LE();
            const uint8_t hasPcm = reader.ReadU8();
            // Checked before name is used: a failed read leaves no bytes behind it. The length
            // limit also keeps one byte of m_name for the terminator.
            if (reader.HasFailed() || length >= sizeof(bank->m_name)) return false;
            const uint8_t* pcm = nullptr;
            if (hasPcm != 0) {
                // Dividing the bytes left avoids multiplying a sample count taken from the file.
                if (samples > reader.GetRemaining() / 2) return false;
                pcm = reader.Take(static_cast<size_t>(samples) * 2);
            }
            Sound* sub = MakeSound();
            if (sub == nullptr) return false;
            sub->m_parent = bank;
            std::memcpy(sub->m_name, name, length);
            sub->m_rate = static_cast<float>(rate);
            sub->m_sampleCount = samples;
            if (pcm != nullptr) {
                sub->m_pcm.resize(samples);
                for (uint32_t k = 0; k < samples; ++k) {
                    // Little-endian bytes put together as a signed value: 00 80 becomes 0x8000,
                    // which is -32768.
                    sub->m_pcm[k] = static_cast<int16_t>(pcm[2 * k] | (pcm[2 * k + 1] << 8));
                }
            }
            // Sub-sounds are attached as they are read, so when a later one is refused the caller
            // can destroy the bank together with those already made.
            bank->m_subSounds.push_back(sub);
        }
        return !reader.HasFailed();
    }
    // A whole file through the installed callbacks, by the size the open reported (at most
    // 64 MiB): the reads ask for what is left, so none runs into the end of the file. Called
    // without the lock: the callbacks take the sound library's own locks.
    static FMOD_RESULT ReadThroughFileSystem(FILE_OPENCALLBACK fileOpen, FILE_READCALLBACK fileRead,
                                             FILE_CLOSECALLBACK fileClose, const char* name,
                                             std::vector<uint8_t>& bytes) {
        void* handle = nullptr;
        void* user = nullptr;
        unsigned int size = 0;
        const FMOD_RESULT opened = fileOpen(name, 0, &size, &handle, &user);
        // Whatever reason the open gives, the caller sees a missing file.
        if (opened != kResultOk) return kResultFileNotFound;
        // A file that is too large sets an error instead of returning, since the handle is open
        // and must still reach the close below.
        FMOD_RESULT result = size <= (64u << 20) ? kResultOk : kResultErrorLoadingFile;
        uint8_t chunk[4096];
        while (result == kResultOk && bytes.size() < size) {
            const unsigned int want = static_cast<unsigned int>(std::min<size_t>(sizeof(chunk), size - bytes.size()));
            unsigned int got = 0;
            // The request never exceeds what the open said is left, so a short read counts as a
            // failure and not as the end.
            if (fileRead(handle, chunk, want, &got, user) != kResultOk || got != want) {
                result = kResultErrorLoadingFile;
                break;
            }
            bytes.insert(bytes.end(), chunk, chunk + got);
        }
        if (fileClose != nullptr) fileClose(handle, user);
        return result;
    }
    // preread: the file's bytes, read through the file callbacks before the lock was taken.
    FMOD_RESULT OpenSound(const char* nameOrData, unsigned int mode, CREATESOUNDEXINFO* exinfo, Sound** sound,
                          std::vector<uint8_t>* preread) {
        if (nameOrData == nullptr || sound == nullptr) return kResultBadParameter;
        *sound = nullptr;
        // Recorded before anything can fail in reading or parsing, so LastCreatedSound also shows
        // attempts that were refused there.
        lastCreated = CreatedSound();
        lastCreated.mode = mode;
        if (exinfo != nullptr) {
            lastCreated.cbsize = exinfo->cbsize;
            lastCreated.length = exinfo->length;
            lastCreated.type = exinfo->suggestedsoundtype;
        }
        std::vector<uint8_t> bytes;
        const uint8_t* data = nullptr;
        size_t size = 0;
        if ((mode & kModeOpenMemory) != 0) {
            // A memory block has no other source for its size, so the extra info with a length is
            // required.
            if (exinfo == nullptr || exinfo->length == 0) return kResultBadParameter;
            data = reinterpret_cast<const uint8_t*>(nameOrData);
            size = exinfo->length;
        } else {
            lastCreated.path = nameOrData;
            // Bytes read through the callbacks are taken over by swapping, which leaves the
            // caller's vector empty. Without them the file is opened directly.
            if (preread != nullptr) {
                bytes.swap(*preread);
            } else {
                std::FILE* file = std::fopen(nameOrData, "rb");
                if (file == nullptr) return kResultFileNotFound;
                uint8_t chunk[4096];
                size_t got = 0;
                // Reading stops once 64 MiB are held; the parser then works on what was read.
                while ((got = std::fread(chunk, 1, sizeof(chunk), file)) > 0 && bytes.size() < (64u << 20)) {
                    bytes.insert(bytes.end(), chunk, chunk + got);
                }
                std::fclose(file);
            }
            data = bytes.data();
            size = bytes.size();
        }
        Sound* made = MakeSound();
        if (made == nullptr) return kResultUnsupported;
        made->m_mode = mode;
        if (!ParseSampleBank(data, size, made)) {
            // Also removes the sub-sounds that were parsed before the failure.
            DestroySound(made);
            return kResultErrorLoadingFile;
        }
        // The bank is already complete here. It only reports itself as loading until the next
        // update, so callers that poll the open state see the change happen.
        if ((mode & kModeNonBlocking) != 0) {
            made->m_openState = kOpenStateLoading;
            made->m_loadingLeft = 1;
        }
        *sound = made;
        return kResultOk;
    }
    void StepSounds() {
        for (Sound* sound : sounds) {
            // The first test leaves alone sounds that are not counting down, so a state set by a
            // seek or by a test is not overwritten with ready.
            if (sound->m_loadingLeft > 0 && --sound->m_loadingLeft == 0) sound->m_openState = kOpenStateReady;
        }
    }

    // Our project format, little-endian: "FEV1\0"; u32 category count and that many category
    // paths; u32 project count and per project its name, u32 group count and the groups. A group:
    // name, properties, u32 event count and the events, u32 sub-group count and the sub-groups (at
    // most 8 deep). An event: name, u16 system id, u32 length in ms (0: looping), f32 volume
    // (property 1), u32 property 14, category path, properties, u32 parameter count and names,
    // u32 sync-point count and their offsets in ms, u32 wave-bank count (at most 32) and per bank
    // its name and u32 type, u8 programmer-sound flag, and the sound definition: the sample bank's
    // name and its sub-sound's (both empty for none). Properties: u32 count, then name and f32
    // value each. Every name is a u16 length (at most 255) and its bytes.
    struct ParsedEvent {
        // An event as read, together with the key it will have in eventSpecs.
        std::string key;
        EventSpec spec;
    };
    // Holds a whole file's content while it is parsed. Nothing reaches the live state until the
    // parse has succeeded, so a damaged file changes nothing.
    struct ParsedProject {
        std::vector<std::string> categories;
        std::vector<std::pair<std::string, std::vector<std::pair<std::string, float>>>> groups;
        std::vector<std::pair<std::string, std::vector<std::string>>> projects;
        std::vector<ParsedEvent> events;
    };
    // Reads a length-prefixed name. An empty one is accepted here, and callers that need a name
    // test for it. A zero byte inside is refused because names are later handed out as C strings,
    // which would end there.
    static bool ReadName(ZKUT::ZKSpanReader& reader, std::string& out) {
        const uint16_t length = reader.ReadU16LE();
        const uint8_t* bytes = reader.Take(length);
        if (reader.HasFailed() || length > 255) return false;
        out.assign(reinterpret_cast<const char*>(bytes), length);
        return out.find('\0') == std::string::npos;
    }
    // each is the smallest size one entry can have. A count larger than the remaining bytes allow
    // is refused at once: with 60 bytes left and entries of 6, at most 10 pass.
    static bool ReadCount(ZKUT::ZKSpanReader& reader, uint32_t each, uint32_t* count) {
        *count = reader.ReadU32LE();
        return !reader.HasFailed() && *count <= reader.GetRemaining() / each;
    }
    static bool ReadProperties(ZKUT::ZKSpanReader& reader, std::vector<std::pair<std::string, float>>& out) {
        uint32_t count = 0;
        // Six bytes are an empty name's length and the f32 value.
        if (!ReadCount(reader, 6, &count)) return false;
        for (uint32_t i = 0; i < count; ++i) {
            std::string name;
            if (!ReadName(reader, name)) return false;
            const float value = reader.ReadF32LE();
            // Infinite and not-a-number values are refused, so code reading properties need not
            // expect them.
            if (!std::isfinite(value)) return false;
            out.emplace_back(name, value);
        }
        return !reader.HasFailed();
    }
    // Reads one group and, by recursion, those below it. Keys are appended depth first, a group's
    // own events before those of its sub-groups, and that order becomes the project's event index.
    static bool ReadGroup(ZKUT::ZKSpanReader& reader, const std::string& parent, int depth, ParsedProject& parsed,
                          std::vector<std::string>& eventKeys) {
        // Top-level groups are read with depth 1. The limit bounds the recursion, which the file
        // would otherwise control.
        if (depth > 8) return false;
        std::string name;
        if (!ReadName(reader, name) || name.empty()) return false;
        const std::string path = parent + "/" + name;
        parsed.groups.emplace_back(path, std::vector<std::pair<std::string, float>>());
        // Must be read before any nested group: those append to parsed.groups as well, and back()
        // would then be a different entry.
        if (!ReadProperties(reader, parsed.groups.back().second)) return false;
        // The smallest event: a one-byte name (3), id, length, volume and property 14 (14), an
        // empty category (2), four empty counts (16), the flag (1) and two empty names (4).
        uint32_t events = 0;
        if (!ReadCount(reader, 40, &events)) return false;
        for (uint32_t i = 0; i < events; ++i) {
            ParsedEvent event;
            std::string eventName;
            if (!ReadName(reader, eventName) || eventName.empty()) return false;
            event.key = path + "/" + eventName;
            EventSpec& spec = event.spec;
            spec.grouped = true;
            // The full path is both key and shown name. RenameEvent can change the name later
            // without moving the key.
            spec.name = event.key;
            spec.group = path;
            spec.systemId = reader.ReadU16LE();
            spec.lengthMs = reader.ReadU32LE();
            spec.volume = reader.ReadF32LE();
            spec.maxPlaybacks = reader.ReadU32LE();
            if (!ReadName(reader, spec.category) || !ReadProperties(reader, spec.userProperties)) return false;
            uint32_t count = 0;
            // The smallest entries here are 2 bytes for an empty parameter name, then 4 for a sync
            // point and 6 for a wave bank with its type.
            if (!ReadCount(reader, 2, &count)) return false;
            for (uint32_t k = 0; k < count; ++k) {
                std::string parameter;
                if (!ReadName(reader, parameter)) return false;
                spec.parameters.push_back(parameter);
            }
            if (!ReadCount(reader, 4, &count)) return false;
            for (uint32_t k = 0; k < count; ++k) spec.syncPoints.push_back(reader.ReadU32LE());
            if (!ReadCount(reader, 6, &count) || count > static_cast<uint32_t>(kMaxWaveBanks)) return false;
            for (uint32_t k = 0; k < count; ++k) {
                std::string bank;
                if (!ReadName(reader, bank)) return false;
                spec.waveBanks.emplace_back(bank, reader.ReadI32LE());
            }
            spec.programmerSound = reader.ReadU8() != 0;
            if (!ReadName(reader, spec.soundBank) || !ReadName(reader, spec.soundName)) return false;
            // Covers the fixed-size fields above, which were read without a test of their own.
            if (reader.HasFailed() || !std::isfinite(spec.volume)) return false;
            eventKeys.push_back(event.key);
            parsed.events.push_back(std::move(event));
        }
        uint32_t groups = 0;
        // A u16 name length and three u32 counts make 14 bytes, the least a group can take.
        if (!ReadCount(reader, 14, &groups)) return false;
        for (uint32_t i = 0; i < groups; ++i) {
            if (!ReadGroup(reader, path, depth + 1, parsed, eventKeys)) return false;
        }
        return true;
    }
    static bool ParseProjectFile(const void* data, size_t size, ParsedProject& parsed) {
        ZKUT::ZKSpanReader reader(data, size);
        const uint8_t* tag = reader.Take(5);
        // Compares five bytes, so the zero after the tag is part of the check.
        if (tag == nullptr || std::memcmp(tag, "FEV1", 5) != 0) return false;
        uint32_t count = 0;
        if (!ReadCount(reader, 2, &count)) return false;
        for (uint32_t i = 0; i < count; ++i) {
            std::string path;
            if (!ReadName(reader, path)) return false;
            parsed.categories.push_back(path);
        }
        // A project needs at least a name length and a group count, 2 + 4 bytes.
        if (!ReadCount(reader, 6, &count)) return false;
        for (uint32_t i = 0; i < count; ++i) {
            std::string name;
            if (!ReadName(reader, name) || name.empty()) return false;
            parsed.projects.emplace_back(name, std::vector<std::string>());
            uint32_t groups = 0;
            if (!ReadCount(reader, 14, &groups)) return false;
            for (uint32_t k = 0; k < groups; ++k) {
                // Passing a reference into parsed.projects is fine because ReadGroup does not add
                // projects. Each project collects the keys of its whole group tree.
                if (!ReadGroup(reader, name, 1, parsed, parsed.projects.back().second)) return false;
            }
        }
        return !reader.HasFailed();
    }
    // Parses first and changes the state afterwards. The categories, groups and events of several
    // files merge into the same maps, while each project gets an entry of its own.
    FMOD_RESULT LoadProjects(const void* data, size_t size, EventProject** first) {
        ParsedProject parsed;
        if (!ParseProjectFile(data, size, parsed)) return kResultErrorLoadingFile;
        for (const std::string& path : parsed.categories) AddCategoryPath(path);
        for (auto& group : parsed.groups) {
            // A path that is loaded again takes the newer file's properties and keeps its place in
            // groupOrder.
            groups[group.first].userProperties = group.second;
            if (std::find(groupOrder.begin(), groupOrder.end(), group.first) == groupOrder.end()) {
                groupOrder.push_back(group.first);
            }
        }
        // Assigns into the existing slot when the key is known, so instances made earlier keep a
        // valid m_spec and see the new definition.
        for (ParsedEvent& event : parsed.events) eventSpecs[event.key] = std::move(event.spec);
        for (auto& project : parsed.projects) {
            ProjectEntry* entry = new ProjectEntry();
            entry->name = project.first;
            entry->eventKeys = project.second;
            entry->object = Make<EventProject>(kMemoryEventSystem);
            // The back pointer is how the methods of EventProject reach their data.
            if (entry->object != nullptr) entry->object->m_entry = entry;
            projects.push_back(entry);
            // Only the first project of the file is reported, which is why callers set *first to
            // null beforehand.
            if (first != nullptr && *first == nullptr) *first = entry->object;
        }
        return kResultOk;
    }

    // Frees what the event system built, in an order set by who points at whom: instances first,
    // connections before the nodes they join, and groups and channels last.
    void ReleaseGraph() {
        while (!events.empty()) DestroyEvent(events.back());
        // The info-only instances were in the list just emptied. The definitions themselves remain
        // and can serve the next event system.
        for (auto& entry : eventSpecs) entry.second.infoOnly = nullptr;
        for (auto& entry : groups) Destroy(entry.second.group, kMemoryEventSystem);
        groups.clear();
        groupOrder.clear();
        // Sub-sounds are in this list too, so each one is destroyed here exactly once, without
        // walking the banks.
        for (Sound* sound : sounds) Destroy(sound, kMemorySystem);
        sounds.clear();
        ReleaseProjects();
        while (!connections.empty()) Disconnect(connections.back());
        // By now no connection is left. Disconnect edits the lists of both nodes, so it could not
        // run after this.
        for (DSP* dsp : graphDsps) Destroy(dsp, kMemorySystem);
        graphDsps.clear();
        for (ChannelGroup* group : eventGroups) DestroyGroup(group);
        eventGroups.clear();
        for (Channel* channel : groupChannels) Destroy(channel, kMemorySystem);
        groupChannels.clear();
    }

    // Ends with both lists empty, as each Disconnect removes the entry that was passed to it.
    static void DisconnectAll(FmodEventAccess& state, DSP* dsp) {
        while (!dsp->m_inputs.empty()) state.Disconnect(dsp->m_inputs.back());
        while (!dsp->m_outputs.empty()) state.Disconnect(dsp->m_outputs.back());
    }
    static bool HasSpec(const Event* event) { return event->m_spec != nullptr; }
    // The index-th parameter of the event, made when its definition has grown since.
    FMOD_RESULT ParameterAt(Event* event, int index, EventParameter** parameter) {
        const std::vector<std::string>& names = SpecOf(event).parameters;
        if (index < 0 || static_cast<size_t>(index) >= names.size()) return kResultBadParameter;
        // A test may have given the definition more parameters than the instance was made with. If
        // one exists and index 2 is asked for, the second and third are made now.
        while (event->m_parameters.size() <= static_cast<size_t>(index)) {
            EventParameter* made = Make<EventParameter>(kMemoryEventSystem);
            if (made == nullptr) return kResultUnsupported;
            made->m_event = event;
            made->m_index = static_cast<int>(event->m_parameters.size());
            event->m_parameters.emplace_back(nullptr, made);
        }
        *parameter = event->m_parameters[index].second;
        return kResultOk;
    }
    static void MarkError(Event* event) { event->m_error = true; }
    static void MarkOwned(ChannelGroup* group) { group->m_owned = true; }
    // A sound that is not counting down its loading keeps this state until a test sets another.
    static void MarkSeeking(Sound* sound) { sound->m_openState = kOpenStateSetPosition; }
    static void TestSetGroupProperty(const std::string& group, const std::string& name, int32_t value) {
        FmodEventAccess& state = FmodEventAccess::Get();
        std::lock_guard<std::mutex> guard(state.mutex);
        state.groups[group].userProperties.emplace_back(name, value);
    }
    static void TestFinishEvent(Event* event) {
        FmodEventAccess& state = FmodEventAccess::Get();
        std::lock_guard<std::mutex> guard(state.mutex);
        // Only a flag is set; the finished callback comes from the next update, and only for an
        // instance in use.
        if (state.IsLive(event)) event->m_finishPending = true;
    }
    static void TestFireSyncPoint(Event* event, uint32_t value) {
        FmodEventAccess& state = FmodEventAccess::Get();
        std::lock_guard<std::mutex> guard(state.mutex);
        // Queued on the instance and delivered by the first update in which it plays.
        if (state.IsLive(event)) event->m_syncPoints.push_back(value);
    }
    static void TestSetAudibility(Event* event, float audibility) {
        FmodEventAccess& state = FmodEventAccess::Get();
        std::lock_guard<std::mutex> guard(state.mutex);
        // getInfo reports this value, except for the info-only instance, which reports 0.
        if (state.IsLive(event)) event->m_audibility = audibility;
    }
    static void TestSetEventError(Event* event) {
        FmodEventAccess& state = FmodEventAccess::Get();
        std::lock_guard<std::mutex> guard(state.mutex);
        if (state.IsLive(event)) event->m_error = true;
    }
    static void TestFailNextFreeEventData(FMOD_RESULT result) {
        FmodEventAccess& state = FmodEventAccess::Get();
        std::lock_guard<std::mutex> guard(state.mutex);
        state.nextFreeEventData = result;
    }
    static int32_t TestFreedEventData(const std::string& name) {
        FmodEventAccess& state = FmodEventAccess::Get();
        std::lock_guard<std::mutex> guard(state.mutex);
        auto found = state.eventSpecs.find(name);
        return found != state.eventSpecs.end() ? found->second.freedData : 0;
    }
    static bool TestGetEventObserved(Event* event, testing::EventObserved* observed) {
        FmodEventAccess& state = FmodEventAccess::Get();
        std::lock_guard<std::mutex> guard(state.mutex);
        // Returns false for an instance that has been destroyed; the address is checked before
        // anything is read from it.
        if (observed == nullptr || !state.IsLive(event)) return false;
        observed->started = event->m_started;
        observed->paused = event->m_paused;
        observed->muted = event->m_muted;
        observed->inUse = event->m_inUse;
        observed->callbackSet = event->m_callback != nullptr;
        observed->volume = event->m_volume;
        observed->volumeProperty = event->m_volumeProperty;
        observed->pitch = event->m_pitch;
        observed->pitchUnits = event->m_pitchUnits;
        observed->position = event->m_position;
        return true;
    }
    // Gives the group a channel playing a sound that belongs to no bank, and returns the sound so
    // that a test can drive its open state.
    static Sound* TestAddSoundChannel(ChannelGroup* group) {
        FmodEventAccess& state = FmodEventAccess::Get();
        std::lock_guard<std::mutex> guard(state.mutex);
        Channel* channel = state.AddGroupChannel(group);
        if (channel == nullptr) return nullptr;
        Sound* sound = state.Make<Sound>(kMemorySystem);
        if (sound == nullptr) return nullptr;
        state.sounds.push_back(sound);
        channel->m_sound = sound;
        return sound;
    }
    static void TestSetOpenState(Sound* sound, int openState) {
        FmodEventAccess& state = FmodEventAccess::Get();
        std::lock_guard<std::mutex> guard(state.mutex);
        // A sound that was released meanwhile is not in the list, so the request is ignored.
        if (std::find(state.sounds.begin(), state.sounds.end(), sound) != state.sounds.end()) sound->m_openState = openState;
    }
    static int32_t TestChildGroupCount(ChannelGroup* group) {
        FmodEventAccess& state = FmodEventAccess::Get();
        std::lock_guard<std::mutex> guard(state.mutex);
        return group != nullptr ? static_cast<int32_t>(group->m_groups.size()) : 0;
    }
    static FmodEventAccess& Get() {
        // Made on first use; the language guarantees that threads arriving together build it once.
        static FmodEventAccess state;
        return state;
    }

    void Log(const std::string& text) {
        // Does nothing unless recording is on. The mutex must be held, since the log is shared.
        if (recordCalls) log.push_back(text);
    }

    // Appends count samples (not frames) of silence for the sounds to be added to. The store first
    // grows to its limit and then overwrites its oldest part: holding 1048000 samples, a count of
    // 1000 adds 576, clears positions 0 to 423 and leaves the oldest sample at 424.
    void AppendSilence(uint64_t count) {
        // As much silence as the store can hold replaces everything, so there is no need to go
        // round the ring.
        if (count >= kMaxSamples) {
            samples.assign(kMaxSamples, 0.0f);
            sampleStart = 0;
            return;
        }
        size_t grow = static_cast<size_t>(std::min<uint64_t>(count, kMaxSamples - samples.size()));
        samples.insert(samples.end(), grow, 0.0f);
        count -= grow;
        while (count > 0) {
            // One pass reaches at most the physical end of the store; the next continues from
            // position 0.
            size_t n = static_cast<size_t>(std::min<uint64_t>(count, kMaxSamples - sampleStart));
            std::fill(samples.begin() + sampleStart, samples.begin() + sampleStart + n, 0.0f);
            sampleStart = (sampleStart + n) % kMaxSamples;
            count -= n;
        }
    }

    std::vector<float> OrderedSamples() const {
        // From the oldest sample to the physical end, then the wrapped part. Until the store is
        // full sampleStart is 0 and the second piece is empty.
        std::vector<float> ordered(samples.begin() + sampleStart, samples.end());
        ordered.insert(ordered.end(), samples.begin(), samples.begin() + sampleStart);
        return ordered;
    }

    // Runs a callback where the layer would: on the calling thread, or in stress mode on a thread
    // of the layer's own that ends with the call.
    template <class F>
    void OnLayerThread(F call) {
        if (!stress) {
            call();
            return;
        }
        ++stressCalls;
        std::thread thread(call);
        // Waiting here keeps the caller's variables, which the callback reaches by reference,
        // alive for the whole call.
        thread.join();
    }
    // Takes the block from the installed callback if the type is covered by the mask. The callback
    // runs with the layer's mutex held, so it must not call back into the layer.
    void* Allocate(size_t size, unsigned int type) {
        void* block = nullptr;
        if (alloc != nullptr && (memoryTypes & type) != 0) {
            OnLayerThread([&] { block = alloc(static_cast<unsigned int>(size), type, "FmodEvent"); });
        } else {
            block = std::malloc(size);
        }
        // A failed allocation is not counted; Make passes the null on to its caller.
        if (block == nullptr) return nullptr;
        ++allocations[type];
        ++held;
        return block;
    }
    // type has to be the one the block was allocated with, as it decides which heap the block is
    // returned to.
    void Free(void* block, unsigned int type) {
        if (block == nullptr) return;
        if (free != nullptr && (memoryTypes & type) != 0) {
            OnLayerThread([&] { free(block, type, "FmodEvent"); });
        } else {
            std::free(block);
        }
        --held;
    }
    template <class T>
    T* Make(unsigned int type) {
        void* block = Allocate(sizeof(T), type);
        if (block == nullptr) return nullptr;
        ++live;
        // The empty parentheses value-initialise the object in the raw block.
        return new (block) T();
    }
    template <class T>
    void Destroy(T* object, unsigned int type) {
        if (object == nullptr) return;
        // The memory came from Allocate, so the destructor is called by hand and the block
        // returned separately; delete would give it to the wrong heap.
        object->~T();
        Free(object, type);
        --live;
    }

    ChannelGroup* MakeGroup() { return Make<ChannelGroup>(kMemoryChannelGroup); }
    void DestroyGroup(ChannelGroup* group) { Destroy(group, kMemoryChannelGroup); }

    // Makes a category and any missing ancestor, parents first: "a/b/c" gives "a", "a/b" and
    // "a/b/c". Paths that exist are kept, so adding one again changes nothing.
    void AddCategoryPath(const std::string& path) {
        size_t from = 0;
        while (true) {
            size_t slash = path.find('/', from);
            std::string prefix = slash == std::string::npos ? path : path.substr(0, slash);
            // An empty prefix, as a leading slash would give, makes no category.
            if (!prefix.empty() && categories.find(prefix) == categories.end()) {
                EventCategory* category = Make<EventCategory>(kMemoryCategory);
                if (category == nullptr) return;
                category->m_group = MakeGroup();
                categories[prefix].category = category;
                categoryOrder.push_back(prefix);
            }
            if (slash == std::string::npos) return;
            from = slash + 1;
        }
    }

    // The categories directly below one, in the order they were made. The root ("master") has
    // every category whose path has one component.
    std::vector<EventCategory*> CategoryChildren(const EventCategory* parent) {
        std::vector<EventCategory*> children;
        std::string parentPath;
        bool parentFound = false;
        for (auto& entry : categories) {
            // A category object does not know its path, so it is found by comparing pointers. An
            // unknown parent gives an empty list.
            if (entry.second.category == parent) {
                parentPath = entry.first;
                parentFound = true;
            }
        }
        if (!parentFound) return children;
        const bool root = parentPath == "master";
        for (const std::string& path : categoryOrder) {
            if (root) {
                if (path == "master" || path.find('/') != std::string::npos) continue;
            } else {
                // The same rule as for groups: the parent's path, a slash, and no further slash.
                if (path.size() <= parentPath.size() + 1 || path.compare(0, parentPath.size(), parentPath) != 0 ||
                    path[parentPath.size()] != '/' || path.find('/', parentPath.size() + 1) != std::string::npos) {
                    continue;
                }
            }
            children.push_back(categories[path].category);
        }
        return children;
    }

    void ReleaseAll() {
        // Comes before ReleaseDsps because breaking the connections edits the lists of the user
        // DSPs, which must still exist.
        ReleaseGraph();
        ReleaseDsps();
        for (auto& entry : categories) {
            DestroyGroup(entry.second.category->m_group);
            Destroy(entry.second.category, kMemoryCategory);
        }
        categories.clear();
        categoryOrder.clear();
        if (system != nullptr) {
            DestroyGroup(system->m_master);
            Destroy(system, kMemorySystem);
            system = nullptr;
        }
        initialised = false;
    }

    // Moves the mixer on by what the process clock moved since the last step.
    void AdvanceOutput() {
        ZKKR::ZKClock& clock = ZKKR::GetClock();
        uint64_t now = clock.GetCounter();
        uint64_t frequency = clock.GetFrequency();
        // Whole frames of the time since init, in integers, so no rounding error piles up.
        uint64_t ticks = now >= lastCounter ? now - lastCounter : 0;
        // With a counter of 10,000,000 per second and 48000 Hz, tick 333333 gives 1599 frames in
        // total and tick 666666 gives 3199. The second step therefore produces 1600, which makes
        // up for the fraction dropped in the first.
        unsigned __int128 due = static_cast<unsigned __int128>(ticks) * static_cast<uint64_t>(rate) / frequency;
        uint64_t produced = static_cast<uint64_t>(due) - framesSinceInit;
        framesSinceInit += produced;
        frames += produced;
        // The number, counted since init, of the first frame in this step. The samples of a DSP
        // are placed relative to it.
        const uint64_t firstFrame = framesSinceInit - produced;
        // Silence goes in first. PullChannels and, later in the same update, PlayFrames add their
        // samples on top of it.
        if (output == testing::Output::Buffer) AppendSilence(produced * static_cast<uint64_t>(channels));
        PullChannels(firstFrame, produced);
    }

    // Pulls every playing user DSP up to the samples its frequency owes for the frames output so
    // far, and (buffer output) adds its mono samples, times the channel volume, to every speaker
    // of the frames they fall in.
    void PullChannels(uint64_t firstFrame, uint64_t produced) {
        for (Channel* channel : playing) {
            DSP* dsp = channel->m_dsp;
            if (dsp == nullptr || dsp->m_description.read == nullptr || channel->m_frequency <= 0.0f) continue;
            const double perFrame = static_cast<double>(channel->m_frequency) / rate;
            // The total owed since the channel started, of which only the part not yet pulled is
            // read. A 44100 Hz channel owes 735 samples after 800 frames at 48000 Hz.
            const uint64_t due = static_cast<uint64_t>((framesSinceInit - channel->m_startFrame) * perFrame);
            if (due <= channel->m_pulled) continue;
            const uint64_t first = channel->m_pulled;
            const uint32_t count = static_cast<uint32_t>(due - first);
            // A description that gives no channel count is read as mono.
            const int outChannels = dsp->m_description.channels > 0 ? dsp->m_description.channels : 1;
            pullBuffer.assign(static_cast<size_t>(count) * outChannels, 0.0f);
            // The DSP has no source feeding it here, so it is given silence as input.
            std::vector<float> in(pullBuffer.size(), 0.0f);
            DSP_STATE dspState{dsp, dsp->m_description.userdata};
            // Runs on the thread calling update and with the mutex held, so a read callback must
            // not call methods of the layer that lock.
            dsp->m_description.read(&dspState, in.data(), pullBuffer.data(), count, outChannels, outChannels);
            channel->m_pulled = due;
            samplesPulled += count;
            if (output == testing::Output::Buffer) MixInto(firstFrame, produced, channel, first, count, outChannels, perFrame);
        }
    }

    void MixInto(uint64_t firstFrame, uint64_t produced, Channel* channel, uint64_t first, uint32_t count,
                 int outChannels, double perFrame) {
        // The newest frames are the last produced * channels samples of the ordered store.
        const uint64_t stored = static_cast<uint64_t>(samples.size()) / static_cast<uint64_t>(channels);
        // When more frames were produced than fit the store, only the newest are mixed.
        const uint64_t mixed = std::min<uint64_t>(produced, stored);
        for (uint64_t k = produced - mixed; k < produced; ++k) {
            const uint64_t frame = firstFrame + k;
            const uint64_t source = static_cast<uint64_t>((frame - channel->m_startFrame) * perFrame);
            // Skips frames from before the channel started and those whose sample was not part of
            // this pull.
            if (frame < channel->m_startFrame || source < first || source >= first + count) continue;
            // Takes the first channel of the DSP's frame and, in the loop below, sends it to each
            // speaker.
            const float value = pullBuffer[static_cast<size_t>(source - first) * outChannels] * channel->m_volume;
            const uint64_t back = produced - k;  // frames from the newest
            for (int32_t c = 0; c < channels; ++c) {
                size_t logical = samples.size() - static_cast<size_t>(back * channels) + static_cast<size_t>(c);
                samples[(sampleStart + logical) % samples.size()] += value;
            }
        }
    }

    // Destroys a channel after removing it from the playing list and from its DSP. Null is
    // accepted, so callers can pass a DSP's m_channel without testing it.
    void StopChannel(Channel* channel) {
        if (channel == nullptr) return;
        playing.erase(std::remove(playing.begin(), playing.end(), channel), playing.end());
        if (channel->m_dsp != nullptr) channel->m_dsp->m_channel = nullptr;
        Destroy(channel, kMemorySystem);
    }
    void ReleaseDsps() {
        for (DSP* dsp : dsps) {
            StopChannel(dsp->m_channel);
            Destroy(dsp, kMemorySystem);
        }
        dsps.clear();
    }

    // Makes the event system together with its one System and that system's master group. If the
    // System cannot be made, the event system is destroyed again and nothing is stored.
    static FMOD_RESULT Create(EventSystem** eventSystem) {
        if (eventSystem == nullptr) return kResultBadParameter;
        FmodEventAccess& state = Get();
        std::lock_guard<std::mutex> guard(state.mutex);
        state.Log("EventSystem_Create");
        *eventSystem = nullptr;
        if (state.eventSystem != nullptr) return kResultUnsupported;  // one event system a process
        EventSystem* created = state.Make<EventSystem>(kMemoryEventSystem);
        if (created == nullptr) return kResultUnsupported;
        System* system = state.Make<System>(kMemorySystem);
        if (system == nullptr) {
            state.Destroy(created, kMemoryEventSystem);
            return kResultUnsupported;
        }
        system->m_master = state.MakeGroup();
        state.eventSystem = created;
        state.system = system;
        *eventSystem = created;
        return kResultOk;
    }

    // The mutex is held.
    testing::Observed Observe() const {
        // Without an event system the system's fields keep the defaults of Observed; the reverb is
        // reported in either case.
        testing::Observed observed;
        if (system != nullptr) {
            observed.masterGroupVolume = system->m_master != nullptr ? system->m_master->m_volume : 1.0f;
            observed.speakerMode = system->m_speakerMode;
            observed.streamBufferSize = system->m_streamBufferSize;
            observed.streamBufferUnit = system->m_streamBufferUnit;
        }
        observed.reverb = reverb;
        observed.reverbSet = reverbSet;
        return observed;
    }
    static void ReadCategory(const CategoryEntry& entry, float* volume, bool* paused, int32_t* stopAllCount) {
        // Each output may be null when the caller does not want it.
        if (volume != nullptr) *volume = entry.category->m_volume;
        if (paused != nullptr) *paused = entry.category->m_paused;
        if (stopAllCount != nullptr) *stopAllCount = entry.stopAllCount;
    }
};

namespace FmodEventDetail {
// Shortest usual notation for the log: 1.0 becomes "1" and 0.5 stays "0.5".
std::string FormatFloat(float value) {
    char text[32];
    std::snprintf(text, sizeof(text), "%g", static_cast<double>(value));
    return text;
}
}  // namespace FmodEventDetail

FMOD_RESULT ChannelGroup::setVolume(float volume) {
    FmodEventAccess& state = FmodEventAccess::Get();
    std::lock_guard<std::mutex> guard(state.mutex);
    // Takes effect from the next update, when GainOf multiplies it in. The range is not checked.
    m_volume = volume;
    state.Log("ChannelGroup::setVolume " + FmodEventDetail::FormatFloat(volume));
    return kResultOk;
}

FMOD_RESULT ChannelGroup::getVolume(float* volume) {
    if (volume == nullptr) return kResultBadParameter;
    std::lock_guard<std::mutex> guard(FmodEventAccess::Get().mutex);
    *volume = m_volume;
    return kResultOk;
}

FMOD_RESULT ChannelGroup::release() {
    FmodEventAccess& state = FmodEventAccess::Get();
    std::lock_guard<std::mutex> guard(state.mutex);
    state.Log("ChannelGroup::release");
    // Only groups made through createChannelGroup belong to the caller. For the layer's own groups
    // the call succeeds and does nothing, as they are freed with the event system.
    if (!m_owned) return kResultOk;
    if (m_parent != nullptr) {
        std::vector<ChannelGroup*>& siblings = m_parent->m_groups;
        // The parent must not keep a pointer to a group that is about to be destroyed.
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
    // Children outlive the group and become roots; they are not released with it.
    for (ChannelGroup* child : m_groups) child->m_parent = nullptr;
    // The head stays the graph's until the event system goes, unconnected.
    if (m_head != nullptr) FmodEventAccess::DisconnectAll(state, m_head);
    state.DestroyGroup(this);
    return kResultOk;
}

FMOD_RESULT EventCategory::setVolume(float volume) {
    FmodEventAccess& state = FmodEventAccess::Get();
    std::lock_guard<std::mutex> guard(state.mutex);
    m_volume = volume;
    std::string name;
    for (auto& entry : state.categories) {
        // The path is looked up by pointer only to name the category in the log.
        if (entry.second.category == this) name = entry.first;
    }
    state.Log("EventCategory::setVolume " + name + " " + FmodEventDetail::FormatFloat(volume));
    return kResultOk;
}

FMOD_RESULT EventCategory::getVolume(float* volume) {
    if (volume == nullptr) return kResultBadParameter;
    std::lock_guard<std::mutex> guard(FmodEventAccess::Get().mutex);
    *volume = m_volume;
    return kResultOk;
}

FMOD_RESULT EventCategory::setPaused(bool paused) {
    FmodEventAccess& state = FmodEventAccess::Get();
    std::lock_guard<std::mutex> guard(state.mutex);
    m_paused = paused;
    // The flag is kept for getPaused and GetCategoryState to report.
    state.Log(std::string("EventCategory::setPaused ") + (paused ? "1" : "0"));
    return kResultOk;
}

FMOD_RESULT EventCategory::getPaused(bool* paused) {
    if (paused == nullptr) return kResultBadParameter;
    std::lock_guard<std::mutex> guard(FmodEventAccess::Get().mutex);
    *paused = m_paused;
    return kResultOk;
}

FMOD_RESULT EventCategory::stopAllEvents() {
    FmodEventAccess& state = FmodEventAccess::Get();
    std::lock_guard<std::mutex> guard(state.mutex);
    for (auto& entry : state.categories) {
        // The request is recorded on the category, where GetCategoryState reads it back.
        if (entry.second.category == this) ++entry.second.stopAllCount;
    }
    state.Log("EventCategory::stopAllEvents");
    return kResultOk;
}

FMOD_RESULT EventCategory::getChannelGroup(ChannelGroup** group) {
    if (group == nullptr) return kResultBadParameter;
    *group = m_group;
    return m_group != nullptr ? kResultOk : kResultInvalidHandle;
}

FMOD_RESULT System::setSpeakerMode(int speakerMode) {
    FmodEventAccess& state = FmodEventAccess::Get();
    std::lock_guard<std::mutex> guard(state.mutex);
    state.Log("System::setSpeakerMode " + std::to_string(speakerMode));
    // The scripted failure is answered before the argument is looked at, and is cleared so that a
    // second try gets a normal answer.
    if (state.nextSpeakerModeResult != kResultOk) {
        const FMOD_RESULT result = state.nextSpeakerModeResult;
        state.nextSpeakerModeResult = kResultOk;
        return result;
    }
    // Modes 0 to 7 are accepted; a refused one leaves the current mode in place.
    if (speakerMode < 0 || speakerMode > 7) return kResultBadParameter;
    m_speakerMode = speakerMode;
    return kResultOk;
}

FMOD_RESULT System::getSpeakerMode(int* speakerMode) {
    if (speakerMode == nullptr) return kResultBadParameter;
    std::lock_guard<std::mutex> guard(FmodEventAccess::Get().mutex);
    *speakerMode = m_speakerMode;
    return kResultOk;
}

FMOD_RESULT System::setStreamBufferSize(unsigned int fileBufferSize, unsigned int fileBufferSizeType) {
    FmodEventAccess& state = FmodEventAccess::Get();
    std::lock_guard<std::mutex> guard(state.mutex);
    state.Log("System::setStreamBufferSize " + std::to_string(fileBufferSize) + " " + std::to_string(fileBufferSizeType));
    // A zero size is refused before anything is stored. The unit is kept unchecked.
    if (fileBufferSize == 0) return kResultBadParameter;
    m_streamBufferSize = fileBufferSize;
    m_streamBufferUnit = fileBufferSizeType;
    return kResultOk;
}

FMOD_RESULT System::getStreamBufferSize(unsigned int* fileBufferSize, unsigned int* fileBufferSizeType) {
    std::lock_guard<std::mutex> guard(FmodEventAccess::Get().mutex);
    // The caller may ask for either value alone by passing null for the other.
    if (fileBufferSize != nullptr) *fileBufferSize = m_streamBufferSize;
    if (fileBufferSizeType != nullptr) *fileBufferSizeType = m_streamBufferUnit;
    return kResultOk;
}

FMOD_RESULT System::getNumDrivers(int* numDrivers) {
    if (numDrivers == nullptr) return kResultBadParameter;
    FmodEventAccess& state = FmodEventAccess::Get();
    std::lock_guard<std::mutex> guard(state.mutex);
    *numDrivers = state.driverCount;
    return kResultOk;
}

FMOD_RESULT System::getOutputHandle(void** handle) {
    if (handle == nullptr) return kResultBadParameter;
    FmodEventAccess& state = FmodEventAccess::Get();
    std::lock_guard<std::mutex> guard(state.mutex);
    *handle = state.output == testing::Output::Buffer ? static_cast<void*>(&state.outputToken) : nullptr;
    return kResultOk;
}

FMOD_RESULT System::getMasterChannelGroup(ChannelGroup** group) {
    if (group == nullptr) return kResultBadParameter;
    *group = m_master;
    return m_master != nullptr ? kResultOk : kResultNotInitialized;
}

FMOD_RESULT EventSystem_Create(EventSystem** eventSystem) { return FmodEventAccess::Create(eventSystem); }

FMOD_RESULT EventSystem::init(int maxChannels, unsigned int flags, void* /*extraDriverData*/) {
    FmodEventAccess& state = FmodEventAccess::Get();
    std::lock_guard<std::mutex> guard(state.mutex);
    state.Log("EventSystem::init " + std::to_string(maxChannels) + " " + std::to_string(flags));
    // A scripted failure leaves the system uninitialised, so init can be called again.
    if (state.nextInitResult != kResultOk) {
        FMOD_RESULT result = state.nextInitResult;
        state.nextInitResult = kResultOk;
        return result;
    }
    // A further init succeeds without effect and, above all, does not restart the frame count.
    if (state.initialised) return kResultOk;
    // Before the injected paths, so that on a fresh system the root is the first category. If
    // loading a project made the same paths earlier, they are kept.
    state.AddCategoryPath("master");
    for (const std::string& path : state.injectedCategories) state.AddCategoryPath(path);
    // The clock reading from which AdvanceOutput counts; frames due are computed from here and not
    // from the previous update.
    state.lastCounter = ZKKR::GetClock().GetCounter();
    state.framesSinceInit = 0;
    state.initialised = true;
    return kResultOk;
}

FMOD_RESULT EventSystem::release() {
    FmodEventAccess& state = FmodEventAccess::Get();
    std::lock_guard<std::mutex> guard(state.mutex);
    state.Log("EventSystem::release");
    // Everything the system owns goes first. Definitions, presets and the log stay, so a test can
    // set them up once and create the system again.
    state.ReleaseAll();
    state.eventSystem = nullptr;
    // The object ends here. The lock belongs to the shared state and not to this object, so it can
    // still be released afterwards.
    state.Destroy(this, kMemoryEventSystem);
    return kResultOk;
}

FMOD_RESULT EventSystem::update() {
    FmodEventAccess& state = FmodEventAccess::Get();
    std::vector<FmodEventAccess::PendingCallback> due;
    {
        std::lock_guard<std::mutex> guard(state.mutex);
        state.Log("EventSystem::update");
        if (!state.initialised) return kResultNotInitialized;
        const uint64_t before = state.framesSinceInit;
        state.AdvanceOutput();
        // Time is taken from the frames produced, so events and samples stay in step: 480 frames
        // at 48000 Hz are 10 ms.
        const double elapsedMs = static_cast<double>(state.framesSinceInit - before) * 1000.0 / state.rate;
        due = state.StepEvents(elapsedMs, state.framesSinceInit - before);
        // Sounds opened without blocking become ready here, after the events of this update were
        // stepped.
        state.StepSounds();
    }
    // Callbacks may call the layer, so they run with the lock left; an instance whose callback was
    // changed meanwhile is told nothing.
    for (const FmodEventAccess::PendingCallback& call : due) {
        // Instances without a callback are stepped like the others, but nobody is told.
        if (call.callback == nullptr) continue;
        {
            std::lock_guard<std::mutex> guard(state.mutex);
            // The owner may have let the instance go (or its project was released) since the
            // callback was taken: its user data may be gone.
            if (!state.StillCalls(call)) continue;
            state.Log("Event::callback " + std::to_string(call.type));
        }
        Sound* sound = nullptr;
        // Only a sound request gets a place to put a sound; the other kinds of callback receive
        // null there.
        FMOD_RESULT answer = call.callback(call.event, call.type, reinterpret_cast<void*>(call.param),
                                           call.type == kEventCallbackSoundCreate ? &sound : nullptr, call.user);
        // An owner that cannot supply a sound puts the instance into the error state, which
        // getState then reports.
        if (call.type == kEventCallbackSoundCreate && answer != kResultOk) {
            std::lock_guard<std::mutex> guard(state.mutex);
            // Asked again, because the callback itself may have released the instance.
            if (state.IsLive(call.event)) FmodEventAccess::MarkError(call.event);
        }
    }
    return kResultOk;
}

FMOD_RESULT EventSystem::getSystemObject(System** system) {
    if (system == nullptr) return kResultBadParameter;
    FmodEventAccess& state = FmodEventAccess::Get();
    std::lock_guard<std::mutex> guard(state.mutex);
    *system = state.system;
    return state.system != nullptr ? kResultOk : kResultInvalidHandle;
}

FMOD_RESULT EventSystem::getCategory(const char* name, EventCategory** category) {
    if (name == nullptr || category == nullptr) return kResultBadParameter;
    FmodEventAccess& state = FmodEventAccess::Get();
    std::lock_guard<std::mutex> guard(state.mutex);
    state.Log(std::string("EventSystem::getCategory ") + name);
    *category = nullptr;
    if (!state.initialised) return kResultNotInitialized;
    // The name has to be the full path, such as "music/battle"; there is no search by the last
    // component.
    auto found = state.categories.find(name);
    if (found == state.categories.end()) return kResultNotFound;
    *category = found->second.category;
    return kResultOk;
}

FMOD_RESULT EventSystem::getReverbPreset(const char* name, ReverbProperties* properties, int* index) {
    if (name == nullptr) return kResultBadParameter;
    FmodEventAccess& state = FmodEventAccess::Get();
    std::lock_guard<std::mutex> guard(state.mutex);
    state.Log(std::string("EventSystem::getReverbPreset ") + name);
    for (size_t i = 0; i < state.presets.size(); ++i) {
        // Names are compared exactly. With two presets of one name the first is returned, and
        // either output may be null.
        if (state.presets[i].name == name) {
            if (properties != nullptr) *properties = state.presets[i].properties;
            if (index != nullptr) *index = static_cast<int>(i);
            return kResultOk;
        }
    }
    return kResultNotFound;
}

FMOD_RESULT EventSystem::getReverbPresetByIndex(int index, ReverbProperties* properties, char** name) {
    FmodEventAccess& state = FmodEventAccess::Get();
    std::lock_guard<std::mutex> guard(state.mutex);
    state.Log("EventSystem::getReverbPresetByIndex " + std::to_string(index));
    if (index < 0 || static_cast<size_t>(index) >= state.presets.size()) return kResultNotFound;
    if (properties != nullptr) *properties = state.presets[index].properties;
    // Points into the layer's own string, which stays put until presets are added or reset. The
    // caller must not free it.
    if (name != nullptr) *name = state.presets[index].name.data();
    return kResultOk;
}

FMOD_RESULT EventSystem::setReverbProperties(const ReverbProperties* properties) {
    if (properties == nullptr) return kResultBadParameter;
    FmodEventAccess& state = FmodEventAccess::Get();
    std::lock_guard<std::mutex> guard(state.mutex);
    state.Log("EventSystem::setReverbProperties");
    state.reverb = *properties;
    // Tells a reverb that was set from the initial one, which may hold equal values.
    state.reverbSet = true;
    return kResultOk;
}

FMOD_RESULT EventSystem::getReverbProperties(ReverbProperties* properties) {
    if (properties == nullptr) return kResultBadParameter;
    FmodEventAccess& state = FmodEventAccess::Get();
    std::lock_guard<std::mutex> guard(state.mutex);
    *properties = state.reverb;
    return kResultOk;
}

FMOD_RESULT System::createDSP(const DSP_DESCRIPTION* description, DSP** dsp) {
    if (description == nullptr || dsp == nullptr) return kResultBadParameter;
    FmodEventAccess& state = FmodEventAccess::Get();
    std::lock_guard<std::mutex> guard(state.mutex);
    state.Log("System::createDSP " + std::to_string(description->channels));
    *dsp = nullptr;
    if (state.nextCreateDsp != kResultOk) {
        FMOD_RESULT result = state.nextCreateDsp;
        state.nextCreateDsp = kResultOk;
        return result;
    }
    DSP* made = state.Make<DSP>(kMemorySystem);
    if (made == nullptr) return kResultUnsupported;
    // The description is copied, so the caller's structure may go afterwards. What its pointers
    // lead to, such as the user data, still has to outlive the DSP.
    made->m_description = *description;
    state.dsps.push_back(made);
    *dsp = made;
    return kResultOk;
}

FMOD_RESULT System::playDSP(int channelIndex, DSP* dsp, bool paused, Channel** channel) {
    if (dsp == nullptr) return kResultBadParameter;
    FmodEventAccess& state = FmodEventAccess::Get();
    std::lock_guard<std::mutex> guard(state.mutex);
    state.Log("System::playDSP " + std::to_string(channelIndex) + (paused ? " paused" : ""));
    // Cleared ahead of the failure paths, so the caller does not keep an old pointer when the call
    // fails.
    if (channel != nullptr) *channel = nullptr;
    if (state.nextPlayDsp != kResultOk) {
        FMOD_RESULT result = state.nextPlayDsp;
        state.nextPlayDsp = kResultOk;
        return result;
    }
    // Accepts only DSPs made by createDSP and not yet released; nodes of the layer's own graph are
    // refused.
    if (std::find(state.dsps.begin(), state.dsps.end(), dsp) == state.dsps.end()) return kResultInvalidHandle;
    // A DSP plays on one channel at a time. The previous channel is destroyed, so handles to it
    // are no longer usable.
    if (dsp->m_channel != nullptr) state.StopChannel(dsp->m_channel);
    Channel* made = state.Make<Channel>(kMemorySystem);
    if (made == nullptr) return kResultUnsupported;
    made->m_dsp = dsp;
    // The samples owed are counted from this frame, so the DSP is not asked for the time before it
    // was played.
    made->m_startFrame = state.framesSinceInit;
    dsp->m_channel = made;
    if (!paused) state.playing.push_back(made);
    if (channel != nullptr) *channel = made;
    return kResultOk;
}

FMOD_RESULT DSP::release() {
    FmodEventAccess& state = FmodEventAccess::Get();
    std::lock_guard<std::mutex> guard(state.mutex);
    state.Log("DSP::release");
    // A scripted failure leaves the DSP alive and connected, so the caller can try again.
    if (state.nextDspRelease != kResultOk) {
        FMOD_RESULT result = state.nextDspRelease;
        state.nextDspRelease = kResultOk;
        return result;
    }
    auto found = std::find(state.dsps.begin(), state.dsps.end(), this);
    if (found == state.dsps.end()) return kResultInvalidHandle;
    state.dsps.erase(found);
    while (!m_inputs.empty()) state.Disconnect(m_inputs.back());
    while (!m_outputs.empty()) state.Disconnect(m_outputs.back());
    // Stops the channel as well, since PullChannels would go on reading from this DSP.
    state.StopChannel(m_channel);
    state.Destroy(this, kMemorySystem);
    return kResultOk;
}

FMOD_RESULT DSP::getUserData(void** userdata) {
    if (userdata == nullptr) return kResultBadParameter;
    *userdata = m_description.userdata;
    return kResultOk;
}

FMOD_RESULT Channel::setFrequency(float frequency) {
    FmodEventAccess& state = FmodEventAccess::Get();
    std::lock_guard<std::mutex> guard(state.mutex);
    state.Log("Channel::setFrequency " + FmodEventDetail::FormatFloat(frequency));
    // Written as a negated comparison so that not-a-number is refused together with zero and
    // negative values.
    if (!(frequency > 0.0f)) return kResultBadParameter;
    m_frequency = frequency;
    return kResultOk;
}

FMOD_RESULT Channel::getFrequency(float* frequency) {
    if (frequency == nullptr) return kResultBadParameter;
    FmodEventAccess& state = FmodEventAccess::Get();
    std::lock_guard<std::mutex> guard(state.mutex);
    *frequency = m_frequency;
    return kResultOk;
}

FMOD_RESULT Channel::setVolume(float volume) {
    FmodEventAccess& state = FmodEventAccess::Get();
    std::lock_guard<std::mutex> guard(state.mutex);
    state.Log("Channel::setVolume " + FmodEventDetail::FormatFloat(volume));
    m_volume = volume;
    return kResultOk;
}

FMOD_RESULT Channel::getVolume(float* volume) {
    if (volume == nullptr) return kResultBadParameter;
    FmodEventAccess& state = FmodEventAccess::Get();
    std::lock_guard<std::mutex> guard(state.mutex);
    *volume = m_volume;
    return kResultOk;
}

FMOD_RESULT DSP::getInfo(char* name, unsigned int* version, int* channels, int* configWidth, int* configHeight) {
    FmodEventAccess& state = FmodEventAccess::Get();
    std::lock_guard<std::mutex> guard(state.mutex);
    // The caller's buffer must be as large as the name field of the description, since that size
    // is the only limit applied.
    if (name != nullptr) std::snprintf(name, sizeof(m_description.name), "%s", m_description.name);
    if (version != nullptr) *version = 0;
    if (channels != nullptr) *channels = m_description.channels;
    if (configWidth != nullptr) *configWidth = 0;
    if (configHeight != nullptr) *configHeight = 0;
    return kResultOk;
}

FMOD_RESULT DSP::addInput(DSP* input, DSPConnection** connection) {
    if (input == nullptr || input == this) return kResultBadParameter;
    FmodEventAccess& state = FmodEventAccess::Get();
    std::lock_guard<std::mutex> guard(state.mutex);
    state.Log(std::string("DSP::addInput ") + m_description.name + " <- " + input->m_description.name);
    // This DSP is the receiving end and input the one that feeds it. Adding the same input again
    // makes another connection.
    DSPConnection* made = state.Connect(this, input);
    if (connection != nullptr) *connection = made;
    return made != nullptr ? kResultOk : kResultUnsupported;
}

FMOD_RESULT DSP::disconnectAll(bool inputs, bool outputs) {
    FmodEventAccess& state = FmodEventAccess::Get();
    std::lock_guard<std::mutex> guard(state.mutex);
    state.Log(std::string("DSP::disconnectAll ") + m_description.name);
    while (inputs && !m_inputs.empty()) state.Disconnect(m_inputs.back());
    while (outputs && !m_outputs.empty()) state.Disconnect(m_outputs.back());
    return kResultOk;
}

FMOD_RESULT DSP::getNumInputs(int* count) {
    if (count == nullptr) return kResultBadParameter;
    FmodEventAccess& state = FmodEventAccess::Get();
    std::lock_guard<std::mutex> guard(state.mutex);
    *count = static_cast<int>(m_inputs.size());
    return kResultOk;
}

FMOD_RESULT DSP::getInput(int index, DSP** input, DSPConnection** connection) {
    FmodEventAccess& state = FmodEventAccess::Get();
    std::lock_guard<std::mutex> guard(state.mutex);
    if (index < 0 || static_cast<size_t>(index) >= m_inputs.size()) return kResultBadParameter;
    // Gives the node at the far end of the link, while the connection carries the levels and the
    // mix.
    if (input != nullptr) *input = m_inputs[index]->m_input;
    if (connection != nullptr) *connection = m_inputs[index];
    return kResultOk;
}

FMOD_RESULT DSP::getNumOutputs(int* count) {
    if (count == nullptr) return kResultBadParameter;
    FmodEventAccess& state = FmodEventAccess::Get();
    std::lock_guard<std::mutex> guard(state.mutex);
    *count = static_cast<int>(m_outputs.size());
    return kResultOk;
}

FMOD_RESULT DSP::getOutput(int index, DSP** output, DSPConnection** connection) {
    FmodEventAccess& state = FmodEventAccess::Get();
    std::lock_guard<std::mutex> guard(state.mutex);
    if (index < 0 || static_cast<size_t>(index) >= m_outputs.size()) return kResultBadParameter;
    if (output != nullptr) *output = m_outputs[index]->m_output;
    if (connection != nullptr) *connection = m_outputs[index];
    return kResultOk;
}

FMOD_RESULT DSPConnection::setLevels(int speaker, const float* levels, int numLevels) {
    if (speaker < 0 || speaker >= kMaxLevels || levels == nullptr || numLevels < 0 || numLevels > kMaxLevels) {
        return kResultBadParameter;
    }
    FmodEventAccess& state = FmodEventAccess::Get();
    std::lock_guard<std::mutex> guard(state.mutex);
    state.Log("DSPConnection::setLevels " + std::to_string(speaker));
    // Writes the first numLevels entries of one speaker's row, one per input channel. The rest of
    // the row keeps its values, which on a new connection pass each input to its own speaker.
    for (int i = 0; i < numLevels; ++i) m_levels[speaker][i] = levels[i];
    return kResultOk;
}

FMOD_RESULT DSPConnection::getLevels(int speaker, float* levels, int numLevels) {
    if (speaker < 0 || speaker >= kMaxLevels || levels == nullptr || numLevels < 0 || numLevels > kMaxLevels) {
        return kResultBadParameter;
    }
    FmodEventAccess& state = FmodEventAccess::Get();
    std::lock_guard<std::mutex> guard(state.mutex);
    for (int i = 0; i < numLevels; ++i) levels[i] = m_levels[speaker][i];
    return kResultOk;
}

FMOD_RESULT DSPConnection::setMix(float volume) {
    FmodEventAccess& state = FmodEventAccess::Get();
    std::lock_guard<std::mutex> guard(state.mutex);
    m_mix = volume;
    return kResultOk;
}

FMOD_RESULT DSPConnection::getMix(float* volume) {
    if (volume == nullptr) return kResultBadParameter;
    FmodEventAccess& state = FmodEventAccess::Get();
    std::lock_guard<std::mutex> guard(state.mutex);
    *volume = m_mix;
    return kResultOk;
}

FMOD_RESULT Channel::KW_setSpeakerLevels(int speaker, const float* levels, int count) {
    // Levels form a table of 8 speakers by 8 inputs, so both the row and the number of entries are
    // limited to 8.
    if (speaker < 0 || speaker >= 8 || levels == nullptr || count < 0 || count > 8) return kResultBadParameter;
    FmodEventAccess& state = FmodEventAccess::Get();
    std::lock_guard<std::mutex> guard(state.mutex);
    state.Log("Channel::KW_setSpeakerLevels " + std::to_string(speaker) + " " + std::to_string(count));
    for (int i = 0; i < count; ++i) m_speakerLevels[speaker][i] = levels[i];
    return kResultOk;
}

FMOD_RESULT Channel::KW_getSpeakerLevels(int speaker, float* levels, int count) {
    if (speaker < 0 || speaker >= 8 || levels == nullptr || count < 0 || count > 8) return kResultBadParameter;
    FmodEventAccess& state = FmodEventAccess::Get();
    std::lock_guard<std::mutex> guard(state.mutex);
    for (int i = 0; i < count; ++i) levels[i] = m_speakerLevels[speaker][i];
    return kResultOk;
}

FMOD_RESULT System::getSoftwareFormat(int* sampleRate, int* format, int* numOutputChannels, int* maxInputChannels,
                                      int* resampleMethod, int* bits) {
    FmodEventAccess& state = FmodEventAccess::Get();
    std::lock_guard<std::mutex> guard(state.mutex);
    // Rate and channel count are those chosen with testing::SetOutput.
    if (sampleRate != nullptr) *sampleRate = state.rate;
    if (format != nullptr) *format = 5;  // 32-bit float
    if (numOutputChannels != nullptr) *numOutputChannels = state.channels;
    if (maxInputChannels != nullptr) *maxInputChannels = KW_SPEAKER_LEVEL_NUM_MAX;
    if (resampleMethod != nullptr) *resampleMethod = 0;
    if (bits != nullptr) *bits = 32;
    return kResultOk;
}

FMOD_RESULT System::KW_convertMultiChannelLevelToSpeakerLevel(float* speakerLevels, const float* matrix, int count) {
    if (speakerLevels == nullptr || matrix == nullptr || count < 0 || count > KW_SPEAKER_LEVEL_NUM_MAX) {
        return kResultBadParameter;
    }
    for (int r = 0; r < count; ++r) {
        // Both arrays are count x count and stored row by row: with count = 2, row 1 column 0 is
        // element 2. The values are passed on unchanged.
        for (int c = 0; c < count; ++c) speakerLevels[r * count + c] = matrix[r * count + c];
    }
    return kResultOk;
}

FMOD_RESULT ChannelGroup::getDSPHead(DSP** dsp) {
    if (dsp == nullptr) return kResultBadParameter;
    FmodEventAccess& state = FmodEventAccess::Get();
    std::lock_guard<std::mutex> guard(state.mutex);
    // A group made by createChannelGroup, like the master group, has no node until somebody asks
    // for it.
    if (m_head == nullptr) m_head = state.MakeNode("ChannelGroup");
    *dsp = m_head;
    return m_head != nullptr ? kResultOk : kResultUnsupported;
}

FMOD_RESULT ChannelGroup::getNumGroups(int* count) {
    if (count == nullptr) return kResultBadParameter;
    FmodEventAccess& state = FmodEventAccess::Get();
    std::lock_guard<std::mutex> guard(state.mutex);
    *count = static_cast<int>(m_groups.size());
    return kResultOk;
}

FMOD_RESULT ChannelGroup::getGroup(int index, ChannelGroup** group) {
    if (group == nullptr) return kResultBadParameter;
    FmodEventAccess& state = FmodEventAccess::Get();
    std::lock_guard<std::mutex> guard(state.mutex);
    // A refused index leaves *group untouched.
    if (index < 0 || static_cast<size_t>(index) >= m_groups.size()) return kResultBadParameter;
    *group = m_groups[index];
    return kResultOk;
}

FMOD_RESULT ChannelGroup::getNumChannels(int* count) {
    if (count == nullptr) return kResultBadParameter;
    FmodEventAccess& state = FmodEventAccess::Get();
    std::lock_guard<std::mutex> guard(state.mutex);
    *count = static_cast<int>(m_channels.size());
    return kResultOk;
}

FMOD_RESULT ChannelGroup::getChannel(int index, Channel** channel) {
    if (channel == nullptr) return kResultBadParameter;
    FmodEventAccess& state = FmodEventAccess::Get();
    std::lock_guard<std::mutex> guard(state.mutex);
    if (index < 0 || static_cast<size_t>(index) >= m_channels.size()) return kResultBadParameter;
    *channel = m_channels[index];
    return kResultOk;
}

FMOD_RESULT EventParameter::setValue(float value) {
    FmodEventAccess& state = FmodEventAccess::Get();
    std::lock_guard<std::mutex> guard(state.mutex);
    m_value = value;
    return kResultOk;
}

FMOD_RESULT EventParameter::getValue(float* value) {
    if (value == nullptr) return kResultBadParameter;
    FmodEventAccess& state = FmodEventAccess::Get();
    std::lock_guard<std::mutex> guard(state.mutex);
    *value = m_value;
    return kResultOk;
}

FMOD_RESULT Event::start() {
    FmodEventAccess& state = FmodEventAccess::Get();
    std::lock_guard<std::mutex> guard(state.mutex);
    state.Log("Event::start");
    // A grouped instance that was given back may be handed to another owner at any time, so its
    // old handle can no longer start it.
    if (!state.IsLive(this) || (m_spec != nullptr && !m_inUse && FmodEventAccess::SpecOf(this).grouped)) {
        return kResultInvalidHandle;
    }
    if (m_infoOnly) return kResultBadParameter;
    // Starting an event that already plays changes nothing: it is neither counted again nor
    // rewound, and there is no second started callback.
    if (!m_started) {
        ++state.startedEvents;
        ++state.eventStarts;
        // The started callback waits for the first update in which the event is not paused or
        // loading.
        m_startPending = true;
        m_playedMs = 0.0;
        m_playedFrames = 0;
    }
    m_started = true;
    return kResultOk;
}

FMOD_RESULT Event::stop(bool immediate) {
    FmodEventAccess& state = FmodEventAccess::Get();
    std::lock_guard<std::mutex> guard(state.mutex);
    state.Log(std::string("Event::stop ") + (immediate ? "1" : "0"));
    if (!state.IsLive(this)) return kResultInvalidHandle;
    // A grouped instance that played reports its end in the next update.
    if (m_started && m_spec != nullptr && FmodEventAccess::SpecOf(this).grouped) m_finishPending = true;
    // Lowered here and not again by StepEvents, which tests m_started before it does so.
    if (m_started) --state.startedEvents;
    m_started = false;
    // An event stopped before any update played it does not report a start.
    m_startPending = false;
    return kResultOk;
}

FMOD_RESULT Event::release() {
    FmodEventAccess& state = FmodEventAccess::Get();
    std::lock_guard<std::mutex> guard(state.mutex);
    state.Log("Event::release");
    // Searched by address, so releasing the same instance twice is answered with an error as long
    // as its address has not been reused.
    if (std::find(state.events.begin(), state.events.end(), this) == state.events.end()) return kResultInvalidHandle;
    if (m_started) --state.startedEvents;
    state.DestroyEvent(this);
    return kResultOk;
}

FMOD_RESULT Event::getChannelGroup(ChannelGroup** group) {
    if (group == nullptr) return kResultBadParameter;
    *group = m_group;
    return m_group != nullptr ? kResultOk : kResultInvalidHandle;
}

FMOD_RESULT Event::getParameter(const char* name, EventParameter** parameter) {
    if (name == nullptr || parameter == nullptr) return kResultBadParameter;
    *parameter = nullptr;
    FmodEventAccess& state = FmodEventAccess::Get();
    std::lock_guard<std::mutex> guard(state.mutex);
    if (!state.IsLive(this) || m_spec == nullptr) return kResultInvalidHandle;
    const std::vector<std::string>& names = FmodEventAccess::SpecOf(this).parameters;
    for (size_t i = 0; i < names.size(); ++i) {
        // The definition's names are searched, not the instance's objects, so a parameter added
        // after the instance was made is found and created on demand.
        if (names[i] == name) return state.ParameterAt(this, static_cast<int>(i), parameter);
    }
    return kResultNotFound;
}

FMOD_RESULT Event::getParameterByIndex(int index, EventParameter** parameter) {
    if (parameter == nullptr) return kResultBadParameter;
    *parameter = nullptr;
    FmodEventAccess& state = FmodEventAccess::Get();
    std::lock_guard<std::mutex> guard(state.mutex);
    if (!state.IsLive(this) || m_spec == nullptr) return kResultInvalidHandle;
    return state.ParameterAt(this, index, parameter);
}

FMOD_RESULT Event::getNumParameters(int* count) {
    if (count == nullptr) return kResultBadParameter;
    FmodEventAccess& state = FmodEventAccess::Get();
    std::lock_guard<std::mutex> guard(state.mutex);
    if (!state.IsLive(this) || m_spec == nullptr) return kResultInvalidHandle;
    *count = static_cast<int>(FmodEventAccess::SpecOf(this).parameters.size());
    return kResultOk;
}

FMOD_RESULT EventParameter::getInfo(int* index, char** name) {
    FmodEventAccess& state = FmodEventAccess::Get();
    std::lock_guard<std::mutex> guard(state.mutex);
    if (m_event == nullptr || !state.IsLive(m_event)) return kResultInvalidHandle;
    const std::vector<std::string>& names = FmodEventAccess::SpecOf(m_event).parameters;
    // The definition may have been given a shorter parameter list since this object was made; its
    // index then names nothing.
    if (static_cast<size_t>(m_index) >= names.size()) return kResultInvalidHandle;
    if (index != nullptr) *index = m_index;
    // Points into the definition's string, so it holds only until the parameter list is replaced.
    if (name != nullptr) *name = const_cast<char*>(names[m_index].c_str());
    return kResultOk;
}

FMOD_RESULT Event::getState(unsigned int* word) {
    if (word == nullptr) return kResultBadParameter;
    FmodEventAccess& state = FmodEventAccess::Get();
    std::lock_guard<std::mutex> guard(state.mutex);
    // A destroyed instance is reported as an invalid handle and not as a state.
    if (!state.IsLive(this)) return kResultInvalidHandle;
    *word = state.StateOf(this);
    return kResultOk;
}

FMOD_RESULT Event::setPaused(bool paused) {
    FmodEventAccess& state = FmodEventAccess::Get();
    std::lock_guard<std::mutex> guard(state.mutex);
    state.Log(std::string("Event::setPaused ") + (paused ? "1" : "0"));
    if (!state.IsLive(this)) return kResultInvalidHandle;
    if (m_infoOnly) return kResultBadParameter;
    // While paused, the time played stands still and started or sync-point callbacks wait; the
    // finish after a stop is still reported.
    m_paused = paused;
    return kResultOk;
}

FMOD_RESULT Event::getPaused(bool* paused) {
    if (paused == nullptr) return kResultBadParameter;
    FmodEventAccess& state = FmodEventAccess::Get();
    std::lock_guard<std::mutex> guard(state.mutex);
    if (!state.IsLive(this)) return kResultInvalidHandle;
    *paused = m_paused;
    return kResultOk;
}

FMOD_RESULT Event::setMute(bool mute) {
    FmodEventAccess& state = FmodEventAccess::Get();
    std::lock_guard<std::mutex> guard(state.mutex);
    state.Log(std::string("Event::setMute ") + (mute ? "1" : "0"));
    if (!state.IsLive(this)) return kResultInvalidHandle;
    // Unlike pausing, muting lets the event go on: its position moves, its callbacks come and it
    // ends on time, only without samples.
    m_muted = mute;
    return kResultOk;
}

FMOD_RESULT Event::setVolume(float volume) {
    FmodEventAccess& state = FmodEventAccess::Get();
    std::lock_guard<std::mutex> guard(state.mutex);
    state.Log("Event::setVolume " + FmodEventDetail::FormatFloat(volume));
    if (!state.IsLive(this)) return kResultInvalidHandle;
    // Multiplied with the separate volume property. This one goes back to 1 when the instance is
    // handed out again.
    m_volume = volume;
    return kResultOk;
}

FMOD_RESULT Event::getVolume(float* volume) {
    if (volume == nullptr) return kResultBadParameter;
    FmodEventAccess& state = FmodEventAccess::Get();
    std::lock_guard<std::mutex> guard(state.mutex);
    if (!state.IsLive(this)) return kResultInvalidHandle;
    *volume = m_volume;
    return kResultOk;
}

FMOD_RESULT Event::setPitch(float pitch, int units) {
    FmodEventAccess& state = FmodEventAccess::Get();
    std::lock_guard<std::mutex> guard(state.mutex);
    state.Log("Event::setPitch " + FmodEventDetail::FormatFloat(pitch) + " " + std::to_string(units));
    if (!state.IsLive(this)) return kResultInvalidHandle;
    // Checked before either value is stored, so a refused unit leaves the old pitch in place.
    if (units < kPitchUnitsRaw || units > kPitchUnitsTones) return kResultBadParameter;
    m_pitch = pitch;
    m_pitchUnits = units;
    return kResultOk;
}

FMOD_RESULT Event::set3DAttributes(const FMOD_VECTOR* position, const FMOD_VECTOR* velocity,
                                   const FMOD_VECTOR* orientation) {
    FmodEventAccess& state = FmodEventAccess::Get();
    std::lock_guard<std::mutex> guard(state.mutex);
    if (!state.IsLive(this)) return kResultInvalidHandle;
    state.Log("Event::set3DAttributes");
    // Null resets the vector to zero, whereas the listener call leaves the old value for a null
    // argument.
    m_position = position != nullptr ? *position : FMOD_VECTOR{0, 0, 0};
    m_velocity = velocity != nullptr ? *velocity : FMOD_VECTOR{0, 0, 0};
    m_orientation = orientation != nullptr ? *orientation : FMOD_VECTOR{0, 0, 0};
    return kResultOk;
}

FMOD_RESULT Event::getPropertyByIndex(int index, void* value) {
    if (value == nullptr) return kResultBadParameter;
    FmodEventAccess& state = FmodEventAccess::Get();
    std::lock_guard<std::mutex> guard(state.mutex);
    if (!state.IsLive(this) || m_spec == nullptr) return kResultInvalidHandle;
    const FmodEventAccess::EventSpec& spec = FmodEventAccess::SpecOf(this);
    // The caller's pointer must match the property: a float for the volume, an int for the other
    // two.
    switch (index) {
        case kEventPropertyVolume: *static_cast<float*>(value) = m_volumeProperty; return kResultOk;
        case kEventPropertyMaxPlaybacks: *static_cast<int*>(value) = static_cast<int>(spec.maxPlaybacks); return kResultOk;
        // Derived from the length: an event with a length ends by itself, one with 0 loops.
        case kEventPropertyOneShot: *static_cast<int*>(value) = spec.lengthMs > 0 ? 1 : 0; return kResultOk;
        default: return kResultBadParameter;
    }
}

FMOD_RESULT Event::setPropertyByIndex(int index, void* value) {
    if (value == nullptr) return kResultBadParameter;
    FmodEventAccess& state = FmodEventAccess::Get();
    std::lock_guard<std::mutex> guard(state.mutex);
    if (!state.IsLive(this)) return kResultInvalidHandle;
    // The volume is the only property an instance can change.
    if (index != kEventPropertyVolume) return kResultUnsupported;
    // Changes this instance alone. The definition's volume returns when the instance is handed out
    // again.
    m_volumeProperty = *static_cast<float*>(value);
    state.Log("Event::setPropertyByIndex 1 " + FmodEventDetail::FormatFloat(m_volumeProperty));
    return kResultOk;
}

FMOD_RESULT Event::getProperty(const char* name, void* value) {
    if (name == nullptr || value == nullptr) return kResultBadParameter;
    FmodEventAccess& state = FmodEventAccess::Get();
    std::lock_guard<std::mutex> guard(state.mutex);
    if (!state.IsLive(this) || m_spec == nullptr) return kResultInvalidHandle;
    const FmodEventAccess::EventSpec& spec = FmodEventAccess::SpecOf(this);
    for (const auto& property : spec.userProperties) {
        if (property.first == name) {
            *static_cast<float*>(value) = property.second;
            return kResultOk;
        }
    }
    return kResultNotFound;
}

FMOD_RESULT Event::getInfo(int* index, char** name, EVENT_INFO* info) {
    FmodEventAccess& state = FmodEventAccess::Get();
    std::lock_guard<std::mutex> guard(state.mutex);
    if (!state.IsLive(this) || m_spec == nullptr) return kResultInvalidHandle;
    const FmodEventAccess::EventSpec& spec = FmodEventAccess::SpecOf(this);
    if (index != nullptr) *index = 0;
    // Points into the definition: the full path for events loaded from a file, or the name a test
    // gave it.
    if (name != nullptr) *name = const_cast<char*>(spec.name.c_str());
    if (info != nullptr) {
        info->instancesactive = state.ActiveInstances(spec);
        info->audibility = m_infoOnly ? 0.0f : m_audibility;
        info->lengthms = spec.lengthMs;
        info->systemid = spec.systemId;
        // maxwavebanks is used both ways: the caller passes the capacity of its array and gets
        // back the number written. With 3 banks and room for 2 the answer is 2; without an array
        // it is 0.
        const int room = info->wavebankinfo != nullptr && info->maxwavebanks > 0 ? info->maxwavebanks : 0;
        int written = 0;
        for (const auto& bank : spec.waveBanks) {
            if (written >= room) break;
            EVENT_WAVEBANKINFO& out = info->wavebankinfo[written++];
            // A bank name longer than the caller's field is cut and still terminated.
            std::snprintf(out.name, sizeof(out.name), "%s", bank.first.c_str());
            out.type = bank.second;
        }
        info->maxwavebanks = written;
    }
    return kResultOk;
}

FMOD_RESULT Event::getCategory(EventCategory** category) {
    if (category == nullptr) return kResultBadParameter;
    FmodEventAccess& state = FmodEventAccess::Get();
    std::lock_guard<std::mutex> guard(state.mutex);
    *category = nullptr;
    if (!state.IsLive(this) || m_spec == nullptr) return kResultInvalidHandle;
    const std::string& path = FmodEventAccess::SpecOf(this).category;
    // An event that names no category is reported as belonging to the root.
    auto found = state.categories.find(path.empty() ? std::string("master") : path);
    if (found == state.categories.end()) return kResultNotFound;
    *category = found->second.category;
    return kResultOk;
}

FMOD_RESULT Event::getParentGroup(EventGroup** group) {
    if (group == nullptr) return kResultBadParameter;
    FmodEventAccess& state = FmodEventAccess::Get();
    std::lock_guard<std::mutex> guard(state.mutex);
    *group = nullptr;
    if (!state.IsLive(this) || m_spec == nullptr) return kResultInvalidHandle;
    *group = state.GroupOf(FmodEventAccess::SpecOf(this).group);
    return *group != nullptr ? kResultOk : kResultNotFound;
}

FMOD_RESULT Event::setCallback(EVENT_CALLBACK callback, void* userdata) {
    FmodEventAccess& state = FmodEventAccess::Get();
    std::lock_guard<std::mutex> guard(state.mutex);
    state.Log(callback != nullptr ? "Event::setCallback" : "Event::setCallback null");
    if (!state.IsLive(this)) return kResultInvalidHandle;
    m_callback = callback;
    m_callbackUser = userdata;
    // An instance left without a callback and not playing is free for the next getEvent.
    if (callback == nullptr && !m_started && !m_infoOnly) m_inUse = false;
    return kResultOk;
}

FMOD_RESULT EventGroup::getEvent(const char* name, unsigned int mode, Event** event) {
    if (name == nullptr || event == nullptr) return kResultBadParameter;
    FmodEventAccess& state = FmodEventAccess::Get();
    std::lock_guard<std::mutex> guard(state.mutex);
    state.Log(std::string("EventGroup::getEvent ") + name + " " + std::to_string(mode));
    *event = nullptr;
    const std::string& path = FmodEventAccess::PathOf(this);
    auto found = state.eventSpecs.find(path + "/" + name);
    // The name is tried first relative to this group and then as a full key.
    if (found == state.eventSpecs.end()) found = state.eventSpecs.find(name);
    // A full key is accepted only if the event belongs to this very group, not to one below it.
    if (found == state.eventSpecs.end() || !found->second.grouped || found->second.group != path) return kResultNotFound;
    *event = (mode & kEventModeInfoOnly) != 0 ? state.InfoOnlyEvent(found->second) : state.TakeInstance(found->second);
    return *event != nullptr ? kResultOk : kResultUnsupported;
}

FMOD_RESULT EventGroup::getInfo(int* index, char** name) {
    FmodEventAccess& state = FmodEventAccess::Get();
    std::lock_guard<std::mutex> guard(state.mutex);
    if (m_path == nullptr) return kResultInvalidHandle;
    const std::string& path = FmodEventAccess::PathOf(this);
    if (index != nullptr) *index = 0;
    // The bare group name: for "game/guns" the pointer leads to "guns" inside the stored path. It
    // stays good as long as the group does.
    if (name != nullptr) *name = const_cast<char*>(path.c_str()) + path.rfind('/') + 1;
    return kResultOk;
}

FMOD_RESULT EventGroup::getNumGroups(int* count) {
    if (count == nullptr) return kResultBadParameter;
    FmodEventAccess& state = FmodEventAccess::Get();
    std::lock_guard<std::mutex> guard(state.mutex);
    if (m_path == nullptr) return kResultInvalidHandle;
    *count = static_cast<int>(state.ChildGroupPaths(FmodEventAccess::PathOf(this)).size());
    return kResultOk;
}

FMOD_RESULT EventGroup::getGroupByIndex(int index, bool, EventGroup** group) {
    if (group == nullptr) return kResultBadParameter;
    *group = nullptr;
    FmodEventAccess& state = FmodEventAccess::Get();
    std::lock_guard<std::mutex> guard(state.mutex);
    if (m_path == nullptr) return kResultInvalidHandle;
    return state.ChildGroup(FmodEventAccess::PathOf(this), index, group);
}

FMOD_RESULT EventGroup::getNumEvents(int* count) {
    if (count == nullptr) return kResultBadParameter;
    FmodEventAccess& state = FmodEventAccess::Get();
    std::lock_guard<std::mutex> guard(state.mutex);
    if (m_path == nullptr) return kResultInvalidHandle;
    *count = static_cast<int>(state.GroupEventKeys(FmodEventAccess::PathOf(this)).size());
    return kResultOk;
}

FMOD_RESULT EventGroup::getEventByIndex(int index, unsigned int mode, Event** event) {
    if (event == nullptr) return kResultBadParameter;
    *event = nullptr;
    FmodEventAccess& state = FmodEventAccess::Get();
    std::lock_guard<std::mutex> guard(state.mutex);
    if (m_path == nullptr) return kResultInvalidHandle;
    // Built anew on each call from the loaded projects, so the index follows the files and does
    // not count events of sub-groups.
    std::vector<std::string> keys = state.GroupEventKeys(FmodEventAccess::PathOf(this));
    if (index < 0 || static_cast<size_t>(index) >= keys.size()) return kResultBadParameter;
    auto found = state.eventSpecs.find(keys[static_cast<size_t>(index)]);
    if (found == state.eventSpecs.end()) return kResultNotFound;
    *event = (mode & kEventModeInfoOnly) != 0 ? state.InfoOnlyEvent(found->second) : state.TakeInstance(found->second);
    return *event != nullptr ? kResultOk : kResultUnsupported;
}

FMOD_RESULT EventGroup::getParentGroup(EventGroup** group) {
    if (group == nullptr) return kResultBadParameter;
    *group = m_parent;
    return m_parent != nullptr ? kResultOk : kResultNotFound;
}

FMOD_RESULT EventGroup::freeEventData(Event* event, bool) {
    FmodEventAccess& state = FmodEventAccess::Get();
    std::lock_guard<std::mutex> guard(state.mutex);
    state.Log("EventGroup::freeEventData");
    if (state.nextFreeEventData != kResultOk) {
        FMOD_RESULT result = state.nextFreeEventData;
        state.nextFreeEventData = kResultOk;
        return result;
    }
    const std::string& path = FmodEventAccess::PathOf(this);
    if (event != nullptr) {
        if (!state.IsLive(event) || !FmodEventAccess::HasSpec(event)) return kResultInvalidHandle;
        // The definition is shared state that instances see as const, hence the cast. The count is
        // what FreedEventData returns.
        ++const_cast<FmodEventAccess::EventSpec&>(FmodEventAccess::SpecOf(event)).freedData;
        return kResultOk;
    }
    for (auto& entry : state.eventSpecs) {
        // Without an event the call stands for the whole group, so each of its own definitions is
        // counted once.
        if (entry.second.grouped && entry.second.group == path) ++entry.second.freedData;
    }
    return kResultOk;
}

FMOD_RESULT EventGroup::loadEventData(int, unsigned int) {
    FmodEventAccess& state = FmodEventAccess::Get();
    std::lock_guard<std::mutex> guard(state.mutex);
    state.Log("EventGroup::loadEventData");
    return kResultOk;
}

FMOD_RESULT EventGroup::getProperty(const char* name, void* value) {
    if (name == nullptr || value == nullptr) return kResultBadParameter;
    FmodEventAccess& state = FmodEventAccess::Get();
    std::lock_guard<std::mutex> guard(state.mutex);
    float found = 0.0f;
    // Only this group is asked; a property set on a parent is not found.
    if (!state.GroupProperty(this, name, &found)) return kResultNotFound;
    *static_cast<float*>(value) = found;
    return kResultOk;
}

FMOD_RESULT EventCategory::getInfo(int* index, char** name) {
    FmodEventAccess& state = FmodEventAccess::Get();
    std::lock_guard<std::mutex> guard(state.mutex);
    if (index != nullptr) *index = 0;
    for (size_t i = 0; i < state.categoryOrder.size(); ++i) {
        const std::string& path = state.categoryOrder[i];
        auto found = state.categories.find(path);
        if (found == state.categories.end() || found->second.category != this) continue;
        // The index is the position among all categories in the order they were made, not the
        // position within the parent.
        if (index != nullptr) *index = static_cast<int>(i);
        // The bare name, the last component of the path; the path's storage outlives the call.
        size_t slash = path.rfind('/');
        if (name != nullptr) *name = const_cast<char*>(path.c_str()) + (slash == std::string::npos ? 0 : slash + 1);
        return kResultOk;
    }
    return kResultInvalidHandle;
}

FMOD_RESULT EventCategory::getNumCategories(int* count) {
    if (count == nullptr) return kResultBadParameter;
    FmodEventAccess& state = FmodEventAccess::Get();
    std::lock_guard<std::mutex> guard(state.mutex);
    *count = static_cast<int>(state.CategoryChildren(this).size());
    return kResultOk;
}

FMOD_RESULT EventCategory::getCategoryByIndex(int index, EventCategory** category) {
    if (category == nullptr) return kResultBadParameter;
    *category = nullptr;
    FmodEventAccess& state = FmodEventAccess::Get();
    std::lock_guard<std::mutex> guard(state.mutex);
    std::vector<EventCategory*> children = state.CategoryChildren(this);
    // The index runs over the direct children in the order they were made, matching
    // getNumCategories.
    if (index < 0 || static_cast<size_t>(index) >= children.size()) return kResultBadParameter;
    *category = children[static_cast<size_t>(index)];
    return kResultOk;
}

FMOD_RESULT System::createChannelGroup(const char* name, ChannelGroup** group) {
    if (group == nullptr) return kResultBadParameter;
    FmodEventAccess& state = FmodEventAccess::Get();
    std::lock_guard<std::mutex> guard(state.mutex);
    state.Log(std::string("System::createChannelGroup ") + (name != nullptr ? name : ""));
    *group = nullptr;
    if (name != nullptr &&
        std::find(state.failingGroups.begin(), state.failingGroups.end(), name) != state.failingGroups.end()) {
        return kResultUnsupported;
    }
    *group = state.MakeGroup();
    if (*group == nullptr) return kResultUnsupported;
    // Ownership marks the group as one that ChannelGroup::release really destroys.
    FmodEventAccess::MarkOwned(*group);
    return kResultOk;
}

FMOD_RESULT ChannelGroup::addGroup(ChannelGroup* group) {
    if (group == nullptr || group == this) return kResultBadParameter;
    FmodEventAccess& state = FmodEventAccess::Get();
    std::lock_guard<std::mutex> guard(state.mutex);
    state.Log("ChannelGroup::addGroup");
    // Adding a child that is already here must not list it twice.
    if (group->m_parent == this) return kResultOk;
    // A group has one parent, so it is moved: taken out of the old parent's list before it joins
    // this one. Only the tree of groups changes; links between DSP nodes are left as they are.
    if (group->m_parent != nullptr) {
        std::vector<ChannelGroup*>& siblings = group->m_parent->m_groups;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), group), siblings.end());
    }
    group->m_parent = this;
    m_groups.push_back(group);
    return kResultOk;
}

FMOD_RESULT DSP::disconnectFrom(DSP* target) {
    FmodEventAccess& state = FmodEventAccess::Get();
    std::lock_guard<std::mutex> guard(state.mutex);
    state.Log(std::string("DSP::disconnectFrom ") + m_description.name);
    if (target == nullptr) return kResultBadParameter;
    // The links are collected first because Disconnect removes them from the very lists being
    // searched. Both directions are covered, and several links to the same target all go.
    std::vector<DSPConnection*> links;
    for (DSPConnection* connection : m_inputs) if (connection->m_input == target) links.push_back(connection);
    for (DSPConnection* connection : m_outputs) if (connection->m_output == target) links.push_back(connection);
    for (DSPConnection* connection : links) state.Disconnect(connection);
    return kResultOk;
}

FMOD_RESULT Channel::setPosition(unsigned int position, unsigned int unit) {
    FmodEventAccess& state = FmodEventAccess::Get();
    std::lock_guard<std::mutex> guard(state.mutex);
    state.Log("Channel::setPosition " + std::to_string(position));
    if (unit != kTimeUnitMs) return kResultBadParameter;
    m_position = position;
    // A seek puts the sound into the seeking state, as a caller polling getOpenState would expect
    // after a position change.
    if (m_sound != nullptr) FmodEventAccess::MarkSeeking(m_sound);
    return kResultOk;
}

FMOD_RESULT Channel::getPosition(unsigned int* position, unsigned int unit) {
    if (position == nullptr || unit != kTimeUnitMs) return kResultBadParameter;
    std::lock_guard<std::mutex> guard(FmodEventAccess::Get().mutex);
    *position = m_position;
    return kResultOk;
}

FMOD_RESULT Channel::getCurrentSound(Sound** sound) {
    if (sound == nullptr) return kResultBadParameter;
    std::lock_guard<std::mutex> guard(FmodEventAccess::Get().mutex);
    *sound = m_sound;
    return kResultOk;
}

FMOD_RESULT Sound::getOpenState(int* openState, unsigned int* percentBuffered, bool* starving, bool* diskBusy) {
    std::lock_guard<std::mutex> guard(FmodEventAccess::Get().mutex);
    // Only the open state varies; the buffer is reported as full and the disk as idle.
    if (openState != nullptr) *openState = m_openState;
    if (percentBuffered != nullptr) *percentBuffered = 100;
    if (starving != nullptr) *starving = false;
    if (diskBusy != nullptr) *diskBusy = false;
    return kResultOk;
}

FMOD_RESULT EventSystem::load(const void* data, unsigned int size, EventProject** project) {
    // The checks need no lock, as they look at the arguments alone.
    if (data == nullptr || size == 0) return kResultBadParameter;
    FmodEventAccess& state = FmodEventAccess::Get();
    std::lock_guard<std::mutex> guard(state.mutex);
    state.Log("EventSystem::load");
    if (project != nullptr) *project = nullptr;
    return state.LoadProjects(data, size, project);
}

FMOD_RESULT EventSystem::load(const void* data, const EVENT_LOADINFO* info, EventProject** project) {
    if (project != nullptr) *project = nullptr;
    // The structure carries its own size, so a caller built with a different layout is refused
    // before the other fields are trusted.
    if (info == nullptr || info->size != sizeof(EVENT_LOADINFO) || info->loadfrommemory_length == 0) {
        return kResultBadParameter;
    }
    FmodEventAccess& state = FmodEventAccess::Get();
    FILE_OPENCALLBACK open = nullptr;
    FILE_CLOSECALLBACK close = nullptr;
    FILE_READCALLBACK read = nullptr;
    {
        // The callbacks are copied under the lock so that they can be called without it, even if
        // another set is installed meanwhile.
        std::lock_guard<std::mutex> guard(state.mutex);
        open = state.fileOpen;
        close = state.fileClose;
        read = state.fileRead;
    }
    // Without a file system, data is the project itself and goes straight to the other overload,
    // which takes the lock on its own.
    if (open == nullptr || data == nullptr) return load(data, info->loadfrommemory_length, project);
    // With a file system installed the project is read whole through it, by its address, and the
    // copy is what is parsed: the caller may free its block once load returns.
    std::vector<uint8_t> copy(info->loadfrommemory_length);
    FMOD_RESULT result = kResultOk;
    auto readWhole = [&] {
        void* handle = nullptr;
        void* user = nullptr;
        result = open(static_cast<const char*>(data), 0, nullptr, &handle, &user);
        if (result != kResultOk) return;
        unsigned int got = 0;
        result = read(handle, copy.data(), static_cast<unsigned int>(copy.size()), &got, user);
        // Fewer bytes than announced would leave the rest of the copy as zeros, so this counts as
        // a failure.
        if (result == kResultOk && got != copy.size()) result = kResultEndOfFile;
        // Closed whether or not the read succeeded; a failed open returned earlier and has nothing
        // to close.
        if (close != nullptr) close(handle, user);
    };
    {
        // The lock is not held across the callbacks; only the stress flag is read under it.
        bool stress = false;
        {
            std::lock_guard<std::mutex> guard(state.mutex);
            stress = state.stress;
            if (stress) ++state.stressCalls;
        }
        if (stress) {
            std::thread thread(readWhole);
            // The thread writes result and copy by reference, so it has to end before either is
            // used.
            thread.join();
        } else {
            readWhole();
        }
    }
    // A missing file keeps its own code, while other failures become a general loading error.
    if (result != kResultOk) return result == kResultFileNotFound ? result : kResultErrorLoadingFile;
    return load(copy.data(), static_cast<unsigned int>(copy.size()), project);
}

FMOD_RESULT EventSystem::unload() {
    FmodEventAccess& state = FmodEventAccess::Get();
    std::lock_guard<std::mutex> guard(state.mutex);
    state.Log("EventSystem::unload");
    return kResultOk;
}

FMOD_RESULT EventSystem::setMediaPath(const char* path) {
    if (path == nullptr) return kResultBadParameter;
    FmodEventAccess& state = FmodEventAccess::Get();
    std::lock_guard<std::mutex> guard(state.mutex);
    state.Log(std::string("EventSystem::setMediaPath ") + path);
    state.setup.mediaPath = path;
    return kResultOk;
}

FMOD_RESULT EventSystem::getCategoryByIndex(int index, EventCategory** category) {
    if (category == nullptr) return kResultBadParameter;
    *category = nullptr;
    FmodEventAccess& state = FmodEventAccess::Get();
    std::lock_guard<std::mutex> guard(state.mutex);
    if (!state.initialised) return kResultNotInitialized;
    auto master = state.categories.find("master");
    if (master == state.categories.end()) return kResultNotFound;
    std::vector<EventCategory*> children = state.CategoryChildren(master->second.category);
    // The index runs over the top-level categories; the root itself is not among them.
    if (index < 0 || static_cast<size_t>(index) >= children.size()) return kResultBadParameter;
    *category = children[static_cast<size_t>(index)];
    return kResultOk;
}

FMOD_RESULT System::setFileSystem(FILE_OPENCALLBACK open, FILE_CLOSECALLBACK close, FILE_READCALLBACK read,
                                  FILE_SEEKCALLBACK seek, FILE_ASYNCREADCALLBACK asyncRead,
                                  FILE_ASYNCCANCELCALLBACK asyncCancel, int blockAlign) {
    FmodEventAccess& state = FmodEventAccess::Get();
    std::lock_guard<std::mutex> guard(state.mutex);
    state.Log("System::setFileSystem " + std::to_string(blockAlign));
    // The layer reads synchronously only, so asynchronous callbacks are refused rather than
    // ignored.
    if (asyncRead != nullptr || asyncCancel != nullptr) return kResultUnsupported;
    // Open and read come as a pair, because code that finds an open callback goes on to call the
    // read without testing it. Null for both removes the file system.
    if ((open == nullptr) != (read == nullptr)) return kResultBadParameter;
    state.fileOpen = open;
    state.fileClose = close;
    state.fileRead = read;
    state.fileSeek = seek;
    state.setup.fileSystemSet = open != nullptr;
    state.setup.fileBlockAlign = blockAlign;
    return kResultOk;
}

FMOD_RESULT System::setOutput(int output) {
    FmodEventAccess& state = FmodEventAccess::Get();
    std::lock_guard<std::mutex> guard(state.mutex);
    state.Log("System::setOutput " + std::to_string(output));
    // Kept for tests to read. What the mixer does is chosen by testing::SetOutput.
    state.setup.outputType = output;
    return kResultOk;
}

FMOD_RESULT System::setAdvancedSettings(FMOD_ADVANCEDSETTINGS* settings) {
    FmodEventAccess& state = FmodEventAccess::Get();
    std::lock_guard<std::mutex> guard(state.mutex);
    state.Log("System::setAdvancedSettings");
    // The size field must match this layout exactly; only then is the structure copied.
    if (settings == nullptr || settings->cbsize != static_cast<int>(sizeof(FMOD_ADVANCEDSETTINGS))) {
        return kResultBadParameter;
    }
    state.setup.advanced = *settings;
    state.setup.advancedSet = true;
    return kResultOk;
}

FMOD_RESULT System::getDriverCaps(int id, unsigned int* caps, int* minFrequency, int* maxFrequency,
                                  int* controlPanelSpeakerMode) {
    FmodEventAccess& state = FmodEventAccess::Get();
    std::lock_guard<std::mutex> guard(state.mutex);
    state.Log("System::getDriverCaps " + std::to_string(id));
    if (state.nextDriverCapsResult != kResultOk) {
        const FMOD_RESULT result = state.nextDriverCapsResult;
        state.nextDriverCapsResult = kResultOk;
        return result;
    }
    // Driver 0 is the only one described, whatever count SetDriverCount announces.
    if (id != 0) return kResultBadParameter;
    if (caps != nullptr) *caps = state.driverCaps;
    // The lowest and highest rate are both the output rate, as the mixer runs at just that one.
    if (minFrequency != nullptr) *minFrequency = state.rate;
    if (maxFrequency != nullptr) *maxFrequency = state.rate;
    if (controlPanelSpeakerMode != nullptr) *controlPanelSpeakerMode = state.driverSpeakerMode;
    return kResultOk;
}

FMOD_RESULT System::setDSPBufferSize(unsigned int bufferLength, int numBuffers) {
    FmodEventAccess& state = FmodEventAccess::Get();
    std::lock_guard<std::mutex> guard(state.mutex);
    state.Log("System::setDSPBufferSize " + std::to_string(bufferLength) + " " + std::to_string(numBuffers));
    if (bufferLength == 0 || numBuffers <= 0) return kResultBadParameter;
    state.setup.dspBufferLength = bufferLength;
    state.setup.dspBufferCount = numBuffers;
    return kResultOk;
}

FMOD_RESULT EventSystem::getProject(const char* name, EventProject** project) {
    if (name == nullptr || project == nullptr) return kResultBadParameter;
    FmodEventAccess& state = FmodEventAccess::Get();
    std::lock_guard<std::mutex> guard(state.mutex);
    state.Log(std::string("EventSystem::getProject ") + name);
    *project = nullptr;
    for (FmodEventAccess::ProjectEntry* entry : state.projects) {
        // Projects are searched in load order, so the first of two with the same name is returned.
        if (entry->name == name && entry->object != nullptr) {
            *project = entry->object;
            return kResultOk;
        }
    }
    return kResultNotFound;
}

FMOD_RESULT EventSystem::getNumProjects(int* count) {
    if (count == nullptr) return kResultBadParameter;
    FmodEventAccess& state = FmodEventAccess::Get();
    std::lock_guard<std::mutex> guard(state.mutex);
    *count = static_cast<int>(state.projects.size());
    return kResultOk;
}

FMOD_RESULT EventSystem::getProjectByIndex(int index, EventProject** project) {
    if (project == nullptr) return kResultBadParameter;
    FmodEventAccess& state = FmodEventAccess::Get();
    std::lock_guard<std::mutex> guard(state.mutex);
    *project = nullptr;
    if (index < 0 || static_cast<size_t>(index) >= state.projects.size()) return kResultBadParameter;
    *project = state.projects[index]->object;
    return kResultOk;
}

FMOD_RESULT EventSystem::getGroup(const char* name, bool, EventGroup** group) {
    if (name == nullptr || group == nullptr) return kResultBadParameter;
    FmodEventAccess& state = FmodEventAccess::Get();
    std::lock_guard<std::mutex> guard(state.mutex);
    state.Log(std::string("EventSystem::getGroup ") + name);
    *group = nullptr;
    const std::string path = name;
    bool known = state.groups.find(path) != state.groups.end();
    // Groups known only through a definition, as DefineEvent makes them, have no entry yet and are
    // recognised by the events that name them.
    for (const auto& entry : state.eventSpecs) known = known || (entry.second.grouped && entry.second.group == path);
    if (!known) return kResultNotFound;
    *group = state.GroupOf(path);
    return *group != nullptr ? kResultOk : kResultUnsupported;
}

FMOD_RESULT EventSystem::getEventBySystemID(unsigned int systemId, unsigned int mode, Event** event) {
    if (event == nullptr) return kResultBadParameter;
    FmodEventAccess& state = FmodEventAccess::Get();
    std::lock_guard<std::mutex> guard(state.mutex);
    *event = nullptr;
    // Walks the definitions in key order, so if two events share an id the one whose key sorts
    // first is returned.
    for (auto& entry : state.eventSpecs) {
        if (!entry.second.grouped || entry.second.systemId != static_cast<int32_t>(systemId)) continue;
        *event = (mode & kEventModeInfoOnly) != 0 ? state.InfoOnlyEvent(entry.second) : state.TakeInstance(entry.second);
        return *event != nullptr ? kResultOk : kResultUnsupported;
    }
    return kResultNotFound;
}

FMOD_RESULT EventSystem::preloadFSB(const char* name, int, Sound* sound, bool) {
    if (name == nullptr || sound == nullptr) return kResultBadParameter;
    FmodEventAccess& state = FmodEventAccess::Get();
    std::lock_guard<std::mutex> guard(state.mutex);
    state.Log(std::string("EventSystem::preloadFSB ") + name);
    // The sound stays the caller's to release; a bank of the same name is replaced. Releasing the
    // sound also removes this entry.
    state.preloaded[name] = sound;
    // Events that searched for their sub-sound before the bank came have noted that there is none,
    // and must look again.
    state.ForgetEventSounds();
    return kResultOk;
}

FMOD_RESULT EventSystem::unloadFSB(const char* name, int) {
    if (name == nullptr) return kResultBadParameter;
    FmodEventAccess& state = FmodEventAccess::Get();
    std::lock_guard<std::mutex> guard(state.mutex);
    state.Log(std::string("EventSystem::unloadFSB ") + name);
    // Only the name is forgotten. The sound object lives on until it is released.
    if (state.preloaded.erase(name) == 0) return kResultNotFound;
    state.ForgetEventSounds();
    return kResultOk;
}

FMOD_RESULT EventProject::getInfo(int* index, char** name) {
    FmodEventAccess& state = FmodEventAccess::Get();
    std::lock_guard<std::mutex> guard(state.mutex);
    const FmodEventAccess::ProjectEntry* entry = static_cast<const FmodEventAccess::ProjectEntry*>(m_entry);
    if (entry == nullptr) return kResultInvalidHandle;
    if (index != nullptr) *index = 0;
    if (name != nullptr) *name = const_cast<char*>(entry->name.c_str());
    return kResultOk;
}

FMOD_RESULT EventProject::getNumEvents(int* count) {
    if (count == nullptr) return kResultBadParameter;
    FmodEventAccess& state = FmodEventAccess::Get();
    std::lock_guard<std::mutex> guard(state.mutex);
    const FmodEventAccess::ProjectEntry* entry = static_cast<const FmodEventAccess::ProjectEntry*>(m_entry);
    // Counts the events of all the project's groups, in the list that getEventByProjectID indexes.
    if (entry == nullptr) return kResultInvalidHandle;
    *count = static_cast<int>(entry->eventKeys.size());
    return kResultOk;
}

FMOD_RESULT EventProject::getEventByProjectID(int index, unsigned int mode, Event** event) {
    if (event == nullptr) return kResultBadParameter;
    FmodEventAccess& state = FmodEventAccess::Get();
    void (*hook)(int32_t, void*) = nullptr;
    void* hookUser = nullptr;
    {
        std::lock_guard<std::mutex> guard(state.mutex);
        hook = state.projectEventHook;
        hookUser = state.projectEventHookUser;
    }
    // A test may change the project's definitions before the event is read.
    if (hook != nullptr) hook(index, hookUser);
    std::lock_guard<std::mutex> guard(state.mutex);
    *event = nullptr;
    const FmodEventAccess::ProjectEntry* entry = static_cast<const FmodEventAccess::ProjectEntry*>(m_entry);
    if (entry == nullptr) return kResultInvalidHandle;
    if (index < 0 || static_cast<size_t>(index) >= entry->eventKeys.size()) return kResultBadParameter;
    auto found = state.eventSpecs.find(entry->eventKeys[index]);
    if (found == state.eventSpecs.end()) return kResultNotFound;
    *event = (mode & kEventModeInfoOnly) != 0 ? state.InfoOnlyEvent(found->second) : state.TakeInstance(found->second);
    return *event != nullptr ? kResultOk : kResultUnsupported;
}

FMOD_RESULT EventProject::getNumGroups(int* count) {
    if (count == nullptr) return kResultBadParameter;
    FmodEventAccess& state = FmodEventAccess::Get();
    std::lock_guard<std::mutex> guard(state.mutex);
    const FmodEventAccess::ProjectEntry* entry = static_cast<const FmodEventAccess::ProjectEntry*>(m_entry);
    // A project's name is the first component of its groups' paths, so its top-level groups are
    // found as the children of that name.
    if (entry == nullptr) return kResultInvalidHandle;
    *count = static_cast<int>(state.ChildGroupPaths(entry->name).size());
    return kResultOk;
}

FMOD_RESULT EventProject::getGroupByIndex(int index, bool, EventGroup** group) {
    if (group == nullptr) return kResultBadParameter;
    *group = nullptr;
    FmodEventAccess& state = FmodEventAccess::Get();
    std::lock_guard<std::mutex> guard(state.mutex);
    const FmodEventAccess::ProjectEntry* entry = static_cast<const FmodEventAccess::ProjectEntry*>(m_entry);
    if (entry == nullptr) return kResultInvalidHandle;
    return state.ChildGroup(entry->name, index, group);
}

// The project's events stay allocated until the event system goes (their owners may still hold
// them), but their callbacks are dropped: their owners may free what the callbacks were given
// once the project is gone, as they may with freed instances.
FMOD_RESULT EventProject::release() {
    FmodEventAccess& state = FmodEventAccess::Get();
    std::lock_guard<std::mutex> guard(state.mutex);
    const FmodEventAccess::ProjectEntry* entry = static_cast<const FmodEventAccess::ProjectEntry*>(m_entry);
    if (entry == nullptr) return kResultInvalidHandle;
    // Cleared under the lock: an update on another thread then either sees the callback gone or
    // had already passed its check.
    state.DropCallbacks(*entry);
    return kResultOk;
}

namespace FmodEventDetail {

// A file (not a memory block) is read through the installed file system first, outside the lock.
FMOD_RESULT CreateSoundOf(const char* nameOrData, unsigned int mode, CREATESOUNDEXINFO* exinfo, Sound** sound,
                          const char* call) {
    FmodEventAccess& state = FmodEventAccess::Get();
    FILE_OPENCALLBACK open = nullptr;
    FILE_READCALLBACK read = nullptr;
    FILE_CLOSECALLBACK close = nullptr;
    bool stress = false;
    {
        std::lock_guard<std::mutex> guard(state.mutex);
        open = state.fileOpen;
        read = state.fileRead;
        close = state.fileClose;
        stress = state.stress;
        // Counted only if the file callbacks are really going to run; a memory block does not use
        // them.
        if (stress && open != nullptr && nameOrData != nullptr && (mode & kModeOpenMemory) == 0) ++state.stressCalls;
    }
    std::vector<uint8_t> bytes;
    // sound is tested here as well, since the failure path below writes through it. A null sound
    // is left for OpenSound to refuse.
    const bool viaFiles = open != nullptr && nameOrData != nullptr && sound != nullptr && (mode & kModeOpenMemory) == 0;
    FMOD_RESULT readResult = kResultOk;
    if (viaFiles) {
        auto readWhole = [&] {
            readResult = FmodEventAccess::ReadThroughFileSystem(open, read, close, nameOrData, bytes);
        };
        if (stress) {
            std::thread thread(readWhole);
            // The thread fills bytes and readResult by reference, so both are complete once it has
            // ended.
            thread.join();
        } else {
            readWhole();
        }
    }
    std::lock_guard<std::mutex> guard(state.mutex);
    state.Log(std::string(call) + " " + std::to_string(mode));
    if (viaFiles && readResult != kResultOk) {
        *sound = nullptr;
        return readResult;
    }
    // A null last argument tells OpenSound that nothing was read yet, so it takes the memory block
    // or opens the file itself.
    return state.OpenSound(nameOrData, mode, exinfo, sound, viaFiles ? &bytes : nullptr);
}

}  // namespace FmodEventDetail

FMOD_RESULT System::createSound(const char* nameOrData, unsigned int mode, CREATESOUNDEXINFO* exinfo, Sound** sound) {
    return FmodEventDetail::CreateSoundOf(nameOrData, mode, exinfo, sound, "System::createSound");
}

FMOD_RESULT System::createStream(const char* nameOrData, unsigned int mode, CREATESOUNDEXINFO* exinfo, Sound** sound) {
    // Differs from createSound only by the stream flag in the mode, which the sound and
    // LastCreatedSound both show, and by the name in the log.
    return FmodEventDetail::CreateSoundOf(nameOrData, mode | kModeCreateStream, exinfo, sound, "System::createStream");
}

FMOD_RESULT Sound::getNumSubSounds(int* count) {
    if (count == nullptr) return kResultBadParameter;
    std::lock_guard<std::mutex> guard(FmodEventAccess::Get().mutex);
    *count = static_cast<int>(m_subSounds.size());
    return kResultOk;
}

FMOD_RESULT Sound::getSubSound(int index, Sound** sound) {
    if (sound == nullptr) return kResultBadParameter;
    std::lock_guard<std::mutex> guard(FmodEventAccess::Get().mutex);
    *sound = nullptr;
    // Sub-sounds are indexed in the order they have in the bank.
    if (index < 0 || static_cast<size_t>(index) >= m_subSounds.size()) return kResultBadParameter;
    *sound = m_subSounds[index];
    return kResultOk;
}

FMOD_RESULT Sound::getName(char* name, int length) {
    if (name == nullptr || length <= 0) return kResultBadParameter;
    std::lock_guard<std::mutex> guard(FmodEventAccess::Get().mutex);
    // A longer name is cut to length - 1 characters and always terminated.
    std::snprintf(name, static_cast<size_t>(length), "%s", m_name);
    return kResultOk;
}

FMOD_RESULT Sound::getDefaults(float* frequency) {
    if (frequency == nullptr) return kResultBadParameter;
    std::lock_guard<std::mutex> guard(FmodEventAccess::Get().mutex);
    *frequency = m_rate;
    return kResultOk;
}

FMOD_RESULT Sound::release() {
    FmodEventAccess& state = FmodEventAccess::Get();
    std::lock_guard<std::mutex> guard(state.mutex);
    state.Log("Sound::release");
    // The list is searched before any member is read, so a sound destroyed earlier is refused
    // instead of followed.
    if (std::find(state.sounds.begin(), state.sounds.end(), this) == state.sounds.end()) return kResultInvalidHandle;
    if (m_parent != nullptr) return kResultBadParameter;  // sub-sounds go with their bank
    state.DestroySound(this);
    return kResultOk;
}

FMOD_RESULT EventSystem::get3DListenerAttributes(int listener, FMOD_VECTOR* position, FMOD_VECTOR* velocity,
                                                 FMOD_VECTOR* forward, FMOD_VECTOR* up) {
    FmodEventAccess& state = FmodEventAccess::Get();
    std::lock_guard<std::mutex> guard(state.mutex);
    if (listener < 0 || listener >= 4) return kResultBadParameter;
    // Each output is optional. The values are the last ones set, also for listeners beyond the
    // current count.
    const testing::ListenerState& record = state.listeners[listener];
    if (position != nullptr) *position = record.position;
    if (velocity != nullptr) *velocity = record.velocity;
    if (forward != nullptr) *forward = record.forward;
    if (up != nullptr) *up = record.up;
    return kResultOk;
}

FMOD_RESULT EventSystem::getEvent(const char* name, unsigned int mode, Event** event) {
    if (name == nullptr || event == nullptr) return kResultBadParameter;
    FmodEventAccess& state = FmodEventAccess::Get();
    std::lock_guard<std::mutex> guard(state.mutex);
    state.Log(std::string("EventSystem::getEvent ") + name + " " + std::to_string(mode));
    *event = nullptr;
    auto found = state.eventSpecs.find(name);
    // The sound library asks for its cues by the event's own name: a name without a path finds
    // the first loaded project's event of that name (projects in load order, events in index
    // order).
    if (found == state.eventSpecs.end() && std::strchr(name, '/') == nullptr && name[0] != 0) {
        // The slash in front makes the match cover a whole component: "/fire" fits
        // "guns/rifle/fire" but not "guns/misfire".
        const std::string suffix = std::string("/") + name;
        for (const FmodEventAccess::ProjectEntry* project : state.projects) {
            for (const std::string& key : project->eventKeys) {
                if (key.size() > suffix.size() &&
                    key.compare(key.size() - suffix.size(), suffix.size(), suffix) == 0) {
                    found = state.eventSpecs.find(key);
                    break;
                }
            }
            // The inner break leaves only the key list, so this ends the search over the projects,
            // and the first one loaded wins.
            if (found != state.eventSpecs.end()) break;
        }
    }
    if (found == state.eventSpecs.end()) return kResultNotFound;
    // Grouped events reuse instances that were given back. A plain event gets a new instance on
    // every call, which its owner frees with Event::release.
    if (found->second.grouped) {
        *event = (mode & kEventModeInfoOnly) != 0 ? state.InfoOnlyEvent(found->second) : state.TakeInstance(found->second);
    } else {
        *event = state.MakeEvent(found->second);
    }
    return *event != nullptr ? kResultOk : kResultUnsupported;
}

FMOD_RESULT EventSystem::set3DNumListeners(int numListeners) {
    FmodEventAccess& state = FmodEventAccess::Get();
    std::lock_guard<std::mutex> guard(state.mutex);
    state.Log("EventSystem::set3DNumListeners " + std::to_string(numListeners));
    // Up to four listeners are kept, matching the size of the listeners array.
    if (numListeners < 1 || numListeners > 4) return kResultBadParameter;
    state.listenerCount = numListeners;
    return kResultOk;
}

FMOD_RESULT EventSystem::get3DNumListeners(int* numListeners) {
    if (numListeners == nullptr) return kResultBadParameter;
    FmodEventAccess& state = FmodEventAccess::Get();
    std::lock_guard<std::mutex> guard(state.mutex);
    *numListeners = state.listenerCount;
    return kResultOk;
}

FMOD_RESULT EventSystem::set3DListenerAttributes(int listener, const FMOD_VECTOR* position, const FMOD_VECTOR* velocity,
                                                 const FMOD_VECTOR* forward, const FMOD_VECTOR* up) {
    FmodEventAccess& state = FmodEventAccess::Get();
    std::lock_guard<std::mutex> guard(state.mutex);
    state.Log("EventSystem::set3DListenerAttributes " + std::to_string(listener));
    if (listener < 0 || listener >= 4) return kResultBadParameter;
    testing::ListenerState& record = state.listeners[listener];
    // A null vector leaves the earlier value, so a caller can update the position alone.
    if (position != nullptr) record.position = *position;
    if (velocity != nullptr) record.velocity = *velocity;
    if (forward != nullptr) record.forward = *forward;
    if (up != nullptr) record.up = *up;
    // Lets tests tell a repeated call with equal values from no call at all.
    ++record.setCount;
    return kResultOk;
}

namespace testing {

void DefineEvent(const EventDefinition& definition) {
    FmodEventAccess& state = FmodEventAccess::Get();
    std::lock_guard<std::mutex> guard(state.mutex);
    FmodEventAccess::EventSpec& spec = state.eventSpecs[definition.name];
    // Starts from a blank definition, so nothing of an earlier one under the same name remains.
    // The map slot stays the same, which keeps the pointers of existing instances valid.
    spec = FmodEventAccess::EventSpec();
    spec.grouped = true;
    spec.name = definition.name;
    size_t slash = definition.name.rfind('/');
    // "guns/fire" belongs to group "guns", and a name without a slash goes to "root". The event
    // joins no project, so it is reached by name or group and not by project index.
    spec.group = slash == std::string::npos ? std::string("root") : definition.name.substr(0, slash);
    spec.subGroups = definition.subGroups;
    spec.parameters = definition.parameters;
    spec.lengthMs = definition.lengthMs;
    spec.volume = definition.volume;
    spec.category = definition.category;
    spec.userProperties = definition.userProperties;
    spec.loadingUpdates = definition.loadingUpdates;
    spec.programmerSound = definition.programmerSound;
    spec.soundBank = definition.soundBank;
    spec.soundName = definition.soundName;
}

void SetGroupProperty(const std::string& group, const std::string& name, float value) { FmodEventAccess::TestSetGroupProperty(group, name, value); }

void FinishEvent(Event* event) { FmodEventAccess::TestFinishEvent(event); }

void FireSyncPoint(Event* event, uint32_t value) { FmodEventAccess::TestFireSyncPoint(event, value); }

void SetAudibility(Event* event, float audibility) { FmodEventAccess::TestSetAudibility(event, audibility); }

void SetEventError(Event* event) { FmodEventAccess::TestSetEventError(event); }

void FailNextFreeEventData(FMOD_RESULT result) { FmodEventAccess::TestFailNextFreeEventData(result); }

int32_t FreedEventData(const std::string& name) { return FmodEventAccess::TestFreedEventData(name); }

bool GetEventObserved(Event* event, EventObserved* observed) { return FmodEventAccess::TestGetEventObserved(event, observed); }

Sound* AddSoundChannel(ChannelGroup* group) { return FmodEventAccess::TestAddSoundChannel(group); }

void SetOpenState(Sound* sound, int openState) { FmodEventAccess::TestSetOpenState(sound, openState); }

int32_t ChildGroupCount(ChannelGroup* group) { return FmodEventAccess::TestChildGroupCount(group); }

void SetProjectEventHook(void (*hook)(int32_t index, void* user), void* user) {
    FmodEventAccess& state = FmodEventAccess::Get();
    std::lock_guard<std::mutex> guard(state.mutex);
    state.projectEventHook = hook;
    state.projectEventHookUser = user;
}

bool RenameEvent(const std::string& key, const std::string& name) {
    FmodEventAccess& state = FmodEventAccess::Get();
    std::lock_guard<std::mutex> guard(state.mutex);
    auto found = state.eventSpecs.find(key);
    if (found == state.eventSpecs.end()) return false;
    // Changes only the name that getInfo reports; the key, and with it every lookup, stays the
    // same.
    found->second.name = name;
    return true;
}

bool SetEventParameters(const std::string& key, const std::vector<std::string>& parameters) {
    FmodEventAccess& state = FmodEventAccess::Get();
    std::lock_guard<std::mutex> guard(state.mutex);
    auto found = state.eventSpecs.find(key);
    if (found == state.eventSpecs.end()) return false;
    // Instances already made adapt when asked: missing parameters are created, and objects past
    // the new end become invalid handles.
    found->second.parameters = parameters;
    return true;
}

bool IsFsbPreloaded(const std::string& name) {
    FmodEventAccess& state = FmodEventAccess::Get();
    std::lock_guard<std::mutex> guard(state.mutex);
    return state.preloaded.find(name) != state.preloaded.end();
}

CreatedSound LastCreatedSound() {
    FmodEventAccess& state = FmodEventAccess::Get();
    std::lock_guard<std::mutex> guard(state.mutex);
    CreatedSound created;
    created.mode = state.lastCreated.mode;
    created.cbsize = state.lastCreated.cbsize;
    created.length = state.lastCreated.length;
    created.type = state.lastCreated.type;
    created.path = state.lastCreated.path;
    return created;
}

void AddEvent(const std::string& name, int32_t subGroups, const std::vector<std::string>& parameters) {
    FmodEventAccess& state = FmodEventAccess::Get();
    std::lock_guard<std::mutex> guard(state.mutex);
    // A plain event belongs to no group. If the name exists already, only these two fields change.
    FmodEventAccess::EventSpec& spec = state.eventSpecs[name];
    spec.subGroups = subGroups;
    spec.parameters = parameters;
}

}  // namespace testing

OutputCounts GetOutputCounts() {
    FmodEventAccess& state = FmodEventAccess::Get();
    std::lock_guard<std::mutex> guard(state.mutex);
    OutputCounts counts;
    // eventsStarted only grows, while eventsPlaying falls when events end, so the pair tells past
    // activity from present.
    counts.eventsStarted = state.eventStarts;
    counts.eventsPlaying = state.startedEvents;
    counts.framesMixed = state.frames;
    return counts;
}

namespace testing {

int32_t LiveEvents() {
    FmodEventAccess& state = FmodEventAccess::Get();
    std::lock_guard<std::mutex> guard(state.mutex);
    // Includes idle instances kept for reuse and the info-only ones.
    return static_cast<int32_t>(state.events.size());
}

int32_t StartedEvents() {
    FmodEventAccess& state = FmodEventAccess::Get();
    std::lock_guard<std::mutex> guard(state.mutex);
    return state.startedEvents;
}

// Takes no lock itself: the two methods it calls each take the mutex, which cannot be locked twice
// by one thread.
bool GetEventParameter(Event* event, const std::string& name, float* value) {
    EventParameter* parameter = nullptr;
    if (event == nullptr || event->getParameter(name.c_str(), &parameter) != kResultOk) return false;
    return parameter->getValue(value) == kResultOk;
}

Channel* AddChannel(ChannelGroup* group) {
    FmodEventAccess& state = FmodEventAccess::Get();
    std::lock_guard<std::mutex> guard(state.mutex);
    return state.AddGroupChannel(group);
}

void FailNextDspRelease(FMOD_RESULT result) {
    FmodEventAccess& state = FmodEventAccess::Get();
    std::lock_guard<std::mutex> guard(state.mutex);
    state.nextDspRelease = result;
}

void FailNextCreateDsp(FMOD_RESULT result) {
    FmodEventAccess& state = FmodEventAccess::Get();
    std::lock_guard<std::mutex> guard(state.mutex);
    state.nextCreateDsp = result;
}

void FailNextPlayDsp(FMOD_RESULT result) {
    FmodEventAccess& state = FmodEventAccess::Get();
    std::lock_guard<std::mutex> guard(state.mutex);
    state.nextPlayDsp = result;
}

int32_t LiveDsps() {
    FmodEventAccess& state = FmodEventAccess::Get();
    std::lock_guard<std::mutex> guard(state.mutex);
    // Counts the DSPs made by createDSP; the layer's own graph nodes are not included.
    return static_cast<int32_t>(state.dsps.size());
}

int32_t LiveChannels() {
    FmodEventAccess& state = FmodEventAccess::Get();
    std::lock_guard<std::mutex> guard(state.mutex);
    // Counts channels that are playing a DSP, not the ones tests add to groups.
    return static_cast<int32_t>(state.playing.size());
}

uint64_t SamplesPulled() {
    FmodEventAccess& state = FmodEventAccess::Get();
    std::lock_guard<std::mutex> guard(state.mutex);
    return state.samplesPulled;
}

ListenerState GetListenerState(int32_t listener) {
    FmodEventAccess& state = FmodEventAccess::Get();
    std::lock_guard<std::mutex> guard(state.mutex);
    // An index outside the four listeners gives a default state and no error.
    return listener >= 0 && listener < 4 ? state.listeners[listener] : ListenerState();
}

int32_t GetListenerCount() {
    FmodEventAccess& state = FmodEventAccess::Get();
    std::lock_guard<std::mutex> guard(state.mutex);
    return state.listenerCount;
}

// Returns the layer to its starting state between tests. The lists are emptied without running
// Destroy on their objects, so handles obtained earlier mean nothing to the layer afterwards.
void Reset() {
    FmodEventAccess& state = FmodEventAccess::Get();
    std::lock_guard<std::mutex> guard(state.mutex);
    state.alloc = nullptr;
    state.realloc = nullptr;
    state.free = nullptr;
    state.memoryTypes = 0;
    state.debugLevel = 0;
    state.allocations.clear();
    state.held = 0;
    state.live = 0;
    // Recording is on after a Reset, whereas it is off in a process that has not called it.
    state.recordCalls = true;
    state.log.clear();
    state.injectedCategories.clear();
    state.presets.clear();
    state.driverCount = 1;
    state.nextInitResult = kResultOk;
    state.fileOpen = nullptr;
    state.fileClose = nullptr;
    state.fileRead = nullptr;
    state.fileSeek = nullptr;
    state.setup = SetupObserved();
    state.driverCaps = 0;
    state.driverSpeakerMode = 2;
    state.nextDriverCapsResult = kResultOk;
    state.nextSpeakerModeResult = kResultOk;
    state.failingGroups.clear();
    state.stress = false;
    state.stressCalls = 0;
    state.output = Output::Null;
    state.rate = 48000;
    state.channels = 2;
    state.samples.clear();
    state.sampleStart = 0;
    state.frames = 0;
    state.framesSinceInit = 0;
    state.eventSystem = nullptr;
    state.system = nullptr;
    state.initialised = false;
    state.categories.clear();
    state.reverb = ReverbProperties{};
    state.reverbSet = false;
    state.listenerCount = 1;
    for (testing::ListenerState& listener : state.listeners) listener = testing::ListenerState();
    state.dsps.clear();
    state.playing.clear();
    state.nextDspRelease = kResultOk;
    state.nextCreateDsp = kResultOk;
    state.nextPlayDsp = kResultOk;
    state.samplesPulled = 0;
    state.eventSpecs.clear();
    state.events.clear();
    state.graphDsps.clear();
    state.connections.clear();
    state.eventGroups.clear();
    state.groupChannels.clear();
    state.startedEvents = 0;
    state.eventStarts = 0;
    state.groups.clear();
    state.sounds.clear();
    // The entries were made with plain new, outside the counted allocations, so they are deleted
    // here directly.
    for (FmodEventAccess::ProjectEntry* entry : state.projects) delete entry;
    state.projects.clear();
    state.preloaded.clear();
    state.projectEventHook = nullptr;
    state.projectEventHookUser = nullptr;
    state.nextFreeEventData = kResultOk;
}

void RecordCalls(bool on) {
    FmodEventAccess& state = FmodEventAccess::Get();
    std::lock_guard<std::mutex> guard(state.mutex);
    state.recordCalls = on;
}

std::vector<std::string> CallLog() {
    FmodEventAccess& state = FmodEventAccess::Get();
    std::lock_guard<std::mutex> guard(state.mutex);
    return state.log;
}

int32_t CountCalls(const std::string& prefix) {
    FmodEventAccess& state = FmodEventAccess::Get();
    std::lock_guard<std::mutex> guard(state.mutex);
    int32_t count = 0;
    for (const std::string& line : state.log) {
        // Matches by the start of the line: "Event::setPaused" counts both "Event::setPaused 0"
        // and "Event::setPaused 1".
        if (line.compare(0, prefix.size(), prefix) == 0) ++count;
    }
    return count;
}

int32_t LiveObjects() {
    FmodEventAccess& state = FmodEventAccess::Get();
    std::lock_guard<std::mutex> guard(state.mutex);
    return state.live;
}

int32_t Allocations(unsigned int type) {
    FmodEventAccess& state = FmodEventAccess::Get();
    std::lock_guard<std::mutex> guard(state.mutex);
    auto found = state.allocations.find(type);
    // Counts every allocation of that type since the last Reset, including those already freed.
    return found == state.allocations.end() ? 0 : found->second;
}

int32_t HeldAllocations() {
    FmodEventAccess& state = FmodEventAccess::Get();
    std::lock_guard<std::mutex> guard(state.mutex);
    return state.held;
}

uint32_t DebugLevel() {
    FmodEventAccess& state = FmodEventAccess::Get();
    std::lock_guard<std::mutex> guard(state.mutex);
    return state.debugLevel;
}

void AddCategory(const std::string& path) {
    FmodEventAccess& state = FmodEventAccess::Get();
    std::lock_guard<std::mutex> guard(state.mutex);
    // Only queued here. The category is made by the next init that takes effect, so adding one to
    // an initialised system does not show at once.
    state.injectedCategories.push_back(path);
}

void AddReverbPreset(const std::string& name, const ReverbProperties& properties) {
    FmodEventAccess& state = FmodEventAccess::Get();
    std::lock_guard<std::mutex> guard(state.mutex);
    state.presets.push_back(FmodEventAccess::Preset{name, properties});
}

void SetDriverCount(int32_t count) {
    FmodEventAccess& state = FmodEventAccess::Get();
    std::lock_guard<std::mutex> guard(state.mutex);
    state.driverCount = count;
}

void FailNextInit(FMOD_RESULT result) {
    FmodEventAccess& state = FmodEventAccess::Get();
    std::lock_guard<std::mutex> guard(state.mutex);
    state.nextInitResult = result;
}

void SetOutput(Output output, int32_t rate, int32_t channels) {
    FmodEventAccess& state = FmodEventAccess::Get();
    std::lock_guard<std::mutex> guard(state.mutex);
    state.output = output;
    // Values of zero or below fall back to 48000 Hz and 2 channels, which keeps the divisions by
    // rate and channels valid.
    state.rate = rate > 0 ? rate : 48000;
    state.channels = channels > 0 ? channels : 2;
}

uint64_t OutputFrames() {
    FmodEventAccess& state = FmodEventAccess::Get();
    std::lock_guard<std::mutex> guard(state.mutex);
    return state.frames;
}

std::vector<float> OutputSamples() {
    FmodEventAccess& state = FmodEventAccess::Get();
    std::lock_guard<std::mutex> guard(state.mutex);
    // Returns a copy in time order, oldest first, whatever the position of the ring.
    return state.OrderedSamples();
}

Observed GetObserved() {
    FmodEventAccess& state = FmodEventAccess::Get();
    std::lock_guard<std::mutex> guard(state.mutex);
    return state.Observe();
}

bool GetCategoryState(const std::string& path, float* volume, bool* paused, int32_t* stopAllCount) {
    FmodEventAccess& state = FmodEventAccess::Get();
    std::lock_guard<std::mutex> guard(state.mutex);
    auto found = state.categories.find(path);
    // Categories exist only from init, or from loading a project, until the release; outside that
    // time the answer is false.
    if (found == state.categories.end()) return false;
    FmodEventAccess::ReadCategory(found->second, volume, paused, stopAllCount);
    return true;
}

SetupObserved GetSetupObserved() {
    FmodEventAccess& state = FmodEventAccess::Get();
    std::lock_guard<std::mutex> guard(state.mutex);
    return state.setup;
}

void SetDriverCaps(unsigned int caps, int speakerMode) {
    FmodEventAccess& state = FmodEventAccess::Get();
    std::lock_guard<std::mutex> guard(state.mutex);
    state.driverCaps = caps;
    state.driverSpeakerMode = speakerMode;
}

void FailNextDriverCaps(FMOD_RESULT result) {
    FmodEventAccess& state = FmodEventAccess::Get();
    std::lock_guard<std::mutex> guard(state.mutex);
    state.nextDriverCapsResult = result;
}

void FailNextSetSpeakerMode(FMOD_RESULT result) {
    FmodEventAccess& state = FmodEventAccess::Get();
    std::lock_guard<std::mutex> guard(state.mutex);
    state.nextSpeakerModeResult = result;
}

void FailChannelGroup(const std::string& name) {
    FmodEventAccess& state = FmodEventAccess::Get();
    std::lock_guard<std::mutex> guard(state.mutex);
    // Unlike the FailNext functions, this lasts: each later request for the name is refused until
    // Reset.
    state.failingGroups.push_back(name);
}

void SetStressMode(bool on) {
    FmodEventAccess& state = FmodEventAccess::Get();
    std::lock_guard<std::mutex> guard(state.mutex);
    state.stress = on;
}

int32_t StressCalls() {
    FmodEventAccess& state = FmodEventAccess::Get();
    std::lock_guard<std::mutex> guard(state.mutex);
    // Counts callbacks run, or about to be run, on a separate thread, so a test can check that
    // stress mode had an effect.
    return state.stressCalls;
}

FMOD_RESULT OpenThroughFileSystem(const char* name, unsigned int* fileSize, void** handle) {
    FmodEventAccess& state = FmodEventAccess::Get();
    FILE_OPENCALLBACK open = nullptr;
    bool stress = false;
    {
        // Copies what is needed and leaves the lock, since the callback may take locks of its own.
        std::lock_guard<std::mutex> guard(state.mutex);
        open = state.fileOpen;
        stress = state.stress;
        if (stress) ++state.stressCalls;
    }
    if (open == nullptr) return kResultUnsupported;
    FMOD_RESULT result = kResultOk;
    auto call = [&] {
        void* user = nullptr;
        // The handle goes to the caller, who is responsible for closing it; the callback's user
        // pointer is not passed on.
        result = open(name, 0, fileSize, handle, &user);
    };
    if (stress) {
        std::thread thread(call);
        thread.join();
    } else {
        call();
    }
    return result;
}

}  // namespace testing

}  // namespace FMOD

FMOD::FMOD_RESULT FMOD_Memory_Initialize(void* pool, int poolLength, FMOD::MemoryAllocCallback alloc,
                                         FMOD::MemoryReallocCallback realloc, FMOD::MemoryFreeCallback free,
                                         unsigned int memoryTypeFlags) {
    FMOD::FmodEventAccess& state = FMOD::FmodEventAccess::Get();
    std::lock_guard<std::mutex> guard(state.mutex);
    state.Log("FMOD_Memory_Initialize");
    // A fixed pool is not offered: the library always passes callbacks.
    if (pool != nullptr || poolLength != 0) return FMOD::kResultUnsupported;
    // Allocation and free have to come as a pair, as blocks from one go back through the other.
    // The reallocation callback may be null.
    if (alloc == nullptr || free == nullptr) return FMOD::kResultBadParameter;
    // Callbacks cannot change under live objects: their blocks would go to the wrong heap.
    if (state.live != 0) return FMOD::kResultUnsupported;
    state.alloc = alloc;
    state.realloc = realloc;
    state.free = free;
    // Decides per memory type whether a block comes from the callbacks. Free tests the same mask,
    // so it must not change while objects are live.
    state.memoryTypes = memoryTypeFlags;
    return FMOD::kResultOk;
}

FMOD::FMOD_RESULT FMOD_Debug_SetLevel(unsigned int level) {
    FMOD::FmodEventAccess& state = FMOD::FmodEventAccess::Get();
    std::lock_guard<std::mutex> guard(state.mutex);
    state.Log("FMOD_Debug_SetLevel " + std::to_string(level));
    // Kept for DebugLevel to report; the layer's own behaviour does not depend on it.
    state.debugLevel = level;
    return FMOD::kResultOk;
}

FMOD::FMOD_RESULT FMOD_EventSystem_Create(FMOD::EventSystem** eventSystem) {
    return FMOD::EventSystem_Create(eventSystem);
}

// The cues over our event-system layer. A cue binds to an info-only event of a loaded bank, gets
// an instance of its own that it starts when wanted (one-shots delayed by their distance), drops
// or pauses it beyond its stop distance and brings it back, routes the instance's output through
// a channel group of its own into mixers or the master group, follows the loudness window and
// ducks below louder channels. The divide-listener cue is the one a positioned cue becomes when
// the panner serves more than one listener: it never plays.
#pragma once

#include "ApplicationLibrary/Lyrandel_FMOD/Include/Lyrandel_FMOD/ILYEmitter.h"
#include "ApplicationLibrary/Lyrandel_FMOD/Source/FMOD/ILYCue.h"
#include "ClassLibrary/Core/Util/PODVector.h"

namespace FMOD {
class ChannelGroup;
class DSP;
class DSPConnection;
class Event;
class EventGroup;
class EventParameter;
}  // namespace FMOD

namespace ZKLY {

class LYFmodSoundBank;
class LYFmodSoundManager;
class LYMixer;
class LYMultiChannelSet;
struct LYDuckRecord;
struct LYEventRecord;

class LYFmodCueBase : public ILYCue {
public:
    // Requests.
    static constexpr zk_uint32 kRequestAlive = 0x01;
    static constexpr zk_uint32 kRequestPlay = 0x02;
    static constexpr zk_uint32 kRequestSuspendWhenStarted = 0x10;

    LYFmodCueBase();
    ~LYFmodCueBase() override;
    ZKRF::ZKRuntimeClass* GetRuntimeClass() override;

    void ReleaseResources() override;
    void AddState(zk_uint32 bits) override { state |= bits; }
    void StopIfMixed() override;
    bool HasEventRecord() override { return eventRecord != nullptr; }
    void SetStartDelay(float milliseconds) override;
    void SetDistanceDelay(bool enabled) override { distanceDelay = enabled ? 1 : 0; }
    void InvalidateVolume() override { volumeDirty = 1; }
    void SetSyncPointCallback(SyncPointCallback callback, void* userValue) override;
    void SetSpeakerRow(const float levels[8], zk_uint8 row) override;
    void SetSpeakerMatrix(const float levels[8][8]) override;
    bool SetPosition(zk_uint32 milliseconds) override;
    void SetProgrammerSound(FMOD::Sound* sound, LYFmodSampleBank* owner) override;
    void FillDebugInfo(LYCueDebugRecord* record) override;
    void Destroy() override;
    virtual void GetProgrammerSound(FMOD::Sound** sound);

    // The sound manager whose settings the cue follows; set at creation.
    void SetManager(LYFmodSoundManager* value);
    LYFmodSoundManager* GetManager() const { return manager; }
    // Binding, in the order the bank calls them.
    void SetEventRecord(const LYEventRecord* record, zk_uint32* counter, const LYDuckRecord* duck, LYFmodSoundBank* bank);
    virtual bool AttachEvent(FMOD::Event* infoEvent, zk_int16 systemId) = 0;
    virtual bool CheckInitialDistance() = 0;
    virtual bool CheckLoudnessWindow() = 0;
    virtual bool CreateInstance(zk_int16 systemId) = 0;

    // What the event callback reports.
    void MarkFinished() { finished = 1; }
    void MarkEventStarted() { eventStarted = 1; }
    void CallSyncPoint(zk_uint32 value);

    zk_uint32 GetRequests() const { return requests; }
    zk_uint32 GetRawState() const { return state; }
    zk_int16 GetCategoryIndex() const { return categoryIndex; }
    float GetStartDelay() const { return startDelay; }
    const LYEventRecord* GetEventRecord() const { return eventRecord; }
    const LYDuckRecord* GetDuckRecord() const { return duckRecord; }
    LYFmodSoundBank* GetSoundBank() const { return soundBank; }
    zk_uint32 GetRequestedPosition() const { return requestedPosition; }
    float GetDuckLevel() const { return duckLevel; }
    zk_uint32 GetMixerCount() const { return static_cast<zk_uint32>(mixers.size()); }
    FMOD::ChannelGroup* GetCueGroup() const { return cueGroup; }
    FMOD::DSPConnection* GetEventConnection() const { return eventConnection; }

protected:
    struct UserCategoryRef {
        const char* name;
        float value;
    };
    // The event's channel group, the instance counter and the sound bank, as the derived class
    // holds them.
    bool IsBankUnloading() const;
    void CountIn();
    // True when the counter reached 0.
    bool CountOut();
    // Creates the cue group ("%s_%x_DummyGroup"), adds it to the master group and takes its
    // unconnected head. False when the group cannot be had.
    bool MakeCueGroup();
    void ReleaseCueGroup();
    void ApplySpeakerMatrix();
    void ReleaseMixers();
    // Listener 0's position.
    LYVector3 FirstListenerPosition() const;
    float DistanceToFirstListener() const;

    LYFmodSoundManager* manager;
    const LYEventRecord* eventRecord;
    zk_uint32* instanceCounter;
    const LYDuckRecord* duckRecord;
    ZKUT::PODVector<LYMixer*> mixers;
    ZKUT::PODVector<UserCategoryRef> userCategories;
    zk_uint32 requests;
    zk_uint32 state;
    zk_int16 categoryIndex;
    float elapsed;
    float startDelay;
    zk_uint8 distanceDelay;
    zk_uint8 delayByDistanceAllowed;
    zk_uint8 finished;
    zk_uint8 eventStarted;
    zk_uint8 restoreRequested;
    SyncPointCallback syncPointCallback;
    void* syncPointUser;
    FMOD::ChannelGroup* eventGroup;
    FMOD::DSPConnection* eventConnection;
    FMOD::ChannelGroup* cueGroup;
    FMOD::DSPConnection* inputConnection;
    FMOD::DSP* cueHead;
    FMOD::DSP* eventHead;
    FMOD::DSP* eventHeadTarget;
    FMOD::Sound* programmerSound;
    LYFmodSampleBank* programmerSoundOwner;
    LYFmodSoundBank* soundBank;
    zk_uint8 volumeDirty;
    zk_uint32 requestedPosition;
    FMOD::Sound* watchedSound;
    float authoredDb;
    float windowVolume;
    zk_uint8 windowEnabled;
    float authoredVolume;
    float duckLevel;
    float speakerMatrix[8][8];
    LYMultiChannelSet* multiChannelSet;
};

class LYFmodCue : public LYFmodCueBase {
public:
    LYFmodCue();
    ZKRF::ZKRuntimeClass* GetRuntimeClass() override;

    bool Update(float dt) override;
    void Play() override;
    void SetPaused(bool paused) override;
    void Stop(bool immediate) override;
    void Suspend() override;
    void Restore() override;
    void Prepare(zk_uint32 startPosition) override;
    bool StopIfLooping() override;
    zk_uint32 GetState() override;
    bool IsLooping() override;
    bool IsLoading() override;
    zk_uint16 FindParameterIndex(const char* name) override;
    float GetParameterByIndex(zk_uint16 index) override;
    bool SetParameterByIndex(zk_uint16 index, float value) override;
    bool SetParameterByName(const char* name, float value) override;
    bool ApplyParameters() override;
    bool RebuildParameterList() override;
    bool ReleaseEventInstance() override;
    void SetVolume(float scale) override;
    void SetPitch(float pitch, zk_uint32 units) override;
    bool Virtualize() override;
    bool CreateEventInstance() override;
    void GetLoudness(float* now, float* previous) override;
    zk_uint32 GetDuckRequest(float* level) override;
    void FillDebugInfo(LYCueDebugRecord* record) override;

    bool AttachEvent(FMOD::Event* infoEvent, zk_int16 systemId) override;
    bool CheckInitialDistance() override;
    bool CheckLoudnessWindow() override;
    bool CreateInstance(zk_int16 systemId) override;

    FMOD::Event* GetEvent() const { return event; }
    bool IsCulled() const { return culled != 0; }
    float GetVolumeScale() const { return volumeScale; }

private:
    // Steps 2 to 4 of creating an instance: the callback, the loudness set-up, the cue group (when
    // asked) and the count.
    bool SetUpInstance(bool makeGroup);
    bool IsInfoOnly() const;
    void Update3D();
    void RunDistanceRule(float distance);
    float NearestListenerDistance() const;
    bool Start();
    void RouteOutput();
    bool UpdateWithoutEvent(float dt);
    bool WindowApplies() const;

    FMOD::Event* event;
    FMOD::EventGroup* parentGroup;
    FMOD::EventParameter* instanceParameter;
    zk_uint8 culled;
    zk_uint32 eventState;
    zk_uint32 lastEventState;
    float volumeScale;
    float lastLoudness;
};

class LYFmodDivideListenerCue : public LYFmodCueBase {
public:
    LYFmodDivideListenerCue() = default;
    ZKRF::ZKRuntimeClass* GetRuntimeClass() override;

    bool Update(float) override { return true; }
    void Play() override {}
    void SetPaused(bool) override {}
    void Stop(bool) override {}
    void Suspend() override {}
    void Restore() override {}
    void Prepare(zk_uint32) override {}
    bool StopIfLooping() override { return true; }
    zk_uint32 GetState() override { return 0; }
    bool IsLooping() override { return true; }
    bool IsLoading() override { return false; }
    bool HasEventRecord() override { return false; }
    zk_uint16 FindParameterIndex(const char*) override { return kNoParameter; }
    float GetParameterByIndex(zk_uint16) override { return 0.0f; }
    bool SetParameterByIndex(zk_uint16, float) override { return false; }
    bool SetParameterByName(const char*, float) override { return false; }
    bool ApplyParameters() override { return false; }
    bool RebuildParameterList() override { return false; }
    bool ReleaseEventInstance() override { return true; }
    void SetVolume(float) override {}
    void SetPitch(float, zk_uint32) override {}
    bool Virtualize() override { return true; }
    bool CreateEventInstance() override { return false; }
    void GetLoudness(float* now, float* previous) override;
    zk_uint32 GetDuckRequest(float* level) override;

    // Bound without an event: the cue stays registered and silent.
    bool AttachEvent(FMOD::Event*, zk_int16) override { return true; }
    bool CheckInitialDistance() override { return true; }
    bool CheckLoudnessWindow() override { return false; }
    bool CreateInstance(zk_int16) override { return true; }
};

}  // namespace ZKLY

// Plays one opened cut-scene timeline: steps through its cuts at the sequence's frame rate,
// rebuilds the current cut's tracks at every cut change and answers what must be preloaded and
// whether it still plays. It owns the reader, the track list and the controller (the book-keeping
// that outlives single tracks). Main thread only; Step is O(tracks of the cut).
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"

namespace ZKKR {
class ZKAllocator;
}
class DemoExtraResource;
class DemoResource;
class DemoSkeletalAnimationContainer;
class DemoSoundHandle;
class DemoTimeLineController;
class DemoTimeLineList;
class DemoVoiceQueue;
class MqbReader;
struct MqbResource;

// What the player hands every track.
struct DemoTimeLineContext {
    MqbReader* reader = nullptr;
    DemoTimeLineList* list = nullptr;
    DemoSkeletalAnimationContainer* animations = nullptr;
    zk_int32 sceneNumber = 0;
    const zk_int32* cutIndex = nullptr;
    DemoTimeLineController* controller = nullptr;
    DemoExtraResource* extraResource = nullptr;
    zk_int32 mapId = -1;
    void* cameraContext = nullptr;
    zk_uint8 playbackFlag = 0;
    zk_uint8 playbackOption = 0;
    // The root bone's scale last sampled for a scene-only object by the parent-transform callback.
    Vector4 rootScale{1.0f, 1.0f, 1.0f, 1.0f};
    zk_float32 viewScale = 1.0f;
    DemoVoiceQueue* voiceQueue = nullptr;
    DemoSoundHandle* streamSlot = nullptr;
    // The sequence frame the tracks are stepped at (what the reader's callbacks sample).
    zk_float32 frame = 0.0f;

    zk_int32 GetCutIndex() const { return cutIndex != nullptr ? *cutIndex : -1; }
};

// One thing the timeline needs loaded before it starts.
struct DemoRequirement {
    enum Kind : zk_int32 { kCharacter = 0, kMapObject = 1, kVoice = 2, kStreamSound = 3 };
    zk_int32 kind = 0;
    zk_int32 value = 0;
    zk_int32 extra = 0;
    zk_int32 extra2 = 0;
    zk_int32 cutIndex = 0;
};

// Where CollectRequirements goes on: cut and track index.
struct DemoRequirementCursor {
    zk_int32 cut = 0;
    zk_int32 track = 0;
};

class DemoTimeLinePlayer {
public:
    explicit DemoTimeLinePlayer(ZKKR::ZKAllocator* allocator) : m_allocator(allocator) {}
    ~DemoTimeLinePlayer() { Unload(); }
    DemoTimeLinePlayer(const DemoTimeLinePlayer&) = delete;
    DemoTimeLinePlayer& operator=(const DemoTimeLinePlayer&) = delete;

    // Opens the scene resource's timeline; false (nothing left open) when one is open already, the
    // resource is not ready, a creation fails, the reader refuses the data or there is no cut.
    bool Load(DemoResource* sceneResource, DemoExtraResource* extraResource, DemoVoiceQueue* voiceQueue,
              DemoSoundHandle* streamSlot, zk_int32 mapId, zk_uint8 playbackFlag, zk_uint8 playbackOption,
              zk_float32 viewScaleDivisor);
    // Starts playback at the cut; nothing when closed, playing, or the cut is out of range.
    void Start(zk_int32 cut);
    void Step(zk_float32 frameTime);
    bool IsPlaying() const { return m_reader != nullptr && m_playing != 0; }
    void Stop();
    void Unload();
    // Fills at most capacity entries from the cursor on and moves it; 0 once the walk is done.
    zk_int32 CollectRequirements(DemoRequirementCursor& cursor, DemoRequirement* out, zk_int32 capacity) const;
    zk_int32 GetCutCount() const;
    void UpdateSlotAttachments();

    bool IsOpen() const { return m_reader != nullptr; }
    zk_int32 GetCutIndex() const { return m_cutIndex; }
    zk_float32 GetFrame() const { return m_frame; }
    bool SteppedThisFrame() const { return m_steppedThisFrame != 0; }
    DemoTimeLineController* GetController() const { return m_controller; }
    DemoTimeLineList* GetList() const { return m_list; }
    const DemoTimeLineContext& GetContext() const { return m_context; }
    MqbReader* GetReader() const { return m_reader; }

    // The reader's callbacks (the context is the player).
    static const float* ParentTransform(float* buffer, float localFrame, const MqbResource* resource, void* context);
    static float FloatOverride(float localFrame, const MqbResource* resource, void* context);
    // A camera float channel in the file's 1280-wide units in the screen's 720.
    static float ScaleCameraFloat(float value) { return value / 1280.0f * 720.0f; }

private:
    void NextCut();
    void HoldObjects(bool release);
    void BuildList();
    void EndList();

    ZKKR::ZKAllocator* m_allocator;
    DemoResource* m_sceneResource = nullptr;
    DemoExtraResource* m_extraResource = nullptr;
    DemoTimeLineList* m_list = nullptr;
    DemoTimeLineController* m_controller = nullptr;
    MqbReader* m_reader = nullptr;
    zk_int32 m_cutIndex = -1;
    zk_float32 m_frame = 0.0f;
    zk_uint8 m_playing = 0;
    zk_uint8 m_steppedThisFrame = 0;
    DemoTimeLineContext m_context;
};

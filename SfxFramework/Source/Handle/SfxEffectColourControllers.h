// The effect colour controllers: they tint effects whose Sfx parameter record has an area-light
// strength with the light of the map area they are in, cross-fading over 0.5 seconds after each
// change of area light. Entries and nodes come from pools made at set-up (50 entries, 10 light
// nodes, 10 colour nodes); more are allocated one by one only while a pool is empty and freed once
// released. Update is O(entries). Main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "SfxFramework/Source/Handle/FXCGSfxCtrl.h"

class SfxSystem;
struct SfxParamRecord;

class SfxEffectColourControllers {
public:
    static constexpr zk_int32 kEntries = 50;
    static constexpr zk_int32 kLightNodes = 10;
    static constexpr zk_int32 kColourNodes = 10;
    static constexpr zk_int32 kRecordValues = 13;
    static constexpr zk_float32 kCrossFadeSeconds = 0.5f;

    struct alignas(16) LightNode {
        LightNode* next = nullptr;
        Vector4 from{1.0f, 1.0f, 1.0f, 1.0f};
        Vector4 to{1.0f, 1.0f, 1.0f, 1.0f};
        zk_uint8 release = 0;
        zk_uint8 pooled = 0;
    };
    struct ColourNode {
        ColourNode* next = nullptr;
        zk_int16 from[kRecordValues] = {};
        zk_int16 to[kRecordValues] = {};
        zk_uint8 release = 0;
        zk_uint8 pooled = 0;
    };
    struct Entry {
        FX4CG::_SfxCtrl handle;
        Entry* next = nullptr;
        const SfxParamRecord* record = nullptr;
        // The area-light record last seen.
        zk_int16 last[kRecordValues] = {};
        zk_uint8 hasLast = 0;
        zk_float32 timer = 0.0f;
        LightNode* light = nullptr;
        ColourNode* colour = nullptr;
        zk_uint8 started = 0;
        zk_uint8 pooled = 0;
    };

    explicit SfxEffectColourControllers(SfxSystem* system);
    SfxEffectColourControllers(const SfxEffectColourControllers&) = delete;
    SfxEffectColourControllers& operator=(const SfxEffectColourControllers&) = delete;
    ~SfxEffectColourControllers() { Finalize(); }

    // Makes the pools; false when they cannot be allocated.
    bool SetUp();
    // A controller for the effect of the record: none (false) when the record gives neither a light
    // node (area-light strength above 0) nor a colour node (that and the record flag).
    bool Add(const FX4CG::FXCGSfxCtrl& handle, const SfxParamRecord* record);
    void Update(zk_float32 dt);
    // Empties every pool and list.
    void Finalize();

    zk_int32 GetActiveCount() const;
    zk_int32 GetFreeEntries() const { return Count(m_freeEntries); }
    zk_int32 GetFreeLightNodes() const { return Count(m_freeLights); }
    zk_int32 GetFreeColourNodes() const { return Count(m_freeColours); }
    zk_int32 GetExtraEntries() const { return Count(m_extraEntries); }
    const Entry* GetFirstEntry() const { return m_activeEntries != nullptr ? m_activeEntries : m_extraEntries; }

    // The three vectors and the scalar of a blended record.
    static void VectorsOf(const zk_int16* record, Vector4* vectors, zk_float32* scalar);

private:
    template <typename T>
    static zk_int32 Count(const T* head) {
        zk_int32 count = 0;
        for (; head != nullptr; head = head->next) ++count;
        return count;
    }
    LightNode* TakeLight();
    ColourNode* TakeColour();
    void ReleaseEntry(Entry* entry);
    void ReleaseNodes();
    void UpdateEntry(Entry* entry, zk_float32 dt);

    SfxSystem* m_system;
    // Each pool triple: the active pooled list, the free pool, the extra allocations.
    Entry* m_activeEntries = nullptr;
    Entry* m_freeEntries = nullptr;
    Entry* m_extraEntries = nullptr;
    LightNode* m_activeLights = nullptr;
    LightNode* m_freeLights = nullptr;
    LightNode* m_extraLights = nullptr;
    ColourNode* m_activeColours = nullptr;
    ColourNode* m_freeColours = nullptr;
    ColourNode* m_extraColours = nullptr;
    Entry* m_entryPool = nullptr;
    LightNode* m_lightPool = nullptr;
    ColourNode* m_colourPool = nullptr;
};

// An area's lights: every record of its light data file and every light point of its layout
// becomes one light control with a scene light of the renderer (point or spot), switched and faded
// when events ask and feeding the renderer's environment-light records for environment records.
// Lights named by an event start dark; all others start at full level. Creation is O(records +
// points); the event operations and the per-frame fade are O(lights). Main thread only.
#pragma once

#include <string>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "Title/Source/Game/Map/Area/MapAreaCtrl.h"
#include "Title/Source/Game/Map/Environment/MapEnvCtrl.h"

namespace ZKKR {
class ZKAllocator;
}
class GIEngineLightData;
class GXLightBase;
class GXLightManager;
class MapAreaLayout;
class MapAreaLightCtrl;
class MapPoint;
class SceneLightRecordTable;

// The light data file as the light controls read it: its header and its record table.
class MapLightData {
public:
    virtual ~MapLightData() = default;
    // The header bytes (the first word is the version); null without.
    virtual const zk_uint8* GetHeader(zk_size_t* size) const = 0;
    virtual zk_int32 GetRecordCount() const = 0;
    virtual zk_uint32 GetRecordSize() const = 0;
    // Record i's bytes (GetRecordSize of them); null outside the table.
    virtual const zk_uint8* GetRecord(zk_int32 index) const = 0;
    // Record i's name, terminated; null without one.
    virtual const zk_wchar* GetRecordName(zk_int32 index) const = 0;
};

// The map's loaded light file (".btl") as the light controls read it. The file stays alive while
// an adapter holds it; the record names are copied out once, as the file's texts need not sit on
// a two-byte boundary. Attaching is O(records).
class MapGILightData : public MapLightData {
public:
    MapGILightData() = default;
    ~MapGILightData() override;
    MapGILightData(const MapGILightData&) = delete;
    MapGILightData& operator=(const MapGILightData&) = delete;

    // Holds the file (null or empty: no header and no records) and drops the one held before.
    void Attach(const GIEngineLightData* data);
    const GIEngineLightData* GetFile() const { return m_file; }

    const zk_uint8* GetHeader(zk_size_t* size) const override;
    zk_int32 GetRecordCount() const override;
    zk_uint32 GetRecordSize() const override;
    const zk_uint8* GetRecord(zk_int32 index) const override;
    const zk_wchar* GetRecordName(zk_int32 index) const override;

private:
    GIEngineLightData* m_file = nullptr;
    std::vector<std::u16string> m_names;
};

class MapLightCtrl {
public:
    enum Kind : zk_int32 { kPoint = 0, kSpot = 1, kEnvironment = 2, kNone = 255 };
    static constexpr zk_int32 kNoEvent = 999999999;
    static constexpr zk_int32 kFileNoEvent = 9999;
    // Bytes of a record read without and with the version-2 fields.
    static constexpr zk_uint32 kRecordBytes = 0x80;
    static constexpr zk_uint32 kRecordBytesV2 = 0x9C;
    // Bytes of a light point's kind data.
    static constexpr zk_uint32 kPointDataBytes = 0x10;

    explicit MapLightCtrl(MapAreaLightCtrl* owner) : m_owner(owner) {}
    virtual ~MapLightCtrl();
    MapLightCtrl(const MapLightCtrl&) = delete;
    MapLightCtrl& operator=(const MapLightCtrl&) = delete;

    // From record index of the data; false when the record is missing or shorter than what it
    // reads, or the scene light cannot be made.
    bool SetupFromData(const MapLightData& data, zk_int32 index, zk_int32 mapId, const Vector4& origin,
                       GXLightManager* lights);
    // From a light point of the layout; false when its kind data is missing or cut, or the scene
    // light cannot be made. A point whose type and shape make no light is kept, kind kNone.
    bool SetupFromPoint(const MapAreaLayout& layout, const MapPoint& point, GXLightManager* lights);

    // Intensities = bases × level; the scene light is off at a level of 0 or less, on above.
    void ApplyLevel(zk_float32 level);
    // One frame of the fade.
    void StepFade(zk_float32 frameTime);
    void SwitchSceneLight(bool on);

    zk_int32 GetKind() const { return m_kind; }
    zk_int32 GetEventId() const { return m_eventId; }
    zk_float32 GetLevel() const { return m_level; }
    zk_float32 GetFadeSpeed() const { return m_fadeSpeed; }
    GXLightBase* GetSceneLight() const { return m_sceneLight; }
    // The environment slot of an environment record (-1 otherwise).
    zk_int32 GetEnvironmentSlot() const { return m_environmentSlot; }
    zk_int32 GetRecordIndex() const { return m_recordIndex; }
    const zk_uint8* GetKey() const { return m_key; }
    // The applied intensities (diffuse, specular).
    zk_float32 GetDiffuseIntensity() const { return m_diffuse.w; }
    zk_float32 GetSpecularIntensity() const { return m_specular.w; }

    MapLightCtrl* next = nullptr;
    MapLightCtrl* nextOfKind = nullptr;

private:
    friend class MapAreaLightCtrl;
    void SetColours(const zk_uint8* diffuse, zk_float32 diffuseIntensity, const zk_uint8* specular,
                    zk_float32 specularIntensity);
    void StartOff();
    void ReleaseSceneLight();

    MapAreaLightCtrl* m_owner;
    zk_uint8 m_key[16] = {};
    GXLightBase* m_sceneLight = nullptr;
    GXLightManager* m_lightManager = nullptr;
    zk_int32 m_kind = -1;
    zk_int32 m_eventId = -1;
    zk_float32 m_level = 1.0f;
    zk_float32 m_fadeSpeed = 0.0f;
    zk_int32 m_recordIndex = -1;
    zk_int32 m_environmentSlot = -1;
    // Colours (x, y, z) with the base intensity in w, and the applied ones.
    Vector4 m_baseDiffuse{1.0f, 1.0f, 1.0f, 1.0f};
    Vector4 m_baseSpecular{1.0f, 1.0f, 1.0f, 1.0f};
    Vector4 m_diffuse{1.0f, 1.0f, 1.0f, 1.0f};
    Vector4 m_specular{1.0f, 1.0f, 1.0f, 1.0f};
};

// The area's light control is one of its parts: the build's light step creates it from the
// area's light file and layout, the area's update steps its fades, and the current area's
// environment writes its environment lights into the renderer's environment-light records.
class MapAreaLightCtrl : public MapAreaComponent {
public:
    static constexpr zk_int32 kKindListCount = 6;
    static constexpr zk_int32 kEnvironmentSlots = 12;

    explicit MapAreaLightCtrl(ZKKR::ZKAllocator* allocator);
    ~MapAreaLightCtrl() override;
    MapAreaLightCtrl(const MapAreaLightCtrl&) = delete;
    MapAreaLightCtrl& operator=(const MapAreaLightCtrl&) = delete;

    // The scene lights' manager; null: the framework draw system's.
    void SetLightManager(GXLightManager* lights) { m_lightManager = lights; }
    // One light per record of the data (not owned; may be null), then one per light point of the
    // layout (may be null). A light whose set-up fails is dropped. True.
    bool Create(const MapLightData* data, const MapAreaLayout* layout);
    // Create over the map's loaded light file, which the control holds until Release (null: the
    // layout's light points only).
    bool CreateFromFile(const GIEngineLightData* file, const MapAreaLayout* layout);
    // Destroys every light; forgets the data and the layout and drops the light file.
    void Release() override;
    void Update(zk_float32 frameTime);
    // The area's per-frame update: the fades.
    void Update(zk_float32 frame, zk_int32 pass) override;
    // The environment lights into the draw system's environment-light records (nothing without a
    // draw system).
    void ApplyEnvironment() override;
    void SetLightOn(zk_int32 eventId, bool on);
    void FadeLightIn(zk_int32 eventId, zk_float32 seconds);
    void FadeLightOut(zk_int32 eventId, zk_float32 seconds);
    // Every environment record with a slot of 0-11 writes itself into that record of the table.
    void ApplyEnvironmentLights(SceneLightRecordTable* records) const;

    zk_int32 GetLightCount() const { return m_count; }
    MapLightCtrl* GetFirstLight() const { return m_first; }
    MapLightCtrl* GetFirstOfKind(zk_int32 kind) const {
        return kind >= 0 && kind < kKindListCount ? m_firstOfKind[kind] : nullptr;
    }
    const MapLightData* GetData() const { return m_data; }

private:
    GXLightManager* FindLightManager() const;
    void Append(MapLightCtrl* light);

    ZKKR::ZKAllocator* m_allocator;
    MapGILightData m_file;
    const MapLightData* m_data = nullptr;
    const MapAreaLayout* m_layout = nullptr;
    GXLightManager* m_lightManager = nullptr;
    MapLightCtrl* m_first = nullptr;
    MapLightCtrl* m_last = nullptr;
    MapLightCtrl* m_firstOfKind[kKindListCount] = {};
    MapLightCtrl* m_lastOfKind[kKindListCount] = {};
    zk_int32 m_count = 0;
};

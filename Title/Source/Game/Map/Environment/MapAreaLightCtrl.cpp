/*
 * Builds and drives the lights of one map area from two sources: the records of a light file and
 * the light points of the area's layout. Create makes one MapLightCtrl per accepted entry and
 * links it into a list of all lights and, where its kind has one, a list by kind. Scripted events
 * then switch or fade lights by event id, and Update moves the fades on and writes the colours to
 * the scene lights. Environment lights have no scene light; ApplyEnvironmentLights copies their
 * records into the scene's table instead. Release destroys the lights before it lets go of the
 * file they came from.
 */
#include "Title/Source/Game/Map/Environment/MapAreaLightCtrl.h"

#include <cmath>
#include <cstring>
#include <new>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/Kernel/ZKTrace.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "ClassLibrary/Core/Math/ZKQuaternion.h"
#include "Framework/Source/Draw/System/SceneLightRecord.h"
#include "Title/Source/Game/Map/Environment/GIEngineData.h"
#include "Title/Source/Game/Map/Area/MapAreaLayout.h"
#include "Title/Source/Game/Map/Area/MsbData.h"
#include "Title/Source/Graphics/Draw/GraphicsServices.h"
#include "Title/Source/Graphics/Draw/RaveloDrawSystem.h"
#include "Title/Source/Graphics/Draw/RaveloSceneLighting.h"
#include "Title/Source/Graphics/Light/GXLightManager.h"
#include "Title/Source/Graphics/Light/GXPointLight.h"
#include "Title/Source/Graphics/Light/GXSpotLight.h"

namespace MapAreaLightCtrlDetail {

constexpr zk_float32 kDegreesToRadians = 3.14159265358979f / 180.0f;
// A second spot angle no larger than this counts as not given.
constexpr zk_float32 kAngleEpsilon = 1.1920929e-7f;
// Keeps the divisions by box height in SetupFromPoint away from zero.
constexpr zk_float32 kMinBoxHeight = 0.01f;
constexpr zk_float32 kSpotNearFactor = 0.001f;
// "【影優先】": lights whose name begins with it win the shadow budget first.
constexpr zk_wchar kShadowPriorityPrefix[] = u"\u3010\u5F71\u512A\u5148\u3011";

// Assembles the bytes singly, since fields such as the colours at 0x19 show that records are plain
// bytes; p needs no alignment.
zk_uint32 U32(const zk_uint8* p) {
    return static_cast<zk_uint32>(p[0]) | static_cast<zk_uint32>(p[1]) << 8 | static_cast<zk_uint32>(p[2]) << 16 |
           static_cast<zk_uint32>(p[3]) << 24;
}
zk_int32 I32(const zk_uint8* p) { return static_cast<zk_int32>(U32(p)); }
zk_float32 F32(const zk_uint8* p) {
    const zk_uint32 bits = U32(p);
    zk_float32 value;
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}

// A name shorter than the prefix is handled too: its terminator differs from the prefix unit at
// that place, so the loop never reads past it.
bool HasShadowPriorityName(const zk_wchar* name) {
    if (name == nullptr) return false;
    for (zk_size_t i = 0; kShadowPriorityPrefix[i] != 0; ++i)
        if (name[i] != kShadowPriorityPrefix[i]) return false;
    return true;
}

// The layout's name of a point, terminated, into out (empty when it does not fit).
void CopyPointName(const MsbPointEntry& entry, zk_wchar* out, zk_size_t capacity) {
    if (!entry.CopyName(out, capacity)) out[0] = 0;
}

// The framework draw system's scene lighting; null without a draw system.
RaveloSceneLighting* FindSceneLighting() {
    GraphicsServices* graphics = GetGraphicsServices();
    RaveloDrawSystem* draw = graphics != nullptr ? graphics->GetFrameworkDrawSystem() : nullptr;
    return draw != nullptr ? draw->GetOwnSceneLighting() : nullptr;
}

}  // namespace MapAreaLightCtrlDetail

// ---- The light file.

MapGILightData::~MapGILightData() { Attach(nullptr); }

// Takes a reference to the new file and reads all its names at once. GetRecordName can then return
// plain pointers, which stay good until the next Attach.
void MapGILightData::Attach(const GIEngineLightData* data) {
    // The count keeps the file alive, it does not change what the file holds.
    GIEngineLightData* held = const_cast<GIEngineLightData*>(data);
    // The new reference comes before the old one is dropped. If the same file is attached again
    // and this holds its last reference, the other order would destroy it.
    if (held != nullptr) held->AddRef();
    ZKUT::DropRef(m_file);
    m_file = held;
    m_names.clear();
    if (m_file == nullptr) return;
    m_names.reserve(static_cast<zk_size_t>(m_file->GetRecordCount()));
    for (zk_int32 i = 0; i < m_file->GetRecordCount(); ++i) m_names.push_back(m_file->GetName(i));
}

// Writes the size even when there is no header, as 0, so a caller can test either result.
const zk_uint8* MapGILightData::GetHeader(zk_size_t* size) const {
    const zk_uint8* header = m_file != nullptr ? m_file->GetHeaderBytes() : nullptr;
    if (size != nullptr) *size = header != nullptr ? GIEngineFileData::kHeaderSize : 0;
    return header;
}

zk_int32 MapGILightData::GetRecordCount() const { return m_file != nullptr ? m_file->GetRecordCount() : 0; }

zk_uint32 MapGILightData::GetRecordSize() const { return m_file != nullptr ? m_file->GetRecordStride() : 0; }

const zk_uint8* MapGILightData::GetRecord(zk_int32 index) const {
    return m_file != nullptr ? m_file->GetRecord(index) : nullptr;
}

// Returns a pointer into the cached names, whereas the file's own GetName builds a new string on
// each call.
const zk_wchar* MapGILightData::GetRecordName(zk_int32 index) const {
    if (index < 0 || static_cast<zk_size_t>(index) >= m_names.size()) return nullptr;
    return m_names[static_cast<zk_size_t>(index)].c_str();
}

// ---- One light.

MapLightCtrl::~MapLightCtrl() { ReleaseSceneLight(); }

// The light leaves the manager while this object's reference still keeps it alive. The manager
// must therefore outlive the lights made on it.
void MapLightCtrl::ReleaseSceneLight() {
    if (m_sceneLight == nullptr) return;
    if (m_lightManager != nullptr) m_lightManager->RemoveLight(m_sceneLight);
    ZKUT::DropRef(m_sceneLight);
    m_lightManager = nullptr;
}

// Does nothing for a light without a scene light, such as an environment light.
void MapLightCtrl::SwitchSceneLight(bool on) {
    if (m_sceneLight != nullptr) m_sceneLight->enabled = on ? 1 : 0;
}

// Keeps the unfaded colours, with intensity in w. Every level is worked out from these, so
// repeated fades do not add up errors. A channel byte of 255 becomes 1.0.
void MapLightCtrl::SetColours(const zk_uint8* diffuse, zk_float32 diffuseIntensity, const zk_uint8* specular,
                              zk_float32 specularIntensity) {
    m_baseDiffuse = {diffuse[0] / 255.0f, diffuse[1] / 255.0f, diffuse[2] / 255.0f, diffuseIntensity};
    m_baseSpecular = {specular[0] / 255.0f, specular[1] / 255.0f, specular[2] / 255.0f, specularIntensity};
}

void MapLightCtrl::ApplyLevel(zk_float32 level) {
    m_diffuse = m_baseDiffuse;
    m_diffuse.w = m_baseDiffuse.w * level;
    m_specular = m_baseSpecular;
    m_specular.w = m_baseSpecular.w * level;
    if (m_sceneLight != nullptr) {
        // The renderer's light colours carry the intensity in their channels.
        m_sceneLight->color1 = {m_diffuse.x * m_diffuse.w, m_diffuse.y * m_diffuse.w, m_diffuse.z * m_diffuse.w, 1.0f};
        m_sceneLight->color2 = {m_specular.x * m_specular.w, m_specular.y * m_specular.w,
                                m_specular.z * m_specular.w, 1.0f};
    }
    SwitchSceneLight(level > 0.0f);
}

// Leaves the light dark with no fade running, waiting for SetLightOn or FadeLightIn.
void MapLightCtrl::StartOff() {
    SwitchSceneLight(false);
    m_level = 0.0f;
    m_fadeSpeed = 0.0f;
    ApplyLevel(m_level);
}

void MapLightCtrl::StepFade(zk_float32 frameTime) {
    // Written as a negated comparison so that a frame time that is not a number is turned away
    // along with zero and negative ones.
    if (m_fadeSpeed == 0.0f || !(frameTime > 0.0f)) return;
    // The speed is level per second: a two-second fade has speed 0.5, so a frame of 0.1 seconds
    // adds 0.05.
    m_level += frameTime * m_fadeSpeed;
    // Stopping exactly at the end value and zeroing the speed makes later frames return early.
    if (m_level >= 1.0f) {
        m_level = 1.0f;
        m_fadeSpeed = 0.0f;
    } else if (m_level <= 0.0f) {
        m_level = 0.0f;
        m_fadeSpeed = 0.0f;
        SwitchSceneLight(false);
    }
    ApplyLevel(m_level);
}

// Fills the light from one file record. False means that the record is missing or too short, or
// that a point or spot light got no scene light. Other types are accepted without one, so
// environment lights load even when there is no light manager.
bool MapLightCtrl::SetupFromData(const MapLightData& data, zk_int32 index, zk_int32 mapId, const Vector4& origin,
                                 GXLightManager* lights) {
    using namespace MapAreaLightCtrlDetail;
    zk_size_t headerSize = 0;
    const zk_uint8* header = data.GetHeader(&headerSize);
    const zk_uint32 version = header != nullptr && headerSize >= 4 ? U32(header) : 0;
    const zk_uint32 secondWord = header != nullptr && headerSize >= 8 ? U32(header + 4) : 0;
    const zk_uint8* record = data.GetRecord(index);
    // Files above version 1 must have the longer record, because the second spot angle at 0x94
    // lies beyond the shorter layout.
    const zk_uint32 needed = version > 1 ? kRecordBytesV2 : kRecordBytes;
    if (record == nullptr || data.GetRecordSize() < needed) return false;
    m_recordIndex = index;
    std::memcpy(m_key, record, sizeof(m_key));

    // Event numbers in the file are local to the map. For mapId 0x0C020000, an event of 5 in the
    // local range becomes 12 * 1000000 + 2 * 10000 + 5 = 12020005. Negative numbers and those
    // above kFileNoEvent are taken unchanged.
    const zk_int32 fileEvent = I32(record + 0x7C);
    if (fileEvent == kFileNoEvent)
        m_eventId = kNoEvent;
    else if (fileEvent >= 0 && fileEvent < kFileNoEvent)
        m_eventId = ((mapId >> 24) & 0xFF) * 1000000 + ((mapId >> 16) & 0xFF) * 10000 + fileEvent;
    else
        m_eventId = fileEvent;

    const zk_int32 type = I32(record + 0x14);
    // File positions are relative to the area, so its origin is added.
    const Vector4 position{F32(record + 0x34) + origin.x, F32(record + 0x38) + origin.y, F32(record + 0x3C) + origin.z,
                           1.0f};
    const zk_float32 range = F32(record + 0x54);
    GXLightBase* made = nullptr;
    if (type == kPoint) {
        made = lights != nullptr ? lights->CreatePointLight({position.x, position.y, position.z, range}) : nullptr;
        if (made == nullptr) return false;
    } else if (type == kSpot) {
        GXSpotLight* spot = lights != nullptr ? lights->CreateSpotLight() : nullptr;
        if (spot == nullptr) return false;
        Matrix44 world = Matrix44::Identity();
        Quaternion::SetRotationRows(Quaternion::FromEuler(F32(record + 0x40), F32(record + 0x44), F32(record + 0x48)),
                                    &world);
        // The position goes in after the rotation has been written, which fills in the rest of the
        // matrix.
        world.row[3] = position;
        spot->SetMatrix(world);
        const zk_float32 first = F32(record + 0x28) * kDegreesToRadians;
        // The cone is round unless the file gives a usable second angle: both angles start out
        // equal.
        zk_float32 second = first;
        if (version > 1) {
            const zk_float32 other = F32(record + 0x94);
            if (std::fabs(other) > kAngleEpsilon) second = other * kDegreesToRadians;
        }
        spot->SetShape(0.0f, range, first, second);
        made = spot;
    }
    // Any type is stored, even an unknown one; Append puts only kinds within kKindListCount on a
    // list of their own.
    m_kind = type;
    if (type == kEnvironment) m_environmentSlot = I32(record + 0x58);
    if (made != nullptr) {
        m_lightManager = lights;
        ZKUT::HoldRef(m_sceneLight, made);
        m_sceneLight->castsShadow = record[0x23] != 0 ? 1 : 0;
    }
    // The colour bytes start at 0x19 and 0x20, each followed by its float intensity; the byte at
    // 0x23, just before the second intensity, is the shadow flag read above.
    SetColours(record + 0x19, F32(record + 0x1C), record + 0x20, F32(record + 0x24));
    m_level = 1.0f;
    ApplyLevel(m_level);
    // A light tied to an event waits for that event, so it starts dark. Negative ids and kNoEvent
    // leave the light burning at full level.
    if (m_eventId >= 0 && m_eventId != kNoEvent) StartOff();
    if (m_sceneLight != nullptr && HasShadowPriorityName(data.GetRecordName(index))) m_sceneLight->shadowPriority = 1;
    (void)secondWord;
    return true;
}

// Fills the light from a layout point, whose shape gives the size. A type that does not match its
// shape, such as a point light on a box, still succeeds but has kind kNone and no scene light.
bool MapLightCtrl::SetupFromPoint(const MapAreaLayout& layout, const MapPoint& point, GXLightManager* lights) {
    using namespace MapAreaLightCtrlDetail;
    const MsbData* msb = layout.GetMsbData();
    const MsbPointEntry& entry = point.GetEntry();
    const zk_uint32 at = entry.GetKindDataOffset();
    // The byte range is checked as a whole, so the reads below need no checks of their own.
    if (msb == nullptr || at == 0 || !msb->Contains(at, kPointDataBytes)) {
        ZKKR::TraceWithCategory("Map", "light point without its %u bytes of light data skipped", kPointDataBytes);
        return false;
    }
    zk_uint8 bytes[kPointDataBytes];
    for (zk_uint32 i = 0; i < kPointDataBytes; ++i) bytes[i] = msb->ReadU8(at + i);
    // The type byte is signed: 0xFF reads as -1, not 255.
    const zk_int32 type = static_cast<zk_int8>(bytes[0]);
    const zk_int32 shape = point.GetShape();
    GXLightBase* made = nullptr;
    m_kind = kNone;
    if (type == kPoint && shape == MsbPointEntry::kSphere) {
        const Vector4 sphere = point.GetSphere(true);
        made = lights != nullptr ? lights->CreatePointLight(sphere) : nullptr;
        if (made == nullptr) return false;
        m_kind = kPoint;
    } else if (type == kSpot && shape == MsbPointEntry::kBox) {
        const zk_float32 width = entry.GetShapeValue(0), depth = entry.GetShapeValue(1);
        const zk_float32 height = entry.GetShapeValue(2) > kMinBoxHeight ? entry.GetShapeValue(2) : kMinBoxHeight;
        GXSpotLight* spot = lights != nullptr ? lights->CreateSpotLight() : nullptr;
        if (spot == nullptr) return false;
        spot->SetMatrix(point.GetMatrix());
        // Turns the box into a cone with its tip at the matrix position. Each angle is twice the
        // arctangent of half the side over the height, so a depth of 2 at height 1 gives 90
        // degrees.
        spot->SetShape(kSpotNearFactor * height, height, 2.0f * std::atan((depth * 0.5f) / height),
                       2.0f * std::atan((width * 0.5f) / height));
        made = spot;
        m_kind = kSpot;
    }
    // Layout points carry no event, so they share the id -1 and start at full level.
    m_eventId = -1;
    if (made != nullptr) {
        m_lightManager = lights;
        ZKUT::HoldRef(m_sceneLight, made);
        m_sceneLight->castsShadow = bytes[2] != 0 ? 1 : 0;
        zk_wchar name[64];
        CopyPointName(entry, name, 64);
        if (HasShadowPriorityName(name)) m_sceneLight->shadowPriority = 1;
    }
    // Intensities are stored here in tenths: a byte of 15 means 1.5.
    SetColours(bytes + 0x04, bytes[0x07] / 10.0f, bytes + 0x08, bytes[0x0B] / 10.0f);
    m_level = 1.0f;
    ApplyLevel(m_level);
    return true;
}

// ---- The area's lights.

MapAreaLightCtrl::MapAreaLightCtrl(ZKKR::ZKAllocator* allocator)
    : m_allocator(allocator != nullptr ? allocator : ZKKR::GetDefaultHeap()) {}

MapAreaLightCtrl::~MapAreaLightCtrl() { Release(); }

// A manager set on this object wins over the one of the draw system. With neither, the result is
// null and point and spot lights cannot be made.
GXLightManager* MapAreaLightCtrl::FindLightManager() const {
    if (m_lightManager != nullptr) return m_lightManager;
    GraphicsServices* graphics = GetGraphicsServices();
    RaveloDrawSystem* draw = graphics != nullptr ? graphics->GetFrameworkDrawSystem() : nullptr;
    return draw != nullptr ? &draw->GetLightManager() : nullptr;
}

// Adds at the end of both lists, so walks follow creation order. The kind must already be set,
// because it picks the second list and is not looked at again.
void MapAreaLightCtrl::Append(MapLightCtrl* light) {
    if (m_last != nullptr)
        m_last->next = light;
    else
        m_first = light;
    m_last = light;
    const zk_int32 kind = light->GetKind();
    if (kind >= 0 && kind < kKindListCount) {
        if (m_lastOfKind[kind] != nullptr)
            m_lastOfKind[kind]->nextOfKind = light;
        else
            m_firstOfKind[kind] = light;
        m_lastOfKind[kind] = light;
    }
    ++m_count;
}

// Adds to the lists as they stand; Release is what empties them. Both pointers are kept without a
// reference, so data and layout must live until Release. The result is true even when entries were
// refused or memory ran out.
bool MapAreaLightCtrl::Create(const MapLightData* data, const MapAreaLayout* layout) {
    m_data = data;
    m_layout = layout;
    GXLightManager* lights = FindLightManager();
    // Without a layout, event ids are formed from a map id of -1 and positions are left unshifted.
    const zk_int32 mapId = layout != nullptr ? layout->GetMapId() : -1;
    const Vector4 origin = layout != nullptr ? layout->GetOrigin() : Vector4{0.0f, 0.0f, 0.0f, 0.0f};
    const zk_int32 records = data != nullptr ? data->GetRecordCount() : 0;
    for (zk_int32 i = 0; i < records; ++i) {
        MapLightCtrl* light = new (m_allocator) MapLightCtrl(this);
        // Running out of memory ends this loop but keeps the lights made so far, and the layout
        // points are still tried.
        if (light == nullptr) break;
        if (light->SetupFromData(*data, i, mapId, origin, lights)) {
            Append(light);
        } else {
            ZKKR::TraceWithCategory("Map", "light record %d refused: missing, too short or no scene light", i);
            ZKKR::DeleteObject(light, m_allocator);
        }
    }
    // Layout points come after the file records, so the full list holds the file's lights first.
    const zk_int32 points = layout != nullptr ? layout->GetPointCount(MsbPointEntry::kLightPoint) : 0;
    for (zk_int32 i = 0; i < points; ++i) {
        const MapPoint* point = layout->GetPoint(MsbPointEntry::kLightPoint, i);
        if (point == nullptr) continue;
        MapLightCtrl* light = new (m_allocator) MapLightCtrl(this);
        if (light == nullptr) break;
        if (light->SetupFromPoint(*layout, *point, lights))
            Append(light);
        else
            ZKKR::DeleteObject(light, m_allocator);
    }
    return true;
}

// m_file takes its own reference, so the caller may drop the file afterwards. A null file leaves
// only the layout's points as lights.
bool MapAreaLightCtrl::CreateFromFile(const GIEngineLightData* file, const MapAreaLayout* layout) {
    m_file.Attach(file);
    return Create(file != nullptr ? &m_file : nullptr, layout);
}

void MapAreaLightCtrl::Release() {
    for (MapLightCtrl* light = m_first; light != nullptr;) {
        // The link is read before the light is deleted, since it lives inside it.
        MapLightCtrl* next = light->next;
        ZKKR::DeleteObject(light, m_allocator);
        light = next;
    }
    m_first = m_last = nullptr;
    for (zk_int32 k = 0; k < kKindListCount; ++k) m_firstOfKind[k] = m_lastOfKind[k] = nullptr;
    m_count = 0;
    m_data = nullptr;
    m_layout = nullptr;
    // Done last, when no light and no m_data pointer refers to the file's records any longer.
    m_file.Attach(nullptr);
}

// Expects seconds, since the fade speeds are set as one over seconds.
void MapAreaLightCtrl::Update(zk_float32 frameTime) {
    for (MapLightCtrl* light = m_first; light != nullptr; light = light->next) light->StepFade(frameTime);
}

void MapAreaLightCtrl::Update(zk_float32 frame, zk_int32 pass) {
    (void)pass;
    Update(frame);
}

// With no draw system the table is null and the call below does nothing.
void MapAreaLightCtrl::ApplyEnvironment() {
    RaveloSceneLighting* lighting = MapAreaLightCtrlDetail::FindSceneLighting();
    ApplyEnvironmentLights(lighting != nullptr ? &lighting->GetLights() : nullptr);
}

// Takes effect at once and cancels a running fade. Every light with the id is switched, so one
// event can drive a group.
void MapAreaLightCtrl::SetLightOn(zk_int32 eventId, bool on) {
    for (MapLightCtrl* light = m_first; light != nullptr; light = light->next) {
        if (light->m_eventId != eventId) continue;
        light->SwitchSceneLight(on);
        light->m_level = on ? 1.0f : 0.0f;
        light->m_fadeSpeed = 0.0f;
        light->ApplyLevel(light->m_level);
    }
}

// Starts from the present level, so a light caught half way through a fade-out needs only half the
// time to come back.
void MapAreaLightCtrl::FadeLightIn(zk_int32 eventId, zk_float32 seconds) {
    for (MapLightCtrl* light = m_first; light != nullptr; light = light->next) {
        if (light->m_eventId != eventId) continue;
        light->SwitchSceneLight(true);
        // A fade of no time is at once.
        light->m_fadeSpeed = seconds > 0.0f ? 1.0f / seconds : 1.0e30f;
    }
}

void MapAreaLightCtrl::FadeLightOut(zk_int32 eventId, zk_float32 seconds) {
    for (MapLightCtrl* light = m_first; light != nullptr; light = light->next) {
        if (light->m_eventId != eventId) continue;
        // The light stays enabled until StepFade reaches 0. For no time the speed is so large that
        // the next step with any usual frame time clamps straight to 0.
        light->m_fadeSpeed = seconds > 0.0f ? -1.0f / seconds : -1.0e30f;
    }
}

// Hands the raw header and record to the scene's table rather than the colours ApplyLevel worked
// out. Slots outside the table are skipped, and when two lights name one slot the later one is
// applied last.
void MapAreaLightCtrl::ApplyEnvironmentLights(SceneLightRecordTable* records) const {
    if (records == nullptr || m_data == nullptr) return;
    MapLightNodeInfo info;
    info.lightingHeader = m_data->GetHeader(&info.lightingHeaderSize);
    for (MapLightCtrl* light = m_firstOfKind[MapLightCtrl::kEnvironment]; light != nullptr; light = light->nextOfKind) {
        const zk_int32 slot = light->GetEnvironmentSlot();
        if (slot < 0 || slot >= kEnvironmentSlots) continue;
        SceneLightRecord* record = records->Get(slot);
        // The record index set in SetupFromData leads back to the row, so m_data must still be the
        // source the lights were made from.
        const zk_uint8* row = m_data->GetRecord(light->GetRecordIndex());
        if (record != nullptr && row != nullptr) record->SetFromMapLightNode(info, row, m_data->GetRecordSize());
    }
}

// The timeline's dispositions: tracks that act in clips, each reading its settings from its
// resource's (and some from its clip's) parameter 0, whose byte length must match, else the clip
// does nothing. A clip's parent is the list entry its parent group names.
#pragma once

#include "Title/Source/Game/Demo/DemoTimeLineBase.h"
#include "Title/Source/Game/Demo/DemoTimeLineSlots.h"

#define DEMO_DISPOSITION_CONSTRUCTOR(Class)                                                             \
    Class(DemoTimeLineContext* context, ZKKR::ZKAllocator* allocator, zk_int32 resourceType,           \
          zk_int32 resourceIndex)                                                                        \
        : DemoTimeLineDispositionBase(context, allocator, resourceType, resourceIndex) {}

// The payload of parameter 0 when it is of the length, else null.
const zk_uint8* DemoResourcePayload(const DemoTimeLineContext* context, const MqbResource* resource, zk_uint32 length);
const zk_uint8* DemoClipPayload(const DemoTimeLineContext* context, const MqbTrack* clip, zk_uint32 length);

class AppBlackOutFilter;

// The draw system's black-out over a parented clip: payload mode 1 to 5 requests the filter's
// slot mode - 1 for the clip and moves it with the clip; any other mode does nothing.
class AppFlverModelCtrl;
class CharacterCtrlBase;
class CharacterModelCtrl;

class DemoTimeLineBlackOut : public DemoTimeLineDispositionBase {
public:
    DEMO_DISPOSITION_CONSTRUCTOR(DemoTimeLineBlackOut)
    ~DemoTimeLineBlackOut() override;
    void OnClipEnter(const MqbTrack* clip, const MqbResource* resource, const MqbTransformSample& sample) override;
    void OnClipUpdate(zk_float32 frame, const MqbTrack* clip, const MqbResource* resource,
                      const MqbTransformSample& sample) override;
    void OnClipLeave(const MqbTrack* clip, const MqbResource* resource) override;
    // The payload's mode: 1 to 5, else 0.
    static zk_int32 Mode(const zk_uint8* payload);
    // π - rotation z when rotations x and y are both negative, else rotation z.
    static zk_float32 Angle(const MqbTransformSample& sample);
    // The filter the clips act on: the draw system's, or the one a test hands in.
    static AppBlackOutFilter*& OverrideFilter();

private:
    bool HasParent(const MqbTrack* clip) const;
    const zk_uint8* m_payload = nullptr;
    // The slot whose request this disposition holds, 0 for none.
    zk_int32 m_heldMode = 0;
};

// A body effect on the parent character for the clip: the payload's effect id under the body
// slot (payload slot + 6, as a byte) of its full-body effect controller.
class DemoTimeLineEntireBodySfx : public DemoTimeLineDispositionBase {
public:
    DEMO_DISPOSITION_CONSTRUCTOR(DemoTimeLineEntireBodySfx)
    void OnClipEnter(const MqbTrack* clip, const MqbResource* resource, const MqbTransformSample& sample) override;
    void OnClipLeave(const MqbTrack* clip, const MqbResource* resource) override;
    // Starts (or stops) the 8-byte payload's effect on the character; null does nothing.
    static void Apply(CharacterCtrlBase* character, const zk_uint8* payload, bool start);

private:
    CharacterCtrlBase* ParentCharacter(const MqbTrack* clip) const;
    const zk_uint8* m_payload = nullptr;
};

class GXPointLight;
class GXSpotLight;

// A point or spot light of the scene's light tables for the clip, placed by the clip's sample and
// the row's offset and moved with it. The effect system makes the light and lists it in the
// scene's lights; the disposition holds a reference of its own and hands the light back, taken off
// the scene at once, when the clip ends.
class DemoTimeLineLight : public DemoTimeLineDispositionBase {
public:
    DEMO_DISPOSITION_CONSTRUCTOR(DemoTimeLineLight)
    ~DemoTimeLineLight() override { ReleaseLights(); }
    void OnClipEnter(const MqbTrack* clip, const MqbResource* resource, const MqbTransformSample& sample) override;
    void OnClipUpdate(zk_float32 frame, const MqbTrack* clip, const MqbResource* resource,
                      const MqbTransformSample& sample) override;
    void OnClipLeave(const MqbTrack* clip, const MqbResource* resource) override;

    // The light's frame: MatrixFromEulerAngles (-Z, Y + π/2, X) with each row scaled by the
    // sample's scale and normalised, and as translation the sample's position moved by the row's
    // offset (its first three floats) along those rows.
    static Matrix44 Placement(const MqbTransformSample& sample, const zk_uint8* row);
    // Sets a light up from its table row (41 bytes for a point light, 53 for a spot light): the
    // colours times their intensities, the radius (point) or the far distance and the two cone
    // angles (spot), the flicker's two periods and its factors (the value before the periods at
    // the ends, the one after them at the middle) and the shadow switch. The spot's value at
    // byte 20 has no place in the light.
    static void SetUpPoint(GXPointLight& light, const zk_uint8* row, const MqbTransformSample& sample);
    static void SetUpSpot(GXSpotLight& light, const zk_uint8* row, const MqbTransformSample& sample);
    // 2 * atan(0.5 * width / distance); a zero distance gives 0 for a zero width, else ±π.
    static zk_float32 ConeAngle(zk_float32 width, zk_float32 distance);

    GXPointLight* GetPointLight() const { return m_point; }
    GXSpotLight* GetSpotLight() const { return m_spot; }

private:
    void ReleaseLights();
    const zk_uint8* m_row = nullptr;
    GXPointLight* m_point = nullptr;
    GXSpotLight* m_spot = nullptr;
};

// Fades the parent character in (direction 0) or out over the clip: the assembly's colour and the
// model's draw colour take the opacity, the model's fade switch is on while the clip runs.
class DemoTimeLineModelFade : public DemoTimeLineDispositionBase {
public:
    DEMO_DISPOSITION_CONSTRUCTOR(DemoTimeLineModelFade)
    void OnClipUpdate(zk_float32 frame, const MqbTrack* clip, const MqbResource* resource,
                      const MqbTransformSample& sample) override;
    void OnClipLeave(const MqbTrack* clip, const MqbResource* resource) override;
    // The opacity and fade switch on the character; null does nothing.
    static void Fade(CharacterCtrlBase* character, zk_float32 value, bool fadeSwitch);

private:
    CharacterCtrlBase* ParentCharacter(const MqbTrack* clip) const;
};

// Motion blur on the parent map object's model for the clip.
class DemoTimeLineMotionBlur : public DemoTimeLineDispositionBase {
public:
    DEMO_DISPOSITION_CONSTRUCTOR(DemoTimeLineMotionBlur)
    void OnClipEnter(const MqbTrack* clip, const MqbResource* resource, const MqbTransformSample& sample) override;
    void OnClipUpdate(zk_float32 frame, const MqbTrack* clip, const MqbResource* resource,
                      const MqbTransformSample& sample) override;
    void OnClipLeave(const MqbTrack* clip, const MqbResource* resource) override;
    bool IsOn() const { return m_on != 0; }

private:
    void SwitchOn(const MqbTrack* clip);
    AppFlverModelCtrl* ParentModel(const MqbTrack* clip) const;
    zk_uint8 m_on = 0;
};

class DemoTimeLineFade : public DemoTimeLineDispositionBase {
public:
    DEMO_DISPOSITION_CONSTRUCTOR(DemoTimeLineFade)
    void OnClipEnter(const MqbTrack* clip, const MqbResource* resource, const MqbTransformSample& sample) override;
    void OnClipLeave(const MqbTrack* clip, const MqbResource* resource) override;

private:
    const zk_uint8* m_payload = nullptr;
};

class DemoTimeLineFilter : public DemoTimeLineDispositionBase {
public:
    static constexpr zk_int32 kKindCount = 6;
    DEMO_DISPOSITION_CONSTRUCTOR(DemoTimeLineFilter)
    void OnClipEnter(const MqbTrack* clip, const MqbResource* resource, const MqbTransformSample& sample) override;
    // The filter's name for kinds 0 to 5, null for any other.
    static const zk_wchar* KindName(zk_int32 kind);
};

class DemoTimeLineFocus : public DemoTimeLineDispositionBase {
public:
    DEMO_DISPOSITION_CONSTRUCTOR(DemoTimeLineFocus)
    void OnClipEnter(const MqbTrack* clip, const MqbResource* resource, const MqbTransformSample& sample) override;
    void OnClipUpdate(zk_float32 frame, const MqbTrack* clip, const MqbResource* resource,
                      const MqbTransformSample& sample) override;
    void OnClipLeave(const MqbTrack* clip, const MqbResource* resource) override;
};

class DemoTimeLineObject : public DemoTimeLineDispositionBase {
public:
    DEMO_DISPOSITION_CONSTRUCTOR(DemoTimeLineObject)
    void OnClipEnter(const MqbTrack* clip, const MqbResource* resource, const MqbTransformSample& sample) override;
    void OnClipLeave(const MqbTrack* clip, const MqbResource* resource) override;

private:
    void Apply(const MqbResource* resource, bool entering);
};

class DemoTimeLineMetamorMineralization : public DemoTimeLineDispositionBase {
public:
    DEMO_DISPOSITION_CONSTRUCTOR(DemoTimeLineMetamorMineralization)
    void OnClipEnter(const MqbTrack* clip, const MqbResource* resource, const MqbTransformSample& sample) override;
    void OnClipUpdate(zk_float32 frame, const MqbTrack* clip, const MqbResource* resource,
                      const MqbTransformSample& sample) override;
    void OnClipLeave(const MqbTrack* clip, const MqbResource* resource) override;
    // The level at t of an 8-byte payload.
    static zk_float32 Level(const zk_uint8* payload, zk_float32 t);

private:
    // The model of the clip's parent when it is a character (null: none).
    CharacterModelCtrl* ParentModel(const MqbTrack* clip) const;
    void SetLevel(const MqbTrack* clip, const zk_uint8* payload, zk_float32 t);
    zk_int32 m_modelNumber = 0;
    zk_int32 m_cut = 0;
};

class DemoTimeLineTalk : public DemoTimeLineDispositionBase {
public:
    DEMO_DISPOSITION_CONSTRUCTOR(DemoTimeLineTalk)
    void OnClipEnter(const MqbTrack* clip, const MqbResource* resource, const MqbTransformSample& sample) override;
    void OnClipLeave(const MqbTrack* clip, const MqbResource* resource) override;
};

class DemoTimeLineDummy : public DemoTimeLineDispositionBase {
public:
    DEMO_DISPOSITION_CONSTRUCTOR(DemoTimeLineDummy)
    void OnClipUpdate(zk_float32 frame, const MqbTrack* clip, const MqbResource* resource,
                      const MqbTransformSample& sample) override;
    zk_int32 GetModelKind() const override { return 4; }
    Matrix44 GetMatrix() const override { return m_matrix; }

private:
    Matrix44 m_matrix = Matrix44::Identity();
};

// Effects in the controller's named slots: mode 0 a one-shot slot, 1 a slot with the clip's mark,
// 2 releases the slots of the mark.
class DemoTimeLineSfxSlot : public DemoTimeLineDispositionBase {
public:
    DEMO_DISPOSITION_CONSTRUCTOR(DemoTimeLineSfxSlot)
    void OnClipEnter(const MqbTrack* clip, const MqbResource* resource, const MqbTransformSample& sample) override;
    // Starts the slot by the parent's kind (character, map object or scene-only object).
    static void StartSlot(DemoTimeLineContext* context, const MqbTrack* clip, zk_int32 effectId, zk_uint16 dummyPolyId,
                          zk_int32 mark, const MqbTransformSample& sample);
};

class DemoTimeLineSfxSlotOneShot : public DemoTimeLineDispositionBase {
public:
    DEMO_DISPOSITION_CONSTRUCTOR(DemoTimeLineSfxSlotOneShot)
    void OnClipEnter(const MqbTrack* clip, const MqbResource* resource, const MqbTransformSample& sample) override;
};

// An effect per clip at the clip's placement (on the parent character when it has one), following
// the clip; at the clip's end its effects finish on their own.
class DemoTimeLineSfx : public DemoTimeLineDispositionBase {
public:
    DEMO_DISPOSITION_CONSTRUCTOR(DemoTimeLineSfx)
    ~DemoTimeLineSfx() override;
    void OnClipEnter(const MqbTrack* clip, const MqbResource* resource, const MqbTransformSample& sample) override;
    void OnClipUpdate(zk_float32 frame, const MqbTrack* clip, const MqbResource* resource,
                      const MqbTransformSample& sample) override;
    void OnClipLeave(const MqbTrack* clip, const MqbResource* resource) override;
    zk_int32 CountSlots() const;
    DemoSfxSlot* GetNewestSlot() const { return m_slots != nullptr ? m_slots->slot : nullptr; }

private:
    struct Node {
        Node* next;
        DemoSfxSlot* slot;
    };
    Node* m_slots = nullptr;
    zk_uint8 m_active = 0;
};

// A sound per clip: kind 0 and 1 sounds of categories 3 and 4 (on the parent's attachment points,
// at the parent or at the clip's place; unpositioned without a parent), stopped at the clip's end;
// kind 2 the scene's stream sound.
class DemoTimeLineSound : public DemoTimeLineDispositionBase {
public:
    DemoTimeLineSound(DemoTimeLineContext* context, ZKKR::ZKAllocator* allocator, zk_int32 resourceType,
                      zk_int32 resourceIndex)
        : DemoTimeLineDispositionBase(context, allocator, resourceType, resourceIndex), m_slot(allocator, context) {}
    void OnClipEnter(const MqbTrack* clip, const MqbResource* resource, const MqbTransformSample& sample) override;
    void OnClipUpdate(zk_float32 frame, const MqbTrack* clip, const MqbResource* resource,
                      const MqbTransformSample& sample) override;
    void OnClipLeave(const MqbTrack* clip, const MqbResource* resource) override;
    bool IsActive() const { return m_active != 0; }
    const DemoSoundSlot& GetSlot() const { return m_slot; }

private:
    DemoSoundSlot m_slot;
    zk_uint8 m_active = 0;
};

#undef DEMO_DISPOSITION_CONSTRUCTOR

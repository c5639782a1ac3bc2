// The camera track (drives the in-game camera's cut-scene camera with one frame message a step)
// and the skeleton track (shows a character, a map object or a scene-only object for its clips).
#pragma once

#include "Title/Source/Game/Demo/DemoTimeLineBase.h"
#include "Title/Source/Game/Character/Core/ChrHandle.h"
#include "Title/Source/Game/Demo/DemoEntityUtil.h"

class DemoTimeLineCamera : public DemoTimeLineBase {
public:
    static constexpr zk_int32 kRequestKind = 4;
    static constexpr zk_int32 kFrameMessage = 6;
    static constexpr zk_float32 kDefaultFocus = 10.0f;
    // The dummy polygon a character is focused at.
    static constexpr zk_int32 kFocusDummyPoly = 255;

    DemoTimeLineCamera(DemoTimeLineContext* context, ZKKR::ZKAllocator* allocator, zk_int32 resourceType,
                       zk_int32 resourceIndex)
        : DemoTimeLineBase(context, resourceType, resourceIndex) {
        (void)allocator;
    }
    ~DemoTimeLineCamera() override { RemoveRequest(); }

    bool Begin(const MqbCutEvaluator& evaluator, zk_int32 groupIndex, const MqbResource* resource) override;
    void End(const MqbCutEvaluator& evaluator) override;
    void Update(const MqbCutEvaluator& evaluator, zk_float32 frame) override;

    zk_int32 GetRequestId() const { return m_requestId; }
    // The focus distance from the camera along its viewing axis to the track's entry (search
    // mode leaves out scene-only objects); false when it cannot be measured.
    static bool MeasureFocus(const DemoTimeLineContext& context, zk_int32 index, bool search, const Matrix44& camera,
                             zk_float32& out);

private:
    void RemoveRequest();
    zk_int32 m_requestId = 0;
};

struct BoneTransform;

class DemoTimeLineSkeleton : public DemoTimeLineBase {
public:
    static constexpr zk_int32 kPlayerNumber = 100;
    // The draw value a cut-scene character's model gets.
    static constexpr zk_uint8 kDrawValue = 10;

    DemoTimeLineSkeleton(DemoTimeLineContext* context, ZKKR::ZKAllocator* allocator, zk_int32 resourceType,
                         zk_int32 resourceIndex)
        : DemoTimeLineBase(context, resourceType, resourceIndex), m_allocator(allocator) {}
    ~DemoTimeLineSkeleton() override { Reset(); }

    bool Begin(const MqbCutEvaluator& evaluator, zk_int32 groupIndex, const MqbResource* resource) override;
    void End(const MqbCutEvaluator& evaluator) override { (void)evaluator; Reset(); }
    void Update(const MqbCutEvaluator& evaluator, zk_float32 frame) override;

    zk_int32 GetModelKind() const override { return m_modelKind; }
    CharacterCtrlBase* GetCharacter() const override;
    zk_int32 GetModelNumber() const override { return m_modelNumber; }
    const zk_wchar* GetModelName() const override { return m_modelName[0] != 0 ? m_modelName : nullptr; }
    Matrix44 GetMatrix() const override { return m_objectMatrix; }
    GameEntity* GetMapObject() const override;

    // The model kind of a clip's resource name and its group track's name: 1 "c...", 2 "o...",
    // 3 when the group name's file title (after a "cut" prefix of eight characters) starts with "d".
    static zk_int32 KindOfNames(const zk_wchar* resourceName, const zk_wchar* groupName);
    // A face wrinkle weight as its byte: clamped to [0, 1], (int)(v * 255 + 0.5).
    static zk_uint8 WrinkleByte(zk_float32 value);
    // The seven face wrinkle bytes of the two wrinkle bones' local poses: A's y, -z and x, A's
    // turn (2 - angle * 2 / pi), B's y, -z and x.
    static void WrinkleBytes(const BoneTransform& a, const BoneTransform& b, zk_uint8 (&out)[7]);
    // The player's items the clip parameters put into an equipment slot for the cut-scene.
    static constexpr zk_int32 kPlayerItemA = 3400;
    static constexpr zk_int32 kPlayerItemB = 7010000;

private:
    void Reset();
    // The player's equipment slot and item the clip parameters change (false: none): byte 0 below
    // 2 picks the slot (1 for 0, else 0), byte 1 the item (1 or 2).
    bool PlayerEquipmentChange(zk_int32& slot, zk_int32& item) const;
    // Creates cut-scene character N at the world matrix (the player's double for 100), starts the
    // clip's animation from the scene's container at the frame and runs its first steps; the
    // character is let go when the container has no such animation.
    void CreateCharacter(zk_int32 number, const Matrix44& world, const zk_wchar* animation, zk_float32 frame);
    void UpdateWrinkles();
    // The held map object gets its matrix, animation and motion-blur switch back and is let go.
    void RestoreMapObject();
    // Takes the map object of the name to the matrix with the animation started; false when the
    // entity, its model, its cut-scene component or the animation is missing (nothing changes).
    bool TakeMapObject(const zk_wchar* name, const zk_wchar* animation, const Matrix44& matrix, zk_float32 frame);
    // Moves the controller's effect slots named after the model onto it.
    void MoveNamedSlots(const MqbCutEvaluator& evaluator, const MqbTrack* clip, zk_float32 local);

    ZKKR::ZKAllocator* m_allocator;
    zk_int32 m_groupIndex = -1;
    zk_int32 m_modelNumber = 0;
    zk_wchar m_modelName[33] = {};
    ChrHandle m_character;
    TargetCtrlRef m_mapObject;
    Matrix44 m_savedMatrix = Matrix44::Identity();
    Matrix44 m_objectMatrix = Matrix44::Identity();
    zk_int32 m_modelKind = 0;
    const zk_uint8* m_clipParams = nullptr;
    zk_uint8 m_savedMotionBlur = 0;
};

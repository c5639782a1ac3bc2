// The cut-scene's book-keeping that outlives single tracks: the map objects it hides (counted
// holds), per-model values by cut, the camera's focus, and the registry of named effect slots.
// Records are kept in lists; a few are made up front so a short scene allocates nothing more, and
// released ones stay for reuse. Main thread only; every operation walks its list, O(records).
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "Title/Source/Game/Character/Core/ChrHandle.h"

namespace ZKKR {
class ZKAllocator;
}
class DemoSfxSlot;
class GameEntity;
struct DemoTimeLineContext;

class DemoTimeLineController {
public:
    static constexpr zk_int32 kPreHolds = 4;
    static constexpr zk_int32 kPreValues = 1;
    static constexpr zk_int32 kPreSlots = 4;
    static constexpr zk_uint8 kPreCreated = 0x1;
    static constexpr zk_uint8 kInUse = 0x2;
    // The mark of a one-shot slot: it lives across cut changes until its effects end.
    static constexpr zk_int32 kOneShotMark = 999999999;

    struct HoldRecord {
        HoldRecord* next;
        zk_int32 objectNumber;
        zk_uint16 subNumber;
        zk_uint8 flags;
        zk_uint8 count;
    };
    struct ValueRecord {
        ValueRecord* next;
        zk_int32 key;
        zk_float32 value;
        zk_uint32 startCut;
        zk_uint8 flags;
    };
    struct Focus {
        zk_int32 current;
        zk_int32 previous;
        zk_float32 blend;
    };

    explicit DemoTimeLineController(ZKKR::ZKAllocator* allocator) : m_allocator(allocator) {}
    ~DemoTimeLineController() { Clear(); }
    DemoTimeLineController(const DemoTimeLineController&) = delete;
    DemoTimeLineController& operator=(const DemoTimeLineController&) = delete;

    bool Initialize(zk_int32 sceneNumber);
    // Frees every record; objects still held are shown again.
    void Clear();

    // A count per object: the first hold hides it, the last release shows it again. Counts
    // saturate at 255.
    void Hold(zk_int32 objectNumber, zk_uint16 subNumber);
    void Release(zk_int32 objectNumber, zk_uint16 subNumber);
    void HoldOrRelease(bool release, zk_int32 objectNumber, zk_uint16 subNumber) {
        if (release) {
            Release(objectNumber, subNumber);
        } else {
            Hold(objectNumber, subNumber);
        }
    }
    // The holds of the object (0 when it is not held).
    zk_int32 GetHoldCount(zk_int32 objectNumber, zk_uint16 subNumber) const;

    void SetValue(zk_int32 key, zk_float32 value, zk_int32 cut);
    // The value set for the key before the cut (0 in cut 0 and when none was set).
    zk_float32 GetValue(zk_int32 key, zk_int32 cut) const;

    void SetFocus(zk_int32 track) {
        m_focus.previous = m_focus.current;
        m_focus.current = track;
    }
    const Focus& GetFocus() const { return m_focus; }
    void SetFocusBlend(zk_float32 blend) { m_focus.blend = blend; }
    void ResetFocus() { m_focus = Focus{-1, -1, 0.0f}; }

    zk_int32 GetSceneNumber() const { return m_sceneNumber; }
    const HoldRecord* GetHolds() const { return m_holds; }
    const ValueRecord* GetValues() const { return m_values; }

    // Shows or hides a map object of the scene's map block: "o%02d_%04d_%04d" for numbers above
    // 9999, else "o%04d_%04d" and then the long form; false when neither is found.
    static bool ShowObject(zk_int32 sceneNumber, zk_int32 objectNumber, zk_uint16 subNumber, bool show);

    // ---- The slot registry (DemoTimeLineControllerSlots.cpp). Names compare without case.
    struct SlotRecord;
    // A record in use with a new slot of the effect (the first free record, else a new one at the
    // list's head); null when an allocation fails.
    SlotRecord* AcquireSlot(zk_int32 effectId, zk_uint16 argument, zk_int32 mark, const zk_wchar* name,
                            DemoTimeLineContext* context);
    bool StartSlotAt(zk_int32 effectId, zk_uint16 argument, zk_int32 mark, const zk_wchar* name,
                     DemoTimeLineContext* context, const Matrix44& transform, zk_int32 createdCut);
    bool StartSlotOnCharacter(zk_int32 effectId, zk_uint16 argument, zk_int32 mark, const zk_wchar* name,
                              DemoTimeLineContext* context, ChrHandle character, const Matrix44& transform,
                              zk_int32 createdCut);
    bool StartSlotOnModel(zk_int32 effectId, zk_uint16 argument, zk_int32 mark, const zk_wchar* name,
                          DemoTimeLineContext* context, GameEntity* model, const Matrix44& transform,
                          zk_int32 createdCut);
    // Slots not of one-shot mark lose their touch; records made in the cut or later are released.
    void BeginCut(zk_int32 cut);
    void ReleaseUntouched();
    void ReleaseByMark(zk_int32 mark);
    void Reap();
    void UpdateAttachments();
    bool HasSlot(const zk_wchar* name) const;
    // Every slot of the name is touched (its effects emitting again when it was not) and placed by
    // the transform; the two with a character or model make the slot follow that from now on.
    void MoveSlots(const zk_wchar* name, const Matrix44& transform);
    void MoveSlotsOnCharacter(const zk_wchar* name, ChrHandle character, const Matrix44& transform);
    void MoveSlotsOnModel(GameEntity* model, const zk_wchar* name, const Matrix44& transform);
    zk_int32 CountSlots() const;
    DemoSfxSlot* FindSlot(const zk_wchar* name) const;

private:
    void ReleaseSlot(SlotRecord* record);
    void PreCreateSlots();
    // A new record at the list's head; null when the allocation fails.
    template <class R>
    R* MakeRecord(R*& head);
    template <class R>
    R* TakeFree(R*& head);
    ValueRecord* Latest(zk_int32 key, zk_int32 cut) const;
    void FreeSlots();
    // MoveSlots' walk; the slot takes the character or the model when given.
    void MoveNamedSlots(const zk_wchar* name, const ChrHandle* character, GameEntity* model, bool takeModel,
                        const Matrix44& transform);

    ZKKR::ZKAllocator* m_allocator;
    HoldRecord* m_holds = nullptr;
    ValueRecord* m_values = nullptr;
    SlotRecord* m_slots = nullptr;
    zk_int32 m_sceneNumber = 0;
    Focus m_focus{-1, -1, 0.0f};
};

// A timeline: one group of a layout file with a fractional frame counter advanced by elapsed
// frames, labels naming frame ranges, frame events (stop, goto, play, notify, animate switch) and
// children that exist only during their frame ranges. Its transform is its parent's.
//
// Contract: main thread only. Initialize allocates the range table and the active list (one entry
// per part of the group) on the allocator it is given; ReleaseResources gives them back. A
// stopped timeline caches its active children per integer frame, so its update and draw walk
// only them; a playing one tests every registered range.
#pragma once

#include "Title/Source/Game/FrontEnd/Layout/FeComponentBase.h"
#include "Title/Source/Game/FrontEnd/Layout/FloRecords.h"

class FeLayoutFile;

class FeComponentSprite : public FeComponentComposite {
public:
    // Event types of a group's event table.
    enum EventType : zk_uint32 { kEventStop = 1, kEventGoto = 3, kEventPlay = 6, kEventNotify = 20, kEventAnimate = 30 };

    FeComponentSprite() = default;
    ~FeComponentSprite() override;

    // Keeps the group (its label and event tables read through file); loop := 1; frees any
    // previous tables and allocates one range entry per part. False when they cannot be allocated.
    virtual bool Initialize(ZKKR::ZKAllocator* allocator, const FeLayoutFile* file, const zk_uint8* group);
    virtual void UpdateChildren(float frames, zk_uint8 changeFlags, const FeMatrix34& parentMatrix);
    virtual void DrawShapesInRange();
    virtual void DrawTextsInRange();

    // Appends child and registers it for [start, end) under lookupId, while the table has room.
    void RegisterChild(FeComponentLinked* child, zk_uint16 start, zk_uint16 end, zk_uint32 lookupId);

    const FeMatrix34& GetWorldMatrix() const override;
    void GetPosition(float& x, float& y) const override;
    void GetSize(float& width, float& height) const override;
    float GetFrame() const override { return m_frame; }
    bool IsPlayingLabel(zk_uint32 labelId) const override;
    zk_uint32 GetCurrentLabel(zk_uint32* labelIndex) const override;
    float GetLabelStartFrame(zk_uint32 labelId) const override;
    float GetLabelEndFrame(zk_uint32 labelId) const override;
    float GetLabelLength(zk_uint32 labelId) const override;
    void PlayLabel(zk_uint32 labelId, bool stopped, float frameOffset) override;
    void SetFrame(float frame, bool stopped) override;
    void SetSpeed(float speed) override { m_speed = speed; }
    void SetInheritedFlags(zk_uint32 flags) override { m_inheritedFlags = flags; }
    void SetUVOffset(float, float) override {}
    bool TestReserved(zk_uint32, zk_uint32) const override { return false; }
    void AddChild(FeComponentLinked* child) override;
    FeComponentLinked* FindByPath(const zk_uint32* path, zk_uint32 length) override;
    void ReleaseResources(ZKKR::ZKAllocator* allocator) override;
    void Update(float frames, zk_uint8 changeFlags, const FeMatrix34& parentMatrix) override;
    void DrawShapes() override;
    void DrawTexts() override;

    void SetLoop(bool loop) { m_loop = loop ? 1 : 0; }
    // The group's frame count, counted as 1 when the file says less.
    zk_uint32 GetFrameCount() const { return m_frameCount; }

private:
    struct RangeEntry {
        FeComponentLinked* child;
        zk_uint16 start;
        zk_uint16 end;
        zk_uint32 lookupId;
    };

    void FreeTables();
    void Register(FeComponentLinked* child, zk_uint16 start, zk_uint16 end, zk_uint32 lookupId);
    // Sets the frame, marking a change when it differs.
    void MoveTo(float frame);
    void RunPassedEvents();
    // Runs one event; true when it reports handled.
    bool RunEvent(zk_uint32 index);
    FloLabel Label(zk_uint32 index) const;
    FloEvent Event(zk_uint32 index) const;
    zk_int32 FindLabel(zk_uint32 labelId) const;
    bool InRange(const RangeEntry& entry) const;
    // Calls visit(child) for the children selected at the current frame (update: rebuilds the
    // stopped timeline's active list when its frame is not the cached one).
    template <class Visit>
    void ForSelected(bool update, Visit visit);

    ZKKR::ZKAllocator* m_allocator = nullptr;
    const zk_uint8* m_group = nullptr;
    zk_uint32 m_frameCount = 1;
    const zk_uint8* m_labels = nullptr;
    zk_uint32 m_labelCount = 0;
    const zk_uint8* m_events = nullptr;
    zk_uint32 m_eventCount = 0;
    zk_uint16 m_groupId = 0;
    float m_previousFrame = 0.0f;
    float m_remainder = 0.0f;
    float m_speed = 1.0f;
    zk_uint8 m_loop = 0;
    zk_uint8 m_wrapped = 0;
    zk_uint16 m_registered = 0;
    zk_uint16 m_capacity = 0;
    zk_int32 m_cachedFrame = -1;
    RangeEntry* m_ranges = nullptr;
    FeComponentLinked** m_active = nullptr;
};

/*
 * Plays a timeline of parts, labels and events. Initialize reads the group and allocates a range
 * table, which the child registration then fills, so it has to run first. Update advances the
 * frame, runs the events passed, wraps at the end and then updates the children whose range holds
 * the frame; the draw passes select children the same way. Events can move or stop the timeline in
 * mid-update, so m_previousFrame and m_wrapped record which events are still due.
 */
#include "Title/Source/Game/FrontEnd/Layout/FeComponentSprite.h"

#include <cmath>

#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "Title/Source/Game/FrontEnd/Layout/FeLayoutFile.h"
#include "Title/Source/Game/FrontEnd/Layout/FeLayoutSystem.h"
#include "Title/Source/Game/FrontEnd/Layout/IFeRenderContext.h"

namespace FeComponentSpriteImpl {

// The integer part of a frame, kept in range for frames no file can reach (and 0 for NaN).
zk_int32 IntegerFrame(float frame) {
    // The limits precede the cast, which is undefined for values outside the integer range.
    if (!(frame > -1.0e9f)) return frame < 0.0f ? -1000000000 : 0;
    if (frame > 1.0e9f) return 1000000000;
    return static_cast<zk_int32>(frame);
}

// x reduced by step while it is at least step (step > 0), in one go.
float ReduceBy(float x, float step) {
    // For example, 25 reduced by 10 gives 5, and 7 stays 7.
    if (!(x >= step)) return x;
    float r = std::fmod(x, step);
    // The remainder of an infinite x is NaN, which fails the first test and becomes 0.
    if (!(r >= 0.0f) || r >= step) r = 0.0f;
    return r;
}

}  // namespace FeComponentSpriteImpl

FeComponentSprite::~FeComponentSprite() { FreeTables(); }

// The tables go back to the allocator that made them, so Initialize calls this before it stores a
// new one.
void FeComponentSprite::FreeTables() {
    if (m_allocator != nullptr) {
        ZKKR::HeapDelete(m_ranges, m_allocator);
        ZKKR::HeapDelete(m_active, m_allocator);
    }
    m_ranges = nullptr;
    m_active = nullptr;
    m_capacity = 0;
    m_registered = 0;
    m_cachedFrame = -1;
}

bool FeComponentSprite::Initialize(ZKKR::ZKAllocator* allocator, const FeLayoutFile* file, const zk_uint8* group) {
    FreeTables();
    m_allocator = allocator;
    m_group = group;
    m_loop = 1;
    m_labels = m_events = nullptr;
    m_labelCount = m_eventCount = 0;
    if (group == nullptr || file == nullptr || allocator == nullptr) return false;
    const FloGroup record = FloGroup::Read(group);
    m_groupId = record.id;
    // A timeline of fewer than one frame would never end its wrap.
    m_frameCount = record.frameCount < 1 ? 1 : record.frameCount;
    m_labels = file->GetTable(record.labelTableOffset, FloRecords::kLabelSize, m_labelCount);
    m_events = file->GetTable(record.eventTableOffset, FloRecords::kEventSize, m_eventCount);
    // A group without parts is valid. m_ranges stays null, and ForSelected then visits every
    // linked child.
    if (record.partCount == 0) return true;
    m_ranges = static_cast<RangeEntry*>(ZKKR::HeapNew(sizeof(RangeEntry) * record.partCount, alignof(RangeEntry), allocator));
    // One slot more than there are parts, for the null that ends the active list.
    m_active = static_cast<FeComponentLinked**>(
        ZKKR::HeapNew(sizeof(FeComponentLinked*) * (record.partCount + 1u), alignof(FeComponentLinked*), allocator));
    // If either allocation fails, both tables are given up, so later code can test m_ranges alone.
    if (m_ranges == nullptr || m_active == nullptr) {
        FreeTables();
        return false;
    }
    for (zk_uint32 i = 0; i < record.partCount; ++i) m_ranges[i] = RangeEntry{nullptr, 0, 0xFFFF, 0};
    for (zk_uint32 i = 0; i <= record.partCount; ++i) m_active[i] = nullptr;
    m_capacity = record.partCount;
    return true;
}

void FeComponentSprite::Register(FeComponentLinked* child, zk_uint16 start, zk_uint16 end, zk_uint32 lookupId) {
    // A child beyond the capacity gets no entry, and with a table present children are visited
    // through their entries.
    if (m_ranges != nullptr && m_registered < m_capacity) m_ranges[m_registered++] = RangeEntry{child, start, end, lookupId};
    // The stored active list may lack the new child, so it is invalidated.
    m_cachedFrame = -1;
}

void FeComponentSprite::AddChild(FeComponentLinked* child) {
    if (child == nullptr) return;
    FeComponentComposite::AddChild(child);
    // A child without a range of its own is shown from frame 0 up to, but not including, 65535.
    Register(child, 0, 0xFFFF, 0xFFFFFFFFu);
}

void FeComponentSprite::RegisterChild(FeComponentLinked* child, zk_uint16 start, zk_uint16 end, zk_uint32 lookupId) {
    if (child == nullptr) return;
    FeComponentComposite::AddChild(child);
    Register(child, start, end, lookupId);
}

const FeMatrix34& FeComponentSprite::GetWorldMatrix() const {
    return m_parent != nullptr ? m_parent->GetWorldMatrix() : FeMatrix34::Identity();
}

void FeComponentSprite::GetPosition(float& x, float& y) const {
    if (m_parent != nullptr) {
        m_parent->GetPosition(x, y);
    } else {
        x = y = 0.0f;
    }
}

void FeComponentSprite::GetSize(float& width, float& height) const { GetChildrenSize(width, height); }

FloLabel FeComponentSprite::Label(zk_uint32 index) const { return FloLabel::Read(m_labels + index * FloRecords::kLabelSize); }
FloEvent FeComponentSprite::Event(zk_uint32 index) const { return FloEvent::Read(m_events + index * FloRecords::kEventSize); }

// Linear search; of labels with the same id, the first wins.
zk_int32 FeComponentSprite::FindLabel(zk_uint32 labelId) const {
    for (zk_uint32 i = 0; i < m_labelCount; ++i) {
        if (Label(i).id == labelId) return static_cast<zk_int32>(i);
    }
    return -1;
}

// A stopped timeline plays no label, even when its frame lies inside one.
bool FeComponentSprite::IsPlayingLabel(zk_uint32 labelId) const {
    return m_playing != 0 && GetCurrentLabel(nullptr) == labelId;
}

// Searches from the last label back, which needs the labels sorted by start frame. labelIndex
// counts from the end: with starts 1, 10 and 20, frame 5 returns the first label and index 2.
// Before the first label both results are 0.
zk_uint32 FeComponentSprite::GetCurrentLabel(zk_uint32* labelIndex) const {
    if (labelIndex != nullptr) *labelIndex = 0;
    for (zk_uint32 skipped = 0; skipped < m_labelCount; ++skipped) {
        const FloLabel label = Label(m_labelCount - 1 - skipped);
        if (static_cast<float>(label.startFrame) <= m_frame) {
            if (labelIndex != nullptr) *labelIndex = skipped;
            return label.id;
        }
    }
    return 0;
}

float FeComponentSprite::GetLabelStartFrame(zk_uint32 labelId) const {
    const zk_int32 i = FindLabel(labelId);
    return i < 0 ? 0.0f : static_cast<float>(Label(static_cast<zk_uint32>(i)).startFrame);
}

float FeComponentSprite::GetLabelEndFrame(zk_uint32 labelId) const {
    if (m_labelCount == 0) return 0.0f;
    const zk_int32 i = FindLabel(labelId);
    if (i >= 0 && static_cast<zk_uint32>(i) + 1 < m_labelCount) {
        // A label ends one frame before the next begins: starts 1 and 10 give 9.
        return static_cast<float>(Label(static_cast<zk_uint32>(i) + 1).startFrame) - 1.0f;
    }
    return static_cast<float>(Label(m_labelCount - 1).startFrame);
}

// With starts 1 and 10 the first label has length 8. The last label runs to the frame count: start
// 20 of 30 frames gives 10.
float FeComponentSprite::GetLabelLength(zk_uint32 labelId) const {
    const zk_int32 i = FindLabel(labelId);
    if (i < 0) return 0.0f;
    const float start = static_cast<float>(Label(static_cast<zk_uint32>(i)).startFrame);
    if (static_cast<zk_uint32>(i) + 1 < m_labelCount) {
        return static_cast<float>(Label(static_cast<zk_uint32>(i) + 1).startFrame) - 1.0f - start;
    }
    return static_cast<float>(m_frameCount) - start;
}

void FeComponentSprite::MoveTo(float frame) {
    // The flags make the parts read the frame again on the next Update; moving to the same frame
    // raises none.
    if (frame != m_frame) m_changeFlags |= FeChange::kFrameAdvanced | FeChange::kFrameJumped;
    m_frame = frame;
}

void FeComponentSprite::PlayLabel(zk_uint32 labelId, bool stopped, float frameOffset) {
    const zk_int32 i = FindLabel(labelId);
    if (i < 0) return;
    MoveTo(static_cast<float>(Label(static_cast<zk_uint32>(i)).startFrame) + frameOffset);
    SetPlaying(!stopped);
    m_previousFrame = m_frame;
    // Makes the next event scan include the start frame itself, so an event on the label's first
    // frame is not missed.
    m_wrapped = 1;
}

void FeComponentSprite::SetFrame(float frame, bool stopped) {
    const bool changed = frame != m_frame;
    MoveTo(frame);
    SetPlaying(!stopped);
    m_previousFrame = m_frame;
    // Events on the new frame are run below, so the next scan must begin after it.
    m_wrapped = 0;
    if (!changed) return;
    // Taken before the loop, because an event may move m_frame while the others on this frame are
    // still due.
    const zk_int32 at = FeComponentSpriteImpl::IntegerFrame(m_frame);
    for (zk_uint32 i = 0; i < m_eventCount; ++i) {
        if (static_cast<zk_int32>(Event(i).frame) == at) RunEvent(i);
    }
}

// Returns true when the timeline was stopped or sent elsewhere, which tells RunPassedEvents to
// give up on later frames.
bool FeComponentSprite::RunEvent(zk_uint32 index) {
    const FloEvent event = Event(index);
    const float eventFrame = static_cast<float>(event.frame);
    switch (event.type) {
        case kEventStop:
            // Goes back to the event's exact frame, dropping any overshoot.
            MoveTo(eventFrame);
            SetPlaying(false);
            m_previousFrame = m_frame;
            m_wrapped = 1;
            m_remainder = 0.0f;
            return true;
        case kEventGoto: {
            // How far the timeline ran past the event, kept for a play event at the same frame.
            // An event at frame 0 reduces the frame once instead of subtracting 0 for ever.
            float remainder = event.frame == 0 ? m_frame : FeComponentSpriteImpl::ReduceBy(m_frame, eventFrame);
            // The stored target is one less than the frame it means. An event at 20 with value 9
            // jumps to 10; if the frame had reached 22.5, the overshoot is 2.5, less 1 for the
            // jump, so 1.5 is kept. A play event on the same frame then continues from 11.5.
            const zk_int64 target = static_cast<zk_int64>(event.value) + 1;
            if (target < event.frame) {
                const float span = static_cast<float>(event.frame - target);
                remainder = FeComponentSpriteImpl::ReduceBy(remainder, span);
                remainder = remainder - 1.0f > 0.0f ? remainder - 1.0f : 0.0f;
            } else if (target > event.frame) {
                // A jump forward drops the overshoot.
                remainder = 0.0f;
            }
            m_remainder = remainder;
            MoveTo(static_cast<float>(target));
            // A goto alone leaves the timeline stopped at the target; a play event listed after it
            // on the same frame resumes it.
            SetPlaying(false);
            m_previousFrame = m_frame;
            m_wrapped = 1;
            return true;
        }
        case kEventPlay:
            MoveTo(m_frame + m_remainder);
            SetPlaying(true);
            m_previousFrame = m_frame;
            m_wrapped = 1;
            return false;
        case kEventNotify:
            if (FeLayoutSystem::EventCallback callback = FeLayoutSystem::GetEventCallback()) {
                callback(static_cast<zk_int64>(event.value));
            }
            return false;
        case kEventAnimate:
            // Changes bit 0 alone, which the parts below test to decide whether to interpolate
            // between keys.
            SetInheritedFlags(event.value != 0 ? (m_inheritedFlags | 1u) : (m_inheritedFlags & ~1u));
            return false;
        default:
            return false;
    }
}

// Runs the events after the previous frame up to the current one: from 9 to 12 those at 10, 11 and
// 12, but not 9. After a wrap or jump the previous frame counts too. Events must be sorted by
// frame, since the scan ends at the first one still ahead.
void FeComponentSprite::RunPassedEvents() {
    if (m_eventCount == 0) return;
    using FeComponentSpriteImpl::IntegerFrame;
    const zk_int32 now = IntegerFrame(m_frame);
    if (IntegerFrame(m_previousFrame) >= now && m_wrapped == 0) return;
    for (zk_uint32 i = 0; i < m_eventCount; ++i) {
        const zk_int32 at = Event(i).frame;
        if (now < at) break;
        // Read anew for each event, because a play event moves m_previousFrame.
        const zk_int32 previous = IntegerFrame(m_previousFrame);
        const bool run = m_wrapped == 0 ? at > previous : at >= previous;
        if (!run || !RunEvent(i)) continue;
        // After a stop or goto, just the remaining events of the same frame run; the timeline no
        // longer reaches the later ones.
        for (zk_uint32 j = i + 1; j < m_eventCount && Event(j).frame == at; ++j) RunEvent(j);
        return;
    }
}

void FeComponentSprite::Update(float frames, zk_uint8 changeFlags, const FeMatrix34& parentMatrix) {
    m_previousFrame = m_frame;
    // A single-frame timeline does not advance, but its children are still updated below.
    if (m_playing != 0 && m_frameCount > 1) {
        m_frame += m_speed * frames;
        SetPlaying(true);
        m_changeFlags |= FeChange::kFrameAdvanced;
        RunPassedEvents();
    }
    const float count = static_cast<float>(m_frameCount);
    // Compares whole frames, so with 30 frames 30.5 still plays and the wrap comes at 31.
    if (FeComponentSpriteImpl::IntegerFrame(m_frame) > static_cast<zk_int64>(m_frameCount)) {
        if (m_loop != 0) {
            float wrapped = m_frame;
            // Subtracting the count until the frame is no greater, in one step.
            if (std::isfinite(wrapped)) {
                // Leaves a frame above 0 and up to the count: with 30 frames, 31.5 becomes 1.5 and
                // 60 becomes 30, not 0. Double precision keeps the fraction for large frames.
                const double turns = std::ceil(static_cast<double>(wrapped) / count) - 1.0;
                wrapped = static_cast<float>(static_cast<double>(wrapped) - turns * count);
                while (wrapped > count) wrapped -= count;
            }
            // Catches NaN and infinity, which skipped the reduction.
            if (!(wrapped <= count)) wrapped = count;
            MoveTo(wrapped);
            SetPlaying(true);
            m_wrapped = 1;
            // Events up to the end already ran above; this second scan covers the new round from
            // frame 0 to the wrapped frame.
            m_previousFrame = 0.0f;
            RunPassedEvents();
        } else {
            m_frame = count;
            SetPlaying(true);
        }
    }
    const zk_uint8 flags = static_cast<zk_uint8>(changeFlags | m_changeFlags);
    // The step is passed on without m_speed, which scales this timeline alone.
    UpdateChildren(frames, flags, parentMatrix);
    m_changeFlags = 0;
    m_wrapped = 0;
}

bool FeComponentSprite::InRange(const RangeEntry& entry) const {
    // Tests the fractional frame: a range of 5 to 10 holds 9.9 but not 10.
    return static_cast<float>(entry.start) <= m_frame && m_frame < static_cast<float>(entry.end);
}

// Calls visit for the children whose range holds the current frame. While the timeline is stopped,
// an update pass stores the selection, and later passes on the same whole frame reuse it without
// testing ranges.
template <class Visit>
void FeComponentSprite::ForSelected(bool update, Visit visit) {
    if (m_ranges == nullptr) {
        for (FeComponentLinked* c = m_firstChild; c != nullptr;) {
            // Read before the visit, so the walk does not depend on c's link afterwards.
            FeComponentLinked* next = c->GetNext();
            visit(c);
            c = next;
        }
        return;
    }
    const zk_int32 at = FeComponentSpriteImpl::IntegerFrame(m_frame);
    if (m_playing == 0 && at == m_cachedFrame) {
        for (FeComponentLinked** c = m_active; *c != nullptr; ++c) visit(*c);
        return;
    }
    zk_uint32 active = 0;
    for (zk_uint32 i = 0; i < m_registered; ++i) {
        if (!InRange(m_ranges[i])) continue;
        // Draw passes leave the stored list alone. It cannot overflow, as m_registered stays
        // within the capacity.
        if (update && m_playing == 0) m_active[active++] = m_ranges[i].child;
        visit(m_ranges[i].child);
    }
    if (update && m_playing == 0) {
        m_active[active] = nullptr;
        m_cachedFrame = at;
    }
}

void FeComponentSprite::UpdateChildren(float frames, zk_uint8 changeFlags, const FeMatrix34& parentMatrix) {
    ForSelected(true, [&](FeComponentLinked* c) { c->Update(frames, changeFlags, parentMatrix); });
}

void FeComponentSprite::DrawShapesInRange() {
    IFeRenderContext* context = FeLayoutSystem::GetCurrentRenderContext();
    // The children are drawn between a push and a pop of the group id, which have to stay paired.
    if (context != nullptr) context->PushGroup(m_groupId);
    ForSelected(false, [](FeComponentLinked* c) { c->DrawShapes(); });
    if (context != nullptr) context->PopGroup(m_groupId);
}

void FeComponentSprite::DrawTextsInRange() {
    IFeRenderContext* context = FeLayoutSystem::GetCurrentRenderContext();
    if (context != nullptr) context->PushGroup(m_groupId);
    ForSelected(false, [](FeComponentLinked* c) { c->DrawTexts(); });
    if (context != nullptr) context->PopGroup(m_groupId);
}

void FeComponentSprite::DrawShapes() {
    if (m_hidden == 0) DrawShapesInRange();
}

void FeComponentSprite::DrawTexts() {
    if (m_hidden == 0) DrawTextsInRange();
}

// Searches the registered children whether or not they are in range now. The path is passed on
// whole, because the part matches its own id again. If one child with the id lacks the rest of the
// path, the next with the same id is tried.
FeComponentLinked* FeComponentSprite::FindByPath(const zk_uint32* path, zk_uint32 length) {
    if (length == 0 || path == nullptr || path[0] == 0 || m_ranges == nullptr) return nullptr;
    for (zk_uint32 i = 0; i < m_registered; ++i) {
        if (m_ranges[i].lookupId != path[0]) continue;
        if (FeComponentLinked* found = m_ranges[i].child->FindByPath(path, length)) return found;
    }
    return nullptr;
}

void FeComponentSprite::ReleaseResources(ZKKR::ZKAllocator* allocator) {
    // The tables hold plain pointers to the children, so they are dropped before the base class
    // releases its resources.
    FreeTables();
    FeComponentComposite::ReleaseResources(allocator);
}

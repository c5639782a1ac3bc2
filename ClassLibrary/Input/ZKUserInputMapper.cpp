/*
 * Stores rules that tie a destination input to one or two source codes, and bundles mappers with
 * traits for a slot to work through. Ranges pass through Widen before they are stored, and rules
 * with one source go through FindOrAdd, which reuses the entry for a known pair. Contexts are
 * created and destroyed with the mapper's allocator, whereas a mapper set just holds the pointers
 * it is given and frees none of them.
 */
#include "ClassLibrary/Input/ZKUserInputMapper.h"

#include "ClassLibrary/Input/ZKUserInputAllocation.h"

namespace ZKUID::UserInputMapperRules {

// A range ending exactly at 0 is moved just below 0, else one starting exactly at 0 just above
// it; then the range is widened so values on its bounds count.
inline void Widen(float& minimum, float& maximum) {
    // The comparison also matches -0.0, and at most one bound is moved. A range of -1 to 0 is
    // stored as -1.001 to 0.0009, and 0 to 1 as -0.0009 to 1.001.
    if (maximum == 0.0f) {
        maximum = -0.0001f;
    } else if (minimum == 0.0f) {
        minimum = 0.0001f;
    }
    minimum -= 0.001f;
    maximum += 0.001f;
}

// Returns the context for the caller to fill in, so adding a known pair again updates it in place
// and keeps its position in the list.
template <class Context>
Context* FindOrAdd(std::vector<Context*>& list, ZKKR::ZKAllocator* allocator, zk_int32 destination,
                   zk_int32 source) {
    for (Context* context : list) {
        if (context->destination == destination && context->source == source) return context;
    }
    Context* made = UserInputAllocation::New<Context>(allocator);
    made->destination = destination;
    made->source = source;
    list.push_back(made);
    return made;
}

template <class Context>
void DestroyAll(std::vector<Context*>& list, ZKKR::ZKAllocator* allocator) {
    for (Context* context : list) UserInputAllocation::Delete(context, allocator);
    list.clear();
}

}  // namespace ZKUID::UserInputMapperRules

namespace ZKUI {

using namespace ZKUID::UserInputMapperRules;

// The allocator is not owned; the destructor still passes it on, so it has to outlive the mapper.
ZKUserInputMapper::ZKUserInputMapper(ZKKR::ZKAllocator* allocator) : m_allocator(allocator) {}

ZKUserInputMapper::~ZKUserInputMapper() {
    DestroyAll(m_a2a, m_allocator);
    DestroyAll(m_d2d, m_allocator);
    DestroyAll(m_d2a, m_allocator);
    DestroyAll(m_a2d, m_allocator);
    DestroyAll(m_aa2d, m_allocator);
}

void ZKUserInputMapper::AddA2A(zk_int32 destination, zk_int32 source) {
    FindOrAdd(m_a2a, m_allocator, destination, source);
}

void ZKUserInputMapper::AddD2D(zk_int32 destination, zk_int32 source) {
    FindOrAdd(m_d2d, m_allocator, destination, source);
}

void ZKUserInputMapper::AddD2A(zk_int32 destination, zk_int32 source, float value) {
    FindOrAdd(m_d2a, m_allocator, destination, source)->value = value;
}

void ZKUserInputMapper::AddA2D(zk_int32 destination, zk_int32 source, float minimum, float maximum) {
    Widen(minimum, maximum);
    ZKUID::A2DMappingContext* context = FindOrAdd(m_a2d, m_allocator, destination, source);
    context->minimum = minimum;
    context->maximum = maximum;
}

void ZKUserInputMapper::AddAA2D(zk_int32 destination, zk_int32 source0, zk_int32 source1, float minimum0,
                                float maximum0, float minimum1, float maximum1) {
    Widen(minimum0, maximum0);
    Widen(minimum1, maximum1);
    ZKUID::AA2DMappingContext* found = nullptr;
    for (ZKUID::AA2DMappingContext* context : m_aa2d) {
        // The order of the sources counts: the same two codes swapped make a separate rule.
        // FindOrAdd compares a single source, hence the search here.
        if (context->destination == destination && context->source == source0 && context->source2 == source1) {
            found = context;
            break;
        }
    }
    if (found == nullptr) {
        found = ZKUID::UserInputAllocation::New<ZKUID::AA2DMappingContext>(m_allocator);
        found->destination = destination;
        found->source = source0;
        found->source2 = source1;
        m_aa2d.push_back(found);
    }
    found->minimum0 = minimum0;
    found->maximum0 = maximum0;
    found->minimum1 = minimum1;
    found->maximum1 = maximum1;
}

void ZKUserInputMapper::AddStickDirections(zk_int32 positiveY, zk_int32 negativeY, zk_int32 negativeX,
                                           zk_int32 positiveX, zk_int32 sourceX, zk_int32 sourceY, float low,
                                           float high, float width) {
    // With low 0.2, high 1 and width 0.3, w is 0.5: positive X needs x in 0.2 to 1 and y in -0.5
    // to 0.5, before widening. The point (0.4, 0.4) lies in the ranges of both positive X and
    // positive Y, so diagonals fit two rules. If two directions share a destination, the later
    // call overwrites the earlier ranges, as the sources are the same.
    const float w = low + width;
    AddAA2D(negativeX, sourceX, sourceY, -high, -low, -w, w);
    AddAA2D(positiveX, sourceX, sourceY, low, high, -w, w);
    AddAA2D(negativeY, sourceX, sourceY, -w, w, -high, -low);
    AddAA2D(positiveY, sourceX, sourceY, -w, w, low, high);
}

void ZKUserInputMapperSet::Add(ZKUserInputMapper* mapper, ZKUserInputTraits* traits, bool resetProtected) {
    m_entries.push_back({mapper, traits, resetProtected});
}

ZKUserInputMapper* ZKUserInputMapperSet::GetMapper(zk_int32 index) const {
    // The sign is tested before the cast, since a negative index would turn into a huge size_t.
    return index >= 0 && index < GetCount() ? m_entries[static_cast<size_t>(index)].mapper : nullptr;
}

ZKUserInputTraits* ZKUserInputMapperSet::GetTraits(zk_int32 index) const {
    return index >= 0 && index < GetCount() ? m_entries[static_cast<size_t>(index)].traits : nullptr;
}

bool ZKUserInputMapperSet::IsResetProtected(zk_int32 index) const {
    return index >= 0 && index < GetCount() && m_entries[static_cast<size_t>(index)].resetProtected;
}

}  // namespace ZKUI

/*
 * Moves a tunable field in memory between values stored per key. Each slot holds a sorted list of
 * key nodes and two chosen keys, A and B, with a selector for the active one. SetKeyA, SetKeyB and
 * Select only start a transition, by recording the field's present value and a duration; Update,
 * called with the frame time, does the blending and writes the field. When no transition runs,
 * Update works the other way and stores the field in the active key's node.
 * CreateValueAccessorSlot maps a type code to the matching template type.
 */
#include "Title/Source/Graphics/Filter/ValueAccessorSlot.h"

#include <cstring>
#include <type_traits>

#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/Math/ZKMTValueTypes.h"
#include "Framework/Source/Draw/Filter/MetaInfo.h"

namespace ValueAccessorSlotDetail {

template <class T>
T Load(const void* value) {
    if constexpr (std::is_same_v<T, bool>) {
        // A file may hold any byte for a flag; only 0 is false.
        return *static_cast<const zk_uint8*>(value) != 0;
    } else {
        T out;
        // Copied bytewise because value may point into packed file data with no alignment for T.
        std::memcpy(&out, value, sizeof out);
        return out;
    }
}

template <class T>
T Zero() {
    T value;
    // One form that works for plain numbers and vector structs alike.
    std::memset(&value, 0, sizeof value);
    return value;
}

template <class T>
T BlendFloats(const T& from, const T& goal, zk_float32 ratio, int components) {
    // Starting from goal means that whatever lies beyond the blended components is taken from goal
    // unblended.
    T out = goal;
    for (int i = 0; i < components; ++i) out.v[i] = (1.0f - ratio) * from.v[i] + ratio * goal.v[i];
    return out;
}

template <class T>
T Blend(const T& from, const T& goal, zk_float32 ratio, zk_int32 flags) {
    if constexpr (std::is_same_v<T, bool>) {
        // Flag bit 2 switches to the goal at the first step. Without it the result is true while
        // either side with a non-zero weight is true: false to true flips as soon as ratio exceeds
        // 0, true to false only at ratio 1.
        if ((flags & 2) != 0) return goal;
        return (1.0f - ratio) * (from ? 1.0f : 0.0f) + ratio * (goal ? 1.0f : 0.0f) != 0.0f;
    } else if constexpr (std::is_same_v<T, ZKMT::ZK_VECTOR2AL>) {
        return BlendFloats(from, goal, ratio, 2);
    } else if constexpr (std::is_same_v<T, ZKMT::ZK_VECTOR3AL>) {
        return BlendFloats(from, goal, ratio, 3);
    } else if constexpr (std::is_same_v<T, ZKMT::ZK_VECTOR4AL>) {
        return BlendFloats(from, goal, ratio, 4);
    } else if constexpr (std::is_same_v<T, ZKMT::ZK_COLOR_32>) {
        zk_uint32 out = 0;
        // Each 8-bit channel is blended by itself so that none carries into its neighbour.
        // Fractions are cut: from 0 to 255 at ratio 0.5 gives 127.
        for (int shift = 0; shift < 32; shift += 8) {
            const double a = static_cast<double>((from.argb >> shift) & 0xFFu);
            const double b = static_cast<double>((goal.argb >> shift) & 0xFFu);
            out |= static_cast<zk_uint32>((1.0 - ratio) * a + ratio * b) << shift;
        }
        return ZKMT::ZK_COLOR_32{out};
    } else if constexpr (sizeof(T) == 8) {
        // 64-bit kinds in extended precision, truncated toward zero.
        const long double r = ratio;
        return static_cast<T>((1.0L - r) * static_cast<long double>(from) + r * static_cast<long double>(goal));
    } else {
        // Double holds every integer of up to 32 bits exactly, so ratio 1 lands on the goal.
        // Integer results are cut toward zero: 10 to 13 at 0.5 gives 11.
        const double r = ratio;
        return static_cast<T>((1.0 - r) * static_cast<double>(from) + r * static_cast<double>(goal));
    }
}

template <class T>
ValueAccessorSlotBase* Create(ZKKR::ZKAllocator* allocator, void* target, const char* name, zk_uint8 timed,
                              MetaInfoCallbackObjectBase* listener, zk_int32 flags) {
    auto* slot = new (allocator)
        ValueAccessorSlot<T>(allocator, static_cast<T*>(target), name, Zero<T>(), timed, listener, flags);
    if (slot == nullptr) return nullptr;
    // The target is read here, so it must already hold its value. Keys 0 to 15 all start with it,
    // and switching among them changes nothing until SetValue or an edit gives one another value.
    const T present = Load<T>(target);
    for (zk_int32 key = 0; key < 16; ++key) slot->InsertKey(key, &present);
    return slot;
}

}  // namespace ValueAccessorSlotDetail

template <class T>
ValueAccessorSlot<T>::ValueAccessorSlot(ZKKR::ZKAllocator* allocator, T* target, const char* name, const T& initial,
                                        zk_uint8 timed, MetaInfoCallbackObjectBase* listener, zk_int32 flags)
    : m_listener(listener),
      m_name(name),
      m_allocator(allocator),
      m_target(target),
      m_valueA(initial),
      m_valueB(initial),
      m_current(initial),
      m_from(initial),
      m_timed(timed),
      m_flags(flags) {}

template <class T>
ValueAccessorSlot<T>::~ValueAccessorSlot() {
    Node* node = m_head;
    while (node != nullptr) {
        // Read before the node is deleted, since the link goes with it. The target is not owned
        // and is left alone.
        Node* next = node->next;
        ZKKR::DeleteObject(node, m_allocator);
        node = next;
    }
    m_head = nullptr;
}

template <class T>
typename ValueAccessorSlot<T>::Node* ValueAccessorSlot<T>::Find(zk_int32 key) const {
    for (Node* node = m_head; node != nullptr; node = node->next)
        if (node->key == static_cast<zk_uint32>(key)) return node;
    return nullptr;
}

template <class T>
void ValueAccessorSlot<T>::Notify() {
    if (m_listener != nullptr) m_listener->Invoke();
}

template <class T>
void ValueAccessorSlot<T>::Update(zk_float32 frameTime) {
    if (m_remaining > 0.0f) {
        // An untimed slot takes all the remaining time in one step, so its ratio is 1 and it
        // reaches the goal in a single Update.
        const zk_float32 step = m_timed == 1 ? frameTime : m_remaining;
        // With duration 0.5, remaining 0.5 and a frame of 0.1, elapsed is 0.1 and ratio 0.2. A
        // last frame longer than the remaining time would push the ratio past 1, hence the clamp.
        zk_float32 elapsed = m_duration - (m_remaining - step);
        if (elapsed > m_duration) elapsed = m_duration;
        const zk_float32 ratio = elapsed / m_duration;
        const T& goal = m_selector == 1 ? m_valueB : m_valueA;
        m_current = ValueAccessorSlotDetail::Blend(m_from, goal, ratio, m_flags);
        *m_target = m_current;
        Notify();
        m_remaining -= step;
        // Leaving here keeps a half-blended value from being stored as the key's own value below.
        return;
    }
    // No transition: edits made to the field become the active key's value.
    Node* node = Find(m_selector == 1 ? m_keyB : m_keyA);
    if (node == nullptr) return;
    node->value = *m_target;
    m_current = *m_target;
    m_remaining = 0.0f;
}

template <class T>
void ValueAccessorSlot<T>::SetKeyA(zk_int32 key, zk_float32 time) {
    // Asking for the present key again does not restart the transition, and a key without a node
    // leaves everything as it was.
    if (key == m_keyA) return;
    Node* node = Find(key);
    if (node == nullptr) return;
    // The lower limit keeps the duration above 0: Update divides by it and blends only while time
    // remains.
    m_duration = time < 0.001f ? 0.001f : time;
    m_keyA = key;
    m_remaining = m_duration;
    // Starts from what the field shows now, so a change in the middle of a transition continues
    // without a jump.
    m_from = *m_target;
    m_valueA = node->value;
}

template <class T>
void ValueAccessorSlot<T>::SetKeyB(zk_int32 key, zk_float32 time) {
    if (key == m_keyB) return;
    Node* node = Find(key);
    if (node == nullptr) return;
    m_duration = time < 0.001f ? 0.001f : time;
    m_keyB = key;
    m_remaining = m_duration;
    m_from = *m_target;
    m_valueB = node->value;
    // Update may have stored field edits in A's node since SetKeyA copied it; the fresh copy lets
    // a later switch back to A reach the edited value.
    if (Node* nodeA = Find(m_keyA)) m_valueA = nodeA->value;
}

template <class T>
void ValueAccessorSlot<T>::Select(bool useB) {
    const zk_uint8 selector = useB ? 1 : 0;
    if (selector == m_selector) return;
    m_selector = selector;
    // Takes no time of its own and reuses the duration of the last key change.
    m_remaining = m_duration;
    m_from = *m_target;
}

template <class T>
void ValueAccessorSlot<T>::SetValue(zk_int32 key, const void* value) {
    Node* node = Find(key);
    if (node == nullptr || value == nullptr) return;
    node->value = ValueAccessorSlotDetail::Load<T>(value);
    if (key == m_keyA || key == m_keyB) {
        m_current = node->value;
        m_remaining = 0.0f;
        Notify();
    }
}

// Writes the field only. A running transition overwrites it at the next Update; otherwise that
// Update stores it in the active key's node.
template <class T>
void ValueAccessorSlot<T>::Set(const void* value) {
    if (value == nullptr) return;
    *m_target = ValueAccessorSlotDetail::Load<T>(value);
    Notify();
}

template <class T>
zk_int32 ValueAccessorSlot<T>::KeyCount() const {
    zk_int32 count = 0;
    for (Node* node = m_head; node != nullptr; node = node->next) ++count;
    return count;
}

template <class T>
zk_int32 ValueAccessorSlot<T>::KeyAt(zk_int32 index) const {
    zk_int32 i = 0;
    for (Node* node = m_head; node != nullptr; node = node->next, ++i)
        if (i == index) return static_cast<zk_int32>(node->key);
    // 0 is also a real key, so callers keep index below KeyCount.
    return 0;
}

template <class T>
bool ValueAccessorSlot<T>::InsertKey(zk_int32 key, const void* value) {
    const zk_uint32 wanted = static_cast<zk_uint32>(key);
    Node* previous = nullptr;
    Node* next = m_head;
    // Stops at the first key not smaller than the wanted one. Inserting 4 between 2 and 5 leaves
    // previous at 2 and next at 5; an existing key is refused and keeps its value.
    while (next != nullptr && next->key < wanted) {
        previous = next;
        next = next->next;
    }
    if (next != nullptr && next->key == wanted) return false;
    Node* node = new (m_allocator) Node{previous, next, wanted, ValueAccessorSlotDetail::Load<T>(value)};
    // No link has been changed yet, so a failed allocation leaves the list intact.
    if (node == nullptr) return false;
    if (previous != nullptr)
        previous->next = node;
    else
        m_head = node;
    if (next != nullptr) next->previous = node;
    return true;
}

// The member bodies are defined only in this file, so other files can link only against the types
// listed here. A new type also needs a width and a case below.
template class ValueAccessorSlot<signed char>;
template class ValueAccessorSlot<short>;
template class ValueAccessorSlot<int>;
template class ValueAccessorSlot<zk_int64>;
template class ValueAccessorSlot<unsigned char>;
template class ValueAccessorSlot<unsigned short>;
template class ValueAccessorSlot<unsigned int>;
template class ValueAccessorSlot<zk_uint64>;
template class ValueAccessorSlot<float>;
template class ValueAccessorSlot<double>;
template class ValueAccessorSlot<bool>;
template class ValueAccessorSlot<ZKMT::ZK_VECTOR2AL>;
template class ValueAccessorSlot<ZKMT::ZK_VECTOR3AL>;
template class ValueAccessorSlot<ZKMT::ZK_VECTOR4AL>;
template class ValueAccessorSlot<ZKMT::ZK_COLOR_32>;

zk_uint32 ValueAccessorTypeWidth(zk_int32 typeCode) {
    // Indexed by type code and tied to the switch in CreateValueAccessorSlot. The 2, 3 and 4
    // component vectors (12 to 14) all take 16 bytes. The reader takes 0 as an unknown code.
    static const zk_uint8 kWidths[16] = {0, 1, 2, 4, 8, 1, 2, 4, 8, 4, 8, 1, 16, 16, 16, 4};
    return typeCode >= 1 && typeCode <= 15 ? kWidths[typeCode] : 0;
}

// The target must really be of the type the code names, since it is cast without a check and read
// at once. An unknown code gives null.
ValueAccessorSlotBase* CreateValueAccessorSlot(zk_int32 typeCode, ZKKR::ZKAllocator* allocator, void* target,
                                               const char* name, zk_uint8 timed, MetaInfoCallbackObjectBase* listener,
                                               zk_int32 flags) {
    using namespace ValueAccessorSlotDetail;
    if (allocator == nullptr || target == nullptr) return nullptr;
    switch (typeCode) {
        case 1: return Create<signed char>(allocator, target, name, timed, listener, flags);
        case 2: return Create<short>(allocator, target, name, timed, listener, flags);
        case 3: return Create<int>(allocator, target, name, timed, listener, flags);
        case 4: return Create<zk_int64>(allocator, target, name, timed, listener, flags);
        case 5: return Create<unsigned char>(allocator, target, name, timed, listener, flags);
        case 6: return Create<unsigned short>(allocator, target, name, timed, listener, flags);
        case 7: return Create<unsigned int>(allocator, target, name, timed, listener, flags);
        case 8: return Create<zk_uint64>(allocator, target, name, timed, listener, flags);
        case 9: return Create<float>(allocator, target, name, timed, listener, flags);
        case 10: return Create<double>(allocator, target, name, timed, listener, flags);
        case 11: return Create<bool>(allocator, target, name, timed, listener, flags);
        case 12: return Create<ZKMT::ZK_VECTOR2AL>(allocator, target, name, timed, listener, flags);
        case 13: return Create<ZKMT::ZK_VECTOR3AL>(allocator, target, name, timed, listener, flags);
        case 14: return Create<ZKMT::ZK_VECTOR4AL>(allocator, target, name, timed, listener, flags);
        case 15: return Create<ZKMT::ZK_COLOR_32>(allocator, target, name, timed, listener, flags);
        default: return nullptr;
    }
}

// The allocator must be the one the slot was created with.
void DestroyValueAccessorSlot(ValueAccessorSlotBase* slot, ZKKR::ZKAllocator* allocator) {
    ZKKR::DeleteObject(slot, allocator);
}

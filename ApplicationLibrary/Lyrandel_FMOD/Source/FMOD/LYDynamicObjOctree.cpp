/*
 * Keeps the inherited emitter list, flag, depth and bounds, taking the mutex around every change
 * to them. Adding and removing search the list from the front, so both cost time in proportion to
 * its length. Query hands out a pointer to the live list, not a copy.
 */
#include "ApplicationLibrary/Lyrandel_FMOD/Source/FMOD/LYDynamicObjOctree.h"

#include <algorithm>

namespace ZKLY {

bool LYDynamicObjOctree::Add(ILYEmitter* object) {
    mutex.Lock(-1);
    bool added = std::find(objects.begin(), objects.end(), object) == objects.end();
    if (added) {
        objects.push_back(object);
        // Set only when the list really grew; a duplicate leaves it alone.
        dirty = 1;
    }
    mutex.Unlock();
    return added;
}

bool LYDynamicObjOctree::RemoveAt(zk_uint32 index) {
    mutex.Lock(-1);
    bool removed = EraseAt(index);
    mutex.Unlock();
    return removed;
}

bool LYDynamicObjOctree::Remove(ILYEmitter* object) {
    mutex.Lock(-1);
    auto found = std::find(objects.begin(), objects.end(), object);
    // The end test comes first, so EraseAt is given only the index of a listed object.
    bool removed = found != objects.end() && EraseAt(static_cast<zk_uint32>(found - objects.begin()));
    mutex.Unlock();
    return removed;
}

bool LYDynamicObjOctree::SetEnabled(bool value) {
    mutex.Lock(-1);
    enabled = value ? 1 : 0;
    mutex.Unlock();
    return true;
}

void LYDynamicObjOctree::Query(const LYEmitterList** out, const Vector4&) {
    *out = objects.empty() ? nullptr : &objects;
}

void LYDynamicObjOctree::SetDepth(zk_uint32 value) {
    mutex.Lock(-1);
    depth = value;
    mutex.Unlock();
}

void LYDynamicObjOctree::SetBounds(const Aabb& box) {
    mutex.Lock(-1);
    bounds = box;
    mutex.Unlock();
}

}  // namespace ZKLY

/*
 * Files each emitter under the smallest cell that holds its whole box, then answers a point by
 * collecting the emitters of the point's cell and of all cells above it. Changes only touch the
 * object list and the settings; nodes, cell index and outside list are stale until Rebuild derives
 * them again. The tree owns its nodes and cell index but not the emitters, so an emitter has to be
 * removed before it is destroyed.
 */
#include "ApplicationLibrary/Lyrandel_FMOD/Source/FMOD/LYStaticObjOctree.h"

#include <algorithm>
#include <cfloat>
#include <new>

#include "ApplicationLibrary/Lyrandel_FMOD/Include/Lyrandel_FMOD/ILYEmitter.h"
#include "ApplicationLibrary/Lyrandel_FMOD/Source/FMOD/LYCueManager.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"

namespace ZKLY {

namespace LYStaticObjOctreeDetail {

// Touching faces count as inside, which the computed bounds rely on: the outermost boxes lie
// exactly on them.
bool Inside(const Aabb& box, const Aabb& bounds) {
    return box.min.x >= bounds.min.x && box.min.y >= bounds.min.y && box.min.z >= bounds.min.z &&
           box.max.x <= bounds.max.x && box.max.y <= bounds.max.y && box.max.z <= bounds.max.z;
}

}  // namespace LYStaticObjOctreeDetail

LYStaticObjOctree::LYStaticObjOctree(LYCueManager* cues) : cues(cues) {
    bounds = Aabb{{FLT_MAX, FLT_MAX, FLT_MAX, 1.0f}, {-FLT_MAX, -FLT_MAX, -FLT_MAX, 1.0f}};
}

LYStaticObjOctree::~LYStaticObjOctree() {
    mutex.Lock(-1);
    ClearNodes();
    if (cellIndex != nullptr) {
        cellIndex->~LYOctreeCellIndex();
        ZKKR::GetAllocatorOf(cellIndex)->Free(cellIndex);
        cellIndex = nullptr;
    }
    mutex.Unlock();
}

// The node list and the map point to the same nodes, so both are emptied together. The caller
// holds the mutex.
void LYStaticObjOctree::ClearNodes() {
    for (LYOctreeNode* node : nodeList) {
        node->Clear();
        node->~LYOctreeNode();
        ZKKR::GetAllocatorOf(node)->Free(node);
    }
    nodeList.clear();
    nodes.clear();
}

// Query calls this with the mutex already held, so the mutex has to let its owning thread lock it
// again.
void LYStaticObjOctree::Rebuild() {
    using LYStaticObjOctreeDetail::Inside;
    mutex.Lock(-1);
    boxes.clear();
    boxes.reserve(objects.size());
    // The box of each object, or an empty box for one the cue manager cannot bound.
    const Aabb none{{FLT_MAX, FLT_MAX, FLT_MAX, 1.0f}, {-FLT_MAX, -FLT_MAX, -FLT_MAX, 1.0f}};
    std::vector<zk_uint8> bounded(objects.size(), 0);
    for (size_t i = 0; i < objects.size(); ++i) {
        zk_float32 margin = 0.0f;
        // An emitter for which no cue is found gets no box. It enters neither a node nor the
        // outside list, so enabled queries leave it out until a later rebuild finds its cue.
        if (cues != nullptr && objects[i] != nullptr && cues->FindByEmitter(objects[i], &margin)) {
            boxes.push_back(objects[i]->GetBounds(margin));
            bounded[i] = 1;
        } else {
            boxes.push_back(none);
        }
    }
    if (fixedBounds == 0) {
        // Computed afresh, so that removed objects no longer widen the bounds.
        bounds = none;
        for (size_t i = 0; i < boxes.size(); ++i) {
            if (bounded[i] == 0) continue;
            const Aabb& box = boxes[i];
            bounds.min = Vector4{std::min(bounds.min.x, box.min.x), std::min(bounds.min.y, box.min.y),
                                 std::min(bounds.min.z, box.min.z), 1.0f};
            bounds.max = Vector4{std::max(bounds.max.x, box.max.x), std::max(bounds.max.y, box.max.y),
                                 std::max(bounds.max.z, box.max.z), 1.0f};
        }
    }
    if (cellIndex != nullptr) {
        cellIndex->~LYOctreeCellIndex();
        ZKKR::GetAllocatorOf(cellIndex)->Free(cellIndex);
        cellIndex = nullptr;
    }
    void* block = Heap()->AllocateAligned(sizeof(LYOctreeCellIndex), 16);
    if (block != nullptr) cellIndex = new (block) LYOctreeCellIndex(bounds, depth);
    // The old nodes go together with the old index, as their codes mean other cells under new
    // bounds or another depth.
    ClearNodes();
    outside.clear();
    for (size_t i = 0; i < objects.size() && cellIndex != nullptr; ++i) {
        if (bounded[i] == 0) continue;
        // This matters for bounds given through SetBounds, which need not enclose every box.
        // Emitters put here are answered by each enabled query, wherever the point is.
        if (!Inside(boxes[i], bounds)) {
            outside.push_back(objects[i]);
            continue;
        }
        zk_uint32 code = cellIndex->BoxCode(boxes[i]);
        auto found = nodes.find(code);
        if (found != nodes.end()) {
            found->second->Add(objects[i]);
            continue;
        }
        void* memory = Heap()->AllocateAligned(sizeof(LYOctreeNode), 16);
        if (memory == nullptr) break;
        LYOctreeNode* node = new (memory) LYOctreeNode();
        node->Init();
        node->code = code;
        node->Add(objects[i]);
        nodeList.push_back(node);
        nodes.emplace(code, node);
    }
    dirty = 0;
    mutex.Unlock();
}

bool LYStaticObjOctree::Add(ILYEmitter* object) {
    if (object == nullptr) return false;
    mutex.Lock(-1);
    objects.push_back(object);
    dirty = 1;
    mutex.Unlock();
    return true;
}

bool LYStaticObjOctree::RemoveAt(zk_uint32 index) {
    mutex.Lock(-1);
    bool removed = EraseAt(index);
    if (removed) dirty = 1;
    mutex.Unlock();
    return removed;
}

bool LYStaticObjOctree::Remove(ILYEmitter* object) {
    if (object == nullptr) return false;
    mutex.Lock(-1);
    // Only the first occurrence goes; an emitter added twice needs two calls.
    auto found = std::find(objects.begin(), objects.end(), object);
    bool removed = found != objects.end() && EraseAt(static_cast<zk_uint32>(found - objects.begin()));
    if (removed) dirty = 1;
    mutex.Unlock();
    return removed;
}

// No rebuild is marked here, because changes made while disabled set the dirty flag themselves.
bool LYStaticObjOctree::SetEnabled(bool value) {
    mutex.Lock(-1);
    bool changed = (enabled != 0) != value;
    if (changed) enabled = value ? 1 : 0;
    mutex.Unlock();
    return changed;
}

void LYStaticObjOctree::Query(const LYEmitterList** out, const Vector4& point) {
    mutex.Lock(-1);
    // Without the tree the caller gets the live object list itself, not a copy, so later additions
    // and removals show in it.
    if (enabled == 0) {
        *out = objects.empty() ? nullptr : &objects;
        mutex.Unlock();
        return;
    }
    if (dirty != 0) Rebuild();
    result = outside;
    if (cellIndex == nullptr) Rebuild();
    if (cellIndex != nullptr) {
        // Dividing by 8 climbs one level: at depth 2, code 72 leads to 9, then to the root 1, then
        // to 0, which ends the loop. A box that contains the point is always on this path. The
        // boxes themselves are not tested, so emitters that merely share a cell are answered too.
        for (zk_uint32 code = cellIndex->PointCode(point); code != 0; code /= 8) {
            auto found = nodes.find(code);
            if (found != nodes.end()) {
                const LYEmitterList& held = found->second->objects;
                result.insert(result.end(), held.begin(), held.end());
            }
        }
    }
    *out = &result;
    mutex.Unlock();
}

void LYStaticObjOctree::SetDepth(zk_uint32 value) {
    mutex.Lock(-1);
    // Stored as given; the cell index limits it to kMaxDepth when it is built, so GetDepth may
    // report more than is used.
    depth = value;
    dirty = 1;
    mutex.Unlock();
}

void LYStaticObjOctree::SetBounds(const Aabb& box) {
    mutex.Lock(-1);
    bounds = box;
    dirty = 1;
    // Nothing in this class resets this, so from now on rebuilds keep the given bounds instead of
    // computing them.
    fixedBounds = 1;
    mutex.Unlock();
}

}  // namespace ZKLY

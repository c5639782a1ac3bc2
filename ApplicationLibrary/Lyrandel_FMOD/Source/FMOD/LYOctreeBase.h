// The common base of the two emitter octrees: the object lists, the cell index that turns points
// and boxes into linear-octree cell codes (a parent's code is its child's divided by 8, the root
// is 1), and the map from cell code to node. Everything here runs on the sound thread.
#pragma once

#include <functional>
#include <unordered_map>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKStdAllocator.h"
#include "ClassLibrary/Core/Math/ZKShapes.h"

namespace ZKLY {

class ILYEmitter;

typedef std::vector<ILYEmitter*> LYEmitterList;

struct alignas(16) LYOctreeNode {
    zk_uint32 code;
    Aabb box;
    zk_uint8 flag;
    LYEmitterList objects;

    void Init();
    void Add(ILYEmitter* object) { objects.push_back(object); }
    void Clear() { LYEmitterList().swap(objects); }
};

// Cell codes of one bounds and depth; O(1) per code.
struct alignas(16) LYOctreeCellIndex {
    // The deepest level whose codes fit 32 bits: 3 bits a level and the level's marker bit.
    static constexpr zk_uint32 kMaxDepth = 10;

    Vector4 minimum;
    Vector4 maximum;
    zk_uint32 depth;
    Vector4 scale;
    Vector4 offset;

    LYOctreeCellIndex(const Aabb& bounds, zk_uint32 depth);
    zk_uint32 PointCode(const Vector4& point) const;
    zk_uint32 BoxCode(const Aabb& box) const;
    // Bit i of x goes to bit 3i, of y to 3i + 1, of z to 3i + 2; values keep their low 10 bits.
    static zk_uint32 Interleave(zk_uint32 x, zk_uint32 y, zk_uint32 z);

private:
    zk_uint32 Cell(zk_float32 p, zk_float32 axisScale, zk_float32 axisOffset) const;
};

class LYOctreeBase {
public:
    typedef std::unordered_map<zk_uint32, LYOctreeNode*, std::hash<zk_uint32>, std::equal_to<zk_uint32>,
                               ZKStdAllocator<std::pair<const zk_uint32, LYOctreeNode*>>>
        NodeMap;

    LYOctreeBase();
    virtual void Rebuild() = 0;
    virtual ~LYOctreeBase();
    virtual bool Add(ILYEmitter* object) = 0;
    virtual bool RemoveAt(zk_uint32 index) = 0;
    virtual bool Remove(ILYEmitter* object) = 0;
    virtual bool SetEnabled(bool enabled) = 0;
    virtual zk_uint32 GetCount() = 0;
    // out: the emitters that may be heard at the point, valid until the next call; null for none.
    virtual void Query(const LYEmitterList** out, const Vector4& point) = 0;
    virtual void SetDepth(zk_uint32 depth) = 0;
    virtual void SetBounds(const Aabb& bounds) = 0;

    const LYOctreeCellIndex* GetCellIndex() const { return cellIndex; }
    const NodeMap& GetNodes() const { return nodes; }
    const Aabb& GetBounds() const { return bounds; }
    zk_uint32 GetDepth() const { return depth; }

protected:
    // The library allocator, or the default heap where the game has not set one.
    static ZKKR::ZKAllocator* Heap();
    // Removes the object at the index: the last object takes its place.
    bool EraseAt(zk_uint32 index);

    LYEmitterList objects;
    LYEmitterList outside;
    LYOctreeCellIndex* cellIndex;
    NodeMap nodes;
    Aabb bounds;
    zk_uint32 depth;
    zk_uint8 enabled;
    zk_uint8 dirty;
    zk_uint8 fixedBounds;
};

}  // namespace ZKLY

/*
 * Answers whether two things may collide by reducing them to two 32-bit filter words. The
 * isCollisionEnabled overloads gather the words from collidables, containers or rays and pass them
 * to the word test IsCollisionEnabled; a parent shape that always collides is the one case that
 * skips it. The word test reads m_layerTable, which starts with every pair on and changes pair by
 * pair. The static list of game layers is separate: it has no effect on a filter until a caller
 * asks GameLayersCollide and carries the answers into the table.
 */
#include "Title/Source/Physics/PXGroupFilter.h"

namespace PXGroupFilterTable {

// The game's layer list: each row names the layers its layer collides with, as ranges
// {first, last}, ending at {-1, -1}. The relation is symmetric; rows list both directions.
struct Range {
    // Signed explicitly, because the row terminator is -1 and plain char may be unsigned on some
    // platforms.
    signed char first;
    signed char last;
};
constexpr zk_int32 kGameLayerCount = 56;
// Entries a row leaves out are zero-initialised to {0, 0}, which would match layer 0, so a row
// shorter than this needs its {-1, -1} terminator to stop the scan before the padding.
constexpr zk_int32 kMaxRanges = 36;

// clang-format off
constexpr Range kRows[kGameLayerCount][kMaxRanges] = {
    /* 0 */ {{0, 52}, {54, 54}, {-1, -1}},
    /* 1 */ {{0, 2}, {8, 8}, {10, 14}, {17, 20}, {29, 29}, {38, 39}, {42, 42}, {44, 44}, {47, 47}, {-1, -1}},
    /* 2 */ {{0, 2}, {8, 8}, {10, 14}, {16, 20}, {29, 29}, {38, 39}, {42, 42}, {44, 44}, {47, 47}, {-1, -1}},
    /* 3 */ {{0, 0}, {22, 22}, {26, 27}, {44, 45}, {51, 51}, {54, 54}, {-1, -1}},
    /* 4 */ {{0, 0}, {10, 14}, {16, 16}, {18, 18}, {44, 44}, {-1, -1}},
    /* 5 */ {{0, 0}, {41, 42}, {44, 44}, {-1, -1}},
    /* 6 */ {{0, 0}, {6, 6}, {9, 9}, {12, 13}, {19, 20}, {22, 22}, {44, 44}, {-1, -1}},
    /* 7 */ {{0, 0}, {7, 7}, {10, 14}, {16, 20}, {29, 29}, {44, 44}, {-1, -1}},
    /* 8 */ {{0, 2}, {38, 39}, {41, 42}, {44, 44}, {47, 47}, {-1, -1}},
    /* 9 */ {{0, 0}, {6, 6}, {25, 27}, {29, 30}, {34, 34}, {40, 42}, {44, 46}, {52, 52}, {-1, -1}},
    /* 10 */ {{0, 2}, {4, 4}, {7, 7}, {19, 24}, {28, 28}, {31, 32}, {35, 37}, {39, 39}, {43, 44}, {47, 50}, {-1, -1}},
    /* 11 */ {{0, 2}, {4, 4}, {7, 7}, {28, 28}, {31, 32}, {35, 36}, {43, 44}, {47, 50}, {-1, -1}},
    /* 12 */ {{0, 2}, {4, 4}, {6, 7}, {19, 32}, {34, 36}, {40, 42}, {44, 50}, {52, 52}, {-1, -1}},
    /* 13 */ {{0, 2}, {4, 4}, {6, 7}, {25, 32}, {34, 36}, {40, 42}, {44, 50}, {52, 52}, {-1, -1}},
    /* 14 */ {{0, 2}, {4, 4}, {7, 7}, {44, 44}, {46, 50}, {-1, -1}},
    /* 15 */ {{0, 0}, {28, 28}, {44, 44}, {-1, -1}},
    /* 16 */ {{0, 0}, {2, 2}, {4, 4}, {7, 7}, {36, 36}, {44, 44}, {47, 50}, {-1, -1}},
    /* 17 */ {{0, 2}, {7, 7}, {20, 20}, {22, 22}, {26, 28}, {34, 34}, {44, 44}, {47, 50}, {52, 53}, {-1, -1}},
    /* 18 */ {{0, 2}, {4, 4}, {7, 7}, {47, 50}, {-1, -1}},
    /* 19 */ {{0, 2}, {6, 7}, {10, 10}, {12, 12}, {20, 22}, {25, 31}, {33, 36}, {41, 44}, {46, 46}, {49, 50}, {52, 52}, {-1, -1}},
    /* 20 */ {{0, 2}, {6, 7}, {10, 10}, {12, 12}, {17, 17}, {19, 22}, {25, 31}, {34, 36}, {41, 44}, {46, 46}, {49, 50}, {52, 52}, {-1, -1}},
    /* 21 */ {{0, 0}, {10, 10}, {12, 12}, {19, 20}, {22, 22}, {44, 44}, {-1, -1}},
    /* 22 */ {{0, 0}, {3, 3}, {6, 6}, {10, 10}, {12, 12}, {17, 17}, {19, 22}, {25, 31}, {34, 36}, {41, 44}, {46, 46}, {52, 52}, {-1, -1}},
    /* 23 */ {{0, 0}, {10, 10}, {12, 12}, {26, 28}, {44, 44}, {52, 52}, {-1, -1}},
    /* 24 */ {{0, 0}, {10, 10}, {12, 12}, {26, 27}, {44, 44}, {52, 52}, {-1, -1}},
    /* 25 */ {{0, 0}, {9, 9}, {12, 13}, {19, 20}, {22, 22}, {49, 49}, {-1, -1}},
    /* 26 */ {{0, 0}, {3, 3}, {9, 9}, {12, 13}, {17, 17}, {19, 20}, {22, 24}, {27, 27}, {45, 45}, {51, 51}, {54, 54}, {-1, -1}},
    /* 27 */ {{0, 0}, {3, 3}, {9, 9}, {12, 13}, {17, 17}, {19, 20}, {22, 24}, {26, 26}, {-1, -1}},
    /* 28 */ {{0, 0}, {10, 13}, {15, 15}, {17, 17}, {19, 20}, {22, 23}, {-1, -1}},
    /* 29 */ {{0, 2}, {7, 7}, {9, 9}, {12, 13}, {19, 20}, {22, 22}, {47, 50}, {-1, -1}},
    /* 30 */ {{0, 0}, {9, 9}, {12, 13}, {19, 20}, {22, 22}, {-1, -1}},
    /* 31 */ {{0, 0}, {10, 13}, {19, 20}, {22, 22}, {-1, -1}},
    /* 32 */ {{0, 0}, {10, 13}, {-1, -1}},
    /* 33 */ {{0, 0}, {19, 19}, {-1, -1}},
    /* 34 */ {{0, 0}, {9, 9}, {12, 13}, {17, 17}, {19, 20}, {22, 22}, {-1, -1}},
    /* 35 */ {{0, 0}, {10, 13}, {19, 20}, {22, 22}, {-1, -1}},
    /* 36 */ {{0, 0}, {10, 13}, {16, 16}, {19, 20}, {22, 22}, {-1, -1}},
    /* 37 */ {{0, 0}, {10, 10}, {44, 44}, {-1, -1}},
    /* 38 */ {{0, 2}, {8, 8}, {42, 42}, {44, 44}, {47, 47}, {49, 49}, {-1, -1}},
    /* 39 */ {{0, 2}, {8, 8}, {10, 10}, {42, 42}, {44, 44}, {47, 47}, {49, 49}, {-1, -1}},
    /* 40 */ {{0, 0}, {9, 9}, {12, 13}, {44, 44}, {-1, -1}},
    /* 41 */ {{0, 0}, {5, 5}, {8, 9}, {12, 13}, {19, 20}, {22, 22}, {41, 42}, {44, 44}, {-1, -1}},
    /* 42 */ {{0, 2}, {5, 5}, {8, 9}, {12, 13}, {19, 20}, {22, 22}, {38, 39}, {41, 42}, {44, 44}, {47, 47}, {-1, -1}},
    /* 43 */ {{0, 0}, {10, 11}, {19, 20}, {22, 22}, {-1, -1}},
    /* 44 */ {{0, 17}, {19, 24}, {37, 42}, {47, 50}, {-1, -1}},
    /* 45 */ {{0, 0}, {3, 3}, {9, 9}, {12, 13}, {26, 26}, {-1, -1}},
    /* 46 */ {{0, 0}, {9, 9}, {12, 14}, {19, 20}, {22, 22}, {-1, -1}},
    /* 47 */ {{0, 2}, {8, 8}, {10, 14}, {16, 18}, {29, 29}, {38, 39}, {42, 42}, {44, 44}, {47, 47}, {-1, -1}},
    /* 48 */ {{0, 0}, {10, 14}, {16, 18}, {29, 29}, {44, 44}, {-1, -1}},
    /* 49 */ {{0, 0}, {10, 14}, {16, 20}, {25, 25}, {29, 29}, {38, 39}, {44, 44}, {-1, -1}},
    /* 50 */ {{0, 0}, {10, 14}, {16, 20}, {29, 29}, {44, 44}, {-1, -1}},
    /* 51 */ {{0, 0}, {3, 3}, {26, 26}, {-1, -1}},
    /* 52 */ {{0, 0}, {9, 9}, {12, 13}, {17, 17}, {19, 20}, {22, 24}, {-1, -1}},
    /* 53 */ {{17, 17}, {-1, -1}},
    /* 54 */ {{0, 0}, {3, 3}, {26, 26}, {-1, -1}},
    /* 55 */ {{-1, -1}},
};
// clang-format on

bool RowHas(zk_int32 row, zk_int32 layer) {
    // Scans the ranges in order. Row 4 with layer 12 matches {10, 14}; with layer 15 it matches
    // nothing, reaches the terminator and gives false.
    for (const Range& range : kRows[row]) {
        if (range.first < 0) return false;
        if (layer >= range.first && layer <= range.last) return true;
    }
    // Reached only by a row that fills all its entries and so has no terminator.
    return false;
}

}  // namespace PXGroupFilterTable

PXGroupFilter::PXGroupFilter() {
    m_type = HK_FILTER_GROUP;
    for (zk_uint64& entry : m_layerTable) entry = ~zk_uint64(0);
}

void PXGroupFilter::EnableCollision(zk_int32 layerA, zk_int32 layerB) {
    // The check protects the array index and the shift below alike: shifting a 64-bit value by 64
    // or more, or by a negative count, is undefined.
    if (layerA < 0 || layerA >= kLayerCount || layerB < 0 || layerB >= kLayerCount) return;
    // The one must be 64 bits wide to reach layers 32 to 63. Both entries are written because the
    // word test reads only the first word's entry and must answer the same in either order.
    m_layerTable[layerA] |= zk_uint64(1) << layerB;
    m_layerTable[layerB] |= zk_uint64(1) << layerA;
}

void PXGroupFilter::DisableCollision(zk_int32 layerA, zk_int32 layerB) {
    if (layerA < 0 || layerA >= kLayerCount || layerB < 0 || layerB >= kLayerCount) return;
    // DisableCollision(3, 40) clears bit 40 of entry 3 here and bit 3 of entry 40 below; with
    // equal layers both lines clear the same bit.
    m_layerTable[layerA] &= ~(zk_uint64(1) << layerB);
    m_layerTable[layerB] &= ~(zk_uint64(1) << layerA);
}

zk_uint64 PXGroupFilter::GetLayerBits(zk_int32 layer) const {
    // An unknown layer gives 0, the same value as a layer that collides with nothing.
    return layer >= 0 && layer < kLayerCount ? m_layerTable[layer] : 0;
}

bool PXGroupFilter::IsCollisionEnabled(zk_uint32 infoA, zk_uint32 infoB) const {
    // Group 0 means no group, so two such words go to the layer table. Inside a shared group the
    // table is not consulted. Shifting by 5 lays the excluded id (bits 11-15) over the subsystem
    // id (bits 6-10, mask 0x7C0): subsystem 3 is 0xC0, excluded 3 is 0x1800, and 0x1800 >> 5 is
    // 0xC0, so the xor is 0 and the pair is rejected. Two words from ComposeWord with the same
    // non-zero group have 0 in both fields and therefore never collide.
    if ((infoA >> 16) == (infoB >> 16) && (infoA >> 16) != 0) {
        // Same system group: A's subsystem against B's excluded one, then the other way round.
        if ((((infoB >> 5) ^ infoA) & 0x7C0u) == 0) return false;
        return (((infoA >> 5) ^ infoB) & 0x7C0u) != 0;
    }
    // The masks keep the index and the shift within 0 to 63 whatever the words hold.
    return ((m_layerTable[infoA & 63u] >> (infoB & 63u)) & 1u) != 0;
}

bool PXGroupFilter::IsShapeKeyPairCollisionEnabled(zk_uint32 containerWordA, zk_uint32 rootWordA,
                                                   zk_uint32 containerWordB, zk_uint32 rootWordB) const {
    // Each side falls back on its own: if A's container word is all ones and its root word is
    // 0x00020005, A is tested as group 2, layer 5, while B's own container word still stands.
    return IsCollisionEnabled(ResolveContainerWord(containerWordA, rootWordA),
                              ResolveContainerWord(containerWordB, rootWordB));
}

bool PXGroupFilter::GameLayersCollide(zk_int32 layerA, zk_int32 layerB) {
    using PXGroupFilterTable::kGameLayerCount;
    // Layers 56 to 63 give false here although the table lets them collide, so a caller applying
    // the list must stay within 0 to 55 or it would switch them off.
    if (layerA < 0 || layerA >= kGameLayerCount || layerB < 0 || layerB >= kGameLayerCount) return false;
    return PXGroupFilterTable::RowHas(layerA, layerB);
}

zk_uint32 PXGroupFilter::RootWord(const hkpCdBody& body) {
    // A body without a parent is its own top. The cast after the loop is not checked at run time,
    // so the body passed in must belong to a chain that ends in a collidable.
    const hkpCdBody* top = &body;
    while (top->getParent()) top = top->getParent();
    // The top of every chain the kit builds is a collidable.
    return static_cast<const hkpCollidable*>(top)->getCollisionFilterInfo();
}

bool PXGroupFilter::isCollisionEnabled(const hkpCollidable& a, const hkpCollidable& b) const {
    return IsCollisionEnabled(a.getCollisionFilterInfo(), b.getCollisionFilterInfo());
}

bool PXGroupFilter::isCollisionEnabled(const hkpCollisionInput& input, const hkpCdBody& a, const hkpCdBody& b,
                                       const hkpShapeContainer& bContainer, hkpShapeKey bKey) const {
    (void)input;
    // B is a piece of a container, so its word is settled once, root fallback included, before the
    // walk over A's parents.
    const zk_uint32 wordB = ResolveContainerWord(bContainer.getCollisionFilterInfo(bKey), RootWord(b));
    // The child trails one step behind the parent, because its shape key is the one under which
    // the parent's container knows it.
    const hkpCdBody* child = &a;
    for (const hkpCdBody* parent = a.getParent(); parent; child = parent, parent = parent->getParent()) {
        const hkpShape* shape = parent->getShape();
        // A parent without a shape decides nothing; the loop step still moves the child up with
        // it.
        if (!shape) continue;
        // The nearest parent whose kind decides ends the walk; parents above it are not looked at.
        switch (hkpGetShapeFilterKind(shape->getType())) {
            case hkpShapeFilterKind::Collection:
                // The kind alone gives no container interface, hence the cast; if it fails, A's
                // root word is used. The container's word for A is taken as it stands, without the
                // fallback applied to B.
                if (const auto* container = dynamic_cast<const hkpShapeContainer*>(shape))
                    return IsCollisionEnabled(container->getCollisionFilterInfo(child->getShapeKey()), wordB);
                return IsCollisionEnabled(RootWord(a), wordB);
            case hkpShapeFilterKind::BvTree:
                if (const auto* tree = dynamic_cast<const hkpBvTreeShape*>(shape)) {
                    // The tree is asked for the container it wraps, and that container holds the
                    // word for the child's key. Without one, the root word decides.
                    if (const hkpShapeContainer* container = tree->getContainer())
                        return IsCollisionEnabled(container->getCollisionFilterInfo(child->getShapeKey()), wordB);
                }
                return IsCollisionEnabled(RootWord(a), wordB);
            case hkpShapeFilterKind::UseRoot:
                return IsCollisionEnabled(RootWord(a), wordB);
            case hkpShapeFilterKind::AlwaysCollide:
                // Neither word is read, so even a shared group or a disabled layer pair does not
                // prevent this collision.
                return true;
            case hkpShapeFilterKind::Other:
                // Leaves only the switch; the walk goes on with the next parent.
                break;
        }
    }
    // At the top: the root collidable's own word.
    return IsCollisionEnabled(RootWord(a), wordB);
}

bool PXGroupFilter::isCollisionEnabled(const hkpCollisionInput& input, const hkpCdBody& collectionBodyA,
                                       const hkpCdBody& collectionBodyB, const hkpShapeContainer& containerShapeA,
                                       const hkpShapeContainer& containerShapeB, hkpShapeKey keyA,
                                       hkpShapeKey keyB) const {
    (void)input;
    return IsShapeKeyPairCollisionEnabled(containerShapeA.getCollisionFilterInfo(keyA), RootWord(collectionBodyA),
                                          containerShapeB.getCollisionFilterInfo(keyB), RootWord(collectionBodyB));
}

bool PXGroupFilter::isCollisionEnabled(const hkpShapeRayCastInput& aInput, const hkpShapeContainer& bContainer,
                                       hkpShapeKey bKey) const {
    // The arguments carry no body for the container, so there is no root word to fall back on.
    return IsRayShapeKeyCollisionEnabled(aInput.m_filterInfo, bContainer.getCollisionFilterInfo(bKey));
}

bool PXGroupFilter::isCollisionEnabled(const hkpWorldRayCastInput& a, const hkpCollidable& collidableB) const {
    return IsRayCollidableCollisionEnabled(a.m_filterInfo, collidableB.getCollisionFilterInfo());
}

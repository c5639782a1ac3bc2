// The game's collision filter: decides which bodies, phantoms, rays and mesh pieces may touch.
// Every kit object carries a 32-bit filter word:
//   bits 0-5 layer, 6-10 subsystem id, 11-15 excluded subsystem id, 16-31 system group.
// Two words in one non-zero system group collide unless either one's subsystem is the other's
// excluded one; otherwise the layer table (64 x 64 bits, symmetric) decides. Every test is a few
// bit operations; the table is written only before the first step and read from the kit's
// simulation threads during it.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Platform/Havok/hkpCollisionFilter.h"

// Reference counted like every kit filter: the world holds a reference.
class PXGroupFilter : public hkpCollisionFilter {
public:
    // The kit's filter-type tag of a group filter.
    static constexpr zk_int32 kFilterTypeGroup = 2;
    static constexpr zk_int32 kLayerCount = 64;
    // A container word with every bit set means "use the body's root collidable's word".
    static constexpr zk_uint32 kUseRootWord = 0xFFFFFFFFu;

    // Every layer collides with every layer.
    PXGroupFilter();
    ~PXGroupFilter() override = default;

    zk_int32 GetType() const { return m_type; }

    // The kit's tests.
    bool isCollisionEnabled(const hkpCollidable& a, const hkpCollidable& b) const override;
    // A's word comes from walking up A's parents (collection, tree, use-root, always-collide).
    bool isCollisionEnabled(const hkpCollisionInput& input, const hkpCdBody& a, const hkpCdBody& b,
                            const hkpShapeContainer& bContainer, hkpShapeKey bKey) const override;
    bool isCollisionEnabled(const hkpCollisionInput& input, const hkpCdBody& collectionBodyA,
                            const hkpCdBody& collectionBodyB, const hkpShapeContainer& containerShapeA,
                            const hkpShapeContainer& containerShapeB, hkpShapeKey keyA,
                            hkpShapeKey keyB) const override;
    bool isCollisionEnabled(const hkpShapeRayCastInput& aInput, const hkpShapeContainer& bContainer,
                            hkpShapeKey bKey) const override;
    bool isCollisionEnabled(const hkpWorldRayCastInput& a, const hkpCollidable& collidableB) const override;

    // The filter word of the collidable at the top of the body's parent chain.
    static zk_uint32 RootWord(const hkpCdBody& body);

    // Sets (clears) bit b of entry a and bit a of entry b. Layers past 63 are ignored.
    void EnableCollision(zk_int32 layerA, zk_int32 layerB);
    void DisableCollision(zk_int32 layerA, zk_int32 layerB);
    // Entry i of the layer table: bit j set when layer i may collide with layer j.
    zk_uint64 GetLayerBits(zk_int32 layer) const;

    // The collision rule on two filter words.
    bool IsCollisionEnabled(zk_uint32 infoA, zk_uint32 infoB) const;

    // Collidable against collidable.
    bool IsCollidableCollisionEnabled(zk_uint32 wordA, zk_uint32 wordB) const { return IsCollisionEnabled(wordA, wordB); }
    // Shape collection, two keys: each side's container word for its key, where an all-ones word
    // is replaced by that body's root collidable word.
    bool IsShapeKeyPairCollisionEnabled(zk_uint32 containerWordA, zk_uint32 rootWordA, zk_uint32 containerWordB,
                                        zk_uint32 rootWordB) const;
    // Ray against a shape collection's piece: the piece's container word as it stands (an
    // all-ones word stays layer 63, system group 65535).
    bool IsRayShapeKeyCollisionEnabled(zk_uint32 rayWord, zk_uint32 containerWord) const {
        return IsCollisionEnabled(rayWord, containerWord);
    }
    // Ray against a collidable.
    bool IsRayCollidableCollisionEnabled(zk_uint32 rayWord, zk_uint32 collidableWord) const {
        return IsCollisionEnabled(rayWord, collidableWord);
    }

    // The word a container reports for a key, with the root fallback of the two-key test.
    static zk_uint32 ResolveContainerWord(zk_uint32 containerWord, zk_uint32 rootWord) {
        return containerWord == kUseRootWord ? rootWord : containerWord;
    }
    // layer | (system group << 16), as the character proxy, attack hits and map objects build it.
    static zk_uint32 ComposeWord(zk_uint32 layer, zk_uint32 systemGroup) { return (layer & 63u) | (systemGroup << 16); }

    // Whether the game's list lets layers a and b (0-55) collide. The game manager applies the
    // list pair by pair when it builds the world; layers 56-63 keep colliding with everything.
    static bool GameLayersCollide(zk_int32 layerA, zk_int32 layerB);

private:
    zk_uint64 m_layerTable[kLayerCount];
};

// The character's holder of weapon and body effects: a row of effects laid along the chains of
// dummy polygons of a hand's weapon model (or of the body) and kept stuck to those points while the
// model moves. Each entry belongs to a slot, so a new call for a slot replaces what the slot held.
// Entries are created lazily on the first update that finds their model shown, stopped (but kept)
// while it is hidden and dropped when their effect ends by itself.
//
// Contract: main thread only. At most kMaxEntries entries, held inline (nothing allocates per
// entry); SetEffect and Update cost one dummy-polygon lookup per polygon or entry, collected on
// the thread's temporary heap.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "ClassLibrary/Core/Util/ZKFixedVector.h"
#include "SfxFramework/Source/Handle/FXCGSfxCtrl.h"

class ChrAsmModel;
class ChrAsmModelBase;
class CharacterModelCtrl;

// How the effects of one call are laid along a chain: the distance between samples, how strongly
// they crowd towards the start (0 even, 1 most), the part of the chain's length that is filled and
// the half-width of each effect's random displacement.
struct ChrWepSfxRequest {
    zk_float32 step = 0.1f;
    zk_float32 curve = 0.0f;
    zk_float32 startFraction = 0.0f;
    zk_float32 endFraction = 1.0f;
    zk_float32 jitter = 0.0f;
};

class ChrWepSfxCtrl {
public:
    static constexpr zk_uint32 kMaxEntries = 50;
    // The chains SetEffect lays effects along: five of four dummy polygons each.
    static constexpr zk_int32 kChainCount = 5;
    static constexpr zk_int32 kChainStarts[kChainCount] = {160, 165, 170, 175, 180};
    static constexpr zk_int32 kChainLength = 4;
    // Every chain's displacements come from a generator seeded afresh, so they repeat.
    static constexpr zk_uint32 kJitterSeed = 123456789u;
    // What an entry follows.
    enum ModelKind : zk_uint8 { kBody = 0, kLeftHand = 1, kRightHand = 2 };

    struct Entry {
        // The position relative to the dummy polygon, in its axes (w 0).
        Vector4 localOffset{0.0f, 0.0f, 0.0f, 0.0f};
        FX4CG::FXCGSfxCtrl handle;
        zk_int32 effectId = 0;
        zk_uint8 slot = 0;
        zk_uint8 modelKind = 0;
        zk_uint8 dummyPolyId = 0;
        zk_uint8 started = 0;
        // Seconds since the entry was added.
        zk_float32 age = 0.0f;
    };
    typedef ZKUT::ZKFixedVector<Entry, kMaxEntries> EntryList;

    ChrWepSfxCtrl() = default;
    ChrWepSfxCtrl(const ChrWepSfxCtrl&) = delete;
    ChrWepSfxCtrl& operator=(const ChrWepSfxCtrl&) = delete;
    // Stops and drops every entry.
    virtual ~ChrWepSfxCtrl();

    // The character's own model and its assembled equipment model (null for characters without
    // one); true.
    bool Initialize(CharacterModelCtrl* bodyModel, ChrAsmModel* asmModel);
    // Kind 0: true. Kinds 1 (left hand) and 2 (right hand): the assembled model is drawable, the
    // hand has a part model and both its shown flags are set. Other kinds: false.
    bool IsModelShown(zk_int32 kind) const;
    // False while the assembled model is still being put together, else IsModelShown.
    bool CanShow(zk_int32 kind) const;
    // Replaces the slot's effects by effectId laid along the five chains of the kind's model; an
    // id of 0 only clears the slot.
    void SetEffect(zk_int32 kind, zk_int32 slot, zk_int32 effectId, const ChrWepSfxRequest& parameters);
    // Stops and drops the slot's entries; the last entry takes each freed place (order not kept).
    void RemoveSlot(zk_int32 slot);
    // Stops every entry's effect, then drops all entries.
    void Clear();
    // Ages, starts, hides, moves and drops the entries (see the source for the order).
    void Update(zk_float32 dt);
    // The world matrix of the first dummy polygon of the id on the body (kind 0) or the hand's part
    // model (kinds 1 and 2); false without that model or polygon.
    bool GetDummyPolyMatrix(zk_int32 kind, zk_int32 id, Matrix44* out) const;
    // The world matrix of the body or the hand's part model; false without one.
    bool GetModelMatrix(zk_int32 kind, Matrix44* out) const;

    const EntryList& GetEntries() const { return m_entries; }
    CharacterModelCtrl* GetBodyModel() const { return m_bodyModel; }
    ChrAsmModel* GetAsmModel() const { return m_asmModel; }

private:
    // Lays effects along the chain of count dummy polygons from firstId.
    void AddChain(zk_int32 kind, zk_int32 firstId, zk_int32 count, zk_int32 slot, zk_int32 effectId,
                  const ChrWepSfxRequest& parameters);
    // The hand's part model of kind 1 or 2 (null: none, or another kind).
    ChrAsmModelBase* GetHandPart(zk_int32 kind) const;
    static void StopEntry(Entry& entry);

    CharacterModelCtrl* m_bodyModel = nullptr;
    ChrAsmModel* m_asmModel = nullptr;
    EntryList m_entries;
};

/*
 * Ties each registered effect to the area light at its position and pushes a cross-faded tint and
 * light vectors into the effect's root object. Add creates an entry with up to two blend nodes;
 * Update retires entries whose handle is empty, reclaims their nodes, then blends the remaining
 * entries. Entries, light nodes and colour nodes each have a free, an active and an extra list,
 * the extra ones being single heap allocations. A node given up is only marked, and ReleaseNodes
 * takes it out of its list during Update.
 */
#include "SfxFramework/Source/Handle/SfxEffectColourControllers.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXEffectInstance.h"
#include "SfxFramework/Source/Handle/SfxParamTableList.h"
#include "SfxFramework/Source/System/SfxFxObjectRoot.h"
#include "SfxFramework/Source/System/SfxSystem.h"

namespace SfxEffectColourControllersDetail {
template <typename T>
void PushFront(T** head, T* node) {
    node->next = *head;
    *head = node;
}

// Walks the links rather than the nodes, so the head needs no special case. A node that is not in
// the list leaves the list unchanged.
template <typename T>
void Unlink(T** head, T* node) {
    for (T** link = head; *link != nullptr; link = &(*link)->next) {
        if (*link == node) {
            *link = node->next;
            node->next = nullptr;
            return;
        }
    }
}

// s is the weight of from: 1 gives from, 0 gives to.
Vector4 Mix(const Vector4& from, const Vector4& to, zk_float32 s) {
    return Vector4{s * from.x + (1.0f - s) * to.x, s * from.y + (1.0f - s) * to.y, s * from.z + (1.0f - s) * to.z,
                   s * from.w + (1.0f - s) * to.w};
}

// Per value, truncated toward zero.
void MixRecord(zk_int16* out, const zk_int16* from, const zk_int16* to, zk_float32 s) {
    // out may be the same array as from, as in UpdateEntry, because each index is read before it
    // is written. With from 10, to 5 and s 0.5, the 7.5 is stored as 7.
    for (zk_int32 i = 0; i < SfxEffectColourControllers::kRecordValues; ++i)
        out[i] = static_cast<zk_int16>(s * static_cast<zk_float32>(from[i]) + (1.0f - s) * static_cast<zk_float32>(to[i]));
}
}  // namespace SfxEffectColourControllersDetail

SfxEffectColourControllers::SfxEffectColourControllers(SfxSystem* system) : m_system(system) {}

bool SfxEffectColourControllers::SetUp() {
    // A second SetUp would otherwise leak the earlier pools and extras.
    Finalize();
    m_entryPool = new (std::nothrow) Entry[kEntries];
    m_lightPool = new (std::nothrow) LightNode[kLightNodes];
    m_colourPool = new (std::nothrow) ColourNode[kColourNodes];
    if (m_entryPool == nullptr || m_lightPool == nullptr || m_colourPool == nullptr) {
        // Frees whichever of the three arrays did get allocated.
        Finalize();
        return false;
    }
    using SfxEffectColourControllersDetail::PushFront;
    // Pushing from the last index down leaves element 0 at the head, so entries are handed out in
    // array order.
    for (zk_int32 i = kEntries - 1; i >= 0; --i) {
        // Marks array members: on release they go back to the free list, while unmarked ones are
        // deleted singly.
        m_entryPool[i].pooled = 1;
        PushFront(&m_freeEntries, &m_entryPool[i]);
    }
    for (zk_int32 i = kLightNodes - 1; i >= 0; --i) {
        m_lightPool[i].pooled = 1;
        PushFront(&m_freeLights, &m_lightPool[i]);
    }
    for (zk_int32 i = kColourNodes - 1; i >= 0; --i) {
        m_colourPool[i].pooled = 1;
        PushFront(&m_freeColours, &m_colourPool[i]);
    }
    return true;
}

// Needs no reset of a pooled node, since ReleaseNodes restores the defaults before putting it on
// the free list. Returns null only when the pool is empty and the heap allocation fails as well.
SfxEffectColourControllers::LightNode* SfxEffectColourControllers::TakeLight() {
    using namespace SfxEffectColourControllersDetail;
    LightNode* node = m_freeLights;
    if (node != nullptr) {
        m_freeLights = node->next;
        PushFront(&m_activeLights, node);
        return node;
    }
    node = new (std::nothrow) LightNode();
    if (node != nullptr) PushFront(&m_extraLights, node);
    return node;
}

SfxEffectColourControllers::ColourNode* SfxEffectColourControllers::TakeColour() {
    using namespace SfxEffectColourControllersDetail;
    ColourNode* node = m_freeColours;
    if (node != nullptr) {
        m_freeColours = node->next;
        PushFront(&m_activeColours, node);
        return node;
    }
    node = new (std::nothrow) ColourNode();
    if (node != nullptr) PushFront(&m_extraColours, node);
    return node;
}

bool SfxEffectColourControllers::Add(const FX4CG::FXCGSfxCtrl& handle, const SfxParamRecord* record) {
    using namespace SfxEffectColourControllersDetail;
    const zk_float32 strength = record != nullptr ? record->GetAreaLightStrength() : 0.0f;
    LightNode* light = strength > 0.0f ? TakeLight() : nullptr;
    // A null record leaves strength at 0, so the short-circuit keeps it from being dereferenced
    // here.
    ColourNode* colour = strength > 0.0f && record->GetAreaLightRecordFlag() != 0 ? TakeColour() : nullptr;
    if (light == nullptr && colour == nullptr) return false;
    Entry* entry = m_freeEntries;
    if (entry != nullptr) {
        m_freeEntries = entry->next;
        PushFront(&m_activeEntries, entry);
    } else {
        entry = new (std::nothrow) Entry();
        if (entry == nullptr) {
            // The nodes are already linked into their lists, so they are marked for the next
            // ReleaseNodes instead of being freed here.
            if (light != nullptr) light->release = 1;
            if (colour != nullptr) colour->release = 1;
            return false;
        }
        PushFront(&m_extraEntries, entry);
    }
    entry->handle = FX4CG::_SfxCtrl(handle);
    // Only the pointer is kept, and UpdateEntry reads through it each frame, so the record must
    // outlive the entry.
    entry->record = record;
    entry->light = light;
    entry->colour = colour;
    entry->timer = 0.0f;
    entry->started = 0;
    entry->hasLast = 0;
    return true;
}

// Marks the entry's nodes for ReleaseNodes and recycles or deletes the entry itself. The caller
// must have read entry->next beforehand.
void SfxEffectColourControllers::ReleaseEntry(Entry* entry) {
    using namespace SfxEffectColourControllersDetail;
    entry->started = 0;
    entry->hasLast = 0;
    entry->timer = 0.0f;
    entry->record = nullptr;
    if (entry->light != nullptr) entry->light->release = 1;
    if (entry->colour != nullptr) entry->colour->release = 1;
    entry->light = nullptr;
    entry->colour = nullptr;
    if (entry->pooled != 0) {
        // Unlinking has to come before the push, because both lists use the same next field.
        Unlink(&m_activeEntries, entry);
        entry->handle = FX4CG::_SfxCtrl();
        PushFront(&m_freeEntries, entry);
    } else {
        Unlink(&m_extraEntries, entry);
        delete entry;
    }
}

void SfxEffectColourControllers::ReleaseNodes() {
    using namespace SfxEffectColourControllersDetail;
    for (LightNode** list : {&m_activeLights, &m_extraLights}) {
        for (LightNode* node = *list; node != nullptr;) {
            LightNode* next = node->next;
            if (node->release != 0) {
                Unlink(list, node);
                if (node->pooled != 0) {
                    *node = LightNode();
                    // The reset above also cleared this mark; without it a later release would
                    // call delete on a member of the array.
                    node->pooled = 1;
                    PushFront(&m_freeLights, node);
                } else {
                    delete node;
                }
            }
            node = next;
        }
    }
    for (ColourNode** list : {&m_activeColours, &m_extraColours}) {
        for (ColourNode* node = *list; node != nullptr;) {
            ColourNode* next = node->next;
            if (node->release != 0) {
                Unlink(list, node);
                if (node->pooled != 0) {
                    *node = ColourNode();
                    node->pooled = 1;
                    PushFront(&m_freeColours, node);
                } else {
                    delete node;
                }
            }
            node = next;
        }
    }
}

// Values are fixed point with 1024 as 1.0, so r[12] = 512 gives a scalar of 0.5. Vector k gathers
// every third value: k = 0 takes r[9], r[3], r[6] and r[0] as x, y, z and w.
void SfxEffectColourControllers::VectorsOf(const zk_int16* r, Vector4* vectors, zk_float32* scalar) {
    static constexpr zk_float32 kBand1 = 0.488603f / 1024.0f;
    static constexpr zk_float32 kBand0 = 0.282095f / 1024.0f;
    for (zk_int32 k = 0; k < 3; ++k)
        vectors[k] = Vector4{r[9 + k] * kBand1, r[3 + k] * kBand1, r[6 + k] * kBand1, r[k] * kBand0};
    *scalar = static_cast<zk_float32>(r[12]) / 1024.0f;
}

void SfxEffectColourControllers::UpdateEntry(Entry* entry, zk_float32 dt) {
    using namespace SfxEffectColourControllersDetail;
    if (entry->handle.GetEntity() == nullptr) return;
    FFX::FXEffectInstance* instance = entry->handle.GetInstance();
    SfxFxObjectRoot* root = static_cast<SfxFxObjectRoot*>(instance->root);
    if (root == nullptr) return;
    // White is the neutral tint. It stays in place when the mode lacks bit 2, and is overwritten
    // at the end of this method otherwise.
    if (root->colourMode != 0 && root->lightColour != nullptr) *root->lightColour = Vector4{1.0f, 1.0f, 1.0f, 1.0f};
    // Returning here also leaves the timer alone, so a fade pauses while the bit is off.
    if ((root->colourMode & 2) == 0 || m_system == nullptr) return;

    Vector4 c{0.0f, 0.0f, 0.0f, 1.0f};
    zk_int16 found[kRecordValues] = {};
    const Matrix34& world = instance->world;
    // The translation sits in the w column of the three rows.
    const Vector4 position{world.row[0].w, world.row[1].w, world.row[2].w, 1.0f};
    const bool isFound = m_system->GetAreaLight(&c, found, position) != 0;

    LightNode* light = entry->light;
    ColourNode* colour = entry->colour;
    // A fade starts when a light is gained or lost, or when the found record changes. The colour c
    // is not compared, so a change in c alone starts no fade.
    const bool differs = isFound != (entry->hasLast != 0) ||
                         (isFound && std::memcmp(found, entry->last, sizeof(found)) != 0);
    if (differs) {
        const zk_float32 s = entry->timer * 2.0f;
        if (light != nullptr) {
            // Restarting from the current blend avoids a jump when the light changes mid-fade:
            // with 0.2 s left, s is 0.4 and from becomes 40% old from and 60% old to. The first
            // light found has nothing to fade from, so from and to both become c.
            light->from = entry->started != 0 ? Mix(light->from, light->to, s) : c;
            light->to = c;
        }
        if (colour != nullptr) {
            if (entry->started != 0)
                MixRecord(colour->from, colour->from, colour->to, s);
            else
                std::memcpy(colour->from, found, sizeof(found));
            std::memcpy(colour->to, found, sizeof(found));
        }
        entry->started = 1;
        // s = timer * 2 relies on this being 0.5, which makes s run from 1 down to 0.
        entry->timer = kCrossFadeSeconds;
        std::memcpy(entry->last, found, sizeof(found));
        entry->hasLast = isFound ? 1 : 0;
    }

    zk_int16 blended[kRecordValues] = {};
    if (colour != nullptr) std::memcpy(blended, colour->to, sizeof(blended));
    if (entry->timer > 0.0f) {
        // The timer drops before blending, so a fade's first frame is already dt into it: 0.5 less
        // a dt of 0.1 gives s = 0.8.
        entry->timer -= dt;
        if (entry->timer < 0.0f) {
            // Past the end, c keeps the value just queried and blended keeps colour->to.
            entry->timer = 0.0f;
        } else {
            const zk_float32 s = entry->timer * 2.0f;
            if (light != nullptr) c = Mix(light->from, light->to, s);
            if (colour != nullptr) MixRecord(blended, colour->from, colour->to, s);
        }
    }

    Vector4 vectors[3];
    zk_float32 scalar = 0.0f;
    VectorsOf(blended, vectors, &scalar);
    const SfxParamRecord* record = entry->record;
    // Without a record the weights are 0, which makes the tint white and each vector's w equal to
    // 1.
    const zk_float32 strength = record != nullptr ? record->GetAreaLightStrength() : 0.0f;
    zk_float32 m[3];
    for (zk_int32 k = 0; k < 3; ++k) m[k] = record != nullptr ? record->GetAreaLightWeight(k) * strength : 0.0f;
    // The weight moves each channel from 1 toward the light colour: m = 0.25 and c.x = 2 give 0.75
    // + 0.5 = 1.25. The floor keeps the first term from going negative when m exceeds 1.
    c.x = std::max(1.0f - m[0], 0.0f) + c.x * m[0];
    c.y = std::max(1.0f - m[1], 0.0f) + c.y * m[1];
    c.z = std::max(1.0f - m[2], 0.0f) + c.z * m[2];
    // Only w is weighted toward 1; x, y and z pass through as they are.
    for (zk_int32 k = 0; k < 3; ++k) vectors[k].w = vectors[k].w * m[k] + (1.0f - m[k]);
    if (root->lightColour != nullptr) *root->lightColour = c;
    root->SetAreaLight(vectors, scalar, isFound);
}

void SfxEffectColourControllers::Update(zk_float32 dt) {
    for (Entry** list : {&m_activeEntries, &m_extraEntries}) {
        for (Entry* entry = *list; entry != nullptr;) {
            // Read first, because ReleaseEntry deletes the entry or relinks it into the free list.
            Entry* next = entry->next;
            if (entry->handle.IsEmpty()) ReleaseEntry(entry);
            entry = next;
        }
    }
    // Runs after the entries are released, so nodes marked above are available again within the
    // same call.
    ReleaseNodes();
    for (Entry* entry = m_activeEntries; entry != nullptr; entry = entry->next) UpdateEntry(entry, dt);
    for (Entry* entry = m_extraEntries; entry != nullptr; entry = entry->next) UpdateEntry(entry, dt);
}

// Extras are deleted one by one, while pooled items go with their arrays whichever list they are
// on. Clearing every pointer makes a repeated call harmless, which SetUp and the destructor rely
// on.
void SfxEffectColourControllers::Finalize() {
    for (Entry* entry = m_extraEntries; entry != nullptr;) {
        Entry* next = entry->next;
        delete entry;
        entry = next;
    }
    for (LightNode* node = m_extraLights; node != nullptr;) {
        LightNode* next = node->next;
        delete node;
        node = next;
    }
    for (ColourNode* node = m_extraColours; node != nullptr;) {
        ColourNode* next = node->next;
        delete node;
        node = next;
    }
    delete[] m_entryPool;
    delete[] m_lightPool;
    delete[] m_colourPool;
    m_entryPool = nullptr;
    m_lightPool = nullptr;
    m_colourPool = nullptr;
    m_activeEntries = m_freeEntries = m_extraEntries = nullptr;
    m_activeLights = m_freeLights = m_extraLights = nullptr;
    m_activeColours = m_freeColours = m_extraColours = nullptr;
}

// Walks both lists on each call, so the cost grows with the number of entries.
zk_int32 SfxEffectColourControllers::GetActiveCount() const {
    return Count(m_activeEntries) + Count(m_extraEntries);
}

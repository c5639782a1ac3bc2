/*
 * Turns the sound points of each built map area into sounds, and drives area music, ambience and
 * room reverberation from the floor under the player. Layout points become records sorted by
 * group; group 0 starts with the build and the other groups wait for PlayGroup. The manager's
 * Update sets the reverberation, then hands the floor to every built set, which replays enabled
 * records that fell silent. The sets share one music object owned by the manager. The manager also
 * lends out memory blocks from a pool that grows on demand.
 */
#include "Title/Source/Game/Map/Environment/MapEnvSoundManager.h"

#include <algorithm>
#include <new>

#include "Title/Source/Game/Map/Area/MapAreaCtrl.h"
#include "Title/Source/Game/Map/Area/MapAreaLayout.h"
#include "Title/Source/Game/Map/Entity/MapEntity.h"
#include "Title/Source/Game/Map/Entity/MapEntityComponentCache.h"
#include "Title/Source/Game/Map/Area/MsbData.h"
#include "Title/Source/Game/Sound/AppSoundManager.h"
#include "Title/Source/Game/Sound/SoundID.h"
#include "Title/Source/Game/Sound/SoundManager.h"

namespace MapEnvSoundManagerDetail {

AppSoundID IdOf(zk_int32 kind, zk_int32 number) {
    AppSoundID id;
    id.SetKindId(kind, number);
    return id;
}

// The sound point's kind data: sound kind, sound number, group id.
constexpr zk_uint32 kKindDataSize = 12;

}  // namespace MapEnvSoundManagerDetail

// ---- The game's sound output

bool MapEnvSoundOutput::IsAvailable() const {
    return Sound::GetSoundManager() != nullptr;
}

Sound::SoundObject MapEnvSoundOutput::PlayAt(zk_int32 kind, zk_int32 number, const Vector4& position) {
    Sound::SoundPlayback* playback = Sound::GetSoundPlayback();
    if (playback == nullptr) return Sound::SoundObject();
    return playback->PlaySoundAt(MapEnvSoundManagerDetail::IdOf(kind, number), position, Sound::kGroupGame);
}

Sound::SoundObject MapEnvSoundOutput::CreateOnSphere(zk_int32 kind, zk_int32 number, const Vector4& sphere) {
    Sound::SoundPlayback* playback = Sound::GetSoundPlayback();
    if (playback == nullptr) return Sound::SoundObject();
    return playback->CreateSoundOnSphere(MapEnvSoundManagerDetail::IdOf(kind, number), sphere,
                                         Sound::kGroupGame);
}

Sound::SoundObject MapEnvSoundOutput::CreateOnBox(zk_int32 kind, zk_int32 number, const Obb& box) {
    Sound::SoundPlayback* playback = Sound::GetSoundPlayback();
    if (playback == nullptr) return Sound::SoundObject();
    return playback->CreateSoundOnBox(MapEnvSoundManagerDetail::IdOf(kind, number), box, Sound::kGroupGame);
}

Sound::SoundObject MapEnvSoundOutput::PlayMusic(zk_int32 kind, zk_int32 number) {
    Sound::SoundPlayback* playback = Sound::GetSoundPlayback();
    if (playback == nullptr) return Sound::SoundObject();
    return playback->PlaySound(MapEnvSoundManagerDetail::IdOf(kind, number), Sound::kGroupGame);
}

void MapEnvSoundOutput::Play(const Sound::SoundObject& sound) {
    (void)sound.Play();
}
void MapEnvSoundOutput::Stop(const Sound::SoundObject& sound) {
    (void)sound.Stop();
}
void MapEnvSoundOutput::SetVolume(const Sound::SoundObject& sound, zk_float32 volume) {
    sound.SetVolume(volume);
}
bool MapEnvSoundOutput::IsEmpty(const Sound::SoundObject& sound) const {
    return sound.IsEmpty();
}
bool MapEnvSoundOutput::IsPlaying(const Sound::SoundObject& sound) const {
    return sound.IsPlaying();
}

// With a sound manager of another class, or none, the cast gives null and the request is dropped.
void MapEnvSoundOutput::SetAmbience(zk_uint8 type) {
    if (auto* app = dynamic_cast<Sound::AppSoundManager*>(Sound::GetSoundManager())) app->SetAmbience(type);
}

void MapEnvSoundOutput::SetEnvironment(zk_uint8 reverb, zk_uint8 delay, bool smooth) {
    if (Sound::SoundManager* manager = Sound::GetSoundManager())
        manager->SetRoomReverb(reverb, delay, smooth);
}

MapEnvSoundOutput& MapEnvSoundOutput::Game() {
    static MapEnvSoundOutput output;
    return output;
}

// reverb and delay stay 0 without type data, so a reader must test hasTypeData to tell missing
// data from a real 0.
MapEnvSoundFloor MapEnvSoundFloor::Of(const MapEntity* floor) {
    MapEnvSoundFloor out;
    if (floor == nullptr) return out;
    out.entity = floor;
    out.connects = GetMapHitConnectComponent(floor) != nullptr;
    const MsbPartEntry* part = floor->GetLayoutPartRecord();
    out.hasTypeData = part != nullptr && part->HasCollisionTypeData();
    if (out.hasTypeData) {
        out.reverb = part->GetSoundReverb();
        out.delay = part->GetSoundDelay();
    }
    return out;
}

// ---- One area's set

void MapAreaEnvSoundSet::Build(const MapAreaLayout& layout, zk_int32 mapId) {
    std::vector<MapEnvSoundRecord> points;
    const zk_int32 count = layout.GetPointCount(MsbPointEntry::kSoundPoint);
    for (zk_int32 i = 0; i < count; ++i) {
        const MapPoint* point = layout.GetPoint(MsbPointEntry::kSoundPoint, i);
        if (point == nullptr) continue;
        const MsbPointEntry& entry = point->GetEntry();
        const MsbData* msb = entry.GetData();
        const zk_uint32 data = entry.GetKindDataOffset();
        // The offset is widened to 64 bits before the 12 bytes are added, so a huge one cannot
        // wrap and pass. In a buffer of 100 bytes the last accepted offset is 88.
        if (entry.GetKind() != MsbPointEntry::kSoundPoint || msb == nullptr || data == 0 ||
            static_cast<zk_uint64>(data) + MapEnvSoundManagerDetail::kKindDataSize > msb->GetSize())
            continue;
        MapEnvSoundRecord record;
        record.soundKind = static_cast<zk_int32>(msb->ReadU32(data));
        record.soundNumber = static_cast<zk_int32>(msb->ReadU32(static_cast<zk_uint64>(data) + 4));
        record.groupId = static_cast<zk_int32>(msb->ReadU32(static_cast<zk_uint64>(data) + 8));
        const Matrix44& matrix = point->GetMatrix();
        record.position = {matrix.row[3].x, matrix.row[3].y, matrix.row[3].z, 1.0f};
        switch (point->GetShape()) {
            case 0:
                record.shape = MapEnvSoundRecord::kPoint;
                break;
            case MsbPointEntry::kSphere:
                record.shape = MapEnvSoundRecord::kSphere;
                record.sphere = point->GetSphere(true);
                break;
            case MsbPointEntry::kBox: {
                record.shape = MapEnvSoundRecord::kBox;
                const MapPoint::OrientedBox box = point->GetOrientedBox(true);
                record.box.halfExtents = box.halfExtents;
                record.box.axis0 = box.axes[0];
                record.box.axis1 = box.axes[1];
                record.box.axis2 = box.axes[2];
                record.box.center = box.centre;
                break;
            }
            default:
                record.shape = MapEnvSoundRecord::kNone;
                break;
        }
        points.push_back(record);
    }
    Build(points, mapId);
}

// Old sounds are stopped first, then the records are copied, sorted and indexed, and group 0 is
// started. The index holds positions in m_records, so the records must not be moved or added to
// afterwards.
void MapAreaEnvSoundSet::Build(const std::vector<MapEnvSoundRecord>& points, zk_int32 mapId) {
    Clear();
    // The two top bytes feed GetMusicNumber: map id 0x0A010000 gives 10 and 1, so the number is
    // 100000000 + 100000 = 100100000. An id of -1 gives 0 and 0, not 255 and 255.
    const zk_uint32 id = static_cast<zk_uint32>(mapId);
    m_aa = mapId == -1 ? 0 : static_cast<zk_int32>(id >> 24);
    m_bb = mapId == -1 ? 0 : static_cast<zk_int32>((id >> 16) & 0xFFu);
    for (const MapEnvSoundRecord& point : points) {
        // Copied field by field so that a sound object or a flag set in the input is not carried
        // over.
        MapEnvSoundRecord record;
        record.shape = point.shape;
        record.position = point.position;
        record.sphere = point.sphere;
        record.box = point.box;
        record.soundKind = point.soundKind;
        record.soundNumber = point.soundNumber;
        record.groupId = point.groupId;
        m_records.push_back(record);
    }
    // Sorting makes each group one unbroken run; a stable sort keeps the layout order inside it.
    std::stable_sort(
        m_records.begin(), m_records.end(),
        [](const MapEnvSoundRecord& a, const MapEnvSoundRecord& b) { return a.groupId < b.groupId; });
    // One entry per run, holding its start: group ids 5, 0, 5 sort to 0, 5, 5 and give {0, 0} and
    // {5, 1}.
    for (zk_int32 i = 0; i < static_cast<zk_int32>(m_records.size()); ++i)
        if (i == 0 || m_records[i].groupId != m_records[i - 1].groupId)
            m_groups.push_back({m_records[i].groupId, i});
    for (MapEnvSoundRecord& record : m_records)
        if (record.groupId == 0) Start(record);
    for (MapEnvSoundRecord& record : m_records) m_output->SetVolume(record.sound, 1.0f);
    if (m_music != nullptr) m_output->SetVolume(*m_music, 1.0f);
}

void MapAreaEnvSoundSet::Clear() {
    for (MapEnvSoundRecord& record : m_records) {
        m_output->Stop(record.sound);
        record.sound = Sound::SoundObject();
    }
    m_records.clear();
    m_groups.clear();
    StopMusic();
    // The flag is tested so that an ambience chosen by another set is left alone.
    if (m_ambienceSet) {
        m_output->SetAmbience(kAmbienceNone);
        m_ambienceSet = false;
    }
}

// A shape without an emitter leaves both flags unset, so Update passes the record by. Sphere and
// box cues are only created here and sound once Play is called.
void MapAreaEnvSoundSet::Start(MapEnvSoundRecord& record) {
    switch (record.shape) {
        case MapEnvSoundRecord::kPoint:
            record.sound = m_output->PlayAt(record.soundKind, record.soundNumber, record.position);
            break;
        case MapEnvSoundRecord::kSphere:
            record.sound = m_output->CreateOnSphere(record.soundKind, record.soundNumber, record.sphere);
            break;
        case MapEnvSoundRecord::kBox:
            record.sound = m_output->CreateOnBox(record.soundKind, record.soundNumber, record.box);
            break;
        default:
            // A shape the sounds have no emitter for stays silent.
            return;
    }
    record.created = true;
    record.enabled = true;
}

void MapAreaEnvSoundSet::Update(zk_float32 frame, bool isPlayerArea, const MapEnvSoundFloor& floor) {
    if (!m_output->IsAvailable()) return;
    UpdateMusic(frame, isPlayerArea, floor);
    for (MapEnvSoundRecord& record : m_records) {
        // A stopped group stays stopped: only enabled records are kept sounding.
        if (!record.enabled || m_output->IsPlaying(record.sound)) continue;
        if (!record.created) Start(record);
        // This gives the sphere and box cues of group 0 their first sound, and plays a cue again
        // once it has ended.
        m_output->Play(record.sound);
    }
}

// After the delay, a floor without a connecting component brings the music and turns the ambience
// off; any other floor stops the music and picks the ambience. With no floor the music stops and
// the ambience stays as it is.
void MapAreaEnvSoundSet::UpdateMusic(zk_float32 frame, bool isPlayerArea, const MapEnvSoundFloor& floor) {
    if (!isPlayerArea) {
        StopMusic();
        // The flag is dropped without a call to the output. Sets run in slot order, so the new
        // area's set may already have chosen its ambience this frame, and switching it off here
        // would undo that.
        m_ambienceSet = false;
        m_floor = nullptr;
        m_timer = 0.0f;
        return;
    }
    const bool changed = floor.entity != m_floor;
    m_floor = floor.entity;
    // Counts the whole stay in the area, whatever the floor. With a frame of 0.5 the tenth update
    // reaches 5.0 and opens the music branch.
    m_timer += frame;
    if (floor.entity != nullptr && !floor.connects && m_timer >= kMusicDelay) {
        // The music object is shared, so a cue still sounding from another area is waited for,
        // with a new try each update. Once m_musicPlaying is set, a piece that ends is not started
        // again until StopMusic clears the flag.
        if (!m_musicPlaying && m_music != nullptr &&
            (m_output->IsEmpty(*m_music) || !m_output->IsPlaying(*m_music))) {
            *m_music = m_output->PlayMusic(kMusicKind, GetMusicNumber());
            m_musicPlaying = true;
        }
        if (m_ambienceSet) {
            m_output->SetAmbience(kAmbienceNone);
            m_ambienceSet = false;
        }
        return;
    }
    if (floor.entity != nullptr && (!m_ambienceSet || changed)) {
        m_output->SetAmbience(floor.hasTypeData && floor.reverb != 0 ? kAmbienceReverb : kAmbiencePlain);
        m_ambienceSet = true;
    }
    StopMusic();
}

void MapAreaEnvSoundSet::StopMusic() {
    // The flag marks the set that started the shared cue. Sets outside the player's area come here
    // on every update and would otherwise stop the music of the area the player is in.
    if (!m_musicPlaying) return;
    if (m_music != nullptr) m_output->Stop(*m_music);
    m_musicPlaying = false;
}

// A run ends where the next begins, the last one at the record count: entries {0, 0} and {5, 1}
// over 3 records make group 5 the run [1, 3). An unknown id gives [0, 0), so the callers' loops do
// nothing.
void MapAreaEnvSoundSet::FindGroup(zk_int32 groupId, zk_int32* first, zk_int32* end) const {
    *first = *end = 0;
    for (zk_int32 i = 0; i < static_cast<zk_int32>(m_groups.size()); ++i) {
        if (m_groups[i].groupId != groupId) continue;
        *first = m_groups[i].first;
        *end = i + 1 < static_cast<zk_int32>(m_groups.size()) ? m_groups[i + 1].first
                                                              : static_cast<zk_int32>(m_records.size());
        return;
    }
}

void MapAreaEnvSoundSet::PlayGroup(zk_int32 groupId, bool silentOnly) {
    zk_int32 first = 0, end = 0;
    FindGroup(groupId, &first, &end);
    for (zk_int32 i = first; i < end; ++i) {
        MapEnvSoundRecord& record = m_records[i];
        if (silentOnly && !m_output->IsEmpty(record.sound) && m_output->IsPlaying(record.sound)) continue;
        // The new cue replaces the old one, which would otherwise sound on unowned.
        m_output->Stop(record.sound);
        Start(record);
        m_output->Play(record.sound);
    }
}

void MapAreaEnvSoundSet::StopGroup(zk_int32 groupId) {
    zk_int32 first = 0, end = 0;
    FindGroup(groupId, &first, &end);
    for (zk_int32 i = first; i < end; ++i) {
        m_output->Stop(m_records[i].sound);
        // Without this, the next Update would play the stopped cue again.
        m_records[i].enabled = false;
    }
}

// ---- The manager

MapEnvSoundManager::~MapEnvSoundManager() {
    UninstallSwitches();
    // Must come while m_music still exists, as each set's destructor may stop the music through
    // its pointer to that member.
    Clear();
    FreeBlocks();
    m_output->Stop(m_music);
}

bool MapEnvSoundManager::Setup() {
    // Blocks still on loan are freed too, so Setup belongs before the first loan or after the last
    // return.
    FreeBlocks();
    for (zk_int32 i = 0; i < kPoolBlockCount; ++i) {
        BlockNode* node = new (std::nothrow) BlockNode();
        if (node == nullptr) {
            FreeBlocks();
            return false;
        }
        node->next = m_pool;
        m_pool = node;
    }
    return true;
}

// Free pool nodes go first; when all are taken, a node is made for the extra list. A new block is
// zeroed, but a reused one keeps the bytes of its last loan.
void* MapEnvSoundManager::AcquireBlock(const void* owner) {
    for (BlockNode* node = m_pool; node != nullptr; node = node->next) {
        if (node->inUse) continue;
        node->inUse = true;
        node->owner = owner;
        return node->block;
    }
    BlockNode* node = new (std::nothrow) BlockNode();
    if (node == nullptr) return nullptr;
    node->inUse = true;
    node->owner = owner;
    node->next = m_extra;
    m_extra = node;
    return node->block;
}

// Pool nodes are marked free and kept, while extra nodes are deleted, so memory falls back to the
// pool once a peak is over. Blocks are matched by address, so null matches nothing.
void MapEnvSoundManager::ReleaseBlock(void* block) {
    for (BlockNode* node = m_pool; node != nullptr; node = node->next) {
        if (node->block != block) continue;
        node->inUse = false;
        node->owner = nullptr;
        return;
    }
    for (BlockNode** link = &m_extra; *link != nullptr; link = &(*link)->next) {
        if ((*link)->block != block) continue;
        BlockNode* node = *link;
        *link = node->next;
        delete node;
        return;
    }
}

// inUse is tested as well because free nodes have a null owner and would be counted for a null
// argument.
zk_int32 MapEnvSoundManager::CountBlocks(const void* owner) const {
    zk_int32 n = 0;
    for (const BlockNode* list : {m_pool, m_extra})
        for (const BlockNode* node = list; node != nullptr; node = node->next)
            if (node->inUse && node->owner == owner) ++n;
    return n;
}

void MapEnvSoundManager::FreeBlocks() {
    for (BlockNode** list : {&m_pool, &m_extra}) {
        while (*list != nullptr) {
            BlockNode* node = *list;
            *list = node->next;
            delete node;
        }
    }
}

// A slot that has a set keeps it, so ReleaseArea must come before a rebuild for another map. A
// layout without an area passes -1, which makes the music number 0.
void MapEnvSoundManager::BuildArea(const MapAreaLayout& layout) {
    const zk_int32 slot = layout.GetBlockSlot();
    if (slot < 0 || slot >= kSlotCount || m_sets[slot] != nullptr) return;
    const MapAreaCtrl* area = layout.GetArea();
    m_sets[slot] = new (std::nothrow) MapAreaEnvSoundSet(m_output, &m_music);
    if (m_sets[slot] != nullptr) m_sets[slot]->Build(layout, area != nullptr ? area->mapId : -1);
}

bool MapEnvSoundManager::BuildArea(zk_int32 slot, zk_int32 mapId,
                                   const std::vector<MapEnvSoundRecord>& points) {
    if (slot < 0 || slot >= kSlotCount || m_sets[slot] != nullptr) return false;
    m_sets[slot] = new (std::nothrow) MapAreaEnvSoundSet(m_output, &m_music);
    if (m_sets[slot] == nullptr) return false;
    m_sets[slot]->Build(points, mapId);
    return true;
}

void MapEnvSoundManager::ReleaseArea(zk_int32 slot) {
    if (slot < 0 || slot >= kSlotCount) return;
    delete m_sets[slot];
    m_sets[slot] = nullptr;
}

void MapEnvSoundManager::Clear() {
    for (zk_int32 slot = 0; slot < kSlotCount; ++slot) ReleaseArea(slot);
}

void MapEnvSoundManager::Update(zk_float32 frame, zk_int32 floorSlot, const MapEnvSoundFloor& floor) {
    // Runs even while the manager is disabled. The first call passes smooth as false and later
    // ones blend from the values in force; a floor without type data leaves the last values
    // standing.
    if (floor.entity != nullptr && floor.hasTypeData && m_output->IsAvailable()) {
        m_output->SetEnvironment(floor.reverb, floor.delay, m_environmentSet);
        m_environmentSet = true;
    }
    if (!m_enabled) return;
    // A floorSlot outside the range, such as -1, matches no set, so each one acts as an area the
    // player is not in and stops its music.
    for (zk_int32 slot = 0; slot < kSlotCount; ++slot)
        if (m_sets[slot] != nullptr) m_sets[slot]->Update(frame, slot == floorSlot, floor);
}

void MapEnvSoundManager::PlayGroup(zk_int32 slot, zk_int32 groupId, bool silentOnly) {
    if (MapAreaEnvSoundSet* set = GetSet(slot)) set->PlayGroup(groupId, silentOnly);
}

void MapEnvSoundManager::StopGroup(zk_int32 slot, zk_int32 groupId) {
    if (MapAreaEnvSoundSet* set = GetSet(slot)) set->StopGroup(groupId);
}

/*
 * Runs a capture over the cube-environment entries of one map: each entry becomes a record that
 * gets a cube texture, a queued render, a short wait and a DDS file. CubeEnvRecordManager owns the
 * records and steps them through their states in Update, while CubeCaptureServices does the work
 * that touches the map, device, queue and paths. Control comes back through OnCaptured, which
 * finds the pending entry by serial and calls the manager's OnRendered with the record's index.
 * The services and allocator must outlive the manager, whose destructor still uses both.
 */
#include "Title/Source/Game/Services/CubeEnvRecordManager.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <new>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKTrace.h"
#include "ClassLibrary/Graphics/ZKDrawDevice.h"
#include "ClassLibrary/Graphics/ZKGfxReferenceCountObject.h"
#include "ClassLibrary/Graphics/ZKTexture.h"
#include "ClassLibrary/IO/Disk/MicrosoftDiskFileDevice.h"
#include "ClassLibrary/IO/ZKFileSystem.h"
#include "Framework/Source/Resource/MapWorldHooks.h"
#include "Framework/Source/Resource/Texture.h"
#include "Title/Source/Game/Map/MapManagerStandIn.h"
#include "Title/Source/Game/Map/Environment/MapRegionManager.h"
#include "Title/Source/Game/World/Manager/CubeMapCaptureQueue.h"
#include "Title/Source/Game/World/GameWorld.h"
#include "Platform/D3D9/D3D9.h"
#include "Platform/Win32Ui/Win32Ui.h"

namespace CubeEnvRecordManagerDetail {

// Creates every missing folder above the file.
bool MakeParentFolders(const std::string& file) {
    // The search starts at 1 so that the leading slash gives no empty folder name. For
    // "/a/b/c.dds" it makes "/a" and then "/a/b"; parents come first because mkdir makes one level
    // at a time.
    for (size_t slash = file.find('/', 1); slash != std::string::npos; slash = file.find('/', slash + 1)) {
        const std::string folder = file.substr(0, slash);
        if (mkdir(folder.c_str(), 0777) != 0 && errno != EEXIST) return false;
    }
    return true;
}

CubeCaptureServices* g_services = nullptr;

}  // namespace CubeEnvRecordManagerDetail

zk_int32 GetMapCubeEnvEntries(zk_int32 mapId, CubeEnvEntry* entries, zk_int32 capacity) {
    GameWorld* game = GetGameWorld();
    const MapManager* map = game != nullptr ? game->GetMapManager() : nullptr;
    if (map == nullptr) return -1;
    const zk_int32 total = map->GetCubeEnvEntries(mapId, nullptr, 0);
    // A null buffer or no capacity gives the full count, so a caller can size its buffer first; -1
    // and 0 pass through unchanged.
    if (total <= 0 || entries == nullptr || capacity <= 0) return total;
    std::vector<MapCubeEnvEntry> found(static_cast<size_t>(total));
    map->GetCubeEnvEntries(mapId, found.data(), total);
    // With 5 regions and room for 3, three are written and 3 is returned, not 5.
    const zk_int32 written = total < capacity ? total : capacity;
    for (zk_int32 i = 0; i < written; ++i) {
        const MapCubeEnvEntry& region = found[static_cast<size_t>(i)];
        entries[i] = CubeEnvEntry{region.index, region.priority, {region.centre.x, region.centre.y, region.centre.z}};
    }
    return written;
}

void SetCubeCaptureServices(CubeCaptureServices* services) { CubeEnvRecordManagerDetail::g_services = services; }
CubeCaptureServices* GetCubeCaptureServices() {
    CubeCaptureServices* set = CubeEnvRecordManagerDetail::g_services;
    return set != nullptr ? set : GameCubeCaptureServices::Get();
}

// ---- The game's services.

GameCubeCaptureServices* GameCubeCaptureServices::Get() {
    static GameCubeCaptureServices services;
    return &services;
}

GameCubeCaptureServices::~GameCubeCaptureServices() {
    for (Pending& pending : m_pending)
        if (pending.destination != nullptr) pending.destination->Unref();
    m_pending.clear();
}

CubeMapCaptureQueue* GameCubeCaptureServices::GetCaptureQueue() const {
    if (m_queue != nullptr) return m_queue;
    GameWorld* game = GetGameWorld();
    return game != nullptr ? game->GetCubeMapCaptureQueue() : nullptr;
}

zk_int32 GameCubeCaptureServices::GetCubeEnvEntries(zk_int32 mapId, CubeEnvEntry* entries, zk_int32 capacity) {
    return GetMapCubeEnvEntries(mapId, entries, capacity);
}

// Answers a texture with one reference that the caller must release; ReleaseRecords does so for a
// record's texture.
IDirect3DCubeTexture9* GameCubeCaptureServices::CreateCubeTexture(zk_uint32 edge, zk_int32 format, zk_uint32 levels) {
    ZKKR::ZKAllocator* heap = ZKKR::GetDefaultHeap();
    auto* holder = new (heap) TextureCube(heap);
    if (holder == nullptr) return nullptr;
    IDirect3DCubeTexture9* native = nullptr;
    if (holder->CreateRenderTarget(edge, format, levels) && holder->GetTextureCube() != nullptr)
        native = holder->GetTextureCube()->GetNativeTexture();
    // The caller's reference outlives the holder's.
    if (native != nullptr) native->AddRef();
    holder->Release();
    return native;
}

// The reference to the cube object is taken here, moves into the pending entry and is dropped by
// Forget. A failed Attach or a refused request drops it at once.
zk_int32 GameCubeCaptureServices::RequestCapture(const CubeCaptureRequest& request) {
    CubeMapCaptureQueue* queue = GetCaptureQueue();
    if (queue == nullptr) return 0;
    // The queue renders into a cube object of the draw device; one is made over the record's
    // texture for the time the capture is in flight.
    ZKGR::ZKTextureCube* destination = nullptr;
    ZKGR::ZKDrawDevice* device = ZKGR::GetCurrentDrawDevice();
    if (request.texture != nullptr && device != nullptr) {
        ZKKR::ZKAllocator* heap = ZKKR::GetDefaultHeap();
        destination = ZKGR::NewGfxObject<ZKGR::ZKTextureCube>(heap, device, heap);
        if (destination != nullptr) {
            destination->AddRef();
            if (!destination->Attach(request.texture)) {
                destination->Unref();
                destination = nullptr;
            }
        }
    }
    CubeMapCaptureRequest capture;
    for (int i = 0; i < 4; ++i) capture.position[i] = request.position[i];
    capture.nearDistance = request.nearPlane;
    capture.farDistance = request.farPlane;
    capture.destination = destination;
    capture.completion = &GameCubeCaptureServices::OnCaptured;
    // OnCaptured is static, so the object travels in the first user word; it must still exist when
    // the queue calls back.
    capture.userWords[0] = reinterpret_cast<zk_uintptr>(this);
    const zk_int32 serial = queue->Add(capture);
    if (serial == 0) {
        if (destination != nullptr) destination->Unref();
        return 0;
    }
    // The serial is known only after Add, so the entry is made last; a completion that came before
    // this line would find nothing to deliver to.
    m_pending.push_back(Pending{serial, destination, request.manager, request.index});
    return serial;
}

bool GameCubeCaptureServices::Forget(zk_int32 serial, Pending* out) {
    for (size_t i = 0; i < m_pending.size(); ++i) {
        if (m_pending[i].serial != serial) continue;
        // Copied because erase destroys the element. The copy's destination loses its reference
        // below, so a caller may use only the other fields of out.
        const Pending pending = m_pending[i];
        m_pending.erase(m_pending.begin() + static_cast<std::ptrdiff_t>(i));
        if (pending.destination != nullptr) pending.destination->Unref();
        if (out != nullptr) *out = pending;
        return true;
    }
    return false;
}

void GameCubeCaptureServices::WithdrawCapture(zk_int32 serial) {
    // A serial that is not pending was served or withdrawn before, and the queue is left alone.
    // Otherwise the entry goes first, so a late completion finds no manager to call.
    if (!Forget(serial, nullptr)) return;
    if (CubeMapCaptureQueue* queue = GetCaptureQueue()) queue->Remove(serial);
}

void GameCubeCaptureServices::OnCaptured(const CubeMapCaptureRequest& request) {
    auto* services = reinterpret_cast<GameCubeCaptureServices*>(request.userWords[0]);
    Pending pending{};
    // A withdrawn capture is no longer pending: its manager may be gone.
    if (services == nullptr || !services->Forget(request.id, &pending) || pending.manager == nullptr) return;
    pending.manager->OnRendered(pending.index);
}

void GameCubeCaptureServices::ReleaseRendered(CubeEnvRecordManager* manager, zk_int32 index) {
    (void)manager;
    (void)index;
}

std::string GameCubeCaptureServices::ToFileSystemPath(const char* path) {
    if (path == nullptr) return std::string();
    ZKTX::ZKWString wide;  // on the temporary heap
    // Each byte becomes one wide character; the cast through unsigned char keeps bytes from 0x80
    // up from turning into large values where char is signed.
    for (const char* c = path; *c != 0; ++c) wide.push_back(static_cast<zk_wchar>(static_cast<unsigned char>(*c)));
    ZKIO::ResolvePathAlias(wide, false);
    ZKIO::ZKFileDevice* device = ZKIO::FindFileDevice(wide);
    if (device == nullptr) device = ZKIO::GetDefaultDiskDevice();
    auto* disk = dynamic_cast<ZKIOD::msvc90_windows::MicrosoftDiskFileDevice*>(device);
    ZKTX::ZKWString native;
    if (disk == nullptr || !disk->ToNativePath(wide, native)) return std::string();
    // UTF-8 of the native path (the basic plane is all a path here holds).
    std::string out;
    for (const zk_wchar c : native) {
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            // Two bytes: 0x00E9 gives 0xC3 0xA9.
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            // Three bytes: 0x3042 gives 0xE3 0x81 0x82.
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

// m_elapsed starts at zero here and Prepare leaves it alone, so the start delay is served once per
// manager, not once per map.
CubeEnvRecordManager::CubeEnvRecordManager(ZKKR::ZKAllocator* allocator, CubeCaptureServices* services)
    : m_allocator(allocator), m_services(services), m_records(nullptr), m_count(0), m_elapsed(0.0f), m_mapId(-1),
      m_done(false) {}

CubeEnvRecordManager::~CubeEnvRecordManager() { ReleaseRecords(); }

const CubeEnvRecordManager::Record* CubeEnvRecordManager::GetRecord(zk_int32 index) const {
    return index >= 0 && index < m_count ? &m_records[index] : nullptr;
}

void CubeEnvRecordManager::ReleaseRecords() {
    for (zk_int32 i = 0; i < m_count; ++i) {
        Record& record = m_records[i];
        if (record.texture != nullptr) record.texture->Release();
        record.texture = nullptr;
        if (m_services != nullptr) {
            // A nonzero serial marks a capture in flight. It is withdrawn before the records are
            // freed, or its completion would reach a manager that may be gone.
            if (record.serial != 0) m_services->WithdrawCapture(record.serial);
            if (record.rendered) m_services->ReleaseRendered(this, i);
        }
    }
    // Records have no members with destructors, so freeing the block is enough; the zero count
    // then makes OnRendered and GetRecord refuse old indexes.
    if (m_records != nullptr && m_allocator != nullptr) m_allocator->Free(m_records);
    m_records = nullptr;
    m_count = 0;
    m_done = false;
}

void CubeEnvRecordManager::Prepare(zk_int32 mapId) {
    ReleaseRecords();
    m_mapId = mapId;
    if (m_services == nullptr || m_allocator == nullptr) return;
    std::vector<CubeEnvEntry> entries(kMaxRecords);
    const zk_int32 found = m_services->GetCubeEnvEntries(mapId, entries.data(), kMaxRecords);
    // -1 (no loaded area) becomes 0 and a count above the limit is cut, so the loop stays inside
    // entries.
    const zk_int32 count = found < 0 ? 0 : (found > kMaxRecords ? kMaxRecords : found);
    if (count == 0) return;
    void* block = m_allocator->AllocateAligned(sizeof(Record) * static_cast<zk_size_t>(count), 16);
    if (block == nullptr) return;
    m_records = static_cast<Record*>(block);
    for (zk_int32 i = 0; i < count; ++i) {
        const CubeEnvEntry& entry = entries[static_cast<size_t>(i)];
        new (&m_records[i]) Record{kNew, entry.id, 0, 0, entry.value, nullptr,
                                   {entry.position[0], entry.position[1], entry.position[2], 1.0f}, false};
    }
    // Set only once all records are built, since the count is what makes them visible to the other
    // methods.
    m_count = count;
}

// Moves each record by at most one state per call. A record turns ready in the first frame, is
// requested in the second, and after OnRendered needs ten more calls, which gives twelve frames as
// the least.
void CubeEnvRecordManager::Update(zk_float32 frameTime) {
    if (m_elapsed < kStartDelay) {
        // Time stops adding up once the delay is reached. With frames of 0.5 s the tenth call
        // reaches 5.0 and already steps the records.
        m_elapsed += frameTime;
        if (m_elapsed < kStartDelay) return;
    }
    for (zk_int32 i = 0; i < m_count; ++i) {
        Record& record = m_records[i];
        switch (record.state) {
            case kNew:
                record.state = kReady;
                break;
            case kReady: {
                record.texture = m_services->CreateCubeTexture(kEdge, kTextureFormat, kLevelCount);
                CubeCaptureRequest request{{record.position[0], record.position[1], record.position[2], record.position[3]},
                                           record.value, record.texture, 0.1f, 10000.0f, this, i};
                // The completion must come after this call returns: OnRendered clears the serial
                // and sets kRendered, and both would be overwritten by these two lines.
                record.serial = m_services->RequestCapture(request);
                record.state = kRendering;
                break;
            }
            case kRendered:
                // One frame per count: the tenth frame after rendering writes the file.
                if (record.wait > 0) --record.wait;
                if (record.wait == 0) {
                    Save(record);
                    record.state = kSaved;
                }
                break;
            default:
                break;
        }
    }
}

void CubeEnvRecordManager::Save(Record& record) {
    // A record without a device texture is done without a file.
    if (record.texture == nullptr) return;
    // The record still counts as done when its file cannot be written, so the capture run ends;
    // the trace line says which cube is missing.
    const std::string path = MakePath(record.id);
    const std::string file = m_services->ToFileSystemPath(path.c_str());
    // The order of the tests matters: an empty path must not reach the folder loop, and the
    // folders must exist before the save.
    if (file.empty() || !CubeEnvRecordManagerDetail::MakeParentFolders(file) ||
        FAILED(D3DXSaveTextureToFileW(plat::win32::WidePath(file).c_str(), D3DXIFF_DDS, record.texture, nullptr)))
        ZKKR::Trace("cube capture: could not write \"%s\"\n", path.c_str());
}

void CubeEnvRecordManager::OnRendered(zk_int32 index) {
    if (index < 0 || index >= m_count) return;
    Record& record = m_records[index];
    // The flag is set only around ReleaseRendered, so a later ReleaseRecords does not ask for the
    // same release twice.
    record.rendered = true;
    m_services->ReleaseRendered(this, index);
    record.rendered = false;
    record.serial = 0;
    record.wait = kWaitFrames;
    record.state = kRendered;
}

// With records present, one that has not reached kSaved keeps the run open.
bool CubeEnvRecordManager::IsDone() const {
    if (m_count == 0) return m_done;
    for (zk_int32 i = 0; i < m_count; ++i)
        if (m_records[i].state != kSaved) return false;
    return true;
}

std::string CubeEnvRecordManager::MakePath(zk_int32 recordId) const {
    zk_wchar wideName[MapWorldHooks::kMapNameCapacity] = {};
    MapWorldHooks::FormatMapName(m_mapId, wideName);
    std::string name;
    // Narrowing keeps the low byte, so only ASCII map names come through unchanged.
    for (const zk_wchar* c = wideName; *c != 0; ++c) name.push_back(static_cast<char>(*c));
    char path[96];
    // Id 7 gives "CubeEnv_0007.dds"; snprintf cuts a path that would pass the 95 characters the
    // buffer holds.
    std::snprintf(path, sizeof(path), "title:/Export/CubeEnv/%s/CubeEnv_%04d.dds", name.c_str(), recordId);
    return path;
}

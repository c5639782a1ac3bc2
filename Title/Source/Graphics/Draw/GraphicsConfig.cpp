/*
 * Fills, loads, saves, validates and compares the graphics settings record. The table kFields ties
 * members to their element names, kinds, allowed words and defaults; defaults, loading, writing
 * and validation walk it, while ApplyPreset and CompareMask name their members by hand. Loading
 * accepts known words and parseable numbers without checking whether the field allows them, so
 * Validate has to follow before the values are relied on. ApplyChangedGraphicsConfig compares,
 * validates and then copies a pending record into the current one. The default sizes and the
 * current-record pointer are process-wide atomics, and the derived values at the end read through
 * that pointer.
 */
#include "Title/Source/Graphics/Draw/GraphicsConfig.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <string>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Text/ZKBasicString.h"
#include "ClassLibrary/Core/Text/ZKTextEncoding.h"
#include "Framework/Source/Memory/AppMemoryManager.h"
#include "Framework/Source/Resource/XmlDoc.h"
#include "Platform/Win32Ui/Win32Ui.h"

namespace GraphicsConfigDetail {

enum Kind { kResolution, kLevel, kSwitch };

// A value alone does not identify a word, since 1 is both LOW and ON and 0 both DISABLE and OFF.
// The mask bit is unique to each word, and a field's allowed set is built from those bits.
struct Word {
    const zk_wchar* text;
    zk_int32 value;
    zk_uint32 mask;
};

// The level words are the first six, the switch words the last two.
constexpr Word kWords[] = {{u"DISABLE", 0, 0x1}, {u"LOW", 1, 0x2},    {u"MEDIUM", 2, 0x4}, {u"HIGH", 3, 0x8},
                           {u"ULTRA", 4, 0x10},  {u"CUSTOM", 5, 0x20}, {u"ON", 1, 0x40},    {u"OFF", 0, 0x80}};
// WordsOf splits kWords here, so a level word added to the table must go before ON and raise this
// count.
constexpr zk_uint32 kLevelWordCount = 6;

struct Field {
    zk_int32 GraphicsConfig::*member;
    const zk_wchar* element;
    Kind kind;
    // 0x2E is 0x20 + 0x08 + 0x04 + 0x02, so the preset may be CUSTOM, HIGH, MEDIUM or LOW, while
    // 0x0C leaves texture quality only MEDIUM and HIGH.
    zk_uint32 allowed;  // mask of allowed words
    // Not read for resolutions, whose defaults are the process-wide sizes below.
    zk_int32 fallback;  // the default when the value is not allowed
};

// In writing order.
constexpr Field kFields[] = {
    {&GraphicsConfig::windowWidth, u"Resolution-WindowScreenWidth", kResolution, 0, 0},
    {&GraphicsConfig::windowHeight, u"Resolution-WindowScreenHeight", kResolution, 0, 0},
    {&GraphicsConfig::fullScreenWidth, u"Resolution-FullScreenWidth", kResolution, 0, 0},
    {&GraphicsConfig::fullScreenHeight, u"Resolution-FullScreenHeight", kResolution, 0, 0},
    {&GraphicsConfig::preset, u"ChangeAllSettings", kLevel, 0x2E, 5},
    {&GraphicsConfig::textureQuality, u"TextureQuality", kLevel, 0x0C, 2},
    {&GraphicsConfig::shadowQuality, u"ShadowQuality", kLevel, 0x0F, 2},
    {&GraphicsConfig::effectsQuality, u"EffectsQuality", kLevel, 0x0E, 2},
    {&GraphicsConfig::anisotropicFiltering, u"AnisotropicFiltering", kLevel, 0x0F, 2},
    {&GraphicsConfig::waterSurfaceQuality, u"WaterSurfaceQuality", kLevel, 0x0E, 2},
    {&GraphicsConfig::characterRendering, u"High-qualityCharacterRendering", kLevel, 0x0E, 2},
    {&GraphicsConfig::modelQuality, u"ModelQuality", kLevel, 0x0E, 2},
    {&GraphicsConfig::fullScreen, u"FullScreen", kSwitch, 0xC0, 0},
    {&GraphicsConfig::autoQuality, u"Auto-detectBestRenderingSettings", kSwitch, 0xC0, 1},
    {&GraphicsConfig::antialiasing, u"Antialiasing", kSwitch, 0xC0, 1},
    {&GraphicsConfig::motionBlur, u"MotionBlur", kSwitch, 0xC0, 1},
    {&GraphicsConfig::cameraMotionBlur, u"CameraMotionBlur", kSwitch, 0xC0, 1},
    {&GraphicsConfig::depthOfField, u"DepthOfField", kSwitch, 0xC0, 1},
    {&GraphicsConfig::ssao, u"SSAO", kSwitch, 0xC0, 1},
};

// Read when a record is reset or when Validate replaces a size; records already filled keep their
// earlier numbers.
std::atomic<zk_int32> g_defaultWindowWidth{1280};
std::atomic<zk_int32> g_defaultWindowHeight{720};
std::atomic<zk_int32> g_defaultFullScreenWidth{1280};
std::atomic<zk_int32> g_defaultFullScreenHeight{720};
// Not owned: derived values read the record through this pointer, so it must stay alive while it
// is set.
std::atomic<const GraphicsConfig*> g_current{nullptr};

// Case-sensitive, and neither text may be null. The last compare tells equal texts from a prefix:
// LOW against LOWER stops at 0 against E.
bool Equal(const zk_wchar* a, const zk_wchar* b) {
    while (*a != 0 && *a == *b) ++a, ++b;
    return *a == *b;
}

// A decimal number with an optional sign; false for anything else or a value outside 32 bits.
bool ParseDecimal(const zk_wchar* text, zk_int32& value) {
    bool negative = false;
    if (*text == u'-' || *text == u'+') negative = *text++ == u'-';
    if (*text == 0) return false;
    long long result = 0;
    for (; *text != 0; ++text) {
        if (*text < u'0' || *text > u'9') return false;
        result = result * 10 + (*text - u'0');
        // Checked after each digit, so the next multiplication stays within 64 bits. The bound is
        // one above the largest positive value because -2147483648 is valid; a positive 2147483648
        // is turned away after the loop.
        if (result > 0x80000000ll) return false;
    }
    if (negative) result = -result;
    if (result > 0x7FFFFFFFll) return false;
    // Written only on success, so the caller's earlier value survives a text such as 12px.
    value = static_cast<zk_int32>(result);
    return true;
}

// Whether the value is the value of a word whose mask bit is allowed.
bool IsAllowed(zk_int32 value, zk_uint32 allowed) {
    // The search goes on past a word whose value matches but whose bit is not allowed: 1 with mask
    // 0xC0 passes over LOW and is accepted through ON.
    for (const Word& word : kWords)
        if ((word.mask & allowed) != 0 && word.value == value) return true;
    return false;
}

// The indices in kWords of the words a field of the kind takes: the levels, or ON/OFF.
struct WordRange {
    zk_uint32 first;
    zk_uint32 end;
};
// Keeps the two vocabularies apart; searching the whole table, WordFor would find LOW before ON
// for a switch holding 1.
WordRange WordsOf(Kind kind) {
    if (kind == kSwitch) return {kLevelWordCount, sizeof kWords / sizeof kWords[0]};
    return {0, kLevelWordCount};
}

// The level word for a value (levels), or ON/OFF (switches); null for a value without a word.
const zk_wchar* WordFor(Kind kind, zk_int32 value) {
    const WordRange words = WordsOf(kind);
    for (zk_uint32 i = words.first; i < words.end; ++i)
        if (kWords[i].value == value) return kWords[i].text;
    return nullptr;
}

void AppendUnits(std::u16string& out, const zk_wchar* text) {
    while (*text != 0) out.push_back(*text++);
}

// Settings files are small; anything larger is not one of ours.
constexpr off_t kMaxFileSize = 1 << 20;

}  // namespace GraphicsConfigDetail

bool GraphicsModeList::Contains(zk_int32 width, zk_int32 height) const {
    if (modes == nullptr) return false;
    for (zk_uint32 i = 0; i < count; ++i)
        if (modes[i].width == width && modes[i].height == height) return true;
    return false;
}

// The constructor relies on this to give every member a value, so a member without an entry in
// kFields would stay unset.
void GraphicsConfig::SetDefaults() {
    const GraphicsResolution window = GetDefaultWindowResolution();
    const GraphicsResolution full = GetDefaultFullScreenResolution();
    windowWidth = window.width;
    windowHeight = window.height;
    fullScreenWidth = full.width;
    fullScreenHeight = full.height;
    for (const GraphicsConfigDetail::Field& field : GraphicsConfigDetail::kFields)
        if (field.kind != GraphicsConfigDetail::kResolution) this->*field.member = field.fallback;
}

bool GraphicsConfig::Load(const zk_wchar* path, ZKKR::ZKAllocator* allocator) {
    SetDefaults();
    if (path == nullptr) return true;
    const std::string narrow = plat::win32::NativePath(path);
    // Non-blocking, so a FIFO or device put in the file's place cannot stall the start.
    const int fd = ::open(narrow.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return true;
    struct stat info;
    // Asking the open descriptor rather than the path makes the check and the reads concern the
    // same file. Directories and devices are turned away; a file of exactly 1048576 bytes still
    // passes.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size > GraphicsConfigDetail::kMaxFileSize) {
        ::close(fd);
        return true;
    }
    if (allocator == nullptr) allocator = GetHeapAllocator(kAppHeapTemp);
    const zk_size_t size = static_cast<zk_size_t>(info.st_size);
    // An empty file or a failed allocation leaves this null, which skips reading and parsing and
    // keeps the defaults.
    unsigned char* bytes = allocator != nullptr && size != 0 ? static_cast<unsigned char*>(allocator->Allocate(size)) : nullptr;
    zk_size_t read = 0;
    // One read may bring fewer bytes than asked for, so the loop continues up to the recorded
    // size. An interrupted call is repeated; an error or an early end of file stops it, and the
    // partial content is then not parsed.
    while (bytes != nullptr && read < size) {
        const ssize_t n = ::read(fd, bytes + read, size - read);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        read += static_cast<zk_size_t>(n);
    }
    ::close(fd);
    if (bytes != nullptr) {
        if (read == size) LoadFromMemory(bytes, size, allocator);
        allocator->Free(bytes);
    }
    return true;
}

bool GraphicsConfig::LoadFromMemory(const void* bytes, zk_size_t size, ZKKR::ZKAllocator* allocator) {
    using namespace GraphicsConfigDetail;
    // Needed for direct callers too: elements absent from the document must end at their defaults,
    // not at what the record held before.
    SetDefaults();
    if (bytes == nullptr || size == 0) return true;
    XmlDoc doc(u"config", allocator != nullptr ? allocator : GetHeapAllocator(kAppHeapTemp));
    if (doc.ParseMemory(bytes, size, ZKTX::CS_UTF16) != XmlDoc::kResultOk || doc.GetRoot() == nullptr) return true;
    // When an element occurs twice the last usable text wins: HIGH followed by an unknown word
    // stays HIGH.
    for (const XmlDoc::Element* child = doc.GetRoot()->firstChild; child != nullptr; child = child->nextSibling) {
        const zk_wchar* name = child->name.c_str();
        const zk_wchar* text = child->text.c_str();
        for (const Field& field : kFields) {
            if (!Equal(name, field.element)) continue;
            zk_int32& value = this->*field.member;
            if (field.kind == kResolution) {
                // A failed parse leaves the value untouched. Zero and negative numbers are taken
                // as they are; only Validate with a mode list replaces them.
                ParseDecimal(text, value);
            } else {
                const WordRange words = WordsOf(field.kind);
                // Only the kind's own words are tried, so ON in a level element counts as unknown.
                // ULTRA is taken as 4 here, and Validate later replaces it with the fallback, as
                // no field allows it.
                for (zk_uint32 i = words.first; i < words.end; ++i) {
                    if (Equal(text, kWords[i].text)) {
                        value = kWords[i].value;
                        break;
                    }
                }
            }
        }
    }
    return true;
}

// On success the caller owns the bytes and must free them to the same allocator; on failure they
// are null and the size is 0.
bool GraphicsConfig::WriteToBytes(void*& bytes, zk_size_t& size, ZKKR::ZKAllocator* allocator) const {
    using namespace GraphicsConfigDetail;
    bytes = nullptr;
    size = 0;
    if (allocator == nullptr) allocator = GetHeapAllocator(kAppHeapTemp);
    if (allocator == nullptr) return false;
    std::u16string text;
    text.push_back(0xFEFF);
    AppendUnits(text, u"<?xml version=\"1.0\" encoding=\"UTF-16\"?>\r\n<config>\r\n");
    for (const Field& field : kFields) {
        const zk_int32 value = this->*field.member;
        AppendUnits(text, u"\t<");
        AppendUnits(text, field.element);
        text.push_back(u'>');
        if (field.kind == kResolution) {
            const std::string digits = std::to_string(value);
            for (char c : digits) text.push_back(static_cast<zk_wchar>(c));
        } else if (const zk_wchar* word = WordFor(field.kind, value)) {
            // A value without a word, such as 7, leaves the element empty; an empty text matches
            // no word on loading, so the default stays.
            AppendUnits(text, word);
        }
        AppendUnits(text, u"</");
        AppendUnits(text, field.element);
        AppendUnits(text, u">\r\n");
    }
    AppendUnits(text, u"</config>\r\n");
    const zk_size_t byteCount = text.size() * 2;
    unsigned char* out = static_cast<unsigned char*>(allocator->Allocate(byteCount));
    if (out == nullptr) return false;
    for (zk_size_t i = 0; i < text.size(); ++i) {
        // Split by hand, low byte first, whatever the machine's byte order: the mark 0xFEFF
        // becomes FF FE and the character < becomes 3C 00.
        out[2 * i] = static_cast<unsigned char>(text[i] & 0xFF);
        out[2 * i + 1] = static_cast<unsigned char>(text[i] >> 8);
    }
    bytes = out;
    size = byteCount;
    return true;
}

bool GraphicsConfig::Save(const zk_wchar* path, ZKKR::ZKAllocator* allocator) const {
    if (path == nullptr || *path == 0) return false;
    // Settled before the call because the bytes must go back to the allocator that supplied them.
    if (allocator == nullptr) allocator = GetHeapAllocator(kAppHeapTemp);
    void* bytes = nullptr;
    zk_size_t size = 0;
    if (!WriteToBytes(bytes, size, allocator)) return false;
    const std::string target = plat::win32::NativePath(path);
    // A new file renamed over the old one: a failed write leaves the old settings in place.
    const std::string temporary = target + ".tmp";
    bool written = false;
    // O_TRUNC empties a temporary left by an interrupted save, and O_NOFOLLOW makes the open fail
    // when that name is a symbolic link. A newly created file is open to its owner only.
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd >= 0) {
        zk_size_t done = 0;
        while (done < size) {
            const ssize_t n = ::write(fd, static_cast<const unsigned char*>(bytes) + done, size - done);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            done += static_cast<zk_size_t>(n);
        }
        // Flushed before the rename, so the target name does not pass to contents still waiting to
        // reach the disk.
        written = done == size && ::fsync(fd) == 0;
        // The close stands first in the expression so that it also runs after a failed write; its
        // own error counts as a failure too.
        written = ::close(fd) == 0 && written;
        written = written && ::rename(temporary.c_str(), target.c_str()) == 0;
        if (!written) ::unlink(temporary.c_str());
    }
    allocator->Free(bytes);
    return written;
}

void GraphicsConfig::Validate(const GraphicsModeList* windowModes, const GraphicsModeList* fullScreenModes) {
    using namespace GraphicsConfigDetail;
    for (const Field& field : kFields) {
        if (field.kind == kResolution) continue;
        zk_int32& value = this->*field.member;
        if (!IsAllowed(value, field.allowed)) value = field.fallback;
    }
    // A null list skips the check, whereas an empty one contains no size and so forces the
    // default.
    if (windowModes != nullptr && !windowModes->Contains(windowWidth, windowHeight)) {
        const GraphicsResolution window = GetDefaultWindowResolution();
        windowWidth = window.width;
        windowHeight = window.height;
    }
    if (fullScreenModes != nullptr && !fullScreenModes->Contains(fullScreenWidth, fullScreenHeight)) {
        const GraphicsResolution full = GetDefaultFullScreenResolution();
        fullScreenWidth = full.width;
        fullScreenHeight = full.height;
        // Set after the table loop, so it holds whatever the switch was before.
        fullScreen = 0;
    }
}

// The preset itself, the sizes, fullScreen and autoQuality stay as they are. CUSTOM takes the
// default branch, which keeps individually chosen levels.
void GraphicsConfig::ApplyPreset() {
    switch (preset) {
        case kLow:
            // Texture quality does not allow LOW; a 1 here would be turned into 2 by Validate.
            textureQuality = 2;
            shadowQuality = 0;
            effectsQuality = 1;
            anisotropicFiltering = 0;
            waterSurfaceQuality = 1;
            characterRendering = 1;
            modelQuality = 1;
            antialiasing = motionBlur = cameraMotionBlur = depthOfField = ssao = 0;
            break;
        case kMedium:
        case kHigh: {
            // The preset's number is also the level's number, so kHigh sets all seven levels to 3.
            const zk_int32 level = preset;
            textureQuality = shadowQuality = effectsQuality = anisotropicFiltering = level;
            waterSurfaceQuality = characterRendering = modelQuality = level;
            antialiasing = motionBlur = cameraMotionBlur = depthOfField = ssao = 1;
            break;
        }
        default:
            break;
    }
}

// Width and height share one bit. Going from a 1280 x 720 window with ssao 1 to 1920 x 1080 with
// ssao 0 gives 0x1 | 0x800 = 0x801.
zk_uint32 GraphicsConfig::CompareMask(const GraphicsConfig& other) const {
    zk_uint32 mask = 0;
    if (windowWidth != other.windowWidth || windowHeight != other.windowHeight) mask |= kChangeWindowSize;
    if (fullScreenWidth != other.fullScreenWidth || fullScreenHeight != other.fullScreenHeight)
        mask |= kChangeFullScreenSize;
    if (fullScreen != other.fullScreen) mask |= kChangeFullScreen;
    if (textureQuality != other.textureQuality) mask |= kChangeTexture;
    if (shadowQuality != other.shadowQuality) mask |= kChangeShadow;
    if (effectsQuality != other.effectsQuality) mask |= kChangeEffects;
    if (antialiasing != other.antialiasing) mask |= kChangeAntialiasing;
    if (motionBlur != other.motionBlur) mask |= kChangeMotionBlur;
    if (cameraMotionBlur != other.cameraMotionBlur) mask |= kChangeCameraMotionBlur;
    if (anisotropicFiltering != other.anisotropicFiltering) mask |= kChangeAnisotropic;
    if (depthOfField != other.depthOfField) mask |= kChangeDepthOfField;
    if (ssao != other.ssao) mask |= kChangeSsao;
    if (waterSurfaceQuality != other.waterSurfaceQuality) mask |= kChangeWater;
    if (characterRendering != other.characterRendering) mask |= kChangeCharacter;
    if (modelQuality != other.modelQuality) mask |= kChangeModel;
    if (autoQuality != other.autoQuality) mask |= kChangeAutoQuality;
    return mask;
}

// A change of preset alone gives mask 0, so the preset needs its own comparison.
bool GraphicsConfig::operator==(const GraphicsConfig& other) const {
    return CompareMask(other) == 0 && preset == other.preset;
}

zk_uint32 ApplyChangedGraphicsConfig(GraphicsConfig& current, const GraphicsConfig& pending,
                                     const GraphicsModeList* windowModes, const GraphicsModeList* fullScreenModes) {
    GraphicsConfig validated = pending;
    // Taken from the pending values as given: with shadow quality 2 now and 9 pending, the mask
    // carries kChangeShadow although validation brings the copied value back to 2.
    const zk_uint32 mask = current.CompareMask(pending);
    const zk_uint32 sizes = GraphicsConfig::kChangeWindowSize | GraphicsConfig::kChangeFullScreenSize;
    // A change of either size has both sizes looked up, each in its own list.
    if ((mask & sizes) != 0) {
        validated.Validate(windowModes, fullScreenModes);
    } else {
        validated.Validate(nullptr, nullptr);
    }
    current = validated;
    return mask;
}

GraphicsResolution GetDefaultWindowResolution() {
    return {GraphicsConfigDetail::g_defaultWindowWidth.load(), GraphicsConfigDetail::g_defaultWindowHeight.load()};
}

GraphicsResolution GetDefaultFullScreenResolution() {
    return {GraphicsConfigDetail::g_defaultFullScreenWidth.load(),
            GraphicsConfigDetail::g_defaultFullScreenHeight.load()};
}

void SetDefaultWindowResolution(zk_int32 width, zk_int32 height) {
    GraphicsConfigDetail::g_defaultWindowWidth.store(width);
    GraphicsConfigDetail::g_defaultWindowHeight.store(height);
}

void SetDefaultFullScreenResolution(zk_int32 width, zk_int32 height) {
    GraphicsConfigDetail::g_defaultFullScreenWidth.store(width);
    GraphicsConfigDetail::g_defaultFullScreenHeight.store(height);
}

const GraphicsConfig* GetCurrentGraphicsConfig() { return GraphicsConfigDetail::g_current.load(); }
void SetCurrentGraphicsConfig(const GraphicsConfig* config) { GraphicsConfigDetail::g_current.store(config); }

namespace GraphicsConfigDetail {
// The current record's field, or the field's default without a record.
zk_int32 CurrentLevel(zk_int32 GraphicsConfig::*member) {
    const GraphicsConfig* current = GetCurrentGraphicsConfig();
    if (current != nullptr) return current->*member;
    // The constructor fills this temporary with the defaults, so shadow, model and effects quality
    // read 2 without a record; ShadowQualityAdd(10) then gives 15 and EffectsLodBias -5.
    return GraphicsConfig().*member;
}
}  // namespace GraphicsConfigDetail

zk_int32 ShadowQualityAdd(zk_int32 value) {
    if (value == 0) return 0;
    switch (GraphicsConfigDetail::CurrentLevel(&GraphicsConfig::shadowQuality)) {
        case 2:
            return value + 5;
        case 3:
            return value + 10;
        default:
            return value;
    }
}

zk_int32 ModelQualityStepA() {
    const zk_int32 model = GraphicsConfigDetail::CurrentLevel(&GraphicsConfig::modelQuality);
    return model == 2 ? 5 : (model == 3 ? 10 : 0);
}

zk_int32 ModelQualityStepB() {
    const zk_int32 model = GraphicsConfigDetail::CurrentLevel(&GraphicsConfig::modelQuality);
    return model == 2 ? 10 : (model == 3 ? 20 : 0);
}

float EffectsLodBias() {
    const zk_int32 effects = GraphicsConfigDetail::CurrentLevel(&GraphicsConfig::effectsQuality);
    return effects == 2 ? -5.0f : (effects == 3 ? -10.0f : 0.0f);
}

// Splits into 101 / 100 and 101 % 100, which shows as 1.01.
zk_int32 GetApplicationVersion() { return 101; }

#include "Belko/common/src/LogLayout/BelkoLogLayout.h"

#include <functional>
#include <map>
#include <utility>

#include "Belko/common/src/Security/ClientRuntime.h"
#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/Kernel/ZKStdAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKTrace.h"
#include "ClassLibrary/Core/Reflection/ZKRuntimeClass.h"
#include "ClassLibrary/Logging/ZKFileAppender.h"
#include "ClassLibrary/Core/Util/ZKDateTime.h"
#include "ClassLibrary/IO/ZKFileOperator.h"
#include "ClassLibrary/Logging/LoggingRegistration.h"
#include "ClassLibrary/Logging/ZKCategory.h"
#include "ClassLibrary/Logging/ZKLayoutText.h"
#include "ClassLibrary/Logging/ZKLogLevel.h"
#include "ClassLibrary/Logging/ZKLogManager.h"
#include "ClassLibrary/Logging/ZKLoggingEvent.h"

namespace Belko {
namespace System {

namespace BelkoLogLayoutDetail {

// Lines are narrow text whatever the layout's character set.
constexpr zk_uint8 kNarrow = ZKLG::kCharacterSetUtf8;
// Wide text is converted in pieces that always fit the 255-byte narrow buffer.
constexpr zk_size_t kMessagePiece = 84;
// Counters tried after a dated location file name that is taken.
constexpr zk_int32 kMaxNameCounter = 1000;

bool WriteWide(ZKIO::ZKWriter* writer, const zk_wchar* text, zk_size_t length) {
    bool complete = true;
    for (zk_size_t done = 0; done < length; done += kMessagePiece) {
        const zk_size_t piece = length - done < kMessagePiece ? length - done : kMessagePiece;
        complete &= ZKLG::ZKLayoutText::WriteText(writer, text + done, piece, kNarrow);
    }
    return complete;
}

zk_size_t Length(const zk_wchar* text) {
    zk_size_t length = 0;
    while (text != nullptr && text[length] != 0) ++length;
    return length;
}

bool NameExists(const ZKTX::ZKWString& name) {
    FileHandle probe(name.c_str(), GetSystemHeapAllocator());
    return probe.IsOpen();
}

}  // namespace BelkoLogLayoutDetail

// Ordered by line, then by the address of the file name: two copies of one name are two locations.
typedef std::pair<zk_int32, const zk_wchar*> BelkoLogLayoutLocationKey;
typedef std::pair<const BelkoLogLayoutLocationKey, zk_int32> BelkoLogLayoutLocationPair;

struct BelkoLogLayout::Locations {
    explicit Locations(ZKKR::ZKAllocator* heap) : ids(ZKStdAllocator<BelkoLogLayoutLocationPair>(heap)) {}
    std::map<BelkoLogLayoutLocationKey, zk_int32, std::less<BelkoLogLayoutLocationKey>,
             ZKStdAllocator<BelkoLogLayoutLocationPair>>
        ids;
};

BelkoLogLayout::BelkoLogLayout()
    : m_parts(kDefaultParts),
      m_locations(new (GetClientAllocator()) Locations(GetClientAllocator())),
      m_lastLocationId(0),
      m_locationFile(GetClientAllocator()),
      m_locationStream(),
      m_locationWriter(&m_locationStream),
      m_locationFileName(ZKLG::GetLogAllocatorOrSystemHeap()) {}

BelkoLogLayout::~BelkoLogLayout() {
    CloseLocationFile();
    ZKKR::DeleteObject(m_locations, GetClientAllocator());
}

ZKRF::ZKRuntimeClass* BelkoLogLayout::GetRuntimeClass() const { return ZKRF::GetRuntimeClassOf<BelkoLogLayout>(); }

void BelkoLogLayout::CloseLocationFile() {
    if (m_locationWriter.IsOpen()) m_locationWriter.Close();
    m_locationFile.Close();
}

zk_int32 BelkoLogLayout::LocationIdOf(const zk_wchar* file, zk_int32 line) {
    if (m_locations == nullptr) return 0;
    const BelkoLogLayoutLocationKey key(line, file);
    auto found = m_locations->ids.find(key);
    if (found != m_locations->ids.end()) return found->second;
    const zk_int32 id = m_lastLocationId + 1;
    if (!ZKKR::TransactionPoint([&] { m_locations->ids.emplace(key, id); })) {
        ZKKR::TracePrint(false, "ロケーションインデックスを追加できませんでした\n");
        return 0;
    }
    m_lastLocationId = id;
    if (m_locationWriter.IsOpen()) {
        ZKTX::ZKWString text(GetClientAllocator());
        text.format(u"[%08d] %s (%d)", id, file != nullptr ? file : u"", line);
        BelkoLogLayoutDetail::WriteWide(&m_locationWriter, text.data(), text.size());
        ZKLG::ZKLayoutText::WriteAscii(&m_locationWriter, "\n", BelkoLogLayoutDetail::kNarrow);
    }
    return id;
}

bool BelkoLogLayout::Format(ZKLG::ZKLoggingEvent* event, ZKIO::ZKWriter* writer) {
    typedef ZKLG::ZKLayoutText T;
    using BelkoLogLayoutDetail::kNarrow;
    const zk_int32 locationId = LocationIdOf(event->filePath, event->fileLine);
    zk_wchar piece[T::kPieceCapacity];
    bool complete = true;
    const auto formatted = [&](zk_int32 length) {
        complete &= BelkoLogLayoutDetail::WriteWide(writer, piece, static_cast<zk_size_t>(length));
        complete &= T::WriteBlanks(writer, 1, kNarrow);
    };
    const auto text = [&](const ZKTX::ZKWString& value) {
        complete &= BelkoLogLayoutDetail::WriteWide(writer, value.data(), value.size());
        complete &= T::WriteBlanks(writer, 1, kNarrow);
    };

    if (IsLogLevelEnabled())
        formatted(T::FormatPiece(piece, u"[%s] ", ZKLG::ZKLogLevel::GetWideDisplayName(event->level)));
    if (IsLogLevelNumberEnabled())
        formatted(T::FormatPiece(piece, u"(%u) ", static_cast<zk_uint32>(event->level.GetValue())));
    if (IsEventCategoryEnabled()) text(event->eventCategoryName);
    if (IsProcessorCategoryEnabled()) {
        complete &= T::WriteAscii(writer, "(", kNarrow);
        const ZKLG::ZKCategory* processor = event->processorCategory;
        if (processor == nullptr || processor->GetName().empty())
            complete &= T::WriteAscii(writer, "ROOT", kNarrow);
        else
            complete &= BelkoLogLayoutDetail::WriteWide(writer, processor->GetName().data(), processor->GetName().size());
        complete &= T::WriteAscii(writer, ") ", kNarrow);
    }
    if (IsThreadIDEnabled()) formatted(T::FormatPiece(piece, u"[thread:0x%x]", event->threadId));
    // The nested diagnostic context is never in use in this system, so its part writes nothing.
    if (IsDateEnabled())
        formatted(T::FormatPiece(piece, u"%d/%02d/%02d", event->dateTime.GetYear(), event->dateTime.GetMonth(),
                                 event->dateTime.GetDay()));
    if (IsTimeEnabled())
        formatted(T::FormatPiece(piece, u"%02d:%02d:%02d.%03d", event->dateTime.GetHour(), event->dateTime.GetMinute(),
                                 event->dateTime.GetSecond(), event->dateTime.GetMillisecond()));
    if (IsMessageEnabled()) text(event->message);
    if (IsFilePathEnabled()) {
        const zk_wchar* file = event->filePath != nullptr ? event->filePath : u"";
        complete &= T::WriteAscii(writer, "[", kNarrow);
        complete &= BelkoLogLayoutDetail::WriteWide(writer, file, BelkoLogLayoutDetail::Length(file));
        complete &= T::WriteAscii(writer, "] ", kNarrow);
    }
    if (IsFileLineEnabled()) formatted(T::FormatPiece(piece, u"(%d)", event->fileLine));
    if (IsLocationIDEnabled()) formatted(T::FormatPiece(piece, u"<%d>", locationId));
    const bool lineEnd = T::WriteAscii(writer, "\n", kNarrow);
    return lineEnd && complete;
}

void BelkoLogLayout::SetFilePath(const zk_wchar* path) {
    CloseLocationFile();
    m_locationFileName.clear();
    if (path == nullptr || ZKLG::ZKFileAppender::HasParentComponent(path)) return;
    zk_size_t length = 0;
    const zk_size_t stemLength = ZKLG::ZKFileAppender::StemLength(path, &length);
    ZKTX::ZKWString stem(GetClientAllocator());
    ZKTX::ZKWString extension(GetClientAllocator());
    stem.assign(path, stemLength);
    extension.assign(path + stemLength, length - stemLength);
    for (zk_int32 counter = -1; counter < BelkoLogLayoutDetail::kMaxNameCounter; ++counter) {
        ZKUT::ZKDateTime now;
        now.SetCurrentLocalTime();
        if (counter < 0)
            m_locationFileName.format(u"%s_%04d%02d%02d_%02d%02d%02d%s", stem.c_str(), now.GetYear(), now.GetMonth(),
                                      now.GetDay(), now.GetHour(), now.GetMinute(), now.GetSecond(), extension.c_str());
        else
            m_locationFileName.format(u"%s_%04d%02d%02d_%02d%02d%02d_%d%s", stem.c_str(), now.GetYear(),
                                      now.GetMonth(), now.GetDay(), now.GetHour(), now.GetMinute(), now.GetSecond(),
                                      counter, extension.c_str());
        if (BelkoLogLayoutDetail::NameExists(m_locationFileName)) continue;
        if (!m_locationFile.Open(m_locationFileName.c_str())) break;
        // A name that appeared since it was probed is not overwritten: the next counter is tried.
        const zk_uint32 modes = ZKIO::kFileOpenNoFollow | ZKIO::kFileOpenPrivate | ZKIO::kFileOpenCreateNew;
        if (m_locationStream.Open(&m_locationFile, false, false, false, modes)) return;
        m_locationFile.Close();
    }
    m_locationFileName.clear();
}

void RegisterBelkoLoggingModule() {
    static bool registered = false;
    if (registered) return;
    registered = true;
    using ZKLG::LoggingRegistration::RegisterConstructibleClass;
    using ZKLG::LoggingRegistration::RegisterMethod;
    RegisterConstructibleClass<BelkoLogLayout, ZKLG::ZKLayout>(ZKRF_NAMES("BelkoLogLayout"));
    RegisterMethod<BelkoLogLayout, &BelkoLogLayout::GetFooterText>(ZKRF_NAMES("GetFooter"));
    RegisterMethod<BelkoLogLayout, &BelkoLogLayout::GetHeaderText>(ZKRF_NAMES("GetHeader"));
    RegisterMethod<BelkoLogLayout, &BelkoLogLayout::SetFilePath>(ZKRF_NAMES("SetFilePath"));
#define BELKO_LOG_LAYOUT_REGISTER(bit, stem)                                                              \
    RegisterMethod<BelkoLogLayout, &BelkoLogLayout::Is##stem##Enabled>(ZKRF_NAMES("Is" #stem "Enabled")); \
    RegisterMethod<BelkoLogLayout, &BelkoLogLayout::Set##stem##Enabled>(ZKRF_NAMES("Set" #stem "Enabled"));
    BELKO_LOG_LAYOUT_SWITCHES(BELKO_LOG_LAYOUT_REGISTER)
#undef BELKO_LOG_LAYOUT_REGISTER
}

}  // namespace System
}  // namespace Belko

/*
 * Turns a logging event into one line of text by testing the layout's switches in a fixed order
 * and writing the matching fields straight to the writer. Fields that need formatting are built in
 * a stack buffer and written by one lambda; plain strings go through another. Both add a blank and
 * fold the result of their writes into one flag, which becomes the answer.
 */
#include "ClassLibrary/Logging/ZKSimpleLayout.h"

#include "ClassLibrary/Core/Reflection/ZKRuntimeClass.h"
#include "ClassLibrary/Logging/ZKCategory.h"
#include "ClassLibrary/Logging/ZKLayoutText.h"
#include "ClassLibrary/Logging/ZKLoggingEvent.h"

namespace ZKLG {

// 29 is 1 + 4 + 8 + 16, so bits 0, 2, 3 and 4 start on.
ZKSimpleLayout::ZKSimpleLayout() : m_switches(kDefaultSwitches) {}

ZKSimpleLayout::~ZKSimpleLayout() {}

ZKRF::ZKRuntimeClass* ZKSimpleLayout::GetRuntimeClass() const { return ZKRF::GetRuntimeClassOf<ZKSimpleLayout>(); }

bool ZKSimpleLayout::Format(ZKLoggingEvent* event, ZKIO::ZKWriter* writer) {
    typedef ZKLayoutText T;
    const zk_uint8 cs = m_characterSet;
    zk_wchar piece[T::kPieceCapacity];
    bool complete = true;
    const auto formatted = [&](zk_int32 length) {
        // The &= form runs its right side even when complete is already false, so pieces after a
        // failed write are still tried.
        complete &= T::WriteText(writer, piece, static_cast<zk_size_t>(length), cs);
        complete &= T::WriteBlanks(writer, 1, cs);
    };
    const auto text = [&](const ZKTX::ZKWString& value) {
        complete &= T::WriteText(writer, value.data(), value.size(), cs);
        complete &= T::WriteBlanks(writer, 1, cs);
    };

    // The format ends in a blank and the lambda adds another, so two blanks follow the level name.
    if (IsLogLevelEnabled())
        formatted(T::FormatPiece(piece, u"[%s] ", ZKLogLevel::GetWideDisplayName(event->level)));
    if (IsLogLevelNumberEnabled())
        formatted(T::FormatPiece(piece, u"(%u) ", static_cast<zk_uint32>(event->level.GetValue())));
    if (IsEventCategoryEnabled()) text(event->eventCategoryName);
    // This field writes its own closing blank and so bypasses the lambdas; a null or unnamed
    // processor gives "(ROOT) ".
    if (IsProcessorCategoryEnabled()) {
        complete &= T::WriteAscii(writer, "(", cs);
        const ZKCategory* processor = event->processorCategory;
        if (processor == nullptr || processor->GetName().empty())
            complete &= T::WriteAscii(writer, "ROOT", cs);
        else
            complete &= T::WriteText(writer, processor->GetName().data(), processor->GetName().size(), cs);
        complete &= T::WriteAscii(writer, ") ", cs);
    }
    if (IsThreadIDEnabled()) formatted(T::FormatPiece(piece, u"[thread:0x%x]", event->threadId));
    // The nested diagnostic context is a feature this system never turns on.
    if (IsDateEnabled())
        formatted(T::FormatPiece(piece, u"%d/%02d/%02d", event->dateTime.GetYear(), event->dateTime.GetMonth(),
                                 event->dateTime.GetDay()));
    if (IsTimeEnabled())
        formatted(T::FormatPiece(piece, u"%02d:%02d:%02d", event->dateTime.GetHour(), event->dateTime.GetMinute(),
                                 event->dateTime.GetSecond()));
    if (IsMessageEnabled()) text(event->message);
    if (IsFilePathEnabled())
        formatted(T::FormatPiece(piece, u"[%s]", event->filePath != nullptr ? event->filePath : u""));
    if (IsFileLineEnabled()) formatted(T::FormatPiece(piece, u"(%d)", event->fileLine));
    // Written before complete is tested: with complete on the left of the &&, a failed piece would
    // also drop the line end.
    const bool lineEnd = T::WriteAscii(writer, "\n", cs);
    return lineEnd && complete;
}

}  // namespace ZKLG

// Offers arbitrary bytes as an NPC's talk-information row (of any length, flag bytes and fields
// cut short included) and as a plural-select table with an id range: the row's request, its
// fields and its entries' table rows are read, and the table is walked both as rows the writer
// lays out (short rows, ids in and around the range) and, when it passes the loader's image check,
// as the raw image. Nothing may crash, read outside its data or list more than 12 rows or 28
// entries.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "Fixtures/ParamTableWriter.h"
#include "Framework/Source/Resource/ParamTable.h"
#include "Title/Source/Game/FrontEnd/NpcMenu/FePluralSelect.h"
#include "Title/Source/Game/FrontEnd/NpcMenu/NpcMenuRequest.h"

namespace NpcMenuRequestsFuzzDetail {

// Reads the input front to back; past its end every read answers zeros.
struct Reader {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t at = 0;
    void Take(void* out, std::size_t n) {
        std::memset(out, 0, n);
        const std::size_t have = at < size ? size - at : 0;
        if (have > 0) std::memcpy(out, data + at, n < have ? n : have);
        at += n;
    }
    std::uint8_t U8() {
        std::uint8_t v;
        Take(&v, 1);
        return v;
    }
    zk_uint32 U32() {
        zk_uint32 v;
        Take(&v, 4);
        return v;
    }
    std::vector<std::uint8_t> Bytes(std::size_t n) {
        std::vector<std::uint8_t> out(n);
        if (n > 0) Take(out.data(), n);
        return out;
    }
};

zk_uint32 g_flagMask = 0;
bool Flag(zk_uint32 id) { return ((g_flagMask >> (id & 31)) & 1u) != 0; }

volatile zk_int64 g_sink = 0;

// sorted: the table's index is in id order (a raw image's need not be; its rows then come in index
// order).
void Check(const tag_PLURSL_SELECT_MENU_PARAM& param, zk_int32 first, zk_int32 last, bool sorted) {
    if (param.rows.size() > tag_PLURSL_SELECT_MENU_PARAM::kCapacity) std::abort();
    zk_uint32 previous = 0;
    for (zk_uint32 i = 0; i < param.rows.size(); ++i) {
        const PluralSelectRow& row = param.rows[i];
        if (row.id < static_cast<zk_uint32>(first) || row.id > static_cast<zk_uint32>(last)) std::abort();
        if (sorted && i > 0 && row.id < previous) std::abort();
        if (!row.IsListed(Flag(row.flagId))) std::abort();
        previous = row.id;
        g_sink = g_sink + row.cost + row.text + row.eventValue;
    }
}

void TalkInfo(Reader& in) {
    const std::size_t size = in.U8() % 64;
    const std::vector<std::uint8_t> row = in.Bytes(size);
    const NpcTalkInfo talk(row.empty() ? nullptr : row.data(), row.size());
    NpcMenuRequest menuRequest;
    NpcMenuRequest::FromTalkInfo(&menuRequest, &talk);
    if (menuRequest.GetContents().size() > 23) std::abort();
    if (talk.HasRow() && (menuRequest.IsEmpty() || menuRequest.GetContents()[menuRequest.GetContents().size() - 1] != 27)) std::abort();
    const NpcTalkInfo* kept = menuRequest.GetTalkInfo();
    if (kept != nullptr) {
        g_sink = g_sink + kept->GetTitleText() + kept->GetTalkItem() + kept->GetWord(1) + kept->GetWord(11);
        g_sink = g_sink + NpcTalkInfo::GetEventValueIndex(kept, static_cast<zk_int8>(in.U8()));
    }
    for (const EventMenuContent content : menuRequest.GetContents()) g_sink = g_sink + EventMenuContentTable::Row(content).result;
    NpcMenuRequest::ContentList copy;
    NpcMenuRequest::CopyContents(menuRequest, &copy);
    if (copy.size() != menuRequest.GetContents().size()) std::abort();
}

void WrittenTable(Reader& in, zk_int32 first, zk_int32 last) {
    ZKTest::ParamTableDescription description;
    description.namedRows = (in.U8() & 1) != 0;
    const std::size_t rows = in.U8() % 40;
    zk_uint32 id = static_cast<zk_uint32>(first) - (in.U8() % 4);
    for (std::size_t i = 0; i < rows; ++i) {
        ZKTest::ParamTableRow row;
        id += in.U8() % 3;
        row.id = id++;
        row.data = in.Bytes(in.U8() % 24);
        description.rows.push_back(row);
    }
    const ZKTest::Bytes image = ZKTest::WriteParamTable(description).bytes;
    const ParamTable table(image.data(), image.size());
    tag_PLURSL_SELECT_MENU_PARAM param;
    MakePluralSelectParam(&param, first, last, table, &Flag);
    Check(param, first, last, true);
}

void RawTable(Reader& in, zk_int32 first, zk_int32 last) {
    const std::vector<std::uint8_t> image = in.Bytes(in.size > in.at ? in.size - in.at : 0);
    if (!ParamTable::CheckImage(image.data(), image.size())) return;
    const ParamTable table(image.data(), image.size());
    tag_PLURSL_SELECT_MENU_PARAM param;
    MakePluralSelectParam(&param, first, last, table, &Flag);
    Check(param, first, last, false);
}

}  // namespace NpcMenuRequestsFuzzDetail

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace NpcMenuRequestsFuzzDetail;
    Reader in{data, size};
    g_flagMask = in.U32();
    const zk_int32 first = static_cast<zk_int32>(in.U32());
    const zk_int32 last = static_cast<zk_int32>(in.U32());
    TalkInfo(in);
    WrittenTable(in, first, last);
    RawTable(in, first, last);
    return 0;
}

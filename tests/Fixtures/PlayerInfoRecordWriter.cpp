/*
 * Encodes player info records and ranking replies as little-endian bytes, and builds seed corpora
 * of both. A record is first composed at its full 120 bytes and then cut or padded, so each
 * shorter form is a prefix of the full one. In the reply seeds such records travel either as the
 * length-prefixed data of an entry or as the trailing detail bytes.
 */
#include "Fixtures/PlayerInfoRecordWriter.h"

namespace ZKTest {

namespace PlayerInfoRecordWriterDetail {

void Put32(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) out[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// Stops at whichever ends first, the text or the field. A short text keeps the zeros already in
// the buffer, but one that fills the field has no terminator: 17 units of user ID run right up to
// the name at byte 50.
void PutText(std::vector<std::uint8_t>& out, std::size_t at, const std::u16string& text, std::size_t units) {
    for (std::size_t i = 0; i < units && i < text.size(); ++i) {
        out[at + 2 * i] = static_cast<std::uint8_t>(text[i] & 0xFF);
        out[at + 2 * i + 1] = static_cast<std::uint8_t>(text[i] >> 8);
    }
}

}  // namespace PlayerInfoRecordWriterDetail

std::vector<std::uint8_t> BuildPlayerInfoRecord(const PlayerInfoRecordFields& fields, std::size_t size) {
    using namespace PlayerInfoRecordWriterDetail;
    std::vector<std::uint8_t> out(120, 0);
    Put32(out, 0, static_cast<std::uint32_t>(fields.version));
    Put32(out, 4, fields.reserved);
    Put32(out, 8, static_cast<std::uint32_t>(fields.value1));
    Put32(out, 12, static_cast<std::uint32_t>(fields.value2));
    PutText(out, 16, fields.platformUserId, 17);
    PutText(out, 50, fields.characterName, 32);
    for (int i = 0; i < 6; ++i) out[114 + i] = fields.tail[i];
    out.resize(size, 0);
    return out;
}

}  // namespace ZKTest

namespace ZKTest {

std::vector<std::uint8_t> EncodeRankingReply(std::uint8_t kind, const std::vector<RankingReplyEntry>& entries,
                                             const std::vector<std::uint8_t>& rest) {
    std::vector<std::uint8_t> out{kind};
    if (kind <= 1) {
        // A single byte, so it can describe at most 255 entries.
        out.push_back(static_cast<std::uint8_t>(entries.size()));
        for (const RankingReplyEntry& entry : entries) {
            for (std::int32_t value : entry.values) {
                for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(value) >> (8 * i)));
            }
            // The length byte holds at most 255, so longer data is cut to keep the length in step
            // with the bytes that follow.
            const std::size_t length = entry.appData.size() < 255 ? entry.appData.size() : 255;
            out.push_back(static_cast<std::uint8_t>(length));
            out.insert(out.end(), entry.appData.begin(), entry.appData.begin() + static_cast<std::ptrdiff_t>(length));
        }
    }
    out.insert(out.end(), rest.begin(), rest.end());
    return out;
}

std::vector<std::pair<std::string, std::vector<std::uint8_t>>> AppDataSeedImages() {
    PlayerInfoRecordFields current;
    current.platformUserId = u"0110000100000001";
    current.characterName = u"Ornstein";
    PlayerInfoRecordFields old = current;
    old.version = 100;
    PlayerInfoRecordFields full = current;
    full.characterName = std::u16string(32, u'X');
    full.platformUserId = std::u16string(17, u'F');
    // At 56 bytes the record ends after the third name unit, and at 3 bytes inside the version
    // field.
    return {{"current.bin", BuildPlayerInfoRecord(current)},
            {"old56.bin", BuildPlayerInfoRecord(old, 56)},
            {"old_at_120.bin", BuildPlayerInfoRecord(old)},
            {"full_texts.bin", BuildPlayerInfoRecord(full)},
            {"short.bin", BuildPlayerInfoRecord(current, 3)}};
}

std::vector<std::pair<std::string, std::vector<std::uint8_t>>> RankingReplySeedImages() {
    PlayerInfoRecordFields fields;
    fields.platformUserId = u"0110000100000002";
    auto page = [&](std::size_t count) {
        std::vector<RankingReplyEntry> entries(count);
        for (std::size_t i = 0; i < count; ++i) {
            for (int k = 0; k < 5; ++k) entries[i].values[k] = static_cast<std::int32_t>(i * 10 + k);
            fields.characterName = i % 7 == 0 ? std::u16string(32, u'n') : u"p";
            // Every fifth record is cut short; the 120-byte form does not fit the length byte's
            // 255 otherwise, so all are whole records.
            entries[i].appData = BuildPlayerInfoRecord(fields, i % 5 == 4 ? 50 : 120);
        }
        return entries;
    };
    // The list is evaluated in order and page changes the shared fields, so detail.bin gets the
    // name left by page(1), 32 units of 'n'. Reordering the entries can change its contents.
    return {{"page_empty.bin", EncodeRankingReply(0, page(0))},
            {"page_3.bin", EncodeRankingReply(0, page(3))},
            {"page_100.bin", EncodeRankingReply(0, page(100))},
            {"page_101.bin", EncodeRankingReply(0, page(101))},
            {"own_entry.bin", EncodeRankingReply(1, page(1))},
            {"detail.bin", EncodeRankingReply(2, {}, BuildPlayerInfoRecord(fields))},
            {"detail_short.bin", EncodeRankingReply(2, {}, BuildPlayerInfoRecord(fields, 40))},
            {"world_record.bin", EncodeRankingReply(3, {}, {1, 0, 0, 0, 2, 0, 0, 0})},
            {"basic.bin", EncodeRankingReply(4, {}, {0xFA, 0, 0, 0})}};
}

}  // namespace ZKTest

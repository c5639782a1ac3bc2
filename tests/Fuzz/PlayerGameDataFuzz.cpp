// Reads an arbitrary record into a player's game data: the first byte sets locks (bit 0 the
// currency, 1 and 2 its totals, 3 the counter sum, 4 counter 0), the next 200 bytes are the
// record (a shorter input is padded with zeros). The read always succeeds, every value lands in
// its range, locked values stay, and the record written back reads into another player as the
// same bytes.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "Fixtures/PlayerTestCharacter.h"

namespace PlayerGameDataFuzzDetail {

void Check(bool ok) {
    if (!ok) std::abort();
}

// A player with vitals 100 of 300 and its seven rates at 5 in [0, 50].
void Prepare(ZKTest::PlayerTestCharacter& player) {
    player.SetVitals(100, 300);
    player.GetGaugeRecord()->minHitPoints = 0;
    for (ChrGaugeMeter& meter : player.GetGaugeRecord()->buildUps) meter = {5.0f, 0.0f, 50.0f};
}

}  // namespace PlayerGameDataFuzzDetail

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    namespace D = PlayerGameDataFuzzDetail;
    if (size < 1 || size > 4096) return 0;
    const zk_uint8 locks = data[0];
    zk_uint8 record[PlayerGameData::kSaveRecordSize] = {};
    const std::size_t length = size - 1 < sizeof record ? size - 1 : sizeof record;
    if (length > 0) std::memcpy(record, data + 1, length);

    ZKTest::PlayerTestCharacter player;
    D::Prepare(player);
    PlayerGameData& game = player.gameData;
    D::Check(game.Setup(2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2));
    game.AddCurrency(77);
    game.IncrementCounter(0);
    game.SetCurrencyLock((locks & 1) != 0);
    game.SetCurrencyTotalALock((locks & 2) != 0);
    game.SetCurrencyTotalBLock((locks & 4) != 0);
    game.SetCounterSumLock((locks & 8) != 0);
    game.SetCounterLock(0, (locks & 16) != 0);

    D::Check(game.ReadSaveRecord(record));
    if ((locks & 1) != 0) D::Check(game.GetCurrency() == 77);
    if ((locks & 2) != 0) D::Check(game.GetCurrencyTotalA() == 77);
    if ((locks & 4) != 0) D::Check(game.GetCurrencyTotalB() == 77);
    if ((locks & 8) != 0) D::Check(game.GetCounterSum() == 1);
    if ((locks & 16) != 0) D::Check(game.GetCounter(0) == 1);
    D::Check(game.GetCurrency() <= PlayerGameData::kMaxCurrency);
    D::Check(game.GetCurrencyTotalA() <= PlayerGameData::kMaxCurrency);
    D::Check(game.GetCurrencyTotalB() <= PlayerGameData::kMaxCurrency);
    for (zk_int32 i = 0; i < PlayerGameData::kCounterCount; ++i)
        D::Check(game.GetCounter(i) >= 0 && game.GetCounter(i) <= PlayerGameData::kMaxCounter);
    D::Check(game.GetCounterSum() >= 0 && game.GetCounterSum() <= PlayerGameData::kMaxCounter);
    D::Check(game.GetHollowCount() >= 0 && game.GetHollowCount() <= PlayerGameData::kMaxHollowCount);
    D::Check(game.GetAffiliation() >= 0 && game.GetAffiliation() < PlayerGameData::kAffiliationCount);
    zk_int32 sum = 0;
    for (zk_int32 i = 0; i < PlayerGameData::kAttributeCount; ++i) {
        const zk_int16 attribute = game.GetBaseAttribute(i);
        D::Check(attribute >= PlayerGameData::kMinAttribute && attribute <= PlayerGameData::kMaxAttribute);
        if (i < PlayerGameData::kLevelAttributeCount) sum += attribute;
    }
    D::Check(game.GetLevel() == (sum - PlayerGameData::kLevelOffset < 1 ? 1 : sum - PlayerGameData::kLevelOffset));
    for (zk_int32 i = 0; i < PlayerGameData::kAffiliationCount; ++i) D::Check(game.GetAffiliationCounter(i) >= 0);
    const ChrGaugeRecord* gauge = player.GetGaugeRecord();
    D::Check(gauge->hitPoints >= gauge->minHitPoints && gauge->hitPoints <= gauge->maxHitPoints);
    D::Check(gauge->baseMaxHitPoints >= 1);
    for (const ChrGaugeMeter& meter : gauge->buildUps) D::Check(meter.value >= 0.0f && meter.value <= 50.0f);

    zk_uint8 written[PlayerGameData::kSaveRecordSize];
    D::Check(game.WriteSaveRecord(written));
    ZKTest::PlayerTestCharacter other;
    D::Prepare(other);
    D::Check(other.gameData.ReadSaveRecord(written));
    zk_uint8 again[PlayerGameData::kSaveRecordSize];
    D::Check(other.gameData.WriteSaveRecord(again));
    D::Check(std::memcmp(written, again, sizeof written) == 0);
    return 0;
}

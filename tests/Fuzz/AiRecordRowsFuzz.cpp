// Offers arbitrary bytes as an AI's logic row, level and shared probability rows (the four rows
// its attack record reads, with the input's floats as their values, non-finite ones included),
// then sets the record up, steps it through many redraws and asks every reader and both start
// tests; the rest of the input is a run of noises posted to, aged on and searched in the AI
// manager's noise board, with the input's levels, scales, positions and frame times. Nothing may
// crash, read outside its data or convert a float no integer holds.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "Fixtures/AiParamWriter.h"
#include "Fixtures/ChrParamWriter.h"
#include "Framework/Source/Resource/ParamTable.h"
#include "Fuzz/FuzzGameInPlay.h"
#include "Title/Game/Character/Input/ChrInputTestSupport.h"
#include "Title/Source/Game/World/Manager/GameManagerImp.h"
#include "Title/Source/Game/Character/Ai/AiSoundEventBoard.h"
#include "Title/Source/Game/Character/Ai/ChrAiAttackRecord.h"
#include "Title/Source/Game/Character/Ai/ChrAiStandIns.h"
#include "Title/Source/Game/Ai/AiManager.h"

namespace AiRecordRowsFuzzDetail {

GameManagerImp* Game() {
    static GameManagerImp* game = FuzzGameInPlay::Start();
    return game;
}

volatile zk_float32 g_sink = 0.0f;

void Sink(zk_float32 value) {
    g_sink = g_sink + value;
}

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
    zk_int32 I32() {
        zk_int32 v;
        Take(&v, 4);
        return v;
    }
    zk_float32 F32() {
        zk_float32 v;
        Take(&v, 4);
        return v;
    }
    bool More() const { return at < size; }
};

void AskRecord(ChrAiAttackRecord& record) {
    Sink(static_cast<zk_float32>(record.IsActive()));
    Sink(static_cast<zk_float32>(record.GetAttackChoice()));
    Sink(record.GetAttackChoiceRange());
    Sink(static_cast<zk_float32>(record.IsAttackRollPassed()));
    Sink(static_cast<zk_float32>(record.GetSecondAttackChoice()));
    Sink(record.GetSecondAttackRange());
    Sink(static_cast<zk_float32>(record.GetFurtherChoice()));
    Sink(static_cast<zk_float32>(record.CanStartAttack()));
    Sink(static_cast<zk_float32>(record.PendingChoice()));
}

}  // namespace AiRecordRowsFuzzDetail

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    namespace detail = AiRecordRowsFuzzDetail;
    GameManagerImp* game = detail::Game();
    AiManager* ais = game->GetAiManager();
    if (!ais) std::abort();
    detail::Reader in{data, size};

    // The AI: its logic row in a block of its own, its level and counters.
    std::vector<zk_uint8> comParam(AiManager::kLogicComParamRowSize);
    in.Take(comParam.data(), comParam.size());
    ChrInputTestSupport::InputCharacter character;
    ChrAi ai(nullptr);
    ai.character = &character;
    ai.comParam = comParam.data();
    ai.level = in.U8();
    ai.attackCount = in.I32();
    ai.attackStepCounter = in.U8();
    ai.specialAttackTests[0] = in.U8();
    ai.specialAttackTests[1] = in.U8();

    // The four rows the rolls read, with the input's values.
    const zk_int32 level = ai.level;
    const zk_int32 ids[4] = {
        level + comParam[ChrAiAttackRecord::kRowIndex1] * 10 + ChrAiAttackRecord::kRollBases[0],
        level + comParam[ChrAiAttackRecord::kRowIndex2] * 10 + ChrAiAttackRecord::kRollBases[1],
        level + comParam[ChrAiAttackRecord::kRowIndex3] * 10 + ChrAiAttackRecord::kRollBases[2],
        level + comParam[ChrAiAttackRecord::kRowGroup] * 10 + ChrAiAttackRecord::kRollBases[3],
    };
    std::vector<ZKTest::ChrParamRow> rows;
    for (zk_int32 id : ids)
        rows.push_back(ZKTest::ChrParamRow(static_cast<zk_uint32>(id), 4).F32(0, in.F32()));
    // Ids in order and each once, as a table holds them.
    std::sort(rows.begin(), rows.end(),
              [](const ZKTest::ChrParamRow& a, const ZKTest::ChrParamRow& b) { return a.id < b.id; });
    rows.erase(
        std::unique(rows.begin(), rows.end(),
                    [](const ZKTest::ChrParamRow& a, const ZKTest::ChrParamRow& b) { return a.id == b.id; }),
        rows.end());
    const ZKTest::Bytes image = ZKTest::WriteChrParamTable(rows);
    // Kept for the process, as the game is.
    static ZKTest::AiTableLoader* tables = new ZKTest::AiTableLoader;
    if (!tables->Deliver(ais, image, ZKTest::WriteAiComParamTable({}))) std::abort();

    ChrAiAttackRecord& record = ai.attackRecord;
    record.Setup();
    for (zk_int32 step = 0; step < 8; ++step) {
        record.Update(step == 3 ? in.F32() : 3.0f);
        if (step == 4) record.Start();
        detail::AskRecord(record);
    }
    tables->Detach();

    // The noises.
    AiSoundEventBoard& board = ais->GetSoundBoard();
    board.Clear();
    while (in.More()) {
        const std::uint8_t op = in.U8();
        const Vector4 position{in.F32(), in.F32(), in.F32(), 1.0f};
        switch (op % 4) {
            case 0: {
                const zk_int32 levelGiven = in.I32();
                board.Post(nullptr, position, levelGiven, in.F32());
                break;
            }
            case 1:
                board.Update(in.F32());
                break;
            case 2: {
                const zk_float32 scale = in.F32();
                const AiSoundEventBoard::Entry* heard =
                    board.FindLoudestHeard(nullptr, position, scale, in.I32());
                if (heard) detail::Sink(heard->radiusSquared);
                break;
            }
            default: {
                const AiSoundEventBoard::Entry* heard = board.FindLoudestAt(position, in.I32());
                if (heard) detail::Sink(static_cast<zk_float32>(heard->level));
                break;
            }
        }
    }
    board.Clear();
    return 0;
}

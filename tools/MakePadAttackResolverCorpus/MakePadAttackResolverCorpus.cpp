// Writes the seed corpus of the pad attack resolver's fuzz target: "MakePadAttackResolverCorpus
// <folder>". Each seed is a head, four frames of input and the rows
// (Fixtures/PadAttackResolverInput.h): a melee press of both hands, a ranged shot, a paired cast,
// a pending cast, the ladder's fixed weapons, a flick and the guard toggle, rows one byte short
// of what their tables need, and no rows at all.
#include <string>
#include <utility>
#include <vector>

#include "Fixtures/ChrParamWriter.h"
#include "Fixtures/CorpusFolder.h"
#include "Fixtures/PadAttackResolverInput.h"

namespace MakePadAttackResolverCorpusDetail {

using Input = ZKTest::PadAttackResolverInput;

constexpr zk_uint32 Bit(zk_int32 n) {
    return 1u << n;
}

// Rows long enough for every field read: every action-category entry names motion 500.
Input Melee(zk_uint8 subType = 1, zk_uint8 category = 0) {
    Input in;
    in.rows[Input::kWeapon] = ZKTest::ChrParamRow(1, 68).data;
    in.rows[Input::kWeaponType] = ZKTest::ChrParamRow(2, 84).U8(53, category).U8(0, 1).U8(83, 1).data;
    ZKTest::ChrParamRow actions(3, 256);
    for (zk_uint32 at = 0; at < 256; at += 4) actions.I32(at, 500);
    in.rows[Input::kActionCategory] = actions.data;
    in.rows[Input::kMotion] = ZKTest::ChrParamRow(4, 8).I32(0, 500).U8(4, subType).data;
    ZKTest::ChrParamRow spell(5, 190);
    spell.I32(4, 1).U8(185, 1).U8(187, 0);
    for (zk_uint32 entry = 20; entry < 180; entry += 20) spell.F32(entry + 4, 0.5f).I32(entry + 8, 7000).F32(entry + 12, 2.0f);
    in.rows[Input::kSpell] = spell.data;
    in.frames[0].pressed = Bit(1) | Bit(0);
    in.frames[1].held = Bit(3) | Bit(2);
    in.frames[2].pressed = Bit(3);
    return in;
}

}  // namespace MakePadAttackResolverCorpusDetail

int main(int argc, char** argv) {
    using namespace MakePadAttackResolverCorpusDetail;
    const Input melee = Melee();
    Input ranged = Melee(8, 3);
    ranged.status = Input::kStatusCombo;
    ranged.lastAttackKind = 1;
    Input cast = Melee(12);
    cast.holdingStyle = 5;
    Input pending = cast;
    pending.spare = 1;  // a pending cast during the move attack
    pending.states = Input::kStateMoveAttack;
    Input ladder = Melee();
    ladder.states = Input::kStateLadder | Input::kStateLadderIdle;
    Input flick = Melee(13);
    flick.status = Input::kStatusForcedButton1;
    flick.frames[0] = {};
    flick.frames[1].y = 1.0f;
    flick.frames[2].pressed = Bit(24) | Bit(2);
    flick.frames[3].pressed = Bit(0);
    Input shortRows = Melee();
    for (Input::Row row : {Input::kWeapon, Input::kWeaponType, Input::kActionCategory, Input::kMotion})
        shortRows.rows[row].pop_back();
    shortRows.rows[Input::kSpell].resize(60);
    const std::vector<std::pair<std::string, ZKTest::Bytes>> seeds = {
        {"melee", ZKTest::EncodePadAttackResolverInput(melee)},
        {"ranged-combo", ZKTest::EncodePadAttackResolverInput(ranged)},
        {"paired-cast", ZKTest::EncodePadAttackResolverInput(cast)},
        {"pending-cast", ZKTest::EncodePadAttackResolverInput(pending)},
        {"ladder", ZKTest::EncodePadAttackResolverInput(ladder)},
        {"flick-guard", ZKTest::EncodePadAttackResolverInput(flick)},
        {"rows-short", ZKTest::EncodePadAttackResolverInput(shortRows)},
        {"no-rows", ZKTest::EncodePadAttackResolverInput(Input())},
    };
    return ZKTest::WriteCorpusFolder(argc, argv, "MakePadAttackResolverCorpus", seeds);
}

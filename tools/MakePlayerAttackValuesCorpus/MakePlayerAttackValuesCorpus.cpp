// Writes the seed corpus of the player attack values' fuzz target: "MakePlayerAttackValuesCorpus
// <folder>". Each seed is a request head and its rows (Fixtures/PlayerAttackRowsInput.h): a melee
// swing, a ranged shot with ammunition, a spell with a currency-cost row and one without, a
// non-player character, and rows one byte short of the fields read last.
#include <string>
#include <utility>
#include <vector>

#include "Fixtures/ChrParamWriter.h"
#include "Fixtures/CorpusFolder.h"
#include "Fixtures/PlayerAttackRowsInput.h"

namespace MakePlayerAttackValuesCorpusDetail {

using Input = ZKTest::PlayerAttackRowsInput;

// Rows long enough for every field the attack reads, holding values at those fields.
Input Melee() {
    // Builds the base request that the other row-carrying seeds copy and vary. Setters take
    // explicit byte offsets, so their order within a row is free. Thirteen rows are filled here.
    // The spell, ammunition and currency-cost rows stay as a new Input has them, and main adds
    // them where a seed needs them.
    Input in;
    // The size must cover the last field set: the float at 164 takes bytes 164 to 167, so 168 is
    // the smallest row that holds it.
    in.rows[Input::kWeapon] = ZKTest::ChrParamRow(1, 168)
                                  .I32(60, 7).F32(52, 2.0f).F32(56, 3.0f).F32(64, 1.0f)
                                  .F32(128, 1.0f).F32(132, 1.0f).F32(136, 1.0f).F32(140, 1.0f)
                                  .F32(144, 0.5f).F32(148, 1.0f).F32(152, 1.0f).F32(164, 1.0f)
                                  .data;
    in.rows[Input::kWeaponType] = ZKTest::ChrParamRow(2, 320)
                                      .F32(84, 2.0f).F32(88, 1.0f).F32(92, 1.0f).F32(96, 2.0f)
                                      .F32(204, 8.0f).U8(162, 20).F32(224, 1.0f).F32(232, 1.0f)
                                      .I32(256, 1).F32(260, 1.0f).F32(288, 1.0f).F32(300, 1.0f)
                                      .data;
    in.rows[Input::kActionCategory] = ZKTest::ChrParamRow(3, 256).I32(0, 5).data;
    // The row mixes four floats at 8 to 20 with integers from 24 on. Offset 52 is passed over, so
    // it keeps whatever the row started with.
    in.rows[Input::kMotion] = ZKTest::ChrParamRow(4, 80)
                                  .F32(8, 1.0f).F32(12, 2.0f).F32(16, 1.0f).F32(20, 1.0f).I32(24, 3)
                                  .I32(28, 100).I32(32, 50).I32(36, 75).I32(40, 100).I32(44, 100)
                                  .I32(48, 101).I32(56, 9000).I32(60, 100).I32(64, 9001).I32(68, 101)
                                  .data;
    // The float at 252 ends exactly at the row's 256 bytes, so a smaller size would leave no room
    // for it.
    in.rows[Input::kStaminaCost] = ZKTest::ChrParamRow(7, 256).F32(0, 10.0f).F32(252, 4.0f).data;
    // Offsets 25, 26 and 27 are single bytes that follow the integer at 20 to 23. Writing one of
    // them with I32 would overwrite its neighbours.
    in.rows[Input::kDamage] =
        ZKTest::ChrParamRow(100, 124).I32(0, 30).I32(12, 40).I32(16, -5).I32(20, 9).U8(25, 0).U8(26, 5).U8(27, 12).data;
    in.rows[Input::kDamageCtrl] = ZKTest::ChrParamRow(30, 192).U8(0, 1).I32(12, 4).data;
    in.rows[Input::kDamageGlobal] = ZKTest::ChrParamRow(0, 0x158).F32(12, 1.0f).data;
    in.rows[Input::kReinforce] = ZKTest::ChrParamRow(5, 404).F32(8, 1.0f).F32(16, 0.5f).F32(332, 2.0f).data;
    in.rows[Input::kChrParam] = ZKTest::ChrParamRow(0, ZKTest::kChrMainRowSize).F32(216, 1.0f).data;
    in.rows[Input::kChrMove] =
        ZKTest::ChrParamRow(0, ZKTest::kChrMoveRowSize).F32(72, 6.0f).F32(180, 1.0f).F32(188, 1.0f).F32(216, 1.0f).data;
    in.rows[Input::kChrCommon] = ZKTest::ChrParamRow(0, ZKTest::kChrCommonRowSize).F32(564, 1.0f).F32(572, 1.0f).data;
    in.rows[Input::kPlayerCommon] =
        ZKTest::ChrParamRow(0, 312).F32(132, 2.0f).F32(136, 1.0f).F32(140, 2.0f).data;
    return in;
}

// Each row cut one byte short of its last field read.
Input Short() {
    // Starts from the filled rows, so the bytes that survive the cut still hold the melee values.
    Input in = Melee();
    // One length for each row, in the order of Input's row indices, so a change to that order
    // needs the same change here. A length of 167 keeps bytes 0 to 166, and a four-byte field at
    // 164 then loses only its last byte.
    const zk_uint32 ends[Input::kRowCount] = {167, 303, 255, 79, 255, 271, 63, 27, 15, 15, 403, 219, 251, 595, 143, 47};
    // The resize also grows: a row Melee left empty becomes a row of zero bytes of the given
    // length, so it is present but short instead of absent.
    for (zk_uint32 i = 0; i < Input::kRowCount; ++i) in.rows[i].resize(ends[i]);
    return in;
}

}  // namespace MakePlayerAttackValuesCorpusDetail

// Builds each variant as a full copy of the melee request and changes only what sets it apart,
// then encodes them all and hands the named list to WriteCorpusFolder, whose result is the exit
// code.
int main(int argc, char** argv) {
    using namespace MakePlayerAttackValuesCorpusDetail;
    Input melee = Melee();
    // Keeps the melee rows. Only the head fields and the added ammunition row differ.
    Input ranged = Melee();
    ranged.subType = 9;
    ranged.style = 4;
    ranged.kind = 5;
    ranged.proxySpeed = 4.0f;
    ranged.rows[Input::kAmmunition] = ZKTest::ChrParamRow(8, 64).I32(0, 700).I32(36, 9100).I32(44, 100).data;
    Input spell = Melee();
    spell.subType = 12;
    spell.style = 3;
    spell.button = 2;
    spell.usableStamina = 2.0f;
    spell.currency = 800;
    spell.rows[Input::kSpell] = ZKTest::ChrParamRow(9, 272)
                                    .I32(8, 3).I32(12, 5001).I32(16, 100).F32(180, 1.0f).U8(184, 1).U8(186, 1)
                                    .F32(224, 1.0f).F32(228, 1.0f).I32(252, 40).F32(268, 1.0f)
                                    .data;
    // Copied after the spell row is set, so this seed and the plain spell seed differ in nothing
    // but the currency-cost row.
    Input costed = spell;
    costed.rows[Input::kCurrencyCost] = ZKTest::ChrParamRow(40, 48).U8(0, 1).I32(4, 1000).I32(8, 11).I32(28, 13).data;
    Input plain = Melee();
    // Assigns the whole mask, replacing the flags a new Input starts with, while the two-weapon
    // seed below adds one bit to them.
    plain.flags = Input::kFlagMask;
    Input twoWeapon = Melee();
    twoWeapon.kind = 14;
    twoWeapon.hand = 1;
    twoWeapon.detailIndex = 9;
    twoWeapon.detailPath = 8;
    twoWeapon.flags |= Input::kFlagSpEffectOwner;
    // The last two seeds are the short cases: one has its rows cut, the other is a default Input
    // to which no row was added.
    const std::vector<std::pair<std::string, ZKTest::Bytes>> seeds = {
        {"melee", ZKTest::EncodePlayerAttackRowsInput(melee)},
        {"ranged-ammunition", ZKTest::EncodePlayerAttackRowsInput(ranged)},
        {"spell", ZKTest::EncodePlayerAttackRowsInput(spell)},
        {"spell-currency-cost", ZKTest::EncodePlayerAttackRowsInput(costed)},
        {"non-player", ZKTest::EncodePlayerAttackRowsInput(plain)},
        {"two-weapon-owner", ZKTest::EncodePlayerAttackRowsInput(twoWeapon)},
        {"rows-short", ZKTest::EncodePlayerAttackRowsInput(Short())},
        {"no-rows", ZKTest::EncodePlayerAttackRowsInput(Input())},
    };
    return ZKTest::WriteCorpusFolder(argc, argv, "MakePlayerAttackValuesCorpus", seeds);
}

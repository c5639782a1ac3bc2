// Writes the seed corpus of the enemy attack controller's fuzz target: "MakeEnemyBehaviourCorpus
// <folder>". Each seed is four behaviour rows and a run of steps (Fixtures/EnemyBehaviourInput.h):
// whole rows with a dash, a shot and a combo played through their steps, rows one byte short of
// ten attack entries and of one combo entry, a combo row of nine entries, and peer requests with
// indexes past every entry and cool-down.
#include <string>
#include <utility>
#include <vector>

#include "Fixtures/ChrParamWriter.h"
#include "Fixtures/CorpusFolder.h"
#include "Fixtures/EnemyBehaviourInput.h"

namespace MakeEnemyBehaviourCorpusDetail {

using Input = ZKTest::EnemyBehaviourInput;
using Step = Input::Step;

// Whole rows: attack 0 plain, 1 a dash on attack-move row 1, 2 a held shot with bullets, 12 and 25
// with damage; combo 0 of four steps, combo 1 disabled.
Input Whole() {
    Input in;
    ZKTest::ChrParamRow first = ZKTest::EnemyBehaviorRow(7);
    ZKTest::ChrParamRow second = ZKTest::EnemyBehaviorRow(7);
    ZKTest::ChrParamRow third = ZKTest::EnemyBehaviorRow(7);
    ZKTest::EnemyAttackEntry plain;
    plain.hitDamageIds[0] = 100;
    plain.cooldownLo = 1.0f;
    plain.cooldownHi = 2.0f;
    ZKTest::PutEnemyAttackEntry(first, 0, plain);
    ZKTest::EnemyAttackEntry dash;
    dash.kind = 1;
    dash.attackParamId = 1;
    dash.values[1] = 2.0f;
    dash.values[6] = 8.0f;
    dash.values[7] = 4.0f;
    ZKTest::PutEnemyAttackEntry(first, 1, dash);
    ZKTest::EnemyAttackEntry shot;
    shot.kind = 3;
    shot.hitDamageIds[1] = 101;
    shot.bulletIds[1] = 1;
    shot.values[0] = 0.5f;
    shot.specialCheck = 1;
    ZKTest::PutEnemyAttackEntry(first, 2, shot);
    ZKTest::PutEnemyAttackEntry(second, 2, plain);
    ZKTest::PutEnemyAttackEntry(third, 5, shot);
    ZKTest::ChrParamRow combos = ZKTest::EnemyComboRow(7, 2);
    ZKTest::EnemyComboEntry combo;
    combo.kind = 1;
    combo.cooldown = 3.0f;
    for (zk_int32 s = 0; s < 4; ++s) {
        combo.steps[s].hitDamageId = 200 + s;
        combo.steps[s].attackParamId = 1 + (s & 1);
        combo.steps[s].flag = 1;
        combo.steps[s].floats[1] = 2.0f;
        combo.steps[s].floats[4] = 45.0f;
    }
    ZKTest::PutEnemyComboEntry(combos, 0, combo);
    ZKTest::EnemyComboEntry disabled;
    disabled.kind = 4;
    ZKTest::PutEnemyComboEntry(combos, 1, disabled);
    in.rows = {first.data, second.data, third.data, combos.data};
    return in;
}

Step S(zk_uint8 op, zk_uint8 argument, zk_int32 value) { return Step{op, argument, value}; }

// Plays an attack: the node and its event, event 120, a lock target at the distance, updates.
void Play(Input& in, zk_uint8 extra, zk_int32 distance, zk_int32 frames) {
    const zk_uint8 state = Input::kStateAttackNode | Input::kStateAttackEvent | Input::kStateContinue | extra;
    in.steps.push_back(S(Input::kState, state, distance));
    for (zk_int32 i = 0; i < frames; ++i) in.steps.push_back(S(Input::kUpdate, 0, 100));
}

}  // namespace MakeEnemyBehaviourCorpusDetail

int main(int argc, char** argv) {
    using namespace MakeEnemyBehaviourCorpusDetail;
    ZKTest::CorpusFileList files;
    auto add = [&files](const char* name, const Input& in) {
        files.push_back({name, ZKTest::EncodeEnemyBehaviourInput(in)});
    };

    Input dash = Whole();
    dash.steps.push_back(S(Input::kState, 0, 1000));
    dash.steps.push_back(S(Input::kRequest, 0x01, 1));
    dash.steps.push_back(S(Input::kUpdate, 0, 100));
    Play(dash, 0, 1000, 12);
    Play(dash, 0, 100, 2);
    add("dash-approach", dash);

    Input shot = Whole();
    shot.steps.push_back(S(Input::kStartAttack, 0, 2));
    Play(shot, Input::kStateHold | Input::kStateShot, 500, 8);
    shot.steps.push_back(S(Input::kState, 0, -1));
    for (zk_int32 i = 0; i < 12; ++i) shot.steps.push_back(S(Input::kUpdate, 0, 100));
    add("held-shot-and-time-out", shot);

    Input combo = Whole();
    combo.steps.push_back(S(Input::kRequest, 0x08, 0));
    combo.steps.push_back(S(Input::kUpdate, 0, 100));
    Play(combo, Input::kStateComboNext, 300, 6);
    Play(combo, Input::kStateMoving, 300, 2);
    combo.steps.push_back(S(Input::kRequest, 0xF0, 0));
    combo.steps.push_back(S(Input::kUpdate, 0, 100));
    add("combo-steps-past-the-last", combo);

    Input peers = Whole();
    for (zk_int32 index : {29, 30, 31, 32, -1, 0x7FFFFFFF, 7 << 8, 2 << 8, -256}) {
        peers.steps.push_back(S(Input::kState, Input::kStateSpecialAttacks, 100));
        peers.steps.push_back(S(Input::kRequest, 0x04, index));
        peers.steps.push_back(S(Input::kUpdate, 0, 100));
        peers.steps.push_back(S(Input::kRequest, 0x08, index));
        peers.steps.push_back(S(Input::kUpdate, 0, 100));
        peers.steps.push_back(S(Input::kState, 0, 100));
        peers.steps.push_back(S(Input::kRequest, 0x01, index));
        peers.steps.push_back(S(Input::kUpdate, 0, 100));
        peers.steps.push_back(S(Input::kStartCombo, 0, index));
        peers.steps.push_back(S(Input::kStartSpecial, 0, index));
        peers.steps.push_back(S(Input::kCategory, 0, index));
        peers.steps.push_back(S(Input::kStartAttack, 0, 0));
    }
    add("peer-indexes-out-of-range", peers);

    Input shortRows = Whole();
    shortRows.rows[0].resize(ZKTest::kEnemyBehaviorRowSize - 1);
    shortRows.rows[3].resize(ZKTest::kEnemyComboEntrySize - 1);
    shortRows.steps = peers.steps;
    add("rows-one-byte-short", shortRows);

    Input longCombo = Whole();
    longCombo.rows[3] = ZKTest::EnemyComboRow(7, 9).data;
    for (zk_int32 index = 0; index < 9; ++index) {
        longCombo.steps.push_back(S(Input::kStartCombo, 0, index));
        Play(longCombo, Input::kStateComboNext, 200, 2);
    }
    add("combo-row-of-nine", longCombo);

    add("empty", Input{});
    return ZKTest::WriteCorpusFolder(argc, argv, "MakeEnemyBehaviourCorpus", files);
}

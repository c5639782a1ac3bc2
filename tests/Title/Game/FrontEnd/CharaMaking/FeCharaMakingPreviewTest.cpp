// The preview set over a fake game: start and finish, targets and readiness, the stored forms of
// the appearance choices, presets, records and the equipment record.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Title/Game/FrontEnd/CharaMaking/FeCharaMakingFakePreviewWorld.h"
#include "Title/Source/Game/FrontEnd/CharaMaking/FeCharaMakingPreview.h"
#include "Title/Source/Game/FrontEnd/CharaMaking/FeCharaMakingPreviewRules.h"

namespace FeCharaMakingPreviewTest {

// A preview set already started over a fake game. The game is declared first because the preview
// takes its address and still destroys characters in it when it goes, which happens before the
// game's own end.
struct Started {
    Started() {
        // Each value is a quarter of its index, so later checks can tell where a number came from:
        // value 5 is 1.25 and value 10 is 2.5.
        for (zk_int32 i = 0; i < 97; ++i) game.playerValues[i] = 0.25f * static_cast<zk_float32>(i);
        game.playerFace.bytes[5] = 9;
        game.mapOverride = 77;
        preview.Initialise();
        // Drops the lines logged by the start, so a test sees only the calls it causes itself.
        game.log.clear();
    }
    zk_uint32 Slot(zk_int32 character) const { return preview.GetHandle(character).GetSlot(); }
    FakePreviewWorld game;
    FeCharaMakingPreview preview{&game};
};

TEST(FeCharaMakingPreview, StartMakesEveryCharacterButOneAfterSettingUpTheGame) {
    FakePreviewWorld game;
    game.mapOverride = 77;
    game.playerValues[96] = 4.5f;
    FeCharaMakingPreview preview(&game);
    preview.Initialise();
    // The game is set up before any character is made. 167903232 is 0x0A020000, the preview map
    // id. Character 0 is created at 512 by 512 without a model line; the six small ones follow at
    // 128 by 128, each given its model before the next is created.
    const std::vector<std::string> expected = {
        "facegen 2",          "map 167903232 16",   "not applied",        "unequip",
        "create 0 512 512",   "create 1 128 128",   "model 1 2 0",        "create 1 128 128",
        "model 2 2 0",        "create 1 128 128",   "model 3 2 0",        "create 1 128 128",
        "model 4 2 0",        "create 1 128 128",   "model 5 2 0",        "create 1 128 128",
        "model 6 2 0"};
    EXPECT_EQ(game.log, expected);
    EXPECT_FALSE(preview.GetHandle(1).IsSet()) << "character 1 is never made";
    for (zk_int32 i : {0, 2, 3, 4, 5, 6, 7}) EXPECT_TRUE(game.Exists(preview.GetHandle(i))) << i;
    EXPECT_EQ(preview.GetKeptValues()[96], 4.5f);
    EXPECT_EQ(preview.GetParam(0, 96), 4.5f) << "the main preview starts from the player's values";
    // Characters 1-7 were reset: their load bytes cleared.
    for (zk_int32 i = 2; i < 8; ++i) EXPECT_EQ(game.loadClears[preview.GetHandle(i).GetSlot()], 1) << i;
    // Character 0 is not reset, which is why it still holds the player's values.
    EXPECT_EQ(game.loadClears[preview.GetHandle(0).GetSlot()], 0);

    // A second start makes only what is missing and keeps the override to restore.
    game.log.clear();
    // Kills character 4 in the fake behind the preview's back; its handle stays set, so the start
    // has to ask the game whether the character exists.
    game.alive[preview.GetHandle(4).GetSlot()] = false;
    preview.Initialise();
    EXPECT_EQ(std::count(game.log.begin(), game.log.end(), "create 1 128 128"), 1);
    preview.CommitToPlayer();
    // The first start had already replaced the override with the preview's map. Saving it again on
    // the second start would have lost the 77.
    EXPECT_EQ(game.mapOverride, 77u);
}

TEST(FeCharaMakingPreview, FinishReadsTheMainLooksThenDestroysAllEightHandles) {
    Started s;
    FeCharaMakingFaceData record;
    record.bytes[0] = 0x01;
    record.bytes[100] = 42;
    ASSERT_TRUE(s.preview.ApplyAppearanceRecord(0, record));
    std::vector<zk_uint32> words;
    // Collected beforehand, because finishing clears the handles.
    for (zk_int32 i = 0; i < 8; ++i) words.push_back(s.preview.GetHandle(i).GetWord());
    s.game.log.clear();
    s.preview.CommitToPlayer();
    EXPECT_EQ(s.game.destroyed, words) << "every handle, character 1's empty one too";
    EXPECT_EQ(s.game.destroyed[1], 0u);
    for (zk_int32 i = 0; i < 8; ++i) EXPECT_FALSE(s.preview.GetHandle(i).IsSet()) << i;
    // The record's 0x01 comes back as 0x81: the mark is the top bit, and the bits below it are
    // kept.
    EXPECT_EQ(s.game.playerFace.bytes[0], 0x81) << "the block is marked";
    EXPECT_EQ(s.game.playerFace.bytes[100], 42) << "read before the characters went";
    // The face is handed over first, and the map override is put back last.
    EXPECT_EQ(s.game.log, (std::vector<std::string>{"player face", "applied", "facegen 1", "map back 77"}));
    EXPECT_EQ(s.game.mapOverride, 77u);
    // Finishing twice, or before a start, hands nothing over.
    s.preview.CommitToPlayer();
    FakePreviewWorld other;
    FeCharaMakingPreview never(&other);
    never.CommitToPlayer();
    // Counted over both games: one hand-over from the first finish, none from the repeated one or
    // from the set that never started.
    EXPECT_EQ(s.game.commits + other.commits, 1);
}

TEST(FeCharaMakingPreview, TargetsAreRangesAndMinusOneNeverTouchesTheMainCharacter) {
    Started s;
    struct Case {
        zk_int32 target;
        bool accepted;
        std::vector<zk_int32> touched;
    };
    // Ranges pass over character 1, which is never made, but naming it alone is refused because
    // there is nothing to set.
    for (const Case& c : {Case{-2, true, {0, 2, 3, 4, 5, 6, 7}}, Case{-1, true, {2, 3, 4, 5, 6, 7}},
                          Case{0, true, {0}}, Case{7, true, {7}}, Case{1, false, {}}, Case{8, false, {}},
                          Case{-3, false, {}}}) {
        // A fresh set for each case, so that values written by one target cannot pass for
        // another's.
        Started t;
        EXPECT_EQ(t.preview.SetParam(c.target, 5, 2.5f), c.accepted) << c.target;
        for (zk_int32 i = 0; i < 8; ++i) {
            const bool touched = std::find(c.touched.begin(), c.touched.end(), i) != c.touched.end();
            // Untouched characters keep their start values: 1.25 for character 0, from the
            // player's value 5, and 0 for the others.
            EXPECT_EQ(t.preview.GetParam(i, 5), touched ? 2.5f : (i == 0 ? 1.25f : 0.0f)) << c.target << " " << i;
        }
    }
    EXPECT_FALSE(s.preview.IsCharacterReady(1));
    EXPECT_FALSE(s.preview.IsCharacterReady(8));
    EXPECT_TRUE(s.preview.IsCharacterReady(-2));
    // Indexes outside 0-100 and characters outside 0-7 read 0 and take nothing.
    EXPECT_FALSE(s.preview.SetParam(0, 101, 1.0f));
    EXPECT_EQ(s.preview.GetParam(0, 101), 0.0f);
    EXPECT_EQ(s.preview.GetParam(9, 0), 0.0f);
}

TEST(FeCharaMakingPreview, OneCharacterNotLoadedStopsTheWholeRange) {
    Started s;
    // The fake's arrays go by slot, and a handle's slot need not equal the character's number,
    // hence the lookup.
    s.game.loaded[s.Slot(6)] = false;
    const zk_int32 before = s.game.pushes[s.Slot(2)];
    EXPECT_FALSE(s.preview.IsCharacterReady(-1));
    EXPECT_FALSE(s.preview.SetParam(-1, 5, 3.0f));
    EXPECT_FALSE(s.preview.SetHairStyle(-2, 2));
    EXPECT_EQ(s.preview.GetParam(2, 5), 0.0f) << "nothing changed";
    // Character 2 comes before 6 in the range, yet nothing was pushed to it: the whole range is
    // checked before the first write, so a refused call leaves no half-applied change.
    EXPECT_EQ(s.game.pushes[s.Slot(2)], before);
    EXPECT_TRUE(s.preview.SetParam(0, 5, 3.0f)) << "the main character alone is ready";
    // A character that is gone reads nothing.
    s.game.alive[s.Slot(0)] = false;
    // The 3.0 set just above is no longer readable, since reading also asks whether the character
    // is still there.
    EXPECT_EQ(s.preview.GetParam(0, 5), 0.0f);
    FeCharaMakingFaceData record;
    EXPECT_FALSE(s.preview.ReadCharacterFaceData(0, record));
    // Without a game nothing is ready.
    FeCharaMakingPreview alone;
    alone.Initialise();
    EXPECT_FALSE(alone.SetParam(0, 5, 1.0f));
    // Without a game this is false, unlike a game that refuses to create characters, where it can
    // be true.
    EXPECT_FALSE(alone.IsReadyToFinish());
}

TEST(FeCharaMakingPreview, ChoicesAreStoredInTheirFormsAndShowBackAsMenuPositions) {
    namespace R = FeCharaMakingPreviewRules;
    Started s;
    // With the flag still 0, position 3 is stored as it is.
    ASSERT_TRUE(s.preview.SetHairStyle(0, 3));
    EXPECT_EQ(s.preview.GetLooks(0)->hair, 3);
    ASSERT_TRUE(s.preview.SetVisibleFlag(0, 1));
    // Only character 0 has its flag set, yet character 4 gets 22 as well. One flag decides the
    // stored form for the whole range.
    ASSERT_TRUE(s.preview.SetHairStyle(-2, 3));
    for (zk_int32 i : {0, 4}) {
        EXPECT_EQ(s.preview.GetLooks(i)->hair, 22) << "character 0's flag decides: " << i;
        EXPECT_EQ(R::HairPosition(s.preview.GetLooks(i)->hair), 3);
    }
    ASSERT_TRUE(s.preview.SetHairStyle(0, 0));
    EXPECT_EQ(s.preview.GetLooks(0)->hair, -1);
    // Positions run from 0 to 9, and 10 is refused rather than clamped.
    EXPECT_FALSE(s.preview.SetHairStyle(0, 10));

    struct Case {
        // Pointers to the setter and to the field it fills let one loop drive three different
        // choices.
        bool (FeCharaMakingPreview::*set)(zk_int32, zk_int32);
        zk_int32 n;
        zk_int32 FeCharaMakingLooks::*field;
        zk_int32 stored;
    };
    for (const Case& c : {Case{&FeCharaMakingPreview::SetEyebrowStyle, 0, &FeCharaMakingLooks::partOne, -1},
                          Case{&FeCharaMakingPreview::SetEyebrowStyle, 1, &FeCharaMakingLooks::partOne, 1},
                          Case{&FeCharaMakingPreview::SetEyebrowStyle, 2, &FeCharaMakingLooks::partOne, 3},
                          Case{&FeCharaMakingPreview::SetWhiskerStyle, 0, &FeCharaMakingLooks::partTwo, -1},
                          Case{&FeCharaMakingPreview::SetWhiskerStyle, 6, &FeCharaMakingLooks::partTwo, 6},
                          Case{&FeCharaMakingPreview::SetTattoo, 10, &FeCharaMakingLooks::partThree, 10},
                          Case{&FeCharaMakingPreview::SetTattoo, 11, &FeCharaMakingLooks::partThree, -1}}) {
        // All rows write to character 3 in turn, so the record checked after the loop holds the
        // last value of each choice: 6 for part two and -1 for part three.
        ASSERT_TRUE((s.preview.*c.set)(3, c.n)) << c.n;
        EXPECT_EQ(s.preview.GetLooks(3)->*c.field, c.stored) << c.n;
    }
    // The record carries the stored forms where the menus read them back.
    const zk_uint8* b = s.preview.GetLooks(3)->faceData.bytes;
    EXPECT_EQ(static_cast<zk_int8>(b[FeCharaMakingFaceData::kPartThreeAt]), -1);
    // Part two sits in the low four bits, so the rest of the byte is masked off before comparing
    // with 6.
    EXPECT_EQ(b[FeCharaMakingFaceData::kLookAt] & 0x0F, 6);
    // Hair shares its byte too: the -1 stored for character 0 shows up as seven set bits, 0x7F.
    EXPECT_EQ(s.preview.GetLooks(0)->faceData.bytes[FeCharaMakingFaceData::kHairAt] & 0x7F, 0x7F);

    // Unlike a hair position out of range, an unknown body mode is accepted and stored as 1.
    ASSERT_TRUE(s.preview.SetBodyMode(-2, 7));
    EXPECT_EQ(s.preview.GetLooks(0)->bodyMode, 1);
    ASSERT_TRUE(s.preview.SetBodyMode(0, 2));
    EXPECT_EQ(s.preview.GetLooks(0)->bodyMode, 2);
}

TEST(FeCharaMakingPreview, TheFlagByteRebuildsTheFaceOnlyThroughTheMainCharacter) {
    Started s;
    // Range -1 leaves out character 0, so its flag stays 0 and no face is rebuilt.
    ASSERT_TRUE(s.preview.SetVisibleFlag(-1, 1));
    EXPECT_EQ(s.game.faceRebuilds, 0);
    EXPECT_EQ(s.preview.GetLooks(0)->flag, 0);
    ASSERT_TRUE(s.preview.SetVisibleFlag(-2, 1));
    // The range covers seven characters, but the rebuild happens once, for character 0.
    EXPECT_EQ(s.game.faceRebuilds, 1);
    EXPECT_EQ(s.game.lastLooks[s.Slot(0)].flag, 1) << "the looks went to the character";
}

TEST(FeCharaMakingPreview, PresetsRecordsAndResetGoToTheirCharacters) {
    Started s;
    FeCharaMakingFaceData preset;
    preset.bytes[FeCharaMakingFaceData::kSexAt] = 1;
    // Only preset 4 exists in the fake, so asking for 5 has to fail without changing anything.
    s.game.presets[4] = preset;
    EXPECT_FALSE(s.preview.ApplyFacePreset(0, 5)) << "no such preset";
    ASSERT_TRUE(s.preview.ApplyFacePreset(-1, 4));
    EXPECT_EQ(s.preview.GetLooks(2)->faceData.bytes[FeCharaMakingFaceData::kSexAt], 1);
    EXPECT_EQ(s.preview.GetSex(), 0) << "-1 leaves character 0";

    FeCharaMakingFaceData record;
    record.bytes[0] = 3;
    record.tail = 0xBEEF;
    // Set before the record is applied, to show that the record replaces the looks but leaves this
    // value alone.
    ASSERT_TRUE(s.preview.SetParam(0, 0, 6.0f));
    ASSERT_TRUE(s.preview.ApplyAppearanceRecord(0, record));
    // The flag comes from the record's first byte, 3 here.
    EXPECT_EQ(s.preview.GetLooks(0)->flag, 3);
    EXPECT_EQ(s.preview.GetParam(0, 0), 6.0f) << "special value 0 kept";
    FeCharaMakingFaceData out;
    ASSERT_TRUE(s.preview.ReadCharacterFaceData(0, out));
    EXPECT_EQ(out.tail, 0xBEEF);

    // Changes a value and the body mode so that the reset has something to undo. Value 10 returns
    // to a quarter of 10, 2.5, and the mode to 1.
    ASSERT_TRUE(s.preview.SetParam(0, 10, 99.0f));
    ASSERT_TRUE(s.preview.SetBodyMode(0, 2));
    ASSERT_TRUE(s.preview.ResetCharacter(0));
    EXPECT_EQ(s.preview.GetParam(0, 10), 2.5f) << "back to the values kept at the start";
    EXPECT_EQ(s.preview.GetLooks(0)->flag, 0);
    EXPECT_EQ(s.preview.GetLooks(0)->bodyMode, 1);
    EXPECT_EQ(s.preview.GetLooks(0)->faceData.tail, 0);
}

TEST(FeCharaMakingPreview, TheEquipmentRecordComesFromTheItemRowsAndDressesTheMainCharacter) {
    Started s;
    // Each row holds two models, the first for weapons and the second for armour; -1 marks the one
    // an item lacks.
    s.game.itemParams = {{11, {-1, 110}}, {12, {-1, 120}}, {13, {-1, 130}}, {14, {-1, 140}},
                         {15, {150, -1}}, {16, {160, -1}}};
    const zk_int32 items[6] = {11, 12, 13, 14, 15, 16};
    const FeCharaMakingEquipAppearance record = s.preview.MakeEquipRecord(items);
    // The items come in with the armour first, but the record puts the weapons first: items 15 and
    // 16 fill models 0 and 1, and items 11 to 14 fill models 2 to 5.
    const zk_int32 expected[6] = {150, 160, 110, 120, 130, 140};
    for (zk_int32 i = 0; i < 6; ++i) EXPECT_EQ(record.models[i], expected[i]) << i;

    // A status row: the weapons at 148 and 136, the armour at 160-172; a short row gives none past
    // its end, item 0 none.
    zk_uint8 row[176] = {};
    auto put = [&](zk_size_t at, zk_int32 v) {
        // Writes the number low byte first, as four bytes.
        for (int k = 0; k < 4; ++k) row[at + k] = static_cast<zk_uint8>(static_cast<zk_uint32>(v) >> (8 * k));
    };
    // The weapon fields are not in record order: the one at 148 becomes model 0 and the one at 136
    // model 1.
    put(148, 15);
    put(136, 16);
    put(160, 11);
    put(172, 14);
    FeCharaMakingEquipAppearance fromRow = s.preview.MakeEquipAppearance(row, sizeof(row));
    EXPECT_EQ(fromRow.models[0], 150);
    EXPECT_EQ(fromRow.models[1], 160);
    EXPECT_EQ(fromRow.models[2], 110);
    EXPECT_EQ(fromRow.models[3], -1);
    EXPECT_EQ(fromRow.models[5], 140);
    // With 170 bytes the field at 172 lies past the end, so model 5 turns to -1 although the bytes
    // are still in the array.
    fromRow = s.preview.MakeEquipAppearance(row, 170);
    EXPECT_EQ(fromRow.models[5], -1);
    EXPECT_EQ(s.preview.MakeEquipAppearance(nullptr, 0).models[0], -1);

    ASSERT_TRUE(s.preview.ApplyEquipAppearance(record));
    // Record models 0 and 1 go to slots 0 and 1, and models 2 to 5 to slots 6 to 9. The four slots
    // between are written as -1.
    const zk_int32 slots[10] = {150, 160, -1, -1, -1, -1, 110, 120, 130, 140};
    for (zk_int32 slot = 0; slot < 10; ++slot) {
        EXPECT_EQ(s.preview.GetLooks(0)->equipment[slot], slots[slot]) << slot;
        EXPECT_EQ(s.game.equipment[s.Slot(0)][slot], slots[slot]) << slot;
    }
}

TEST(FeCharaMakingPreview, FaceGenerationDoneClearsTheCandidatesLoadBytesFirst) {
    Started s;
    struct Case {
        bool working;
        bool built;
        bool done;
    };
    // Both conditions must hold: face generation no longer working, and the main character's face
    // built.
    for (const Case& c : {Case{true, true, false}, Case{false, false, false}, Case{false, true, true}}) {
        s.game.faceGenWorking = c.working;
        s.game.faceBuilt = c.built;
        const zk_int32 before = s.game.loadClears[s.Slot(5)];
        EXPECT_EQ(s.preview.IsReadyToFinish(), c.done);
        // Asking is not a plain query: each call clears the load byte once more, whether the
        // answer is yes or no.
        EXPECT_EQ(s.game.loadClears[s.Slot(5)], before + 1);
    }
    // A main character that was never made leaves nothing to wait for but face generation.
    FakePreviewWorld refusing;
    refusing.refuseCreation = true;
    FeCharaMakingPreview empty(&refusing);
    empty.Initialise();
    // An unbuilt face would normally hold the finish back, but with no main character it is not
    // waited for.
    refusing.faceBuilt = false;
    EXPECT_TRUE(empty.IsReadyToFinish());
    refusing.faceGenWorking = true;
    EXPECT_FALSE(empty.IsReadyToFinish());
}

TEST(FeCharaMakingPreview, CharactersLeftAtTheEndOfASessionAreDestroyed) {
    FakePreviewWorld game;
    {
        FeCharaMakingPreview preview(&game);
        preview.Initialise();
    }
    // Leaving the scope without a finish runs only the destructor. It destroys the seven
    // characters made and passes over character 1's empty handle, where a finish hands over all
    // eight.
    EXPECT_EQ(game.destroyed.size(), 7u);
    for (zk_uint32 slot = 0; slot < game.made; ++slot) EXPECT_FALSE(game.alive[slot]) << slot;
}

}  // namespace FeCharaMakingPreviewTest

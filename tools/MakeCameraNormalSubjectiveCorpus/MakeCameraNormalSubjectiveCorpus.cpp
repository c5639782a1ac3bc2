// Writes the seed corpus of the normal and subjective cameras' rows fuzz target:
// "MakeCameraNormalSubjectiveCorpus <folder>". Byte 0 chooses the table (0 CameraNormalParam,
// 1 CameraSubjectiveParam); the rest is the table image: rows that fit, rows one byte short, rows
// with a value that is not a number and rows of extreme values.
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "Fixtures/CameraParamWriter.h"
#include "Fixtures/CameraViewParamWriter.h"
#include "Fixtures/CorpusFolder.h"

namespace MakeCameraNormalSubjectiveCorpusDetail {

// Puts the table byte in front of the image, so Seed(1, rows) starts with 01 and the image begins
// at offset 1. The rows come in by value because they are moved on into the table writer.
ZKTest::Bytes Seed(zk_uint8 table, std::vector<ZKTest::ParamTableRow> rows) {
    ZKTest::Bytes out = {table};
    const ZKTest::Bytes image = ZKTest::CameraParamTable(std::move(rows));
    out.insert(out.end(), image.begin(), image.end());
    return out;
}

}  // namespace MakeCameraNormalSubjectiveCorpusDetail

int main(int argc, char** argv) {
    using namespace MakeCameraNormalSubjectiveCorpusDetail;
    using ZKTest::CameraNormalRow;
    using ZKTest::CameraSubjectiveRow;
    // The largest finite float: huge and -huge still compare as ordinary numbers, but doubling
    // either one overflows to infinity.
    const zk_float32 huge = std::numeric_limits<zk_float32>::max();
    // Left at its default values, this row also stands beside the odd rows below, so those tables
    // hold an ordinary row too.
    ZKTest::CameraNormalRowValues normal;
    ZKTest::CameraNormalRowValues otherNormal;
    otherNormal.basePointMode = 2;
    otherNormal.eyeOffset[2] = -6.0f;
    otherNormal.pitchLowMargin = 4.0f;
    ZKTest::CameraNormalRowValues notANumber;
    // A NaN compares false with everything, itself included, so a range test written as "below low
    // or above high" does not catch it.
    notANumber.eyeRate = std::numeric_limits<zk_float32>::quiet_NaN();
    ZKTest::CameraNormalRowValues extreme;
    extreme.basePointMode = 0xFF;
    extreme.fov = huge;
    extreme.baseOffset[0] = huge;
    extreme.eyeOffset[1] = -huge;
    extreme.baseRate = -huge;
    extreme.yawAccel = huge;
    extreme.pitchLowMargin = -huge;
    ZKTest::CameraSubjectiveRowValues subjective;
    ZKTest::CameraSubjectiveRowValues cut;
    cut.transitionInMode = 0;
    cut.transitionOutMode = 0;
    cut.fov = 0.0f;
    ZKTest::CameraSubjectiveRowValues subjectiveExtreme;
    subjectiveExtreme.fov = -huge;
    subjectiveExtreme.eyeOffset[0] = huge;
    subjectiveExtreme.pairs[0][1] = huge;
    subjectiveExtreme.transitionOutTime = -huge;
    // Kept apart from the extreme row because infinity, unlike huge, is not a finite value.
    ZKTest::CameraSubjectiveRowValues infinite;
    infinite.transitionInTime = std::numeric_limits<zk_float32>::infinity();
    // The short seeds pass a row size one below the full size. The last seed pairs table byte 1
    // with rows built for table 0, so the image is well formed but its rows belong to the other
    // table.
    const std::vector<std::pair<std::string, ZKTest::Bytes>> seeds = {
        {"normal-rows", Seed(0, {CameraNormalRow(1, normal), CameraNormalRow(2, otherNormal)})},
        {"normal-short", Seed(0, {CameraNormalRow(1, normal, ZKTest::kCameraNormalRowSize - 1)})},
        {"normal-not-a-number", Seed(0, {CameraNormalRow(1, notANumber), CameraNormalRow(2, normal)})},
        {"normal-extreme", Seed(0, {CameraNormalRow(0, extreme), CameraNormalRow(1, normal)})},
        {"subjective-rows", Seed(1, {CameraSubjectiveRow(1, subjective), CameraSubjectiveRow(2, cut)})},
        {"subjective-short", Seed(1, {CameraSubjectiveRow(1, subjective, ZKTest::kCameraSubjectiveRowSize - 1)})},
        {"subjective-extreme", Seed(1, {CameraSubjectiveRow(0, subjectiveExtreme), CameraSubjectiveRow(1, infinite)})},
        {"subjective-given-normal-rows", Seed(1, {CameraNormalRow(1, normal)})},
    };
    return ZKTest::WriteCorpusFolder(argc, argv, "MakeCameraNormalSubjectiveCorpus", seeds);
}

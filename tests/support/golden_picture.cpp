/*
 * Compares a 320 x 200 index picture with its raw golden file byte for byte, or rewrites the
 * golden raw and PNG files when QARN_UPDATE_GOLDEN is exactly "1". On a mismatch it saves the new
 * picture in the build folder, counts the differing bytes, finds the first one and fails with a
 * rerun command built from the current test's suite and name. A PNG copy is written only when the
 * build defines QARN_GOLDEN_PNG, and it then needs the palette file data/qarn.pal relative to the
 * working folder.
 */
#include "tests/support/golden_picture.h"

#ifdef QARN_GOLDEN_PNG
#include "tools/png/indexed_png.h"
#endif

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

constexpr uint32_t width = 320;
constexpr uint32_t height = 200;
constexpr uint32_t pngScale = 2; // as the editor shows it by default

bool writeRaw(const std::string& path, const IndexPicture& picture) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(picture.data()), std::streamsize(picture.size()));
    return out.good();
}

// The PNG copy for people; without libpng in the build there is none, and the raw picture still holds.
bool writePng(const std::string& path, const IndexPicture& picture) {
#ifdef QARN_GOLDEN_PNG
    PngColours colours;
    std::string error;
    if (!readGameColours("data/qarn.pal", colours, &error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return false;
    }
    return writeIndexedPng(path.c_str(), picture.data(), width, height, colours, pngScale);
#else
    (void)path;
    (void)picture;
    return false;
#endif
}

} // namespace

void expectGoldenPicture(const std::string& name, const IndexPicture& picture) {
    ASSERT_EQ(picture.size(), size_t(width) * height) << "a picture of another size";
    const std::string golden = std::string(QARN_SOURCE_DIR) + "/tests/golden/" + name;

    const char* update = std::getenv("QARN_UPDATE_GOLDEN");
    // Any other value, or no variable at all, means compare. GTEST_SKIP returns from the function,
    // so an update run never compares.
    if (update && std::string(update) == "1") {
        ASSERT_TRUE(writeRaw(golden + ".raw", picture)) << "cannot write " << golden << ".raw";
        EXPECT_TRUE(writePng(golden + ".png", picture)) << "cannot write " << golden << ".png";
        GTEST_SKIP() << "golden picture rewritten: " << golden << ".raw and .png; look at the PNG";
    }

    std::ifstream in(golden + ".raw", std::ios::binary);
    // A missing file reads as empty, and the size check below then reports it.
    IndexPicture expected((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_EQ(expected.size(), picture.size())
        << "missing or damaged " << golden << ".raw; to create it, run this test with QARN_UPDATE_GOLDEN=1";
    size_t differing = 0, first = 0;
    for (size_t i = 0; i < picture.size(); i++)
        if (picture[i] != expected[i] && differing++ == 0) first = i;
    if (differing == 0) return;

    const std::string actual = std::string(QARN_BINARY_DIR) + "/" + name + ".actual";
    writeRaw(actual + ".raw", picture);
    bool png = writePng(actual + ".png", picture);
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    const std::string rewrite = std::string("QARN_UPDATE_GOLDEN=1 ctest --test-dir ") + QARN_BINARY_DIR +
                                " -R '" + test->test_suite_name() + "." + test->name() + "'";
    // Positions follow the row-by-row layout. Example: index 645 is column 645 % 320 = 5 and row
    // 645 / 320 = 2.
    ADD_FAILURE() << differing << " pixels differ from " << golden << ".raw, the first at (" << first % width
                  << ", " << first / width << "). The new picture is in " << actual
                  << (png ? ".png (and .raw)" : ".raw")
                  << ".\nIf the change is meant, rewrite the golden picture with\n  " << rewrite
                  << "\nthen look at tests/golden/" << name
                  << ".png and commit it with the .raw. If it is not meant, the drawing broke.";
}

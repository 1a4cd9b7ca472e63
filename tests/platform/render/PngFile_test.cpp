/*
 * Writes a small patterned picture with PngFile, reads it back with stb_image and compares it row
 * by row, for both row orders, then checks the message given for a path that cannot be written and
 * for a picture without pixels.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include <stb/stb_image.h>

#include "platform/render/PngFile.h"
#include "tests/support/TempDir.h"

using engine::PngFile;

// What is written reads back the same, byte for byte, in either row order.
TEST(PngFile, ReadsBackExactlyAndSaysWhenItCannotWrite) {
    testing_support::TempDir dir;
    const int w = 37, h = 5;  // odd sizes, and sharp steps the row filter must survive
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(w * h * 4));
    for (std::size_t i = 0; i < rgba.size(); ++i) rgba[i] = static_cast<std::uint8_t>((i * 97u) ^ (i >> 3));
    for (bool bottomUp : {false, true}) {
        const std::string file = (dir.path() / (bottomUp ? "up.png" : "down.png")).string();
        ASSERT_EQ(PngFile::write(file, w, h, rgba.data(), bottomUp), "");
        int rw = 0, rh = 0, channels = 0;
        stbi_uc* back = stbi_load(file.c_str(), &rw, &rh, &channels, 4);
        ASSERT_NE(back, nullptr) << stbi_failure_reason();
        ASSERT_EQ(rw, w);
        ASSERT_EQ(rh, h);
        EXPECT_EQ(channels, 4);
        for (int y = 0; y < h; ++y) {
            // The file's top row is the buffer's last one when it is written bottom up: with 5
            // rows, file row 0 is compared with buffer row 4.
            const std::uint8_t* want = rgba.data() + static_cast<std::size_t>((bottomUp ? h - 1 - y : y) * w * 4);
            EXPECT_EQ(std::vector<std::uint8_t>(back + y * w * 4, back + (y + 1) * w * 4),
                      std::vector<std::uint8_t>(want, want + w * 4))
                << "row " << y << (bottomUp ? " (bottom up)" : "");
        }
        stbi_image_free(back);
    }
    const std::string nowhere = (dir.path() / "no" / "such.png").string();
    EXPECT_EQ(PngFile::write(nowhere, w, h, rgba.data()), "cannot write " + nowhere);
    // The path is just as unwritable here, so the empty size has to be noticed before the file is
    // opened.
    EXPECT_EQ(PngFile::write(nowhere, 0, h, rgba.data()), "no pixels to write");
}

/*
 * Exercises the Pictures store: textures it has from the start, pictures set from bytes, pictures
 * painted later by a callback, and images decoded or loaded from a file. Results are read back
 * through find(), which gives null for a name that holds no picture. A picture's version and the
 * store's revision tell a reader that something changed, and refused input leaves a line in the
 * log.
 */
#include <gtest/gtest.h>

#include <future>
#include <stdexcept>
#include <string>
#include <vector>

#include <stb/stb_image_write.h>

#include "platform/core/Log.h"
#include "platform/render/Pictures.h"
#include "tests/support/TempDir.h"

using namespace engine;

TEST(Pictures, BuiltInTexturesAreThereAndTheSameEveryRun) {
    Pictures p;
    for (const char* name : {"white", "sand", "caustics", "noise"}) {
        const Picture* pic = p.find(name);
        ASSERT_NE(pic, nullptr) << name;
        EXPECT_GT(pic->width, 0);
        // Four bytes to a pixel, with no padding between rows.
        EXPECT_EQ(pic->rgba.size(), static_cast<std::size_t>(pic->width * pic->height * 4));
    }
    EXPECT_EQ(p.find("nothing"), nullptr);
    EXPECT_EQ(textures::sand().rgba, p.find("sand")->rgba);
    // Sand is warm and varied; caustics are bright lines on dark.
    const Picture& sand = *p.find("sand");
    int lo = 255, hi = 0;
    for (std::size_t i = 0; i < sand.rgba.size(); i += 4) {
        // Red above blue in every pixel is what warm means here; the spread of red between lo and
        // hi shows the grain.
        EXPECT_GT(sand.rgba[i], sand.rgba[i + 2]);
        lo = std::min<int>(lo, sand.rgba[i]);
        hi = std::max<int>(hi, sand.rgba[i]);
    }
    EXPECT_GT(hi - lo, 30);
    const Picture& c = *p.find("caustics");
    int bright = 0;
    for (std::size_t i = 0; i < c.rgba.size(); i += 4) bright += c.rgba[i] > 128;
    EXPECT_GT(bright, 0);
    // Dividing the bytes by 4 gives pixels, and fewer than a third of them may be bright.
    EXPECT_LT(bright, static_cast<int>(c.rgba.size() / 4 / 3));
}

TEST(Pictures, SetReplacesAndBumpsTheVersion) {
    Pictures p;
    unsigned before = p.revision();
    ASSERT_TRUE(p.set("dot", 1, 1, {1, 2, 3, 4}));
    const Picture* dot = p.find("dot");
    ASSERT_NE(dot, nullptr);
    // Kept as a number, because the next set() replaces the picture dot points to.
    unsigned v = dot->version;
    EXPECT_GT(p.revision(), before);
    ASSERT_TRUE(p.set("dot", 2, 1, std::vector<std::uint8_t>(8, 9)));
    EXPECT_EQ(p.find("dot")->width, 2);
    EXPECT_NE(p.find("dot")->version, v);
    p.remove("dot");
    EXPECT_EQ(p.find("dot"), nullptr);
}

// One pixel of the given grey.
Picture grey(std::uint8_t v) {
    Picture p;
    p.width = p.height = 1;
    p.rgba = {v, v, v, 255};
    return p;
}

TEST(Pictures, PaintedLaterIsFoundWholeAndGivesWayToWhatCameAfter) {
    Pictures p;
    const unsigned before = p.revision();
    std::promise<void> go;
    // A shared future can be copied into the painter, where it holds "slow" back until go is set.
    std::shared_future<void> started = go.get_future().share();
    // "slow" waits until the test lets it go; the others are quick.
    p.paintLater("slow", [started] {
        started.wait();
        return grey(7);
    });
    for (int i = 0; i < 6; ++i) p.paintLater("quick" + std::to_string(i), [i] { return grey(static_cast<std::uint8_t>(i)); });
    // The revision rises when a painting is queued, while "slow" cannot have finished, and has()
    // already knows the name.
    EXPECT_GT(p.revision(), before);
    EXPECT_TRUE(p.has("slow"));
    EXPECT_FALSE(p.has("nothing"));
    // Fetched in the reverse of the order they were queued, and with "slow" still held, so one
    // unfinished painting must not hold up the others.
    for (int i = 5; i >= 0; --i) {
        const Picture* q = p.find("quick" + std::to_string(i));
        ASSERT_NE(q, nullptr);
        EXPECT_EQ(q->rgba[0], i);
    }
    // This has to come before find("slow"): the painter cannot return until it is set.
    go.set_value();
    ASSERT_NE(p.find("slow"), nullptr);
    EXPECT_EQ(p.find("slow")->rgba[0], 7);
    const unsigned painted = p.find("slow")->version;

    // Set or removed before the painting is done: the painting is forgotten.
    p.paintLater("set", [] { return grey(1); });
    ASSERT_TRUE(p.set("set", 1, 1, {9, 9, 9, 255}));
    EXPECT_EQ(p.find("set")->rgba[0], 9);
    p.paintLater("gone", [] { return grey(1); });
    p.remove("gone");
    EXPECT_FALSE(p.has("gone"));
    EXPECT_EQ(p.find("gone"), nullptr);
    p.paintLater("slow", [] { return grey(8); });
    EXPECT_EQ(p.find("slow")->rgba[0], 8);
    // Painting over a finished picture gives it a new version, as set() does.
    EXPECT_NE(p.find("slow")->version, painted);

    log::Capture capture;
    p.paintLater("broken", [] {
        Picture bad = grey(1);
        // A 3x1 picture needs 12 bytes and this one has 4.
        bad.width = 3;
        return bad;
    });
    // An exception in the painter ends as a log line and a missing picture; it does not come out
    // of find().
    p.paintLater("thrown", []() -> Picture { throw std::runtime_error("out of paint"); });
    EXPECT_EQ(p.find("broken"), nullptr);
    EXPECT_TRUE(capture.contains("'broken' was painted with 4 bytes for 3x1 pixels"));
    EXPECT_EQ(p.find("thrown"), nullptr);
    EXPECT_TRUE(capture.contains("'thrown' could not be painted: out of paint"));
}

TEST(Pictures, BadImagesAreRefusedWithAnErrorLine) {
    Pictures p;
    log::Capture capture;
    // 2x2 pixels need 16 bytes.
    EXPECT_FALSE(p.set("short", 2, 2, std::vector<std::uint8_t>(3)));
    EXPECT_TRUE(capture.contains("'short' has 3 bytes for 2x2 pixels"));
    const char junk[] = "not an image at all";
    EXPECT_FALSE(p.decode("junk", junk, sizeof junk));
    EXPECT_TRUE(capture.contains("cannot read the image 'junk'"));
    EXPECT_FALSE(p.load("gone", "/nonexistent/picture.png"));
    EXPECT_TRUE(capture.contains("cannot open '/nonexistent/picture.png'"));
    EXPECT_EQ(p.find("short"), nullptr);
    EXPECT_EQ(p.find("junk"), nullptr);
}

TEST(Pictures, LoadsAPng) {
    const std::uint8_t rgba[] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 128};
    testing_support::TempDir dir;
    std::string file = (dir.path() / "promo.png").string();
    // The last argument is the length of a row in bytes, 2 pixels of 4 bytes.
    ASSERT_TRUE(stbi_write_png(file.c_str(), 2, 2, 4, rgba, 8));
    Pictures p;
    EXPECT_TRUE(p.load("promo", file));
    const Picture* pic = p.find("promo");
    ASSERT_NE(pic, nullptr);
    EXPECT_EQ(pic->width, 2);
    EXPECT_EQ(pic->height, 2);
    // Row order and the half-transparent last pixel come through unchanged.
    EXPECT_EQ(std::vector<std::uint8_t>(rgba, rgba + 16), pic->rgba);
    EXPECT_FALSE(pic->repeat);
}

#include <gtest/gtest.h>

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
        EXPECT_EQ(pic->rgba.size(), static_cast<std::size_t>(pic->width * pic->height * 4));
    }
    EXPECT_EQ(p.find("nothing"), nullptr);
    EXPECT_EQ(textures::sand().rgba, p.find("sand")->rgba);
    // Sand is warm and varied; caustics are bright lines on dark.
    const Picture& sand = *p.find("sand");
    int lo = 255, hi = 0;
    for (std::size_t i = 0; i < sand.rgba.size(); i += 4) {
        EXPECT_GT(sand.rgba[i], sand.rgba[i + 2]);
        lo = std::min<int>(lo, sand.rgba[i]);
        hi = std::max<int>(hi, sand.rgba[i]);
    }
    EXPECT_GT(hi - lo, 30);
    const Picture& c = *p.find("caustics");
    int bright = 0;
    for (std::size_t i = 0; i < c.rgba.size(); i += 4) bright += c.rgba[i] > 128;
    EXPECT_GT(bright, 0);
    EXPECT_LT(bright, static_cast<int>(c.rgba.size() / 4 / 3));
}

TEST(Pictures, SetReplacesAndBumpsTheVersion) {
    Pictures p;
    unsigned before = p.revision();
    ASSERT_TRUE(p.set("dot", 1, 1, {1, 2, 3, 4}));
    const Picture* dot = p.find("dot");
    ASSERT_NE(dot, nullptr);
    unsigned v = dot->version;
    EXPECT_GT(p.revision(), before);
    ASSERT_TRUE(p.set("dot", 2, 1, std::vector<std::uint8_t>(8, 9)));
    EXPECT_EQ(p.find("dot")->width, 2);
    EXPECT_NE(p.find("dot")->version, v);
    p.remove("dot");
    EXPECT_EQ(p.find("dot"), nullptr);
}

TEST(Pictures, BadImagesAreRefusedWithAnErrorLine) {
    Pictures p;
    log::Capture capture;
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
    ASSERT_TRUE(stbi_write_png(file.c_str(), 2, 2, 4, rgba, 8));
    Pictures p;
    EXPECT_TRUE(p.load("promo", file));
    const Picture* pic = p.find("promo");
    ASSERT_NE(pic, nullptr);
    EXPECT_EQ(pic->width, 2);
    EXPECT_EQ(pic->height, 2);
    EXPECT_EQ(std::vector<std::uint8_t>(rgba, rgba + 16), pic->rgba);
    EXPECT_FALSE(pic->repeat);
}

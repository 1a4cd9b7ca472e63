// The real program drawn on each OpenGL: 3.3 core and ES 3.0, the phones'
// API. Both draw the start of level 1 alike, and a machine that can make
// only an ES context still draws.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/PictureDifference.h"
#include "tests/support/RunProgram.h"
#include "tests/support/TempDir.h"

using testing_support::runGame;
using testing_support::TempDir;

namespace {

struct Shot {
    testing_support::ProgramResult run;
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;
    bool drawn = false;
};

// Level 1, two seconds in, with the first-run pages out of the way.
Shot levelOneStart(const std::string& options, const std::string& env = "") {
    TempDir dir;
    const std::string png = dir.str() + "/start.png";
    Shot s;
    s.run = runGame("--headless --script - --data-dir " + dir.str() + " " + options,
                    "store set-int HelpDone 1\nstore set-str IsGotWelcomeGift true\nscene GamePlay_Surface\nwait 2\n"
                    "screenshot " + png + "\n",
                    "SDL_VIDEODRIVER=offscreen " + env);
    s.drawn = testing_support::loadPicture(png, s.width, s.height, s.rgba);
    return s;
}

bool noContext(const Shot& s) { return s.run.out.find("No window could be opened") != std::string::npos; }

}  // namespace

TEST(GlContexts, LevelOneStartLooksTheSameOnCoreAndEs) {
    Shot core = levelOneStart("--gl core"), es = levelOneStart("--gl es");
    if (noContext(core) || noContext(es)) GTEST_SKIP() << "no off-screen core and ES contexts here";
    ASSERT_EQ(core.run.exitCode, 0) << core.run.err;
    ASSERT_EQ(es.run.exitCode, 0) << es.run.err;
    ASSERT_TRUE(core.drawn) << core.run.out;
    ASSERT_TRUE(es.drawn) << es.run.out;
    EXPECT_EQ(core.run.out.find("OpenGL ES"), std::string::npos);
    EXPECT_NE(es.run.out.find("OpenGL ES 3."), std::string::npos);
    ASSERT_EQ(core.width, es.width);
    ASSERT_EQ(core.height, es.height);
    // Mesa draws both with one rasteriser at full float precision, so the
    // pictures match to the pixel here; the room left is for a driver whose ES
    // compiler rounds a little differently. A missing draw, a wrong blend or a
    // fallen-back shader moves whole regions by tens of levels.
    auto diff = testing_support::pictureDifference(core.rgba, es.rgba);
    EXPECT_LE(diff.worstMean(), 0.5) << diff;
    EXPECT_LE(diff.worstMax(), 16) << diff;
}

// Mesa told to offer no more than OpenGL 3.0 cannot make a 3.3 core context.
TEST(GlContexts, WhereOnlyEsCanBeMadeTheGameDrawsOnEsUnlessCoreIsDemanded) {
    const std::string onlyEs = "MESA_GL_VERSION_OVERRIDE=3.0";
    Shot fallback = levelOneStart("", onlyEs);
    if (noContext(fallback)) GTEST_SKIP() << "no off-screen ES context here";
    if (fallback.run.out.find("Core Profile") != std::string::npos)
        GTEST_SKIP() << "this driver ignores MESA_GL_VERSION_OVERRIDE";
    EXPECT_EQ(fallback.run.exitCode, 0) << fallback.run.err;
    EXPECT_NE(fallback.run.out.find("trying OpenGL ES 3.0"), std::string::npos) << fallback.run.out;
    EXPECT_NE(fallback.run.out.find("OpenGL ES 3."), std::string::npos);
    EXPECT_TRUE(fallback.drawn);

    Shot core = levelOneStart("--gl core", onlyEs);
    EXPECT_NE(core.run.out.find("cannot make an OpenGL 3.3 core context"), std::string::npos) << core.run.out;
    EXPECT_FALSE(core.drawn);
}

TEST(GlContexts, AnUnknownApiIsRefused) {
    auto r = runGame("--headless --gl vulkan", "");
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find("--gl"), std::string::npos) << r.err;
}

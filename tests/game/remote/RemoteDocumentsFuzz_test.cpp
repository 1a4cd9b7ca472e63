// Random and mutated documents against the apply step: whatever arrives,
// applying must not crash, must leave every list within its bounds and must
// either finish or name the item that stopped it. Runs for a bounded time
// in the test command; APEX_FUZZ_SECONDS=N runs longer, APEX_FUZZ_SEED=N
// repeats a run.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>

#include "game/remote/RemoteDocuments.h"
#include "platform/xml/XmlDocument.h"

using namespace apex;

namespace {

// The path brings its own leading slash. A file that cannot be opened gives an empty string and no
// error.
std::string readSample(const std::string& path) {
    std::ifstream in(std::string(APEX_SOURCE_DIR) + "/content/remote" + path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Markup, names the documents use, and values at or past the limits of their types, such as
// 2147483648, one more than an int holds. The "\0" entry reads as an empty C string, so code using
// the table must treat it apart if it wants the zero byte.
const char* const kTokens[] = {
    "<", ">", "/>", "</", "=", "\"", "'", "_", "&amp;", "&#0;", "&#xFFFF;", "<!--", "-->", "<![CDATA[", "]]>",
    "GameData", "games", "common", "PopUpLvls", "RateInLvls", "Coins", "AdType", "Addelay", "AdIn", "pages",
    "Notification", "beacon", "moregames", "mgImgLink1", "mgLinkto10", kPackageIdentifier, "mimg", "exitLink",
    "-2147483648", "2147483648", "1e39", "nan", "0_0_0", "1_2_3_4_5_6_7", "\xff\xfe", "\0", " ", "\n",
};

std::string mutate(std::string s, std::mt19937_64& rng) {
    const int edits = 1 + static_cast<int>(rng() % 8);
    for (int i = 0; i < edits; ++i) {
        // The position may equal the size, so inserts can also append. The cases that need an
        // existing byte check for that themselves.
        const std::size_t at = s.empty() ? 0 : rng() % (s.size() + 1);
        switch (rng() % 5) {
        case 0:  // drop a run
            // The length stays within what is left: at position 7 of 10 bytes it is 1 to 3.
            if (!s.empty() && at < s.size()) s.erase(at, 1 + rng() % std::min<std::size_t>(64, s.size() - at));
            break;
        case 1:  // a random byte
            s.insert(at, 1, static_cast<char>(rng() & 0xff));
            break;
        case 2: {  // a token of the format
            const std::size_t n = sizeof kTokens / sizeof kTokens[0];
            const char* t = kTokens[rng() % n];
            // Turns the empty entry into a string of one zero byte; randomDocument adds nothing
            // for it.
            s.insert(at, t[0] ? std::string(t) : std::string(1, '\0'));
            break;
        }
        case 3:  // repeat a run
            // substr cuts the run off at the end of the text, so the length needs no bound here.
            if (!s.empty() && at < s.size()) s.insert(at, s.substr(at, 1 + rng() % 32));
            break;
        default:  // flip a byte
            // Changes a single bit of the byte.
            if (at < s.size()) s[at] = static_cast<char>(s[at] ^ (1 << (rng() % 8)));
        }
    }
    return s;
}

std::string randomDocument(std::mt19937_64& rng) {
    std::string s;
    const int n = static_cast<int>(rng() % 60);
    const std::size_t tokens = sizeof kTokens / sizeof kTokens[0];
    for (int i = 0; i < n; ++i) s += kTokens[rng() % tokens];
    return s;
}

}  // namespace

TEST(RemoteDocumentsFuzz, AnyDocumentAppliesSafely) {
    const char* secondsText = std::getenv("APEX_FUZZ_SECONDS");
    const char* seedText = std::getenv("APEX_FUZZ_SEED");
    const double seconds = secondsText ? std::atof(secondsText) : 2.0;
    // The generator's raw numbers are used with %, so a seed gives the same sequence of documents
    // again; the time limit decides how far the run gets.
    const std::uint64_t seed = seedText ? std::strtoull(seedText, nullptr, 10) : std::random_device{}();
    std::mt19937_64 rng(seed);
    const std::vector<std::string> seeds = {readSample(kAllCommonPath), readSample(CategoryDocumentPath(2)),
                                            readSample(CategoryDocumentPath(0))};
    long documents = 0, parsed = 0, complete = 0;
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < until) {
        // The clock is read once per fifty documents, so a run can exceed its time by up to one
        // batch.
        for (int batch = 0; batch < 50; ++batch, ++documents) {
            const std::string text =
                rng() % 4 == 0 ? randomDocument(rng) : mutate(seeds[rng() % seeds.size()], rng);
            engine::XmlDocument doc;
            // A text the parser refuses only has to be refused without a crash. It still counts as
            // a document, because continue runs the loop's increments.
            if (!doc.parse(text)) continue;
            ++parsed;
            RemoteAdFields f;
            ApplyReport common = ApplyCommonDocument(doc.root("GameData"), f);
            ApplyReport category = ApplyCategoryDocument(doc.root("games"), kPackageIdentifier, f);
            // Adds up to 2 per document, so the number applied whole can be higher than the number
            // parsed.
            complete += common.complete + category.complete;
            ASSERT_TRUE(common.complete || !common.failure.empty()) << "seed " << seed;
            ASSERT_TRUE(category.complete || !category.failure.empty()) << "seed " << seed;
            ASSERT_LE(f.MgImgLinkList.size(), 10u);
            ASSERT_LE(f.MgLinkToList.size(), f.MgImgLinkList.size());
            ASSERT_EQ(f.MgImgList.size(), f.MgImgLinkList.size());
            // Also holds when applying stopped before the delay, so the default values have to
            // form such a pair too.
            ASSERT_EQ(f.LastAdShownTime, -static_cast<float>(f.AdDelay)) << "seed " << seed;
        }
    }
    RecordProperty("documents", static_cast<int>(documents));
    std::printf("remote documents fuzz: seed %llu, %ld documents, %ld parsed, %ld applied whole\n",
                static_cast<unsigned long long>(seed), documents, parsed, complete);
    EXPECT_GT(documents, 0);
}

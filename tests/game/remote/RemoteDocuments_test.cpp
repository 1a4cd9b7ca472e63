/*
 * Checks how single configuration values are read and how the common and category documents are
 * applied to a set of fields. The helpers build a common document from one table of items, parse
 * it and hand its root to the apply step, so a test can leave out or spoil an item by its index.
 * Applying goes item by item and stops at the first failure, which the report names along with the
 * fields changed until then. Later tests turn to optional elements, the choice between category
 * elements, the sample files and very large input.
 */
#include "game/remote/RemoteDocuments.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/xml/XmlDocument.h"

using namespace apex;

namespace {

// Every item of the common document, in the order they are applied.
struct Item {
    const char* element;
    const char* attribute;
    const char* value;
};
// Items of one element must stay next to each other, because commonDocument starts a new element
// whenever the name changes. The tests use positions directly: 6, 7 and 13 are the plain strings,
// 12 is the Addelay value and 14 the pages. A new row shifts them, and kFieldsInOrder has to
// follow.
const std::vector<Item> kItems = {
    {"PopUpLvls", "RateInLvls", "2_5"},      {"PopUpLvls", "ShareInLvls", "3"},
    {"Coins", "RateCoins", "500"},           {"Coins", "ShareCoins", "300"},
    {"AdType", "RotationType", "0_2_0"},     {"AdType", "RotationRewardType", "3_1"},
    {"Desc", "RateDesc", "Rate us"},         {"Desc", "ShareDesc", "Share us"},
    {"Addelay", "lcaddelay", "1.5"},         {"Addelay", "lfaddelay", "2"},
    {"Addelay", "prelfdelay", "0.25"},       {"Addelay", "upldelay", "3"},
    {"Addelay", "Addelay", "45"},            {"shareLink", "urlFB", "https://example.test/share"},
    {"AdIn", "pages", "1_2_3"},
};

// The common document from the items, leaving out item `skip` (or none) and
// with overrides of values by position.
std::string commonDocument(int skip = -1, std::map<int, std::string> values = {}, const std::string& extra = "") {
    std::ostringstream out;
    out << "<GameData>";
    // The element being written. Its tag is closed when the next item names another one, and the
    // last is closed after the loop.
    std::string open;
    for (int i = 0; i < static_cast<int>(kItems.size()); ++i) {
        if (open != kItems[i].element) {
            if (!open.empty()) out << "/>";
            open = kItems[i].element;
            out << "<" << open;
        }
        // Comes after the element was opened, so only the attribute is missing. Skipping item 14
        // still writes an AdIn element, just an empty one.
        if (i == skip) continue;
        // Values are written without escaping, so a quote or an ampersand in an override would
        // change the markup itself.
        out << " " << kItems[i].attribute << "=\"" << (values.count(i) ? values[i] : kItems[i].value) << "\"";
    }
    out << "/>" << extra << "</GameData>";
    return out.str();
}

ApplyReport applyCommon(const std::string& text, RemoteAdFields& f) {
    engine::XmlDocument doc;
    // An expectation and not an assertion, since gtest's ASSERT macros cannot be used in a
    // function that returns a value.
    EXPECT_TRUE(doc.parse(text));
    return ApplyCommonDocument(doc.root("GameData"), f);
}

ApplyReport applyCategory(const std::string& text, RemoteAdFields& f) {
    engine::XmlDocument doc;
    EXPECT_TRUE(doc.parse(text));
    return ApplyCategoryDocument(doc.root("games"), kPackageIdentifier, f);
}

// One field per item, at the same index as in kItems. LastAdShownTime has no item of its own, so
// it is not listed; it changes together with AdDelay.
const std::vector<std::string> kFieldsInOrder = {
    "RatingPopInLevels", "SharingPopInLevels", "RateCoins", "ShareCoins", "RotationAdsList",
    "RotationVideoAdsList", "RateDesc", "ShareDesc", "LcAdDelay", "LfAdDelay", "PreLfAdDelay", "LsAdDelay",
    "AdDelay", "ShareUrl", "AdInPages"};

}  // namespace

TEST(RemoteDocuments, ValueForms) {
    EXPECT_EQ(ParseConfigInt("42"), 42);
    EXPECT_EQ(ParseConfigInt(" -7 "), -7);
    // The whole text has to be the number: trailing characters, a fraction, a value beyond int and
    // a lone space are refused, while spaces around a number are fine.
    for (const char* bad : {"", "4x", "1.5", "99999999999", "--1", " "}) EXPECT_FALSE(ParseConfigInt(bad)) << bad;
    EXPECT_FLOAT_EQ(*ParseConfigDecimal("1.25"), 1.25f);
    EXPECT_FLOAT_EQ(*ParseConfigDecimal("3"), 3.f);
    // Infinity, nan and a value too large for a float are refused, and only a point separates
    // decimals.
    for (const char* bad : {"", "1,5", "inf", "nan", "1e999", "x"}) EXPECT_FALSE(ParseConfigDecimal(bad)) << bad;
    EXPECT_EQ(ParseConfigList("3_7_12"), (std::vector<int>{3, 7, 12}));
    EXPECT_EQ(ParseConfigList("5"), (std::vector<int>{5}));
    // An empty part fails the whole list, whether it is at the start, at the end or between two
    // underscores.
    for (const char* bad : {"", "_", "3__7", "3_", "_3", "3_x", "3-7"}) EXPECT_FALSE(ParseConfigList(bad)) << bad;
    EXPECT_EQ(ParseConfigPair("app_sender"), (std::pair<std::string, std::string>{"app", "sender"}));
    // Parts after the second are dropped without an error.
    EXPECT_EQ(ParseConfigPair("a_b_c")->second, "b");
    EXPECT_FALSE(ParseConfigPair("nounderscore"));
    EXPECT_EQ(CategoryDocumentPath(2), "/quillforge/categoryxmls/Action.xml");
    EXPECT_EQ(CategoryDocumentPath(5), "/ads2018/Tapping.xml");
    EXPECT_EQ(CategoryDocumentPath(7), "/quillforge/categoryxmls/Innovative.xml");
    // The categories run from 0 to 7; an index on either side gives an empty path.
    EXPECT_EQ(CategoryDocumentPath(8), "");
    EXPECT_EQ(CategoryDocumentPath(-1), "");
}

TEST(RemoteDocuments, AWholeCommonDocumentSetsEveryField) {
    RemoteAdFields f;
    ApplyReport r = applyCommon(commonDocument(), f);
    EXPECT_TRUE(r.complete) << r.failure;
    EXPECT_EQ(f.RatingPopInLevels, (std::vector<int>{2, 5}));
    EXPECT_EQ(f.SharingPopInLevels, (std::vector<int>{3}));
    EXPECT_EQ(f.RateCoins, 500);
    EXPECT_EQ(f.ShareCoins, 300);
    EXPECT_EQ(f.RotationAdsList, (std::vector<int>{0, 2, 0}));
    EXPECT_EQ(f.RotationVideoAdsList, (std::vector<int>{3, 1}));
    EXPECT_TRUE(r.rotationReset);
    EXPECT_EQ(f.RateDesc, "Rate us");
    EXPECT_EQ(f.ShareDesc, "Share us");
    EXPECT_FLOAT_EQ(f.LcAdDelay, 1.5f);
    EXPECT_FLOAT_EQ(f.LfAdDelay, 2.f);
    EXPECT_FLOAT_EQ(f.PreLfAdDelay, 0.25f);
    EXPECT_FLOAT_EQ(f.LsAdDelay, 3.f);
    EXPECT_EQ(f.AdDelay, 45);
    EXPECT_FLOAT_EQ(f.LastAdShownTime, -45.f);  // the next interstitial is not held back
    EXPECT_EQ(f.ShareUrl, "https://example.test/share");
    // Three values replace the first three slots only.
    EXPECT_EQ(f.AdInPages, (std::array<int, 6>{1, 2, 3, 4, 0, 6}));
    // The table contains no optional elements, so the report must not claim to have seen them.
    EXPECT_FALSE(r.beacon);
    EXPECT_FALSE(r.moreGames);
}

// A missing attribute, or a value that does not parse, at each position:
// the items before stay applied, those after keep their old values.
TEST(RemoteDocuments, CommonDocumentStopsAtTheFailingItemWhereverItIs) {
    const RemoteAdFields defaults;
    for (int failAt = 0; failAt < static_cast<int>(kItems.size()); ++failAt) {
        for (bool missing : {true, false}) {
            SCOPED_TRACE(std::string(kItems[failAt].attribute) + (missing ? " missing" : " malformed"));
            // These positions hold text, which has no malformed form, so only their absence can
            // stop the document.
            const bool isString = failAt == 6 || failAt == 7 || failAt == 13;
            if (!missing && isString) continue;  // any text is a string
            RemoteAdFields f;
            // "1_x" is neither an int, a decimal nor a list, so the one value spoils each kind of
            // item that is parsed.
            ApplyReport r = applyCommon(missing ? commonDocument(failAt) : commonDocument(-1, {{failAt, "1_x"}}), f);
            EXPECT_FALSE(r.complete);
            EXPECT_NE(r.failure.find(kItems[failAt].attribute), std::string::npos) << r.failure;
            std::vector<std::string> expected(kFieldsInOrder.begin(), kFieldsInOrder.begin() + failAt);
            // Setting AdDelay also records LastAdShownTime right behind it. If item 14 fails, the
            // list reads AdDelay, LastAdShownTime, ShareUrl.
            if (failAt > 12) expected.insert(expected.begin() + 13, "LastAdShownTime");
            EXPECT_EQ(r.changed, expected);
            // The rotation is reset only after both of its lists, items 4 and 5, were applied, so
            // a failure at 5 still leaves it alone.
            EXPECT_EQ(r.rotationReset, failAt > 5);
            if (failAt <= 2) {
                EXPECT_EQ(f.RateCoins, defaults.RateCoins);
            }
            if (failAt <= 12) {
                EXPECT_EQ(f.AdDelay, defaults.AdDelay);
                EXPECT_EQ(f.LastAdShownTime, defaults.LastAdShownTime);
            }
            // The pages are the last item, so a failure at any position leaves them at their
            // defaults.
            EXPECT_EQ(f.AdInPages, defaults.AdInPages);
        }
    }
}

TEST(RemoteDocuments, ADocumentWithoutAddelayKeepsTheEarlierGroupsOnly) {
    RemoteAdFields f;
    // A marker value: the share link comes after the removed element, so it has to survive.
    f.ShareUrl = "old";
    std::string text = commonDocument();
    // The bracket makes the search find the element and not the attribute of the same name. The 2
    // covers the closing "/>".
    const auto from = text.find("<Addelay"), to = text.find("/>", from) + 2;
    text.erase(from, to - from);
    ApplyReport r = applyCommon(text, f);
    EXPECT_FALSE(r.complete);
    EXPECT_NE(r.failure.find("Addelay"), std::string::npos);
    EXPECT_EQ(f.RatingPopInLevels, (std::vector<int>{2, 5}));
    EXPECT_EQ(f.RateCoins, 500);
    EXPECT_EQ(f.RotationAdsList, (std::vector<int>{0, 2, 0}));
    EXPECT_EQ(f.ShareDesc, "Share us");
    EXPECT_FLOAT_EQ(f.LcAdDelay, 0.f);
    EXPECT_EQ(f.AdDelay, 90);
    EXPECT_EQ(f.ShareUrl, "old");
    EXPECT_EQ(f.AdInPages, (std::array<int, 6>{1, 0, 0, 4, 0, 6}));
}

TEST(RemoteDocuments, OptionalElementsAndTheirBadValues) {
    struct Case {
        std::string extra;
        bool complete;
        const char* why;
    };
    const std::vector<Case> cases = {
        {"<Notification beacon=\"app-id_123456\"/>", true, "beacon"},
        {"<Notification beacon=\"no-underscore\"/>", false, "beacon without _"},
        {"<Notification/>", false, "beacon missing"},
        {"", true, "no optional elements"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.why);
        RemoteAdFields f;
        ApplyReport r = applyCommon(commonDocument(-1, {}, c.extra), f);
        EXPECT_EQ(r.complete, c.complete) << r.failure;
        // Only the first case has an extra element and still completes, so it alone may report a
        // beacon.
        EXPECT_EQ(r.beacon.has_value(), c.complete && !c.extra.empty());
    }
    RemoteAdFields f;
    // Seven values do not fit the six slots, and the item is refused as a whole: none of the first
    // six is copied.
    ApplyReport r = applyCommon(commonDocument(-1, {{14, "1_2_3_4_5_6_7"}}), f);
    EXPECT_FALSE(r.complete);
    EXPECT_EQ(f.AdInPages, (std::array<int, 6>{1, 0, 0, 4, 0, 6}));
    // The same fields again, now with exactly six values, which fill all slots.
    r = applyCommon(commonDocument(-1, {{14, "9_8_7_6_5_4"}}), f);
    EXPECT_EQ(f.AdInPages, (std::array<int, 6>{9, 8, 7, 6, 5, 4}));
}

TEST(RemoteDocuments, PromotedGamesCountTheImagesPresentUpToTen) {
    RemoteAdFields f;
    ApplyReport r = applyCommon(
        commonDocument(-1, {}, R"(<moregames mgImgLink1="a" mgImgLink3="c" mgImgLink4="d" mgLinkto1="L1" mgLinkto2="L2" mgLinkto3="L3" mgLinkto4="L4"/>)"),
        f);
    EXPECT_TRUE(r.complete) << r.failure;
    EXPECT_TRUE(r.moreGames);
    // The numbering may have gaps: image 2 is absent, and the three present move together.
    EXPECT_EQ(f.MgImgLinkList, (std::vector<std::string>{"a", "c", "d"}));
    // Three images allow three links, taken from the first on, so L4 is left out.
    EXPECT_EQ(f.MgLinkToList, (std::vector<std::string>{"L1", "L2", "L3"}));
    EXPECT_EQ(f.MgImgList, (std::vector<std::string>(3, "")));

    std::string many = "<moregames";
    for (int i = 1; i <= 14; ++i) many += " mgImgLink" + std::to_string(i) + "=\"i" + std::to_string(i) + "\" mgLinkto" + std::to_string(i) + "=\"l\"";
    many += "/>";
    // The fields still hold the three games from above. Ten entries ending in i10 show that the
    // lists are built anew, because adding to the old ones would end on another image or exceed
    // ten.
    applyCommon(commonDocument(-1, {}, many), f);
    EXPECT_EQ(f.MgImgLinkList.size(), 10u);
    EXPECT_EQ(f.MgImgLinkList.back(), "i10");
    EXPECT_EQ(f.MgLinkToList.size(), 10u);
}

TEST(RemoteDocuments, CategoryDocumentPrefersThePackageElement) {
    const std::string pkg = kPackageIdentifier;
    RemoteAdFields f;
    // Both elements are complete here, so the values show which one was chosen; nothing is mixed
    // in from common.
    ApplyReport r = applyCategory("<games><" + pkg + R"( mimg="/p.png" linkto="L" MgLink="M" exitLink="E" beacon="app_sender"/><common mimg="c" linkto="c" MgLink="c" exitLink="c"/></games>)", f);
    EXPECT_TRUE(r.complete) << r.failure;
    EXPECT_TRUE(r.foundPackage);
    EXPECT_EQ(f.MenuAdImgLink, "/p.png");
    EXPECT_EQ(f.MenuAdLinkTo, "L");
    EXPECT_EQ(f.MgLink, "M");
    EXPECT_EQ(f.ExitLink, "E");
    ASSERT_TRUE(r.beacon);
    EXPECT_EQ(r.beacon->first, "app");

    // Without it "common" applies and no push identifiers are read.
    RemoteAdFields g;
    // An empty mimg is still present and does not stop the document; only a missing attribute
    // does. The beacon on common is ignored even though it is well formed.
    r = applyCategory(R"(<games><other.game mimg="x"/><common mimg="" linkto="c1" MgLink="c2" exitLink="c3" beacon="a_b"/></games>)", g);
    EXPECT_TRUE(r.complete);
    EXPECT_FALSE(r.foundPackage);
    EXPECT_FALSE(r.beacon);
    EXPECT_EQ(g.MenuAdImgLink, "");
    EXPECT_EQ(g.ExitLink, "c3");

    // Neither: nothing applies.
    RemoteAdFields h;
    r = applyCategory(R"(<games><other.game mimg="x" linkto="x" MgLink="x" exitLink="x"/></games>)", h);
    EXPECT_FALSE(r.complete);
    EXPECT_TRUE(r.changed.empty());

    // A missing attribute stops there.
    r = applyCategory(R"(<games><common mimg="m" linkto="l" exitLink="e"/></games>)", h);
    EXPECT_FALSE(r.complete);
    // MgLink is read before exitLink, so its absence also keeps the exit link, which is present,
    // from being applied.
    EXPECT_EQ(r.changed, (std::vector<std::string>{"MenuAdImgLink", "MenuAdLinkTo"}));
    EXPECT_EQ(h.ExitLink, "");
}

TEST(RemoteDocuments, TheShippedSamplesApplyWhole) {
    auto read = [](const std::string& path) {
        std::ifstream in(std::string(APEX_SOURCE_DIR) + "/content/remote" + path);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    };
    RemoteAdFields f;
    ApplyReport r = applyCommon(read(kAllCommonPath), f);
    EXPECT_TRUE(r.complete) << r.failure;
    EXPECT_TRUE(r.beacon);
    EXPECT_EQ(f.MgImgLinkList.size(), 5u);
    EXPECT_EQ(f.MgLinkToList.size(), 5u);
    // Each category starts from fresh fields, so a value left by an earlier sample cannot hide a
    // missing one.
    for (int c = 0; c < 8; ++c) {
        SCOPED_TRACE(CategoryDocumentPath(c));
        RemoteAdFields g;
        ApplyReport cr = applyCategory(read(CategoryDocumentPath(c)), g);
        EXPECT_TRUE(cr.complete) << cr.failure;
        // Only the sample of category 2 has an element for this package; the other seven fall back
        // to common.
        EXPECT_EQ(cr.foundPackage, c == 2);
        EXPECT_FALSE(g.MenuAdImgLink.empty());
    }
}

TEST(RemoteDocuments, MultiMegabyteDocumentsApplyLikeSmallOnes) {
    // Huge values, and megabytes of elements the reader does not look at.
    std::string filler;
    // About 52 bytes for each of 60,000 elements, some three megabytes behind the real items.
    for (int i = 0; i < 60000; ++i) filler += "<Padding index=\"" + std::to_string(i) + "\" text=\"....................\"/>";
    // 3 << 20 is 3,145,728 characters in a single attribute.
    const std::string longDesc(3 << 20, 'd');
    RemoteAdFields f;
    ApplyReport r = applyCommon(commonDocument(-1, {{6, longDesc}}, filler), f);
    EXPECT_TRUE(r.complete) << r.failure;
    EXPECT_EQ(f.RateDesc.size(), longDesc.size());
    std::string longList = "1";
    for (int i = 0; i < 200000; ++i) longList += "_1";
    r = applyCommon(commonDocument(-1, {{0, longList}}), f);
    EXPECT_TRUE(r.complete);
    // The first 1 and 200,000 repeats of "_1" make 200,001 values. This list has no limit on its
    // length, unlike the pages with their six slots.
    EXPECT_EQ(f.RatingPopInLevels.size(), 200001u);
}

/*
 * Checks lookup of elements and attributes in a parsed document, and that a failed parse reports
 * an error and leaves no root.
 */
#include "platform/xml/XmlDocument.h"

#include <gtest/gtest.h>

using engine::XmlDocument;

TEST(XmlDocument, SelectsElementsByNameAndReadsAttributes) {
    XmlDocument doc;
    ASSERT_TRUE(doc.parse(R"(<GameData><Coins RateCoins="5" Empty=""/><Coins RateCoins="9"/></GameData>)"));
    auto root = doc.root("GameData");
    ASSERT_TRUE(root);
    EXPECT_EQ(root.name(), "GameData");
    EXPECT_EQ(root.child("Coins").attribute("RateCoins"), "5");  // the first of the name
    // An attribute that is present but empty equals "", while a missing one tests false, so
    // callers can tell them apart.
    EXPECT_EQ(root.child("Coins").attribute("Empty"), "");
    EXPECT_FALSE(root.child("Coins").attribute("ShareCoins"));
    EXPECT_FALSE(root.child("Missing"));
    EXPECT_FALSE(root.child("Missing").child("Deeper").attribute("x"));  // chains without checks
    EXPECT_FALSE(doc.root("games"));
}

TEST(XmlDocument, MalformedTextIsAnErrorWithThePlace) {
    for (const char* text : {"", "<a>", "<a></b>", "<a x=\"1></a>", "not xml at all", "<a/><b/>"}) {
        XmlDocument doc;
        std::string error;
        EXPECT_FALSE(doc.parse(text, &error)) << text;
        EXPECT_NE(error.find("offset"), std::string::npos) << text;
        // Holds even for "<a/><b/>", where a complete root comes before the fault.
        EXPECT_FALSE(doc.root("a"));
    }
}

/*
 * Turns the two remote XML documents into ad settings. The ParseConfig functions convert attribute
 * text strictly, giving nullopt for anything malformed, and Items uses them to read attributes in
 * order until the first failure. ApplyCommonDocument and ApplyCategoryDocument write straight into
 * the caller's RemoteAdFields, so values read before a failure stay applied. The ApplyReport tells
 * the caller which fields changed, what went wrong first and whether the document was read to its
 * end.
 */
#include "game/remote/RemoteDocuments.h"

#include <charconv>
#include <cmath>
#include <functional>

#include <nlohmann/json.hpp>

#include "game/ads/AdManager.h"
#include "platform/xml/XmlDocument.h"

namespace apex {

std::string CategoryDocumentPath(int category) {
    // The range is checked before the cast, so no number outside 0 to 7 is turned into a
    // GameCategory.
    if (category < 0 || category > 7) return "";
    return AdManager::categoryDocument(static_cast<GameCategory>(category));
}

namespace {

// The result is a view into the caller's text, so it is valid only as long as that text is.
std::string_view trim(std::string_view s) {
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    return s;
}

}  // namespace

std::optional<int> ParseConfigInt(std::string_view s) {
    s = trim(s);
    // from_chars does not accept a leading plus sign, so it is removed by hand.
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    int v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // The whole text has to be used up: " +12 " gives 12, while "12a", "+" and blank text give
    // nullopt. A number too large for int is reported through ec and fails too.
    if (s.empty() || ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return v;
}

std::optional<float> ParseConfigDecimal(std::string_view s) {
    s = trim(s);
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    double v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v, std::chars_format::general);
    if (s.empty() || ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    const float f = static_cast<float>(v);
    // from_chars also reads "inf" and "nan", and a text such as "1e39" fits a double but not a
    // float; all of these are refused here.
    if (!std::isfinite(f)) return std::nullopt;
    return f;
}

// All or nothing: "1_2_3" gives {1, 2, 3}, while "1__2", "1_" and empty text fail because one part
// is blank.
std::optional<std::vector<int>> ParseConfigList(std::string_view s) {
    std::vector<int> out;
    for (;;) {
        const std::size_t cut = s.find('_');
        auto v = ParseConfigInt(s.substr(0, cut));
        if (!v) return std::nullopt;
        out.push_back(*v);
        if (cut == std::string_view::npos) return out;
        s.remove_prefix(cut + 1);
    }
}

// "a_b_c" gives {"a", "b"} and "a_" gives "a" with an empty second part. Only a text without any
// underscore fails, and blanks are kept.
std::optional<std::pair<std::string, std::string>> ParseConfigPair(std::string_view s) {
    const std::size_t cut = s.find('_');
    if (cut == std::string_view::npos) return std::nullopt;
    std::string_view second = s.substr(cut + 1);
    second = second.substr(0, second.find('_'));  // further parts are not used
    return std::pair{std::string(s.substr(0, cut)), std::string(second)};
}

namespace {

// Walks the items of one document in order and stops at the first one that
// is missing or does not parse.
class Items {
public:
    // Only references are kept, so the root element and the report must outlive this object.
    Items(const engine::XmlElement& root, ApplyReport& report) : root_(root), report_(report) {}

    bool ok() const { return ok_; }

    // The attribute's text, or a recorded failure.
    std::optional<std::string> text(const engine::XmlElement& element, const char* elementName, const char* attr) {
        // After the first failure every later read ends here, so the remaining targets keep their
        // old values without the callers having to check.
        if (!ok_) return std::nullopt;
        if (!element) return fail(std::string("element \"") + elementName + "\" is missing");
        auto v = element.attribute(attr);
        if (!v) return fail(std::string("\"") + elementName + "\" has no \"" + attr + "\"");
        return v;
    }
    std::optional<std::string> text(const char* elementName, const char* attr) {
        return text(root_.child(elementName), elementName, attr);
    }

    template <class T>
    bool set(const char* elementName, const char* attr, const char* field, T& target,
             const std::function<std::optional<T>(std::string_view)>& parse) {
        auto t = text(elementName, attr);
        if (!t) return false;
        auto v = parse(*t);
        if (!v) {
            fail(std::string("\"") + elementName + "\" \"" + attr + "\" = \"" + clip(*t) + "\" does not parse");
            return false;
        }
        // Reached only after a successful parse, so a bad value never disturbs the target. The
        // recorded name is the settings field, not the XML attribute.
        target = std::move(*v);
        report_.changed.push_back(field);
        return true;
    }
    bool setString(const engine::XmlElement& element, const char* elementName, const char* attr, const char* field,
                   std::string& target) {
        auto t = text(element, elementName, attr);
        if (!t) return false;
        target = std::move(*t);
        report_.changed.push_back(field);
        return true;
    }
    bool setString(const char* elementName, const char* attr, const char* field, std::string& target) {
        return setString(root_.child(elementName), elementName, attr, field, target);
    }

    std::nullopt_t fail(std::string why) {
        // Only the first reason is kept, since it is the one that stopped the reading. Returning
        // nullopt lets callers fail and return in one statement.
        if (ok_) report_.failure = std::move(why);
        ok_ = false;
        return std::nullopt;
    }

private:
    static std::string clip(const std::string& s) { return s.size() > 40 ? s.substr(0, 40) + "..." : s; }

    const engine::XmlElement& root_;
    ApplyReport& report_;
    bool ok_ = true;
};

using ListParse = std::function<std::optional<std::vector<int>>(std::string_view)>;
using IntParse = std::function<std::optional<int>(std::string_view)>;
using DecimalParse = std::function<std::optional<float>(std::string_view)>;

}  // namespace

ApplyReport ApplyCommonDocument(const engine::XmlElement& root, RemoteAdFields& f) {
    ApplyReport report;
    Items items(root, report);
    // set deduces T from a std::function parameter, which does not work with a plain function
    // name, so the parsers are wrapped here.
    const ListParse list = ParseConfigList;
    const IntParse integer = ParseConfigInt;
    const DecimalParse decimal = ParseConfigDecimal;
    if (!root) items.fail("root element \"GameData\" is missing");

    // The order matters, as && stops at the first item that fails and leaves the later fields
    // unchanged. rotationReset is assigned inside the chain so that it becomes true only once both
    // rotation lists have parsed; the assignment itself yields true, and the chain goes on.
    items.set("PopUpLvls", "RateInLvls", "RatingPopInLevels", f.RatingPopInLevels, list) &&
        items.set("PopUpLvls", "ShareInLvls", "SharingPopInLevels", f.SharingPopInLevels, list) &&
        items.set("Coins", "RateCoins", "RateCoins", f.RateCoins, integer) &&
        items.set("Coins", "ShareCoins", "ShareCoins", f.ShareCoins, integer) &&
        items.set("AdType", "RotationType", "RotationAdsList", f.RotationAdsList, list) &&
        items.set("AdType", "RotationRewardType", "RotationVideoAdsList", f.RotationVideoAdsList, list) &&
        (report.rotationReset = true) &&
        items.setString("Desc", "RateDesc", "RateDesc", f.RateDesc) &&
        items.setString("Desc", "ShareDesc", "ShareDesc", f.ShareDesc) &&
        items.set("Addelay", "lcaddelay", "LcAdDelay", f.LcAdDelay, decimal) &&
        items.set("Addelay", "lfaddelay", "LfAdDelay", f.LfAdDelay, decimal) &&
        items.set("Addelay", "prelfdelay", "PreLfAdDelay", f.PreLfAdDelay, decimal) &&
        items.set("Addelay", "upldelay", "LsAdDelay", f.LsAdDelay, decimal) &&
        items.set("Addelay", "Addelay", "AdDelay", f.AdDelay, integer);
    // Needs the whole chain above, because it uses the new AdDelay: a gap of 30 gives -30, so the
    // gap has already passed at time 0.
    if (items.ok()) {
        // So the next interstitial is not held back by the new gap.
        f.LastAdShownTime = -static_cast<float>(f.AdDelay);
        // OrchestratorLink::writeAdFields looks for exactly this name before it stores the time.
        report.changed.push_back("LastAdShownTime");
    }
    items.setString("shareLink", "urlFB", "ShareUrl", f.ShareUrl);

    if (auto pages = items.text("AdIn", "pages")) {
        auto v = ParseConfigList(*pages);
        // The size is checked before anything is copied, so a list that is too long changes
        // nothing.
        if (!v || v->size() > f.AdInPages.size()) {
            items.fail("\"AdIn\" \"pages\" = \"" + pages->substr(0, 40) + "\" is not a list of at most 6");
        } else {
            // A shorter list replaces only the leading entries: "1_0" sets the first two and
            // leaves the others.
            for (std::size_t i = 0; i < v->size(); ++i) f.AdInPages[i] = (*v)[i];
            report.changed.push_back("AdInPages");
        }
    }

    // The element is optional, but once it is there, a missing or malformed beacon counts as a
    // failure.
    if (engine::XmlElement n = root.child("Notification"); items.ok() && n) {
        if (auto beacon = items.text(n, "Notification", "beacon")) {
            if (auto pair = ParseConfigPair(*beacon)) report.beacon = std::move(pair);
            else items.fail("\"Notification\" \"beacon\" = \"" + beacon->substr(0, 40) + "\" has no \"_\"");
        }
    }

    // Also optional: without the element the lists from before stay, and with it they are replaced
    // as a whole.
    if (engine::XmlElement mg = root.child("moregames"); items.ok() && mg) {
        f.MgImgLinkList.clear();
        // Numbering starts at 1 and goes up to 10. An absent number is skipped and is not a
        // failure.
        for (int i = 1; i <= 10; ++i)
            if (auto v = mg.attribute("mgImgLink" + std::to_string(i))) f.MgImgLinkList.push_back(std::move(*v));
        const std::size_t n = f.MgImgLinkList.size();
        f.MgLinkToList.clear();
        for (std::size_t i = 1; i <= n; ++i)
            if (auto v = mg.attribute("mgLinkto" + std::to_string(i))) f.MgLinkToList.push_back(std::move(*v));
        // One empty slot for each picture link, so the length matches the new links and no earlier
        // picture remains.
        f.MgImgList.assign(n, "");
        report.changed.insert(report.changed.end(), {"MgImgLinkList", "MgLinkToList", "MgImgList"});
        report.moreGames = true;
    }
    // False does not mean that nothing happened; report.changed lists the fields that were set
    // before the failure.
    report.complete = items.ok();
    return report;
}

// The game's own element wins over "common", and the two are never mixed: an attribute missing
// from the package element is a failure, not a reason to look in "common".
ApplyReport ApplyCategoryDocument(const engine::XmlElement& root, std::string_view package, RemoteAdFields& f) {
    ApplyReport report;
    Items items(root, report);
    if (!root) {
        items.fail("root element \"games\" is missing");
        return report;
    }
    engine::XmlElement element = root.child(package);
    report.foundPackage = element.valid();
    const char* name = "common";
    if (element) {
        name = "package";
        // The beacon may be absent, but a malformed one fails the document before the links are
        // read, so all four keep their old values.
        if (auto beacon = element.attribute("beacon")) {
            if (auto pair = ParseConfigPair(*beacon)) report.beacon = std::move(pair);
            else items.fail("the package element's \"beacon\" = \"" + beacon->substr(0, 40) + "\" has no \"_\"");
        }
    } else {
        element = root.child("common");
        if (!element) items.fail("neither the package element nor \"common\" is there");
    }
    // name only serves the failure messages; the values come from the element chosen above.
    items.setString(element, name, "mimg", "MenuAdImgLink", f.MenuAdImgLink) &&
        items.setString(element, name, "linkto", "MenuAdLinkTo", f.MenuAdLinkTo) &&
        items.setString(element, name, "MgLink", "MgLink", f.MgLink) &&
        items.setString(element, name, "exitLink", "ExitLink", f.ExitLink);
    report.complete = items.ok();
    return report;
}

// The keys are the settings' own field names. Assigning replaces entries with the same name and
// leaves the object's other entries alone.
void WriteAdFields(nlohmann::json& o, const RemoteAdFields& f) {
    o["RatingPopInLevels"] = f.RatingPopInLevels;
    o["SharingPopInLevels"] = f.SharingPopInLevels;
    o["RateCoins"] = f.RateCoins;
    o["ShareCoins"] = f.ShareCoins;
    o["RotationAdsList"] = f.RotationAdsList;
    o["RotationVideoAdsList"] = f.RotationVideoAdsList;
    o["RateDesc"] = f.RateDesc;
    o["ShareDesc"] = f.ShareDesc;
    o["LcAdDelay"] = f.LcAdDelay;
    o["LfAdDelay"] = f.LfAdDelay;
    o["PreLfAdDelay"] = f.PreLfAdDelay;
    o["LsAdDelay"] = f.LsAdDelay;
    o["AdDelay"] = f.AdDelay;
    o["LastAdShownTime"] = f.LastAdShownTime;
    o["ShareUrl"] = f.ShareUrl;
    o["AdInPages"] = f.AdInPages;
    o["MenuAdImgLink"] = f.MenuAdImgLink;
    o["MenuAdLinkTo"] = f.MenuAdLinkTo;
    o["MgLink"] = f.MgLink;
    o["ExitLink"] = f.ExitLink;
    o["MgImgLinkList"] = f.MgImgLinkList;
    o["MgLinkToList"] = f.MgLinkToList;
    o["MgImgList"] = f.MgImgList;
    o["menuAdImg"] = f.menuAdImg;
}

}  // namespace apex

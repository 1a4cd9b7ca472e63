#pragma once
// Where the remote configuration lives and what the orchestrator takes from
// it. The documents' paths are fixed; the host is a setting.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace engine {
class XmlElement;
}

namespace apex {

inline constexpr const char* kPackageIdentifier = "com.quillforge.apextide";
inline constexpr const char* kAllCommonPath = "/ads2018/allcomman.xml";
// The maker's file host; unreachable from a build machine, so a plain run
// there goes on with the built-in values.
inline constexpr const char* kDefaultConfigHost = "https://files.quillforge-games.com";

// The category document's path for a GameCategory value; "" outside 0-7.
std::string CategoryDocumentPath(int category);

// The orchestrator's fields the documents set, with its built-in values.
// Pictures are names of engine::Pictures entries; "" is no picture.
struct RemoteAdFields {
    std::vector<int> RatingPopInLevels, SharingPopInLevels;
    int RateCoins = 0, ShareCoins = 0;
    std::vector<int> RotationAdsList{1, 2, 3}, RotationVideoAdsList{1, 2, 3};
    std::string RateDesc, ShareDesc;
    float LcAdDelay = 0, LfAdDelay = 0, PreLfAdDelay = 0, LsAdDelay = 0;
    int AdDelay = 90;
    float LastAdShownTime = -90;
    std::string ShareUrl;
    std::array<int, 6> AdInPages{1, 0, 0, 4, 0, 6};
    std::string MenuAdImgLink, MenuAdLinkTo, MgLink, ExitLink;
    std::vector<std::string> MgImgLinkList, MgLinkToList;
    std::vector<std::string> MgImgList;
    std::string menuAdImg;
    float menuAdDelay = 1;  // before the menu image page shows
};

// What applying a document did, for the reader's hand-offs and `dump state`.
struct ApplyReport {
    bool complete = false;            // every item applied
    std::string failure;              // the item that stopped it, and why
    std::vector<std::string> changed; // orchestrator fields written, in order
    bool rotationReset = false;       // both rotation lists came: reset their positions
    std::optional<std::pair<std::string, std::string>> beacon;  // push app id, sender id
    bool moreGames = false;           // the promoted-games list was read
    bool foundPackage = false;        // category document: its package element was there
};

// The common document ("GameData") item by item in its fixed order; a
// missing or malformed item ends it, what came before stays applied.
ApplyReport ApplyCommonDocument(const engine::XmlElement& root, RemoteAdFields& fields);
// The category document ("games"): the package element, else "common".
ApplyReport ApplyCategoryDocument(const engine::XmlElement& root, std::string_view package, RemoteAdFields& fields);

// Every field above into a JSON object (for `dump state`).
void WriteAdFields(nlohmann::json& out, const RemoteAdFields& fields);

// Value forms; nullopt when the text does not parse.
std::optional<int> ParseConfigInt(std::string_view s);
std::optional<float> ParseConfigDecimal(std::string_view s);
std::optional<std::vector<int>> ParseConfigList(std::string_view s);
std::optional<std::pair<std::string, std::string>> ParseConfigPair(std::string_view s);

}  // namespace apex

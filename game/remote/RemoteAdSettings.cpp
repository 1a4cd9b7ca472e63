#include "game/remote/RemoteAdSettings.h"

#include "game/ads/AdManager.h"
#include "game/remote/XMLReader.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace apex {

RemoteAdSettings* RemoteAdSettings::instance = nullptr;

namespace {

// Stores the whole struct and ignores the report, so LastAdShownTime is overwritten on every write
// and a rotation reset has no effect here.
class StandIn : public RemoteAdSettings {
public:
    RemoteAdFields fields;
    RemoteAdFields readAdFields() const override { return fields; }
    void writeAdFields(const RemoteAdFields& f, const ApplyReport&) override { fields = f; }
    void OpenMenuScene(float, bool) override { engine::log::info("---- OpenMenuScene: no ad orchestrator in this run"); }
    bool isWifi_OR_Data_Availble() const override {
        // The check on exists() comes first because current() may only be used when there is an
        // engine.
        return engine::Engine::exists() && engine::Engine::current().online();
    }
    bool IsMenuLoaded() const override { return false; }
    std::string AllCommonUrl() const override { return kAllCommonPath; }
    std::string MenuAdUrl() const override { return CategoryDocumentPath(XMLReader::DefaultCategory); }
};

// AdManager's fields by the same names.
class OrchestratorLink : public RemoteAdSettings {
public:
    // AdManager::instance is dereferenced unchecked throughout this class, which holds because
    // current() returns the link only while that pointer is set. Call current() again instead of
    // keeping the reference. The result is a copy, and a new field has to be added both here and
    // in writeAdFields.
    RemoteAdFields readAdFields() const override {
        const AdManager& a = *AdManager::instance;
        RemoteAdFields f;
        f.RatingPopInLevels = a.RatingPopInLevels;
        f.SharingPopInLevels = a.SharingPopInLevels;
        f.RateCoins = a.RateCoins;
        f.ShareCoins = a.ShareCoins;
        f.RotationAdsList = a.RotationAdsList;
        f.RotationVideoAdsList = a.RotationVideoAdsList;
        f.RateDesc = a.RateDesc;
        f.ShareDesc = a.ShareDesc;
        f.LcAdDelay = a.LcAdDelay;
        f.LfAdDelay = a.LfAdDelay;
        f.PreLfAdDelay = a.PreLfAdDelay;
        f.LsAdDelay = a.LsAdDelay;
        f.AdDelay = a.AdDelay;
        f.LastAdShownTime = static_cast<float>(a.LastAdShownTime);
        f.ShareUrl = a.ShareUrl;
        f.AdInPages = a.AdInPages;
        f.MenuAdImgLink = a.MenuAdImgLink;
        f.MenuAdLinkTo = a.MenuAdLinkTo;
        f.MgLink = a.MgLink;
        f.ExitLink = a.ExitLink;
        f.MgImgLinkList = a.MgImgLinkList;
        f.MgLinkToList = a.MgLinkToList;
        f.MgImgList = a.MgImgList;
        f.menuAdImg = a.menuAdImg;
        f.menuAdDelay = a.menuAdDelay;
        return f;
    }
    // Apart from LastAdShownTime, the copied fields are written whether or not the document
    // changed them. The struct passed in should therefore start from readAdFields, or default
    // values would replace live ones.
    void writeAdFields(const RemoteAdFields& f, const ApplyReport& r) override {
        AdManager& a = *AdManager::instance;
        a.RatingPopInLevels = f.RatingPopInLevels;
        a.SharingPopInLevels = f.SharingPopInLevels;
        a.RateCoins = f.RateCoins;
        a.ShareCoins = f.ShareCoins;
        a.RotationAdsList = f.RotationAdsList;
        a.RotationVideoAdsList = f.RotationVideoAdsList;
        a.RateDesc = f.RateDesc;
        a.ShareDesc = f.ShareDesc;
        a.LcAdDelay = f.LcAdDelay;
        a.LfAdDelay = f.LfAdDelay;
        a.PreLfAdDelay = f.PreLfAdDelay;
        a.LsAdDelay = f.LsAdDelay;
        a.AdDelay = f.AdDelay;
        // Only written when the document set it: the orchestrator moves it
        // with every interstitial.
        for (const auto& name : r.changed)
            if (name == "LastAdShownTime") a.LastAdShownTime = f.LastAdShownTime;
        a.ShareUrl = f.ShareUrl;
        a.AdInPages = f.AdInPages;
        a.MenuAdImgLink = f.MenuAdImgLink;
        a.MenuAdLinkTo = f.MenuAdLinkTo;
        a.MgLink = f.MgLink;
        a.ExitLink = f.ExitLink;
        a.MgImgLinkList = f.MgImgLinkList;
        a.MgLinkToList = f.MgLinkToList;
        a.MgImgList = f.MgImgList;
        a.menuAdImg = f.menuAdImg;
        a.menuAdDelay = f.menuAdDelay;
        // This comes last so that the starting positions are worked out with the new rotation
        // lists already in place.
        if (r.rotationReset) a.SetInitialAdIndex();
    }
    void OpenMenuScene(float waitTime, bool IsFromXml) override { AdManager::instance->OpenMenuScene(waitTime, IsFromXml); }
    bool isWifi_OR_Data_Availble() const override { return AdManager::instance->isWifi_OR_Data_Availble(); }
    bool IsMenuLoaded() const override { return AdManager::instance->IsMenuLoaded; }
    std::string AllCommonUrl() const override { return AdManager::instance->AllCommonUrl; }
    std::string MenuAdUrl() const override { return AdManager::instance->MenuAdUrl; }
};

// Created on first use, so it is ready even for a call made during static initialisation.
StandIn& standIn() {
    static StandIn s;
    return s;
}

}  // namespace

RemoteAdSettings& RemoteAdSettings::current() {
    static OrchestratorLink link;
    if (instance) return *instance;
    if (AdManager::instance) return link;
    return standIn();
}

bool RemoteAdSettings::hasOrchestrator() { return instance || AdManager::instance; }

void RemoteAdSettings::ResetStandIn() { standIn().fields = RemoteAdFields{}; }

}  // namespace apex

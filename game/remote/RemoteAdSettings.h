#pragma once
// The ad orchestrator as the remote configuration sees it: AdManager when
// one runs, else a stand-in that keeps the values (a scene or test without
// ads still reads its configuration). A test may install its own in
// `instance`.
#include <string>

#include "game/remote/RemoteDocuments.h"

namespace engine {
class Engine;
}

namespace apex {

class RemoteAdSettings {
public:
    virtual ~RemoteAdSettings() = default;
    virtual RemoteAdFields readAdFields() const = 0;
    // Writes back what a document applied; resets the rotation positions
    // when the report says both lists came.
    virtual void writeAdFields(const RemoteAdFields& fields, const ApplyReport& report) = 0;
    virtual void OpenMenuScene(float waitTime, bool IsFromXml) = 0;
    virtual bool isWifi_OR_Data_Availble() const = 0;
    virtual bool IsMenuLoaded() const = 0;
    // The documents' locations (paths are on the configuration host).
    virtual std::string AllCommonUrl() const = 0;
    virtual std::string MenuAdUrl() const = 0;

    // `instance`, else AdManager, else the stand-in.
    static RemoteAdSettings& current();
    // Whether a real orchestrator (or a test's) takes the values.
    static bool hasOrchestrator();
    static RemoteAdSettings* instance;
    // The stand-in starts over with the built-in values (tests).
    static void ResetStandIn();
};

}  // namespace apex

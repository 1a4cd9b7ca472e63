#pragma once
// The ad orchestrator as the remote configuration sees it. The orchestrator
// installs itself in `instance`; without one a stand-in keeps the values (a
// scene or test without ads still reads its configuration).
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

    // The orchestrator, else the stand-in.
    static RemoteAdSettings& current();
    static RemoteAdSettings* instance;
    // The stand-in starts over with the built-in values (tests).
    static void ResetStandIn();
};

}  // namespace apex

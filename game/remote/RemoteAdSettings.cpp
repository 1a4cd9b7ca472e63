#include "game/remote/RemoteAdSettings.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace apex {

RemoteAdSettings* RemoteAdSettings::instance = nullptr;

namespace {

class StandIn : public RemoteAdSettings {
public:
    RemoteAdFields fields;
    RemoteAdFields readAdFields() const override { return fields; }
    void writeAdFields(const RemoteAdFields& f, const ApplyReport&) override { fields = f; }
    void OpenMenuScene(float, bool) override { engine::log::info("---- OpenMenuScene: no ad orchestrator in this run"); }
    bool isWifi_OR_Data_Availble() const override {
        return engine::Engine::exists() && engine::Engine::current().online();
    }
    bool IsMenuLoaded() const override { return false; }
};

StandIn& standIn() {
    static StandIn s;
    return s;
}

}  // namespace

RemoteAdSettings& RemoteAdSettings::current() { return instance ? *instance : standIn(); }

void RemoteAdSettings::ResetStandIn() { standIn().fields = RemoteAdFields{}; }

}  // namespace apex

// Driver commands of the remote configuration.
#include "app/Commands.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/net/HttpClient.h"

namespace apex {
namespace {

const CommandRows remoteRows{{
    {"net wait", {}, "wait (up to 30 s of real time) until every web request has answered",
     [](CommandCall& c) {
         // Lets a script see the answers at a known frame.
         auto* http = engine::HttpClient::of(c.engine());
         if (http && !http->settle()) engine::log::error("net wait: requests still running after 30 s");
         return std::string();
     }},
}};

}  // namespace
}  // namespace apex

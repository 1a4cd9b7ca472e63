#include "game/remote/OpenURL.h"

#include "game/remote/XMLReader.h"
#include "platform/core/Log.h"

namespace apex {

void OpenURL(engine::Engine&, const std::string& url) {
    engine::log::info("open link " + XMLReader::ResolveLocation(url));
}

}  // namespace apex

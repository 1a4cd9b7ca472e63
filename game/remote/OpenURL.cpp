/*
 * Resolves a link through XMLReader and hands it to the platform's link opener, or only logs it
 * when the engine has none.
 */
#include "game/remote/OpenURL.h"

#include "game/remote/XMLReader.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/os/LinkOpener.h"

namespace apex {

void OpenURL(engine::Engine& engine, const std::string& url) {
    const std::string link = XMLReader::ResolveLocation(url);
    if (auto* opener = engine::LinkOpener::of(engine)) opener->open(link);
    else engine::log::info("open link " + link + " (no link opener in this run)");
}

}  // namespace apex

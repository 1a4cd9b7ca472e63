/*
 * Steps the renderer's quality level on a press and copies the level's name to the label from the
 * renderer itself.
 */
#include "game/menus/QualityButton.h"

#include <string>
#include <utility>

#include "platform/render/Renderer.h"
#include "platform/ui/Text.h"

namespace apex {

void QualityButton::Press() {
    // The remainder wraps the step: 0 to 1, 1 to 2, 2 back to 0.
    if (auto* r = engine().system<engine::Renderer>()) r->setQualityLevel((r->qualityLevel() + 1) % 3);
}

void QualityButton::onFrame() {
    engine::Text* t = label.get();
    auto* r = engine().system<engine::Renderer>();
    if (!t || !r) return;
    std::string shown = std::string("Quality: ") + engine::Renderer::levelName(r->qualityLevel());
    if (t->text != shown) t->text = std::move(shown);
}

}  // namespace apex

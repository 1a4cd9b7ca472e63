/*
 * Turns a Back key press into a click on the configured button, as long as that button is active
 * in the hierarchy.
 */
#include "game/ui/BackKey.h"

#include "platform/ui/UiSystem.h"

namespace apex {

void BackKey::onFrame() {
    if (!engine().input().keyDown(engine::Key::Back)) return;
    engine::GameObject* b = button.get();
    engine::UiSystem* ui = engine::UiSystem::of(engine());
    if (b && ui && b->activeInHierarchy()) ui->click(*b);
}

}  // namespace apex

/*
 * Registers the gameplay scenes with a dressing that lays the sea and then the player's rig over
 * the core scene, and afterwards registers the creature and target templates.
 */
#include "content/GamePlayWorld.h"

#include "content/CreatureTemplates.h"
#include "content/GamePlayScene.h"
#include "content/PlayerRig.h"
#include "content/SeaWorld.h"
#include "content/TargetTemplates.h"

namespace apex {

void registerGamePlayWorld(engine::Engine& engine, std::shared_ptr<const LevelCatalog> catalog) {
    registerCoreContent(engine, std::move(catalog), [](engine::Engine& e, const GamePlayScene& scene) {
        buildSeaWorld(e, scene.play, scene.layout);
        // The pointers are dereferenced here, so the core scene must have set all three.
        addPlayerRig(e, *scene.manager, *scene.camera, *scene.canvas);
    });
    registerCreatureTemplates(engine);
    registerTargetTemplates(engine);
}

}  // namespace apex

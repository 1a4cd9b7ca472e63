// Bakes the navigation mesh of every level of both gameplay scenes into a
// folder, as a first run of the program would save them, so a player's first
// launch into a level reads its mesh instead of building it. A layout edited
// after the build simply has no baked mesh: the program builds and keeps it.
//
//   apex_bake_navmesh OUT_DIR [LEVELS_DIR]
#include <cstdio>
#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "app/Options.h"
#include "app/Systems.h"
#include "content/Game.h"
#include "game/core/StaticVariables.h"
#include "game/menus/SceneRoute.h"
#include "game/remote/XMLReader.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/nav/Navigation.h"
#include "platform/store/KeyValueStore.h"

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: apex_bake_navmesh OUT_DIR [LEVELS_DIR]\n");
        return 2;
    }
    const std::filesystem::path out = argv[1];
    const std::filesystem::path levels = argc == 3 ? argv[2] : "";
    engine::log::setConsoleVerbosity(engine::log::Verbosity::Player);  // warnings and errors only

    // A throw-away save: the levels are picked through it, as a player's save picks them.
    std::random_device rd;
    const std::filesystem::path save =
        std::filesystem::temp_directory_path() / ("apextide-bake-" + std::to_string(rd()) + std::to_string(rd()));
    int baked = 0;
    {
        std::string error;
        auto store = engine::KeyValueStore::open(save, &error);
        if (!store) {
            std::fprintf(stderr, "apex_bake_navmesh: %s\n", error.c_str());
            return 1;
        }
        engine::Engine e;
        e.setStore(store.get());
        e.setOnline(false);
        apex::XMLReader::ConfigHost = "http://127.0.0.1:9";  // a build reaches no server
        apex::Options options;
        options.headless = true;
        auto backend = apex::installSystems(e, options);
        engine::Navigation* nav = engine::Navigation::of(e);
        if (!nav) return 1;
        nav->setCacheFolder(out);
        apex::registerGame(e, levels);
        // Levels that share their sea share one mesh, baked once.
        for (int level = 1; level <= apex::StaticVariables::mi_TotalLevelsC; ++level) {
            apex::StaticVariables::ResetInMemory();
            apex::StaticVariables::mi_CurrentLevel = level;
            const int before = nav->keptMeshUses();
            e.loadSceneNow(apex::GamePlaySceneOf(level));
            if (nav->hasMesh() && nav->keptMeshUses() == before) ++baked;
        }
    }
    std::error_code ec;
    std::filesystem::remove_all(save, ec);
    std::printf("apex_bake_navmesh: %d meshes in %s\n", baked, out.string().c_str());
    return 0;
}

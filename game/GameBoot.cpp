#include "game/GameBoot.hpp"

#include "engine/app/App.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Scene.hpp"
#include "engine/template/ComponentFactory.hpp"
#include "engine/template/Template.hpp"

void RegisterGameComponents(eng::ComponentFactory& factory) { (void)factory; }

void GameBoot(eng::Scene& scene, eng::App& app) {
    (void)app;
    RegisterGameComponents(eng::ComponentFactory::Instance());
    if (!eng::Templates::InstantiateUnder("Demo", scene.root()))
        eng::Log::Error("GameBoot", "the scene root template could not be built");
}

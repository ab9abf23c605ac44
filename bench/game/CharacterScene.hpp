#pragma once
// A headless scene with the real tables and one character on a canvas, wearing a given outfit of
// packed items: what the dressing and the export benchmarks both start from.
#include "tests/harness/Harness.hpp"
#include "engine/core/Log.hpp"
#include "engine/io/Prefs.hpp"
#include "engine/template/ComponentFactory.hpp"
#include "engine/template/Template.hpp"
#include "engine/ui/Canvas.hpp"
#include "game/GameBoot.hpp"
#include "game/character/CharacterComponents.hpp"
#include "game/character/RoleBody.hpp"
#include "game/data/DressConfig.hpp"
#include "game/data/GameTables.hpp"
#include "game/shell/Global.hpp"
#include "tests/support/GameStatics.hpp"

#include <cstdint>
#include <initializer_list>
#include <memory>

struct CharacterScene {
    /// The character at `scale`, its outfit record filled with `items` (not yet put on).
    CharacterScene(std::initializer_list<std::int32_t> items, float scale) {
        eng::Log::SetEcho(false);
        eng::Log::SetMinLevel(eng::LogLevel::Warn);
        harness = std::make_unique<eng::Harness>();
        if (!harness->ok()) return;
        eng::Prefs::Reset();
        eng::Prefs::Open(":memory:");
        ResetGameStatics();
        RegisterGameComponents(eng::ComponentFactory::Instance());
        RegisterCharacterComponents(eng::ComponentFactory::Instance());
        GameTables::LoadAll(Global::config_datas);
        eng::Node* canvas = harness->scene().CreateNode("Canvas");
        canvas->rect.Stretch();
        canvas->AddComponent<eng::Canvas>();
        canvas->AddComponent<eng::CanvasScaler>();
        if (eng::Node* n = eng::Templates::InstantiateUnder("RoleBody", *canvas)) body = n->GetComponent<RoleBody>();
        outfit = std::make_shared<RoleBodyData>();
        outfit->scale = scale;
        for (std::int32_t id : items)
            if (const DressData* item = Global::GetData<DressConfig>()->GetDataByID(id)) outfit->dicBodyID[item->GoodsTy] = id;
    }
    CharacterScene(const CharacterScene&) = delete;
    CharacterScene& operator=(const CharacterScene&) = delete;
    ~CharacterScene() {
        DropSceneResources();
        harness.reset();
        ResetGameStatics();
        eng::Prefs::Reset();
        eng::Log::SetMinLevel(eng::LogLevel::Debug);
    }
    bool ok() const { return harness && harness->ok() && body && Global::GetData<DressConfig>(); }

    std::unique_ptr<eng::Harness> harness;
    RoleBody* body = nullptr;
    std::shared_ptr<RoleBodyData> outfit;
};

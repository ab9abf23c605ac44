/*
 * Turns the command line into options, settles the asset folder and runs the app, passing the
 * game's boot as a callback on the scene. The exit code is 2 for bad arguments, 1 when Init fails,
 * and otherwise what Run returns.
 */
#include "engine/app/App.hpp"
#include "engine/core/Log.hpp"
#include "game/GameBoot.hpp"

#include <SDL.h>

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    eng::AppOptions options;
    std::string error;
    if (!eng::App::ParseArgs(argc, argv, options, error)) {
        std::fprintf(stderr, "atelier: %s\n"
                             "usage: atelier [--headless --frames N --screenshot FILE.png] [--size WxH] [--data DIR] "
                             "[--input FILE] [--renderer gpu|cpu|auto]\n",
                     error.c_str());
        return 2;
    }
    options.assetRoot = ATELIER_ASSET_DIR;
    options.driverThreads = 2;
    options.firstTemplates = GameFirstTemplates();
    // An installed copy keeps its assets beside the binary.
    if (char* base = SDL_GetBasePath()) {
        std::string beside = std::string(base) + "assets";
        SDL_free(base);
        // Only a folder whose sprites.json opens replaces the built-in path; otherwise that path
        // stays.
        if (SDL_RWops* probe = SDL_RWFromFile((beside + "/sprites.json").c_str(), "rb")) {
            SDL_RWclose(probe);
            options.assetRoot = beside;
        }
    }
    eng::App app(options);
    if (!app.Init()) return 1;
    return app.Run([&](eng::Scene& scene) { GameBoot(scene, app); });
}

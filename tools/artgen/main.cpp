// The wardrobe generator: draws every piece of the doll's wardrobe, the scenes and the stickers as
// SVG into assets/art. Maintainers run it after changing a design; the build never runs it (the
// generated SVGs are committed), so a fresh machine bakes without it.
//
//   atelier_artgen ASSET_ART_DIR                 write every document (replaces Doll/, BackGround/, StickerArt/)
//   atelier_artgen --preview OUT.svg DIR a b ..  stack the listed documents (paths under DIR) into one
#include "tools/artgen/Doll.hpp"

#include <fmt/format.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

namespace fs = std::filesystem;

static int Preview(int argc, char** argv) {
    if (argc < 5) return 2;
    const fs::path out = argv[2];
    const fs::path dir = argv[3];
    std::string body;
    for (int i = 4; i < argc; ++i) {
        std::ifstream in(dir / argv[i]);
        if (!in) {
            std::cerr << "artgen: cannot read " << (dir / argv[i]) << "\n";
            return 1;
        }
        std::stringstream ss;
        ss << in.rdbuf();
        std::string s = ss.str();
        // Clip ids are unique within a document only; keep each document's apart in the stack.
        for (size_t at = 0; (at = s.find("cel", at)) != std::string::npos; at += 4) {
            if (at > 0 && (s[at - 1] == '"' || s[at - 1] == '#')) s.insert(at, "d" + std::to_string(i));
        }
        const auto open = s.find('>', s.find("<svg")) + 1;
        const auto close = s.rfind("</svg>");
        body += "<g>" + s.substr(open, close - open) + "</g>\n";
    }
    std::ofstream(out) << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"1000\" height=\"1800\" "
                          "viewBox=\"0 0 1000 1800\">\n<rect width=\"1000\" height=\"1800\" fill=\"#eef2f7\"/>\n"
                       << body << "</svg>\n";
    return 0;
}

int main(int argc, char** argv) {
    if (argc >= 2 && std::string(argv[1]) == "--preview") return Preview(argc, argv);
    if (argc != 2) {
        std::cerr << "usage: atelier_artgen ASSET_ART_DIR\n";
        return 2;
    }
    art::Atelier a;
    art::DrawBodies(a);
    art::DrawFaces(a);
    art::DrawHair(a);
    art::DrawTops(a);
    art::DrawBottoms(a);
    art::DrawUnderwear(a);
    art::DrawDresses(a);
    art::DrawFeet(a);
    art::DrawAccessories(a);
    art::DrawEffects(a);
    art::DrawScenes(a);
    art::DrawStickers(a);

    const fs::path root = argv[1];
    // Only the generator's own folders are replaced: assets/art/ui belongs to the interface art.
    for (const char* mine : {"Doll", "BackGround", "StickerArt"}) fs::remove_all(root / mine);
    for (const auto& [path, text] : a.Files()) {
        const fs::path p = root / path;
        fs::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << text;
    }
    std::cout << fmt::format("artgen: wrote {} documents into {}\n", a.Files().size(), root.string());
    return 0;
}

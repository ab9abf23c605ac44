#pragma once
#include <nlohmann/json.hpp>

#include <functional>
#include <string>
#include <vector>

// Checks the baked catalogue as the game will read it: the tables, the doll layout and the sprite
// index against each other. Every problem is one line naming the table and the id.
struct ContentDocs {
    nlohmann::json typeConfig, dressConfig, pieceConfig, shopListConfig, onlineRewardConfig;
    nlohmann::json dollLayout;
    nlohmann::json sprites;
    /// Whether a file exists below the asset folder (remote pictures are below "remote/").
    std::function<bool(const std::string& relative)> fileExists;
};

/// Reads the documents from a baked asset folder; problems reading them go into `problems`.
ContentDocs LoadContentDocs(const std::string& assetDir, std::vector<std::string>& problems);

std::vector<std::string> CheckContent(const ContentDocs& docs);

#pragma once
#include "game/data/ViewData.hpp"

#include <functional>
#include <map>
#include <string>

/// The record each screen or cell is opened with by the screen contract test and the contact
/// sheet, by class name. Runs after the loading screen loaded the tables, so a maker may read them
/// and the save store. A screen that opens cleanly without a record needs no entry; add one line
/// for a screen that shows a record.
using ScreenFixtureMaker = std::function<ViewDataPtr()>;
const std::map<std::string, ScreenFixtureMaker>& ScreenFixtures();
/// The record for `className`, or null when it has no entry.
ViewDataPtr ScreenFixtureFor(const std::string& className);

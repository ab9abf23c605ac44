#pragma once
#include <string>

/// One temporary folder for the whole benchmark run, removed at exit.
const std::string& BenchFolder();

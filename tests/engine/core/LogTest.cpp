/*
 * Checks how the log folds a run of equal lines and what a LogCapture sees of it. A line that
 * matches the one before it in level, tag and text is only counted, and the count is written as a
 * line of its own once another line or a Flush ends the run.
 */
#include "engine/core/Log.hpp"

#include <gtest/gtest.h>

#include <string>

using namespace eng;

namespace {
// Leaves the level out, so the Error and Warn lines of "Store" look alike here.
std::vector<std::string> Messages(const LogCapture& capture) {
    std::vector<std::string> out;
    for (const auto& line : capture.Lines()) out.push_back(line.tag + ": " + line.message);
    return out;
}
}  // namespace

TEST(Log, IdenticalLinesInARowAreCountedNotRepeated) {
    Log::SetEcho(false);
    LogCapture capture;
    for (int i = 0; i < 5000; ++i) Log::Error("Store", "could not store key x");
    Log::Error("Store", "could not store key y");      // a different line ends the run
    Log::Warn("Store", "could not store key y");       // same text, other level: not a repeat
    Log::Warn("Other", "could not store key y");       // other tag: not a repeat
    Log::Warn("Other", "could not store key y");
    // No other line follows the last run, so without the flush its count would still be pending.
    Log::Flush();
    EXPECT_EQ(Messages(capture), (std::vector<std::string>{
                                     "Store: could not store key x",
                                     "Store: \u2026repeated 4999 times",
                                     "Store: could not store key y",
                                     "Store: could not store key y",
                                     "Other: could not store key y",
                                     "Other: \u2026repeated 1 times",
                                 }));
    EXPECT_EQ(capture.Lines()[1].level, LogLevel::Error) << "the count keeps the level of its line";
    Log::SetEcho(true);
}

TEST(Log, ACaptureSeesALineThatRepeatsOneWrittenBeforeIt) {
    Log::SetEcho(false);
    // Written before the capture exists; the next one must reach the capture although it repeats
    // this line.
    Log::Info("Before", "same line");
    LogCapture capture;
    Log::Info("Before", "same line");
    EXPECT_TRUE(capture.Contains("same line"));
    Log::SetEcho(true);
}

/*
 * Checks that SharedLibrary tries its file names in order, remembers the outcome and looks up
 * functions by name. The library that opens is the system's own C library, so a bound function can
 * really be called.
 */
#include "engine/core/Log.hpp"
#include "engine/core/SharedLibrary.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <thread>
#include <vector>

using namespace eng;

TEST(SharedLibrary, AMissingLibraryIsOneLogLineAndNoFunctions) {
    Log::SetEcho(false);
    LogCapture capture;
    SharedLibrary missing("the test's library", {"libatelier-none-such.so.9", "libatelier-none-such.so"});
    EXPECT_FALSE(missing.Open());
    EXPECT_FALSE(missing.Open()) << "the first answer stands";
    EXPECT_EQ(capture.Count(LogLevel::Error), 1);
    EXPECT_TRUE(capture.Contains("the test's library is not available"));
    EXPECT_TRUE(capture.Contains("libatelier-none-such.so.9")) << "the log says which files were tried";
    // Starts as a made-up address that is never called, so the null check below proves that a
    // failed Bind clears the pointer.
    int (*fn)(int) = reinterpret_cast<int (*)(int)>(1);
    EXPECT_FALSE(missing.Bind(fn, "abs"));
    EXPECT_EQ(fn, nullptr);
    Log::SetEcho(true);
}

TEST(SharedLibrary, TheFirstFileThatOpensGivesItsFunctionsAndAMissingOneIsNull) {
    Log::SetEcho(false);
    LogCapture capture;
    SharedLibrary c("the C library", {"libatelier-none-such.so.9", "libc.so.6"});
    // Opened from several threads at once it is still opened once.
    std::vector<std::thread> threads;
    // Chars rather than bools: vector<bool> packs its elements into shared bytes, and threads
    // writing neighbouring ones would race.
    std::vector<char> opened(8, 0);
    for (size_t i = 0; i < opened.size(); ++i) threads.emplace_back([&, i] { opened[i] = c.Open(); });
    for (auto& t : threads) t.join();
    for (char o : opened) EXPECT_TRUE(o);
    size_t (*length)(const char*) = nullptr;
    // The pointer's type must match the real function, since a lookup by name cannot check it.
    ASSERT_TRUE(c.Bind(length, "strlen"));
    EXPECT_EQ(length("atelier"), 7u);
    EXPECT_EQ(capture.Count(LogLevel::Error), 0) << "a later file that opens is no failure";
    void (*none)() = nullptr;
    EXPECT_FALSE(c.Bind(none, "atelier_no_such_function"));
    EXPECT_TRUE(capture.Contains("lacks atelier_no_such_function"));
    Log::SetEcho(true);
}

// Event tracking costs. BM_TrackEvent: one analytics event to its durable line (formatting,
// append, sync) through the attribution layer, against BM_AppendLineRaw, the same line formatted
// with fmt and appended with write and fdatasync on a descriptor kept open. BM_FrameHungCollector:
// one frame of the booted game (logic and drawing, ended by a read of one pixel) while a POST to
// a collector that accepts the connection and never answers is in flight, against
// BM_FrameNoCollector, the same frame with no collector.
#include "bench/BenchSupport.hpp"
#include "engine/core/Log.hpp"
#include "engine/io/Files.hpp"
#include "engine/io/Prefs.hpp"
#include "engine/io/WebRequest.hpp"
#include "game/GameBoot.hpp"
#include "game/data/Storage.hpp"
#include "sdk/attribution/DesktopAttribution.hpp"
#include "tests/harness/Harness.hpp"
#include "tests/support/GameStatics.hpp"

#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <fmt/format.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

sdk::AttributionEvent SampleEvent() {
    sdk::AttributionEvent e;
    e.label = "ad_analysis";
    e.token = "ev_ad_analysis";
    e.AddCallbackParameter("g_total_coin", "1250");
    e.AddCallbackParameter("g_total_diamond", "0.5");
    e.AddCallbackParameter("value", "0");
    e.AddCallbackParameter("install_version", "1.0.0");
    e.AddCallbackParameter("id", "解锁服饰:Dress");
    e.AddCallbackParameter("name", "RV");
    e.AddCallbackParameter("type", "0");
    return e;
}

void BM_AppendLineRaw(benchmark::State& state) {
    const std::string path = BenchFolder() + "/raw-events.jsonl";
    std::filesystem::remove(path);
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) std::abort();
    const sdk::AttributionEvent e = SampleEvent();
    std::int64_t seq = 0;
    for (auto _ : state) {
        std::string line = fmt::format(R"({{"seq":{},"time":"{}","event":"{}","params":[)", ++seq, "2026-12-24T20:53:41Z", e.label);
        for (std::size_t i = 0; i < e.parameters.size(); ++i)
            line += fmt::format(R"({}["{}","{}"])", i ? "," : "", e.parameters[i].first, e.parameters[i].second);
        line += "]}\n";
        if (::write(fd, line.data(), line.size()) != ssize_t(line.size()) || ::fdatasync(fd) != 0) std::abort();
    }
    ::close(fd);
}
BENCHMARK(BM_AppendLineRaw)->UseRealTime();

void BM_TrackEvent(benchmark::State& state) {
    eng::Log::SetMinLevel(eng::LogLevel::Warn);
    const std::string folder = BenchFolder() + "/track";
    std::filesystem::remove_all(folder);
    eng::Files::SetDataFolder(folder);
    sdk::DesktopAttribution layer([] { return 0.0; });
    layer.Configure({});
    layer.Start();
    const sdk::AttributionEvent e = SampleEvent();
    for (auto _ : state) layer.TrackEvent(e);
    eng::Files::Reset();
}
BENCHMARK(BM_TrackEvent)->UseRealTime();

/// A loopback port that completes connections (the kernel's backlog) and never reads or answers.
struct SilentCollector {
    int socket = -1;
    int port = 0;
    SilentCollector() {
        socket = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t n = sizeof a;
        if (socket < 0 || ::bind(socket, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(socket, 16) != 0 ||
            ::getsockname(socket, reinterpret_cast<sockaddr*>(&a), &n) != 0)
            std::abort();
        port = ntohs(a.sin_port);
    }
    ~SilentCollector() { ::close(socket); }
};

void RunGameFrames(benchmark::State& state, bool hungCollector) {
    eng::Log::SetMinLevel(eng::LogLevel::Error);
    std::unique_ptr<SilentCollector> collector;
    if (hungCollector) collector = std::make_unique<SilentCollector>();
    const std::string data = BenchFolder() + (hungCollector ? "/hung" : "/none");
    std::filesystem::remove_all(data);
    ResetGameStatics();
    {
        eng::Harness::Options options;
        options.dataDir = data;
        eng::Harness harness(options);
        if (!harness.ok()) std::abort();
        // The request never times out: the web client's clock stands still.
        eng::WebClient::SetClock([] { return 0.0; });
        eng::Prefs::Reset();
        if (!eng::Prefs::Open(data + "/prefs.db")) std::abort();
        if (collector)
            eng::Prefs::SetString(Storage::Key("_jsonconfig"),
                                  fmt::format(R"({{"_adjustData":{{"CollectorUrl":"http://127.0.0.1:{}/collect"}}}})", collector->port));
        GameBootScene(harness.scene(), data);
        harness.Step(30);
        if (hungCollector && eng::WebClient::InFlight() != 1) std::abort();
        for (auto _ : state) {
            harness.app().Step(1.f / 60.f, true);
            harness.Capture();
        }
        if (hungCollector && eng::WebClient::InFlight() != 1) std::abort();
        eng::WebClient::SetClock({});
        DropSceneResources();
    }
    ResetGameStatics();
    eng::Prefs::Reset();
}

void BM_FrameNoCollector(benchmark::State& state) { RunGameFrames(state, false); }
void BM_FrameHungCollector(benchmark::State& state) { RunGameFrames(state, true); }
BENCHMARK(BM_FrameNoCollector)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameHungCollector)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

// Engine services: one Save of the two save-data records, and a frame with an HTTP GET in flight.
#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/net/http_request.h"
#include "engine/storage/key_value_store.h"

namespace {

namespace fs = std::filesystem;

// ~100 and ~300 bytes, the sizes of the game and player records.
const std::string kGameData = R"({"power":5,"ticket":10,"currentLevel":1,"capybaras":["c001","c002","c003","c004","c005"]})";
const std::string kPlayerData =
    R"({"playerId":"3f2b8c4e-9d1a-4f6b-8e2c-7a5d9b1c0e4f","playerIconId":"default",)"
    R"("lastLoginTime":"2024-05-01T09:30:00.1234567+08:00","lastPowerResetTime":"2024-05-01T09:30:00.1234567+08:00",)"
    R"("isFirstPlay":true,"note":"卡皮巴拉俱乐部的玩家数据，用来把记录撑到三百字节左右。"})";

void BM_Save_TwoJsonRecords(benchmark::State& state) {
    eng::Log::SetQuiet(true);
    const fs::path dir = fs::temp_directory_path() / ("capy-bench-store-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    {
        eng::KeyValueStore store(dir / "prefs.db");
        for (int i = 0; i < 10; ++i) store.SetInt("other" + std::to_string(i), i);  // keys not touched by Save
        store.Save();
        int n = 0;
        for (auto _ : state) {
            // Values change each round, as DataManager's saves do.
            store.SetString("GameData", kGameData + std::string(n % 2, ' '));
            store.SetString("PlayerData", kPlayerData + std::string(n % 2, ' '));
            ++n;
            benchmark::DoNotOptimize(store.Save());
        }
    }
    fs::remove_all(dir);
    state.SetLabel("GameData " + std::to_string(kGameData.size()) + " B + PlayerData " +
                   std::to_string(kPlayerData.size()) + " B, WAL");
}
BENCHMARK(BM_Save_TwoJsonRecords)->Unit(benchmark::kMicrosecond);

// A loopback listener that accepts and never answers: the request stays in flight throughout.
class SilentServer {
public:
    SilentServer() {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(fd_, 4);
        socklen_t len = sizeof a;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
    }
    ~SilentServer() { ::close(fd_); }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/slow"; }

private:
    int fd_ = -1;
    int port_ = 0;
};

// One empty frame, with (range 1) or without (range 0) a GET in flight on the worker.
void BM_Frame_WithRequestInFlight(benchmark::State& state) {
    eng::Log::SetQuiet(true);
    SilentServer server;
    eng::World world;
    for (int i = 0; i < 50; ++i) world.CreateObject("obj" + std::to_string(i));
    std::shared_ptr<eng::HttpRequest> req;
    eng::HttpClient::Of(world);  // the worker thread exists in both cases
    if (state.range(0)) {
        req = eng::HttpRequest::Get(server.Url());
        req->SendWebRequest(world);
    }
    for (auto _ : state) world.Tick(1.0f / 60.0f);
    if (req) {
        state.counters["still_in_flight"] = req->isDone() ? 0 : 1;
        req->Dispose();
    }
}
BENCHMARK(BM_Frame_WithRequestInFlight)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

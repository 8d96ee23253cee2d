// The cost of answering one request from the package is building its URL and
// digest: measured for a bare fetch and for a save with a dozen parameters.
#include <benchmark/benchmark.h>

#include "server/Requests.h"
#include "server/RestUrl.h"

namespace {

const std::optional<std::string> S = "https://api.example.invalid/v1";

void BM_FetchUrlAndDigest(benchmark::State& state) {
    auto r = server::requests::gameFetch(1881875);
    for (auto _ : state) {
        auto url = server::restUrl(S, r.resource, r.id, r.method, r.params, std::nullopt);
        benchmark::DoNotOptimize(server::packagedReplyId(*url));
    }
}
BENCHMARK(BM_FetchUrlAndDigest);

void BM_SaveUrlWithParameters(benchmark::State& state) {
    server::requests::GameSettings s;
    s.name = "A game with a longer name & symbols";
    s.gravityY = 9.81;
    auto r = server::requests::gameUpdate(42, s);
    for (auto _ : state) {
        benchmark::DoNotOptimize(server::restUrl(S, r.resource, r.id, r.method, r.params, std::string("tok")));
    }
}
BENCHMARK(BM_SaveUrlWithParameters);

}  // namespace

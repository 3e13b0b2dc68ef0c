// One preference write as the main thread sees it: SqlitePrefStore::setInt
// against a bare SQLite upsert with the same file settings (WAL,
// synchronous=NORMAL) but SQLite's default automatic checkpoint, which runs
// inside whichever write pushes the WAL past 1000 pages.
//
// Each write is timed on its own; the counters give the median, the 99th
// percentile and the worst single write, which is what costs a frame. The
// second argument paces the writes (microseconds between them, not timed):
// 0 is a tight loop, the worst case for checkpointing; 500 is still far more
// often than the game ever writes.

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/native/SqlitePrefStore.hpp"

namespace zibbly {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

class BenchDir {
 public:
  BenchDir() {
    std::string pattern = (fs::temp_directory_path() / "zibbly-prefs-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
  }
  ~BenchDir() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  fs::path file() const { return path_ / "prefs.sqlite"; }

 private:
  fs::path path_;
};

/// Times one call, feeds it to the manual timer and keeps it for the counters.
template <typename F>
void timeOne(benchmark::State& state, std::vector<double>& micros, F&& write) {
  const auto t0 = Clock::now();
  write();
  const double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
  state.SetIterationTime(seconds);
  micros.push_back(seconds * 1e6);
}

void pace(benchmark::State& state) {
  if (state.range(0) > 0) std::this_thread::sleep_for(std::chrono::microseconds(state.range(0)));
}

void report(benchmark::State& state, std::vector<double>& micros) {
  if (micros.empty()) return;
  std::sort(micros.begin(), micros.end());
  state.counters["median_us"] = micros[micros.size() / 2];
  state.counters["p99_us"] = micros[micros.size() * 99 / 100];
  state.counters["worst_us"] = micros.back();
  state.counters["over_1ms"] =
      static_cast<double>(micros.end() - std::upper_bound(micros.begin(), micros.end(), 1000.0));
}

void BM_PrefStoreSetInt(benchmark::State& state) {
  BenchDir dir;
  auto store = SqlitePrefStore::open(dir.file(), nullptr);
  std::vector<double> micros;
  micros.reserve(static_cast<std::size_t>(state.max_iterations));
  std::int32_t v = 0;
  for (auto _ : state) {
    timeOne(state, micros, [&] { store->setInt("coins", ++v); });
    pace(state);
  }
  if (store->failedWrites() != 0) state.SkipWithError("a write failed");
  report(state, micros);
}

void check(int rc, sqlite3* db) {
  if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) throw std::runtime_error(sqlite3_errmsg(db));
}

void BM_BareSqliteUpsert(benchmark::State& state) {
  BenchDir dir;
  sqlite3* db = nullptr;
  check(sqlite3_open(dir.file().c_str(), &db), db);
  check(sqlite3_exec(db,
                     "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;"
                     "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL,"
                     " ival INTEGER, fval REAL, sval TEXT);",
                     nullptr, nullptr, nullptr),
        db);
  sqlite3_stmt* stmt = nullptr;
  check(sqlite3_prepare_v2(db,
                           "INSERT INTO prefs(key, type, ival) VALUES('coins', 0, ?1) "
                           "ON CONFLICT(key) DO UPDATE SET type = excluded.type, ival = excluded.ival",
                           -1, &stmt, nullptr),
        db);
  std::vector<double> micros;
  micros.reserve(static_cast<std::size_t>(state.max_iterations));
  std::int32_t v = 0;
  for (auto _ : state) {
    timeOne(state, micros, [&] {
      sqlite3_bind_int(stmt, 1, ++v);
      check(sqlite3_step(stmt), db);
      sqlite3_reset(stmt);
    });
    pace(state);
  }
  sqlite3_finalize(stmt);
  sqlite3_close(db);
  report(state, micros);
}

BENCHMARK(BM_PrefStoreSetInt)->Arg(0)->Iterations(20000)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareSqliteUpsert)->Arg(0)->Iterations(20000)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PrefStoreSetInt)->Arg(500)->Iterations(4000)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareSqliteUpsert)->Arg(500)->Iterations(4000)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace zibbly

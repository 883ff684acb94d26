// The runner as a whole process (the executable built next to this one):
//
//   BM_StartToFirstFrame   from starting the process to its first frame drawn
//                          and finished: a headless run at 720 x 1280 drawing
//                          as the window does (--render, no multisampling)
//                          with --report-first-frame, which prints the steady
//                          clock at that moment. Goal: 150 ms.
//   BM_PeakMemoryTenLevels peak resident memory of a headless bot run, stopped
//                          once ten levels are completed. Goal: 100 MB.
//   BM_ShippedSize         the runner binary (stripped, as shipped, when
//                          `strip` is there) plus every file under assets/.
//                          Goal: 10 MB.
//   BM_RecordedBotRun      a headless bot run of 20,000 frames (5.5 minutes
//                          of game time), silent (arg 0) and with its sound
//                          mixed into a WAV through --audio-out (arg 1).
//                          Goal: seconds, not the minutes the run lasts.

#include "bench/ChildProcess.h"
#include "bench/FrameTimes.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#if defined(RUNNER_BINARY) && defined(RUNNER_ASSETS_DIR)

namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

constexpr int kLevels = 10;
// A cap far beyond ten levels (about 1500 frames each), in case the bot stalls.
constexpr int kBotFrameCap = 200000;
constexpr double kMiB = 1024.0 * 1024.0;

std::string TempPath(const char* name) {
    return (fs::temp_directory_path() /
            (std::string("runner-bench-") + std::to_string(::getpid()) + "-" + name))
        .string();
}

// Reads `stream` to its end; true with the value of the first "first_frame_ns N" line.
bool ReadFirstFrameClock(std::FILE* stream, long long& clockNs) {
    bool found = false;
    char line[512];
    while (std::fgets(line, sizeof line, stream) != nullptr) {
        long long value = 0;
        if (!found && std::sscanf(line, "first_frame_ns %lld", &value) == 1) {
            clockNs = value;
            found = true;
        }
    }
    return found;
}

void BM_StartToFirstFrame(benchmark::State& state) {
    const std::vector<std::string> args = {"--headless", "--seed",   "1",
                                           "--frames",   "1",        "--size",
                                           "720x1280",   "--render", "--report-first-frame"};
    bench::FrameTimes times(1024);
    bench::FrameTimes exits(1024);
    for (auto _ : state) {
        std::string error;
        const Clock::time_point start = Clock::now();
        auto child = bench::ChildProcess::Start(RUNNER_BINARY, args, bench::ChildProcess::Output::Discard,
                                                bench::ChildProcess::Output::Pipe, &error);
        if (!child) {
            state.SkipWithError(error.c_str());
            return;
        }
        long long firstFrameNs = 0;
        const bool reported = ReadFirstFrameClock(child->Stderr(), firstFrameNs);
        const int code = child->Wait();
        const Clock::time_point end = Clock::now();
        if (!reported || code != 0) {
            state.SkipWithError("the runner did not report its first frame (see its log)");
            return;
        }
        const Clock::time_point firstFrame{std::chrono::nanoseconds(firstFrameNs)};
        const double seconds = std::chrono::duration<double>(firstFrame - start).count();
        state.SetIterationTime(seconds);
        times.Add(seconds);
        exits.Add(std::chrono::duration<double>(end - start).count());
    }
    state.counters["medianMs"] = times.MedianSeconds() * 1e3;
    state.counters["exitMedianMs"] = exits.MedianSeconds() * 1e3;
}
BENCHMARK(BM_StartToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);

// VmHWM of a running process, in KiB (0 when it cannot be read).
double PeakResidentKiB(pid_t pid) {
    std::FILE* status = std::fopen(("/proc/" + std::to_string(pid) + "/status").c_str(), "r");
    if (!status) return 0.0;
    double kib = 0.0;
    char line[256];
    while (std::fgets(line, sizeof line, status) != nullptr)
        if (std::sscanf(line, "VmHWM: %lf kB", &kib) == 1) break;
    std::fclose(status);
    return kib;
}

void BM_PeakMemoryTenLevels(benchmark::State& state) {
    const std::vector<std::string> args = {"--headless", "--bot",    "--seed",
                                           "1",          "--frames", std::to_string(kBotFrameCap)};
    for (auto _ : state) {
        std::string error;
        auto child = bench::ChildProcess::Start(RUNNER_BINARY, args, bench::ChildProcess::Output::Pipe,
                                                bench::ChildProcess::Output::Discard, &error);
        if (!child) {
            state.SkipWithError(error.c_str());
            return;
        }
        int completed = 0;
        int loaded = 0;
        char line[1024];
        while (completed < kLevels && std::fgets(line, sizeof line, child->Stdout()) != nullptr) {
            if (std::strstr(line, "\"event\":\"level_completed\"")) ++completed;
            if (std::strstr(line, "\"event\":\"level_loaded\"")) ++loaded;
        }
        // The high-water mark of the runner's own memory, read while it
        // still runs. (Its ru_maxrss would not do: a spawned child starts
        // out in this process's memory, and the kernel counts that too.)
        const double peakKiB = PeakResidentKiB(child->Pid());
        child->Kill();
        child->Wait();
        state.counters["peakMB"] = peakKiB * 1024.0 / kMiB;
        state.counters["levelsCompleted"] = completed;
        state.counters["levelsLoaded"] = loaded;
        if (completed < kLevels) state.SkipWithError("the bot run ended before completing ten levels");
    }
}
BENCHMARK(BM_PeakMemoryTenLevels)->Iterations(1)->Unit(benchmark::kSecond);

std::uintmax_t FolderBytes(const fs::path& folder) {
    std::uintmax_t total = 0;
    std::error_code error;
    for (const auto& entry : fs::recursive_directory_iterator(folder, error))
        if (entry.is_regular_file(error)) total += entry.file_size(error);
    return total;
}

// The stripped size of `binary`, or 0 when `strip` is not there.
std::uintmax_t StrippedBytes(const std::string& binary) {
    const std::string copy = TempPath("runner-stripped");
    std::string error;
    auto child = bench::ChildProcess::Start("/usr/bin/strip", {"-o", copy, binary},
                                            bench::ChildProcess::Output::Discard,
                                            bench::ChildProcess::Output::Discard, &error);
    if (!child || child->Wait() != 0) return 0;
    std::error_code ignored;
    const std::uintmax_t size = fs::file_size(copy, ignored);
    fs::remove(copy, ignored);
    return ignored ? 0 : size;
}

void BM_ShippedSize(benchmark::State& state) {
    std::uintmax_t binary = 0;
    std::uintmax_t stripped = 0;
    std::uintmax_t assets = 0;
    for (auto _ : state) {
        std::error_code error;
        binary = fs::file_size(RUNNER_BINARY, error);
        if (error) {
            state.SkipWithError("the runner binary is missing");
            return;
        }
        stripped = StrippedBytes(RUNNER_BINARY);
        assets = FolderBytes(RUNNER_ASSETS_DIR);
    }
    const std::uintmax_t shipped = (stripped > 0 ? stripped : binary) + assets;
    state.counters["binaryMB"] = static_cast<double>(binary) / kMiB;
    state.counters["strippedMB"] = static_cast<double>(stripped) / kMiB;
    state.counters["assetsMB"] = static_cast<double>(assets) / kMiB;
    state.counters["shippedMB"] = static_cast<double>(shipped) / kMiB;
}
BENCHMARK(BM_ShippedSize)->Iterations(1);

void BM_RecordedBotRun(benchmark::State& state) {
    const bool record = state.range(0) != 0;
    const std::string wav = TempPath("recorded-run.wav");
    std::vector<std::string> args = {"--headless", "--bot", "--seed", "1", "--frames", "20000"};
    if (record) args.insert(args.end(), {"--audio-out", wav});
    for (auto _ : state) {
        std::string error;
        const Clock::time_point start = Clock::now();
        auto child = bench::ChildProcess::Start(RUNNER_BINARY, args, bench::ChildProcess::Output::Discard,
                                                bench::ChildProcess::Output::Discard, &error);
        if (!child) {
            state.SkipWithError(error.c_str());
            return;
        }
        const int status = child->Wait();
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        if (status != 0) state.SkipWithError("the runner failed");
    }
    std::error_code ec;
    if (record) state.counters["wavMB"] = static_cast<double>(fs::file_size(wav, ec)) / kMiB;
    fs::remove(wav, ec);
}
BENCHMARK(BM_RecordedBotRun)->Arg(0)->Arg(1)->UseManualTime()->Iterations(3)->Unit(benchmark::kSecond);

} // namespace

#endif

// Reading a long script: an hour and more of recorded play, half a million lines of pointer
// input with the back key, ad events and a few probes among them, as `--record` writes them.
// Besides the time, the heap the parsed script holds is reported per line (glibc's count of
// bytes in use, taken before and after while the script is alive).

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstdio>
#include <string>

#include "app/runner/script.h"

namespace {

// Bytes of the heap in use: the arena's and the large blocks mapped on their own.
std::size_t heap_in_use() {
    const struct mallinfo2 mi = mallinfo2();
    return mi.uordblks + mi.hblkhd;
}

std::string recorded_script(long lines) {
    std::string text = "# recorded by rushfield\n0 seed 1234567\n0 store \"gold\" 120\n";
    char buf[96];
    unsigned x = 1;
    auto next = [&x]() { return x = x * 1103515245u + 12345u; };
    for (long i = 0; i < lines; ++i) {
        const long step = i / 2 + 1;
        const int px = static_cast<int>(next() % 1280) - 640;
        const int py = static_cast<int>(next() % 720) - 360;
        const char* verb = "hold";
        switch (i % 50) {
            case 0: verb = "down"; break;
            case 17: verb = "up"; break;
            case 23: verb = "tap"; break;
            case 31: verb = "move"; break;
            default: break;
        }
        int n = 0;
        if (i % 5000 == 4999)
            n = std::snprintf(buf, sizeof buf, "%ld back\n", step);
        else if (i % 20000 == 19999)
            n = std::snprintf(buf, sizeof buf, "%ld ad ready\n", step);
        else if (i % 25000 == 24999)
            n = std::snprintf(buf, sizeof buf, "%ld dump fps section unit[3].hp\n", step);
        else if (i % 25000 == 12499)
            n = std::snprintf(buf, sizeof buf, "%ld expect count(unit.team==1) >= 0\n", step);
        else
            n = std::snprintf(buf, sizeof buf, "%ld %s %d %d\n", step, verb, px, py);
        text.append(buf, static_cast<std::size_t>(n));
    }
    return text;
}

// Parses the script `make` writes, of state.range(0) lines, and reports the heap the parsed
// script holds per line beside the text's own size per line.
void parse_benchmark(benchmark::State& state, std::string (*make)(long)) {
    const long lines = state.range(0);
    const std::string text = make(lines);
    rf::app::ScriptRules rules;
    std::size_t held = 0;
    for (auto _ : state) {
        const std::size_t before = heap_in_use();
        rf::app::Script script;
        std::string error;
        if (!rf::app::parse_script(text, "bench.txt", rules, script, error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        held = heap_in_use() - before;
        benchmark::DoNotOptimize(script);
    }
    state.SetItemsProcessed(state.iterations() * lines);
    state.counters["heap_bytes_per_line"] = static_cast<double>(held) / static_cast<double>(lines);
    state.counters["text_bytes_per_line"] =
        static_cast<double>(text.size()) / static_cast<double>(lines);
}

void BM_ParseRecordedScript(benchmark::State& state) { parse_benchmark(state, recorded_script); }
BENCHMARK(BM_ParseRecordedScript)->Arg(500000)->Unit(benchmark::kMillisecond);

// A test of a heavy battle: every step sets a field or dumps a handful of probes, the same few
// paths and values over and over.
std::string probe_script(long lines) {
    std::string text;
    char buf[128];
    for (long i = 1; i <= lines; ++i) {
        const int n =
            i % 2 == 0
                ? std::snprintf(buf, sizeof buf, "%ld set gold %ld\n", i, 5000000 + i % 7)
                : std::snprintf(buf, sizeof buf,
                                "%ld dump fps gold unit[3].hp count(unit.team==1) section\n", i);
        text.append(buf, static_cast<std::size_t>(n));
    }
    return text;
}

void BM_ParseProbeScript(benchmark::State& state) { parse_benchmark(state, probe_script); }
BENCHMARK(BM_ParseProbeScript)->Arg(55000)->Unit(benchmark::kMillisecond);

}  // namespace

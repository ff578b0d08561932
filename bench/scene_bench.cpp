// The cost of the scene code alone: one panel frame at each reachable angle,
// one floor, and filling the color bitmap. GL calls only count.
#include "floor_scene.h"
#include "gl_fake.h"
#include "sector_panel.h"

#include <benchmark/benchmark.h>

namespace {

void countGlCalls(benchmark::State& state) {
    state.counters["gl_calls_per_frame"] = benchmark::Counter(static_cast<double>(glfake::callCount()),
                                                              benchmark::Counter::kAvgIterations);
}

void BM_SectorPanelFrame(benchmark::State& state) {
    fillColorBitmap();
    glfake::reset();
    glfake::setRecording(false);
    const float angle = static_cast<float>(state.range(0));
    for (auto _ : state) drawSectorPanel(0.0f, angle);
    countGlCalls(state);
}
BENCHMARK(BM_SectorPanelFrame)->DenseRange(0, 355, 5);

void BM_Floor(benchmark::State& state) {
    glfake::reset();
    glfake::setRecording(false);
    rotationAngle = 30.0f;
    for (auto _ : state) drawFloor();
    countGlCalls(state);
}
BENCHMARK(BM_Floor);

void BM_FillColorBitmap(benchmark::State& state) {
    for (auto _ : state) {
        fillColorBitmap();
        benchmark::DoNotOptimize(colorAt(1, 1));
    }
}
BENCHMARK(BM_FillColorBitmap);

}  // namespace

BENCHMARK_MAIN();

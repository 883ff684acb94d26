#!/usr/bin/env bash
# Builds the benchmarks optimised, runs the whole-game ones and prints each
# figure against its goal as a table, with the machine's load and the
# software rasteriser's thread count above it (LP_NUM_THREADS=2 stands in
# for a low-end phone). Extra arguments go to bench_runner (for example
# --benchmark_filter=RealPlay to run a part; figures of benchmarks not run
# show as "not run").
#
#   scripts/bench-report.sh            build, run, print
#   LP_NUM_THREADS=2 scripts/bench-report.sh
#   BUILD_DIR=build-x scripts/bench-report.sh
#   JSON=out.json scripts/bench-report.sh    keep the raw results
# The web rows read the web build in WEB_BUILD_DIR (default build-web) when
# scripts/web.sh has made one, and its frame times in headless Chromium when
# scripts/bench-web.sh has measured them (WEB_BENCH_JSON, default
# $WEB_BUILD_DIR/app/frame-times.json); WEB_BENCH=1 measures them first
# (builds the web build too; slow).
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${BUILD_DIR:-build-bench}
JSON=${JSON:-$(mktemp --suffix=.json)}

cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DRUNNER_BUILD_TESTS=OFF -DRUNNER_BUILD_BENCH=ON > /dev/null
cmake --build "$BUILD" -j "${JOBS:-8}" --target bench_runner runner > /dev/null

export SDL_VIDEODRIVER=offscreen RUNNER_AUDIO=silent
FILTER='BM_GameFrameHeadless|BM_RealPlay|BM_LongLegsFrame|BM_LongLevelFrame|BM_LoadLevel/|BM_LevelChangeFrame'
FILTER+='|BM_GameFrameRendered|BM_StartToFirstFrame|BM_PeakMemoryTenLevels|BM_ShippedSize'
LOAD_BEFORE=$(cut -d' ' -f1-3 /proc/loadavg)
"$BUILD/bench/bench_runner" --benchmark_filter="$FILTER" --benchmark_format=json --benchmark_out="$JSON" \
    --benchmark_out_format=json "$@" > /dev/null 2> "$JSON.log" || {
    echo "bench_runner failed; its log: $JSON.log" >&2
    exit 1
}
LOAD_AFTER=$(cut -d' ' -f1-3 /proc/loadavg)
WEB_DIR=${WEB_BUILD_DIR:-build-web}/app
WEB_JSON=${WEB_BENCH_JSON:-$WEB_DIR/frame-times.json}
if [[ "${WEB_BENCH:-}" == 1 ]]; then
  # No figures of an earlier run are shown when this one fails.
  rm -f "$WEB_JSON"
  RUNNER="$(pwd)/$BUILD/app/runner" WEB_BENCH_JSON="$WEB_JSON" ./scripts/bench-web.sh > "$JSON.web.log" 2>&1 ||
    echo "bench-web.sh failed (the web frame rows show \"not run\"); its log: $JSON.web.log" >&2
fi
echo "machine: $(nproc) cores, load average (1, 5, 15 min) $LOAD_BEFORE before and $LOAD_AFTER after;" \
    "rasteriser threads: ${LP_NUM_THREADS:-default}"

python3 - "$JSON" "$WEB_DIR" "$WEB_JSON" <<'EOF'
import gzip, json, os, sys

# The drawn real-play goals are a low-end phone's: two rasteriser threads.
two_threads = os.environ.get("LP_NUM_THREADS") == "2"

# By name ("BM_LoadLevel") and by name and argument ("BM_LongLevelFrame/200").
results = {}
with open(sys.argv[1]) as f:
    data = json.load(f)
for b in data.get("benchmarks", []):
    parts = b["name"].split("/")
    results.setdefault(parts[0], b)
    if len(parts) > 1 and parts[1].isdigit():
        results["/".join(parts[:2])] = b

def ratio(top, bottom, counter):
    def value():
        a, b = results.get(top), results.get(bottom)
        if not a or not b or not b.get(counter) or a.get(counter) is None:
            return None
        return a[counter] / b[counter]
    return value

# (figure, benchmark or a function giving the value, counter, unit, goal,
# kind): kind "max" passes at or under the goal, "zero" only at 0, "info"
# has no goal, "max2" is a "max" goal at two rasteriser threads.
rows = [
    ("rendered frame, real play, 720x1280 (median)", "BM_RealPlayRendered", "medianMs", "ms", 16.7, "max2"),
    ("  the same, p99", "BM_RealPlayRendered", "p99Ms", "ms", None, "info"),
    ("  render floor, same run", "BM_RealPlayRendered", "floorMs", "ms", None, "info"),
    ("  rendered frame / render floor", "BM_RealPlayRendered", "xFloor", "x", 2.5, "max2"),
    ("rendered frame, run-in scene (median)", "BM_GameFrameRendered", "medianMs", "ms", 16.7, "max"),
    ("draw calls for a full level in view", "BM_GameFrameRendered", "drawCalls", "", 50, "max"),
    ("headless frame, real play (median)", "BM_RealPlayHeadless", "medianMs", "ms", 0.05, "max"),
    ("headless frame, real play (p99)", "BM_RealPlayHeadless", "p99Ms", "ms", 0.1, "max"),
    ("  share of frames over 0.1 ms", "BM_RealPlayHeadless", "over0.1ms", "", None, "info"),
    ("headless frame, run-in scene (median)", "BM_GameFrameHeadless", "medianMs", "ms", 0.1, "max"),
    ("headless frame, 10,000 rows / 200 rows",
     ratio("BM_LongLevelFrame/10000", "BM_LongLevelFrame/200", "medianUs"), None, "x", 1.5, "max"),
    ("headless frame, 640 segments a leg", "BM_LongLegsFrame/640", "medianMs", "ms", 0.1, "max"),
    ("LoadLevel of a generated 200-row level", "BM_LoadLevel", "medianMs", "ms", 0.5, "max"),
    ("level-change frame, benchmark scene", "BM_LevelChangeFrame", "medianMs", "ms", 2.0, "max"),
    ("level-change frame, real play (slowest)", "BM_RealPlayHeadless", "changeMs", "ms", 2.0, "max"),
    ("heap allocations in a steady-state frame", "BM_GameFrameHeadless", "allocs/frame", "", 0, "zero"),
    ("  the same, rendered (engine side)", "BM_GameFrameRendered", "allocs/frame", "", 0, "zero"),
    ("  the same, real play (no level change)", "BM_RealPlayHeadless", "allocs/frame", "", 0, "zero"),
    ("process start to first frame", "BM_StartToFirstFrame", "medianMs", "ms", 150, "max"),
    ("peak memory of a 10-level headless run", "BM_PeakMemoryTenLevels", "peakMB", "MB", 100, "max"),
    ("binary + assets", "BM_ShippedSize", "shippedMB", "MB", 10, "max"),
    ("web: wasm + JavaScript + data, gzip", "web", "gzipMB", "MB", 3, "max"),
    ("web: frame time in headless Chromium (median)", "webFrame", "medianMs", "ms", 16.7, "max"),
    ("  the same, p99", "webFrame", "p99Ms", "ms", None, "info"),
    ("  requestAnimationFrame interval (median)", "webFrame", "rafMedianMs", "ms", None, "info"),
]

# The web build's download, as a browser fetches it compressed.
web_dir = sys.argv[2]
web_files = ["index.wasm", "index.js", "index.data"]
if all(os.path.exists(os.path.join(web_dir, f)) for f in web_files):
    web_sizes = {}
    for f in web_files:
        with open(os.path.join(web_dir, f), "rb") as data_file:
            web_sizes[f] = len(gzip.compress(data_file.read(), 9))
    results["web"] = {"gzipMB": sum(web_sizes.values()) / 1e6, "sizes": web_sizes}

# The web build's frame times from scripts/bench-web.sh, and what drew them:
# headless Chromium has no GPU, so WebGL runs on a software renderer.
def renderer_name(w):
    renderer = w["renderer"]
    if "swiftshader" in renderer.lower():
        return "SwiftShader"
    if "llvmpipe" in renderer.lower():
        threads = w.get("lpNumThreads")
        return f"llvmpipe, {threads} threads" if threads else "llvmpipe"
    return renderer
web_json = sys.argv[3]
web_frame_note = f"web frame time: not measured ({web_json}; scripts/bench-web.sh)"
def web_frame_figures(w):
    """The rows' figures and the note below the table, from bench-web.sh's JSON."""
    figures = {"medianMs": w["frameMs"]["median"], "p99Ms": w["frameMs"]["p99"],
               "rafMedianMs": w["rafMs"]["median"]}
    run = w["run"]
    wasm = os.path.join(web_dir, "index.wasm")
    stale = os.path.exists(wasm) and os.path.getmtime(web_json) < os.path.getmtime(wasm)
    note = (
        f"web frame time: {w['browser']}, {w['viewport']}, WebGL renderer {w['renderer']}; bot, seed "
        f"{run['seed']}, level {run['level']}, {run['frames']} frames of one step each; frame work p90 "
        f"{w['frameMs']['p90']:.1f} ms, max {w['frameMs']['max']:.1f} ms, of it before the wait for the drawing "
        f"(median) {w['issueMsMedian']:.1f} ms; requestAnimationFrame p99 {w['rafMs']['p99']:.1f} ms; measured "
        f"{w['measured']} at load {w['loadAverage']['before'][0]:.1f} on {w['cpus']} CPUs" +
        ("; MEASURED ON AN OLDER WEB BUILD than the one in " + web_dir if stale else ""))
    return figures, note

if os.path.exists(web_json):
    try:
        with open(web_json) as f:
            w = json.load(f)
        results["webFrame"], web_frame_note = web_frame_figures(w)
        rows = [(f"web: frame time in headless Chromium, {renderer_name(w)} (median)", *r[1:])
                if r[1] == "webFrame" and r[2] == "medianMs" else r for r in rows]
    except (OSError, ValueError, KeyError, TypeError, IndexError) as e:
        web_frame_note = f"web frame time: {web_json} cannot be read ({e!r}); scripts/bench-web.sh writes it"

def fmt(value, unit):
    if value is None:
        return "not run"
    if abs(value) >= 100 or value == int(value):
        text = f"{value:.0f}"
    elif abs(value) >= 1:
        text = f"{value:.2f}"
    else:
        text = f"{value:.3f}"
    return f"{text} {unit}".strip()

width = max(len(r[0]) for r in rows)
print(f"{'figure':<{width}}  {'measured':>12}  {'target':>10}  result")
print("-" * (width + 36))
for figure, bench, counter, unit, goal, kind in rows:
    value = None
    note = ""
    if callable(bench):
        value = bench()
    else:
        b = results.get(bench)
        if b is not None:
            if b.get("error_occurred"):
                note = "error: " + b.get("error_message", "")
            value = b.get(counter)
    if kind == "max2":
        kind = "max" if two_threads else "at2"
    if kind == "info":
        target, verdict = "", ""
    elif kind == "at2":
        target, verdict = "<= " + fmt(goal, unit), "(goal at 2 threads)"
    else:
        target = "0" if kind == "zero" else "<= " + fmt(goal, unit)
        if value is None:
            verdict = note or "not run"
        elif kind == "zero":
            verdict = "met" if value == 0 else "MISSED"
        else:
            verdict = "met" if value <= goal else "MISSED"
    print(f"{figure:<{width}}  {fmt(value, unit):>12}  {target:>10}  {verdict}")

extra = []
r = results.get("BM_GameFrameRendered")
if r:
    extra.append(f"rendered frame: {r.get('triangles', 0):.0f} triangles, {r.get('shadowCalls', 0):.0f} shadow "
                 f"and {r.get('uiCalls', 0):.0f} UI calls of the draw calls, main-thread CPU "
                 f"{r.get('cpu_time', 0):.1f} {r.get('time_unit', 'ms')}")
h = results.get("BM_GameFrameHeadless")
if h:
    extra.append(f"headless frame: mean {h.get('real_time', 0):.0f} {h.get('time_unit', 'us')}, "
                 f"{h.get('renderers', 0):.0f} renderers, {h.get('objects', 0):.0f} level objects")
s = results.get("BM_StartToFirstFrame")
if s:
    extra.append(f"start-up: process exit after the first frame {s.get('exitMedianMs', 0):.0f} ms")
z = results.get("BM_ShippedSize")
if z:
    extra.append(f"size: runner {z.get('strippedMB', 0):.2f} MB stripped ({z.get('binaryMB', 0):.2f} MB as built), "
                 f"assets {z.get('assetsMB', 0):.2f} MB")
w = results.get("web")
if w:
    extra.append("web download (gzip): " + ", ".join(f"{f} {v / 1e3:.0f} kB" for f, v in w["sizes"].items()))
else:
    extra.append(f"web: no build in {web_dir} (scripts/web.sh)")
extra.append(web_frame_note)
ctx = data.get("context", {})
load = ctx.get("load_avg")
if load:
    extra.append("machine load while measuring: " + ", ".join(f"{v:.1f}" for v in load) +
                 f" on {ctx.get('num_cpus', '?')} CPUs")
for line in extra:
    print(line)
EOF

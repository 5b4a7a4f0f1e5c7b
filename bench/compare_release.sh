#!/usr/bin/env bash
# Runs this tree's release build against an earlier revision's, interleaved, and prints the ratios.
#
#   bench/compare_release.sh REV [ROUNDS]     e.g. bench/compare_release.sh main 5
#
# REV is built in a temporary worktree outside the repository (removed afterwards), with this tree's
# bench/bench_scenes.cpp dropped in, so both builds run the same scenes. Each round runs, in turn for
# the previous build and this one, the frame-cost scenes (capy_bench --benchmark_filter=Scene/), the
# interface walk (BM_UiPaint) and levels 1 and 20 played by the bot, drawn offscreen; then, 4 times
# per round and in turn, a headless start to the first frame with and without drawing under
# /usr/bin/time -v (its startup_ms and peak memory). The table shows medians and now / previous;
# asset sizes are compared once. Needs python3; uses at most 8 build jobs (CAPY_JOBS).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
rev=${1:?usage: bench/compare_release.sh REV [ROUNDS]}
rounds=${2:-3}
jobs=${CAPY_JOBS:-8}
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy SDL_RENDER_DRIVER=software

prev=$(mktemp -d /tmp/capy-prev-XXXXXX)
out=$(mktemp -d /tmp/capy-compare-XXXXXX)
cleanup() {
    git -C "$root" worktree remove --force "$prev/src" >/dev/null 2>&1 || true
    rm -rf "$prev" "$out"
}
trap cleanup EXIT

echo "== building this tree (release)" >&2
cmake --preset release >/dev/null
cmake --build --preset release -j "$jobs" --target capy_bench capyclub capy_assets >/dev/null

echo "== building $rev in $prev/src" >&2
git -C "$root" worktree add --detach "$prev/src" "$rev" >/dev/null 2>&1
cp "$root/bench/bench_scenes.cpp" "$prev/src/bench/"
cmake -S "$prev/src" -B "$prev/build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCAPY_BUILD_TESTS=OFF >/dev/null
cmake --build "$prev/build" -j "$jobs" --target capy_bench capyclub capy_assets >/dev/null

run_side() {  # side bindir round
    local side=$1 bin=$2 r=$3
    "$bin/capy_bench" --benchmark_filter='^Scene/|^BM_UiPaint' --benchmark_format=json >"$out/$side-bench-$r.json" 2>/dev/null
    # Whole levels played by the bot, drawn offscreen: the frame median and p99 the run reports.
    for level in 1 20; do
        "$bin/capyclub" --headless --autoplay --level "$level" --seed 1 --screenshot "$out/$side-shot.png" \
            >"$out/$side-play$level-$r.json" 2>/dev/null
    done
}

start_run() {  # side bindir mode n: one start to the first frame under /usr/bin/time -v
    local args=(--headless --level 1 --seed 1 --frames 1)
    if [[ $3 == render ]]; then args+=(--screenshot "$out/$1-shot.png"); else args+=(--no-render); fi
    /usr/bin/time -v "$2/capyclub" "${args[@]}" >"$out/$1-$3-$4.json" 2>"$out/$1-$3-$4.time"
}

for r in $(seq 1 "$rounds"); do
    echo "== round $r of $rounds" >&2
    run_side prev "$prev/build/bin" "$r"
    run_side now "$root/build/release/bin" "$r"
done
# Start-ups are short and noisy: many of them, each side in turn, apart from the long runs.
starts=$((rounds * 4))
for n in $(seq 1 "$starts"); do
    for mode in norender render; do
        start_run prev "$prev/build/bin" "$mode" "$n"
        start_run now "$root/build/release/bin" "$mode" "$n"
    done
done
du -sb "$prev/build/bin/assets" | cut -f1 >"$out/prev-assets"
du -sb "$root/build/release/bin/assets" | cut -f1 >"$out/now-assets"

python3 - "$out" "$rounds" "$rev" "$starts" <<'EOF'
import json, re, statistics, sys
out, rounds, rev, starts = sys.argv[1], int(sys.argv[2]), sys.argv[3], int(sys.argv[4])

def bench(side):
    rows = {}
    for r in range(1, rounds + 1):
        for b in json.load(open(f"{out}/{side}-bench-{r}.json"))["benchmarks"]:
            name = b["name"].split("/iterations")[0]
            keys = [k for k in ("p50_ms", "p99_ms", "mean_ms", "allocs", "asleep_share", "mean_speed") if k in b]
            for key in keys:
                rows.setdefault((name, key), []).append(b[key])
            if not keys:
                rows.setdefault((name, "us"), []).append(b["real_time"])
    return {k: statistics.median(v) for k, v in rows.items()}

def runs(side, mode):
    start, peak = [], []
    for r in range(1, starts + 1):
        start.append(json.loads(open(f"{out}/{side}-{mode}-{r}.json").read().strip().splitlines()[-1])["startup_ms"])
        peak.append(int(re.search(r"Maximum resident set size \(kbytes\): (\d+)", open(f"{out}/{side}-{mode}-{r}.time").read()).group(1)) / 1024)
    return statistics.median(start), statistics.median(peak)

prev, now = bench("prev"), bench("now")
print(f"| figure | {rev} | now | now / {rev} |")
print("|---|---|---|---|")
for key in sorted(set(prev) | set(now)):
    a, b = prev.get(key), now.get(key)
    ratio = f"{b / a:.2f}" if a and b is not None else "-"
    fmt = lambda v: "-" if v is None else f"{v:.3f}"
    print(f"| {key[0]} {key[1]} | {fmt(a)} | {fmt(b)} | {ratio} |")
for mode in ("norender", "render"):
    (sa, pa), (sb, pb) = runs("prev", mode), runs("now", mode)
    print(f"| start to first frame, level 1, {mode} (ms) | {sa:.1f} | {sb:.1f} | {sb / sa:.2f} |")
    print(f"| peak memory, level 1, {mode} (MiB) | {pa:.1f} | {pb:.1f} | {pb / pa:.2f} |")
for level in (1, 20):
    for key in ("frame_ms_median", "frame_ms_p99"):
        vals = []
        for side in ("prev", "now"):
            vals.append(statistics.median(
                json.loads(open(f"{out}/{side}-play{level}-{r}.json").read().strip().splitlines()[-1])[key]
                for r in range(1, rounds + 1)))
        print(f"| level {level} played by the bot, offscreen, {key} | {vals[0]:.3f} | {vals[1]:.3f} | {vals[1] / vals[0]:.2f} |")
aa, ab = int(open(f"{out}/prev-assets").read()), int(open(f"{out}/now-assets").read())
print(f"| assets (MB) | {aa / 1e6:.2f} | {ab / 1e6:.2f} | {ab / aa:.2f} |")
EOF

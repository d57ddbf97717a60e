"""Whole runs from Python against the renderer: the same scene, size and
threads, timed by the wall clock, the median of several runs each.

    python3 bench/python_run_bench.py --renderer build/app/varnok-render [--repeats 5]

with PYTHONPATH=build/python (the target varnok_python_bench sets both). The
renderer's time is its whole process with --probe as its one output, so that
it writes nothing; the module's is Scene.from_file and Scene.run, the field
ready as arrays. The last column is the module's time over the renderer's.
"""

import argparse
import os
import pathlib
import statistics
import subprocess
import time

import varnok

SOURCE_DIR = pathlib.Path(__file__).resolve().parents[1]

# (settings file, window size, threads; None for one per CPU)
CASES = [
    ("examples/deep-ocean-munk.vnk", (688, 561), 1),
    ("examples/deep-ocean-munk.vnk", (1920, 1080), None),
    ("examples/default.vnk", (1920, 1080), None),
    ("examples/interference-lloyd-mirror.vnk", (688, 561), None),
]


def renderer_seconds(renderer, settings, size, threads):
    command = [renderer, settings, "--size", f"{size[0]}x{size[1]}", "--threads", str(threads), "--probe", "1,1", "-q"]
    start = time.perf_counter()
    subprocess.run(command, check=True, stdout=subprocess.DEVNULL)
    return time.perf_counter() - start


def module_seconds(settings, size, threads):
    start = time.perf_counter()
    scene = varnok.Scene.from_file(settings)
    scene.size = size
    scene.run(threads=threads)
    return time.perf_counter() - start


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--renderer", required=True)
    parser.add_argument("--repeats", type=int, default=5)
    options = parser.parse_args()
    cpus = len(os.sched_getaffinity(0))

    print(f"{'scene':42} {'size':>9} {'threads':>7} {'renderer':>10} {'module':>10} {'ratio':>6}")
    for settings, size, threads in CASES:
        path = str(SOURCE_DIR / settings)
        count = threads or cpus
        # Taken in turn, so that a machine busy for a while slows both alike.
        renderer, module = [], []
        for _ in range(options.repeats):
            renderer.append(renderer_seconds(options.renderer, path, size, count))
            module.append(module_seconds(path, size, count))
        rendered, ran = statistics.median(renderer), statistics.median(module)
        print(f"{pathlib.Path(settings).stem:42} {size[0]:>4}x{size[1]:<4} {count:>7} {rendered:>9.3f}s {ran:>9.3f}s {ran / rendered:>6.3f}")


if __name__ == "__main__":
    main()

"""A sweep of the source depth in the deep-ocean sound channel: five runs of
deep-ocean-munk.vnk with the source at 200 to 1000 m, each on every core, and
the loss along the depth of 1000 m for each, plotted with matplotlib.

    python3 examples/sweep.py [FIGURE.png]

It needs the Python module (Debian package python3-varnok, or PYTHONPATH set
to build/python of a build) and python3-matplotlib. The figure goes to
sweep.png unless a name is given.
"""

import pathlib
import sys

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt

import varnok

SOURCE_DEPTHS = (200, 400, 600, 800, 1000)
RECEIVER_DEPTH = 1000


def main():
    figure_path = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else "sweep.png")
    base = varnok.Scene.from_file(pathlib.Path(__file__).with_name("deep-ocean-munk.vnk"))

    figure, axes = plt.subplots(figsize=(8, 4.5), layout="constrained")
    for depth in SOURCE_DEPTHS:
        scene = base.copy()
        scene.source_depth = depth
        # threads=None: one per CPU this process may use.
        along = scene.run().slice(depth=RECEIVER_DEPTH)
        # NaN, where no energy arrived, leaves a gap in the line.
        axes.plot(along.ranges_m / 1000, along.loss_db, linewidth=0.9, label=f"source at {depth} m")
        print(f"source at {depth:4} m: median loss {_median(along.loss_db):.1f} dB along {RECEIVER_DEPTH} m")

    axes.set_xlabel("Range (km)")
    axes.set_ylabel("Transmission loss (dB re 1 m)")
    axes.set_title(f"deep-ocean-munk: loss at {RECEIVER_DEPTH} m depth for five source depths")
    axes.set_xlim(0, along.ranges_m[-1] / 1000)
    # Loss grows downward, as depth does in the picture; the cells a beam's
    # edge only grazes hold a far higher loss and leave the plot.
    axes.set_ylim(135, 50)
    axes.grid(True, linewidth=0.3)
    axes.legend(loc="lower left", fontsize="small")
    figure.savefig(figure_path, dpi=120)
    print(f"figure: {figure_path}")


def _median(values):
    lit = sorted(value for value in values if value == value)
    return lit[len(lit) // 2] if lit else float("nan")


if __name__ == "__main__":
    main()

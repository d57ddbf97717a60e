"""What the module's tests share: the renderer they compare with, the example
scenes, and readers of the renderer's loss table and pictures."""

import csv
import os
import pathlib
import subprocess
import sys

import numpy as np

import varnok

# A PDF lists its fonts in the order of a hash table that Qt seeds anew in
# every process: with one seed for all, the module's PDF and the renderer's
# can be compared byte for byte. Set before this process loads Qt.
os.environ.setdefault("QT_HASH_SEED", "0")

SOURCE_DIR = pathlib.Path(__file__).resolve().parents[2]
EXAMPLES_DIR = SOURCE_DIR / "examples"
EXAMPLES = sorted(EXAMPLES_DIR.glob("*.vnk"))
RENDERER = os.environ.get("VARNOK_RENDER", "varnok-render")


def render(*arguments):
    """Runs the renderer quietly; its standard error on failure."""
    done = subprocess.run([RENDERER, *map(str, arguments), "-q"], capture_output=True, text=True)
    assert done.returncode == 0, done.stderr
    return done


def read_loss_table(path):
    """The ranges, the depths and the loss of a --tl table, NaN for an empty cell.
    The table's numbers are the shortest text of each double, so float() gives
    them back exactly."""
    with open(path, newline="") as table:
        rows = list(csv.reader(table))
    ranges = np.array([float(text) for text in rows[0][1:]])
    depths = np.array([float(row[0]) for row in rows[1:]])
    loss = np.array([[float(text) if text else np.nan for text in row[1:]] for row in rows[1:]])
    return ranges, depths, loss


def read_bmp(path):
    """The pixels of a 24-bit BMP as RGB rows from the top."""
    data = pathlib.Path(path).read_bytes()
    assert data[:2] == b"BM"
    offset = int.from_bytes(data[10:14], "little")
    width = int.from_bytes(data[18:22], "little", signed=True)
    height = int.from_bytes(data[22:26], "little", signed=True)
    assert int.from_bytes(data[28:30], "little") == 24
    stride = (3 * width + 3) & ~3
    rows = np.frombuffer(data, np.uint8, stride * abs(height), offset).reshape(abs(height), stride)
    pixels = rows[:, : 3 * width].reshape(abs(height), width, 3)
    if height > 0:
        pixels = pixels[::-1]
    return pixels[:, :, ::-1]


def run_python(code, *arguments, timeout=120, environment=None):
    """Runs code in a Python of its own that imports the module from where
    this one does (or as environment says); its standard output."""
    done = subprocess.run([sys.executable, "-c", code, *map(str, arguments)], capture_output=True, text=True, timeout=timeout, env=environment)
    assert done.returncode == 0, done.stderr
    return done.stdout


def attribute_of(settings_name):
    """The module's attribute for a settings file's key: "Old method" is old_method."""
    return settings_name.strip().lower().replace(" ", "_").replace("-", "_")


def scene_of(example, size, assignments=()):
    """The scene of a settings file at a window size, with --set's assignments."""
    scene = varnok.Scene.from_file(example)
    scene.size = size
    for assignment in assignments:
        name, value = assignment.split("=")
        setattr(scene, attribute_of(name), value)
    return scene


def set_options(assignments):
    return [word for assignment in assignments for word in ("--set", assignment)]

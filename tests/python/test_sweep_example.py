"""examples/sweep.py runs: five source depths of the deep-ocean example, the
loss along 1000 m of each, and a matplotlib figure of them."""

import subprocess
import sys

from conftest import EXAMPLES_DIR


def test_the_sweep_example_draws_its_figure(tmp_path):
    figure = tmp_path / "sweep.png"
    done = subprocess.run([sys.executable, EXAMPLES_DIR / "sweep.py", figure], capture_output=True, text=True, timeout=280, cwd=tmp_path)
    assert done.returncode == 0, done.stderr
    lines = done.stdout.splitlines()
    assert [line.split(":")[0] for line in lines[:5]] == [f"source at {depth:4} m" for depth in (200, 400, 600, 800, 1000)]
    assert lines[5] == f"figure: {figure}"
    assert figure.read_bytes()[:8] == b"\x89PNG\r\n\x1a\n"

"""A sweep from Python, one scene copied and changed per value, gives the
arrays of one renderer run per value with --set."""

import numpy as np

from conftest import EXAMPLES_DIR, read_loss_table, render

import varnok

DEPTHS = (50, 200, 400, 700, 1000)
SIZE = (344, 281)


def test_five_source_depths_give_five_renderer_runs(tmp_path):
    example = EXAMPLES_DIR / "deep-ocean-munk.vnk"
    base = varnok.Scene.from_file(example)
    base.size = SIZE
    for depth in DEPTHS:
        scene = base.copy()
        scene.source_depth = depth
        table = tmp_path / f"depth{depth}.csv"
        render(example, "--size", "344x281", "--set", f"Source depth={depth}", "--tl", table)
        _, _, loss = read_loss_table(table)
        assert scene.run().loss_db.tobytes() == loss.tobytes(), f"source depth {depth}"
    # The copies left the scene they came from as it was.
    assert base.source_depth == 1000

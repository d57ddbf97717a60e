"""Slices through a result are the renderer's --slice-depth and --slice-range,
cell for cell, and refuse a position outside the picture with its message."""

import csv
import math

import numpy as np
import pytest

from conftest import EXAMPLES_DIR, render, scene_of

DEPTHS = (0, 1000, 2213.7)
RANGES = (15000, 29999)
SIZE = (400, 300)


@pytest.fixture(scope="module")
def rendered(tmp_path_factory):
    folder = tmp_path_factory.mktemp("slices")
    example = EXAMPLES_DIR / "deep-ocean-munk.vnk"
    render(example, "--size", "400x300", "--slice-depth", ",".join(map(str, DEPTHS)), "--slice-range", ",".join(map(str, RANGES)), "--slice-csv", folder / "slices.csv")
    with open(folder / "slices.csv", newline="") as table:
        rows = list(csv.reader(table))[1:]
    return folder, rows, scene_of(example, SIZE).run()


def test_each_slice_holds_the_renderers_rows(rendered):
    _, rows, result = rendered
    slices = [result.slice(depth=depth) for depth in DEPTHS] + [result.slice(range=range_m) for range_m in RANGES]
    expected = [row for slice_ in slices for row in rows if row[0] == slice_.name]
    assert len(expected) == len(rows)
    got = [row for slice_ in slices for row in zip([slice_.name] * len(slice_), slice_.ranges_m, slice_.depths_m, slice_.loss_db)]
    for (name, range_m, depth, loss), row in zip(got, expected):
        assert [name, range_m, depth] == [row[0], float(row[1]), float(row[2])]
        assert (math.isnan(loss) and row[3] == "") or loss == float(row[3])


def test_a_slice_is_a_row_or_a_column_of_the_loss(rendered):
    _, _, result = rendered
    row = result.slice(depth=1000)
    assert (row.axis, row.index, row.position_m, row.name) == ("depth", 100, 1000, "Depth 1000 m")
    assert row.loss_db.tobytes() == result.loss_db[100].tobytes()
    assert np.array_equal(row.ranges_m, result.ranges_m)
    column = result.slice(range=15000)
    assert (column.axis, column.index) == ("range", 150)
    assert column.loss_db.tobytes() == result.loss_db[:, 150].tobytes()


def test_the_slice_table_is_the_renderers(rendered, tmp_path):
    folder, _, result = rendered
    result.save_slices(tmp_path / "slices.csv", depths=DEPTHS, ranges=RANGES)
    assert (tmp_path / "slices.csv").read_bytes() == (folder / "slices.csv").read_bytes()


@pytest.mark.parametrize(
    "where, error, says",
    [
        ({"depth": 3000}, ValueError, "depth 3000 is outside the picture: its depths run from 0 to 2950 m"),
        ({"range": -1}, ValueError, "range -1 is outside the picture: its ranges run from 0 to 30300 m"),
        ({}, TypeError, "slice takes one of depth="),
        ({"depth": 10, "range": 10}, TypeError, "slice takes one of depth="),
    ],
)
def test_a_slice_outside_the_picture_is_refused(rendered, where, error, says):
    _, _, result = rendered
    with pytest.raises(error, match=says):
        result.slice(**where)

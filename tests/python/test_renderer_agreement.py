"""A run from Python is the renderer's run: for every example scene (and for
the line method and a sea floor), the same loss table bit for bit, the same
picture pixel for pixel, the same files."""

import numpy as np
import pytest

from conftest import EXAMPLES, EXAMPLES_DIR, SOURCE_DIR, read_bmp, read_loss_table, render, scene_of, set_options

import varnok

# Smaller than the window's default, so that the tests stay quick; the
# renderer gets the same size.
SIZE = (400, 300)

CASES = [pytest.param((example, ()), id=example.stem) for example in EXAMPLES] + [
    pytest.param((EXAMPLES_DIR / "default.vnk", ("Old method=1",)), id="default-line-method"),
    pytest.param((EXAMPLES_DIR / "deep-ocean-munk.vnk", ("Bottom depth=2500", "Absorption frequency=1000")), id="deep-ocean-munk-floor"),
]


@pytest.fixture(scope="module", params=CASES)
def case(request, tmp_path_factory):
    example, assignments = request.param
    folder = tmp_path_factory.mktemp("render")
    render(example, "--size", f"{SIZE[0]}x{SIZE[1]}", *set_options(assignments), "--tl", folder / "loss.csv", "-o", folder / "picture.bmp")
    return folder, scene_of(example, SIZE, assignments).run()


def test_loss_is_the_loss_table_bit_for_bit(case):
    folder, result = case
    ranges, depths, loss = read_loss_table(folder / "loss.csv")
    assert result.loss_db.dtype == np.float64
    assert result.loss_db.shape == (len(depths), len(ranges)) == result.shape
    assert result.loss_db.tobytes() == loss.tobytes()
    assert result.ranges_m.tobytes() == ranges.tobytes()
    assert result.depths_m.tobytes() == depths.tobytes()


def test_picture_is_the_bmp_pixel_for_pixel(case):
    folder, result = case
    picture = result.picture()
    assert picture.dtype == np.uint8
    assert np.array_equal(picture, read_bmp(folder / "picture.bmp"))


def test_saved_files_are_the_renderers(case, tmp_path):
    folder, result = case
    result.save_tl(tmp_path / "loss.csv")
    result.save_bmp(tmp_path / "picture.bmp")
    assert (tmp_path / "loss.csv").read_bytes() == (folder / "loss.csv").read_bytes()
    assert (tmp_path / "picture.bmp").read_bytes() == (folder / "picture.bmp").read_bytes()


def test_intensity_and_gray_follow_the_loss(case):
    _, result = case
    lit = result.intensity > 0
    assert np.array_equal(lit, ~np.isnan(result.loss_db))
    assert np.allclose(result.loss_db[lit], 10 * np.log10(5716 / result.intensity[lit]), rtol=0, atol=1e-9)
    gray = result.gray
    assert gray.dtype == np.uint8 and gray.shape == result.shape
    assert not gray[~lit].any()
    # The overlays cover a few pixels of the picture; the rest is the gray field.
    assert np.mean(gray == result.picture()[:, :, 1]) > 0.9


def test_arrays_are_copies(case):
    _, result = case
    loss = result.loss_db
    loss[:] = 0
    assert not np.array_equal(result.loss_db, loss)


def test_a_saved_scene_renders_as_it_runs(tmp_path):
    """A scene built in Python (a sloping floor, a profile of its own), saved
    as a settings file, is what the renderer renders from that file."""
    scene = varnok.Scene()
    scene.size = (300, 200)
    scene.distance_scale = 0.05
    scene.depth_scale = 0.5
    scene.source_depth = 100
    scene.profile = [(0, 1520), (150, 1490), (400, 1500)]
    scene.bathymetry = np.array([[0, 250], [3000, 350], [5000, 300]])
    scene.bottom_speed = 1700
    saved = tmp_path / "scene.vnk"
    scene.save(saved)
    render(saved, "--size", "300x200", "--tl", tmp_path / "loss.csv", "-o", tmp_path / "picture.bmp")
    result = scene.run()
    _, _, loss = read_loss_table(tmp_path / "loss.csv")
    assert result.loss_db.tobytes() == loss.tobytes()
    assert np.array_equal(result.picture(), read_bmp(tmp_path / "picture.bmp"))


ENVIRONMENTS = [EXAMPLES_DIR / "ionian-sea-summer.env", SOURCE_DIR / "tests" / "data" / "bellhop" / "downslope.env"]


@pytest.mark.filterwarnings("ignore::varnok.SceneWarning")
@pytest.mark.parametrize("environment", ENVIRONMENTS, ids=[path.stem for path in ENVIRONMENTS])
def test_a_bellhop_environment_runs_as_the_renderers_env(environment, tmp_path):
    """Read as varnok-render --env reads it: the same size (a pixel at each
    receiver), the floor of its .bty, the same loss, picture and settings."""
    render("--env", environment, "--tl", tmp_path / "loss.csv", "-o", tmp_path / "picture.bmp", "--write-settings", tmp_path / "renderer.vnk")
    scene = varnok.Scene.from_file(environment)
    assert scene.path == str(environment)
    scene.save(tmp_path / "module.vnk")
    assert (tmp_path / "module.vnk").read_bytes() == (tmp_path / "renderer.vnk").read_bytes()
    result = scene.run()
    _, _, loss = read_loss_table(tmp_path / "loss.csv")
    assert result.loss_db.tobytes() == loss.tobytes()
    assert np.array_equal(result.picture(), read_bmp(tmp_path / "picture.bmp"))

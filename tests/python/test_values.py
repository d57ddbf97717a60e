"""The scene's values follow the settings file's rules: a value outside its
bounds is what the window would use, clamped with a warning that names it; a
value that is no number is refused with a ValueError that names the
parameter and its bounds; points and sizes that make no scene are refused and
the old ones kept."""

import math
import warnings

import numpy as np
import pytest

import varnok


def test_defaults_are_the_programs():
    scene = varnok.Scene()
    assert scene.source_depth == 120
    assert scene.distance_scale == 0.1
    assert scene.split_beam_treshold == 5
    assert scene.bottom_depth == 0
    assert scene.size == (688, 561)
    assert scene.picture_size == (592, 557)
    assert scene.path is None
    assert np.array_equal(scene.profile, [[0, 1550]])
    assert scene.bathymetry.shape == (0, 2)
    assert list(scene.parameters()) == list(varnok.Scene.parameter_names)
    assert len(varnok.Scene.parameter_names) == 24
    assert "pressure_release_surface" in varnok.Scene.parameter_names


@pytest.mark.parametrize(
    "name, given, used, warning",
    [
        ("source_depth", 5000, 1000, "Source depth 5000 is above its maximum, 1000 m; the run uses 1000 m"),
        ("source_depth", -3, 0, "Source depth -3 is below its minimum, 0 m; the run uses 0 m"),
        ("split_limit", 99, 20, "Split limit 99 is above its maximum, 20; the run uses 20"),
        ("surface_bounce", 0.7, 1, "Surface bounce 0.7 is an on/off value, 0 or 1; the run uses 1"),
    ],
)
def test_a_value_outside_the_bounds_is_clamped_with_a_warning(name, given, used, warning):
    scene = varnok.Scene()
    with pytest.warns(varnok.SceneWarning) as caught:
        setattr(scene, name, given)
    assert [str(w.message) for w in caught] == [warning]
    assert getattr(scene, name) == used


def test_a_value_within_the_bounds_is_kept_without_a_warning():
    scene = varnok.Scene()
    with warnings.catch_warnings():
        warnings.simplefilter("error")
        scene.source_depth = 300
        scene.bottom_depth = "4000"
        scene.brightness = np.float32(2.5)
        scene.surface_bounce = False
        scene.delta_angle = "0,05"
    assert (scene.source_depth, scene.bottom_depth, scene.brightness, scene.surface_bounce, scene.delta_angle) == (300, 4000, 2.5, 0, 0.05)


@pytest.mark.parametrize(
    "name, value, says",
    [
        ("source_depth", float("nan"), "Source depth must be a number from 0 to 1000 m, not nan"),
        ("source_depth", math.inf, "Source depth must be a number from 0 to 1000 m, not inf"),
        ("depth_scale", "deep", "Depth scale must be a number from 0.01 to 2 px/m, not 'deep'"),
        ("frequency", None, "Frequency must be a number from 0 to 10000 Hz, not None"),
        ("split_beam_treshold", [1, 2], "Split beam treshold must be a number from 0.01 to 10 px, not [1, 2]"),
        ("surface_bounce", "on", "Surface bounce must be 0 (off) or 1 (on), not 'on'"),
    ],
)
def test_a_value_that_is_no_number_is_refused(name, value, says):
    scene = varnok.Scene()
    before = getattr(scene, name)
    with pytest.raises(ValueError) as refused:
        setattr(scene, name, value)
    assert str(refused.value) == says
    assert getattr(scene, name) == before


def test_an_unknown_parameter_is_no_attribute():
    with pytest.raises(AttributeError):
        varnok.Scene().sorce_depth = 300


@pytest.mark.parametrize(
    "attribute, points, says",
    [
        ("profile", [], "There are no points to put into the profile"),
        ("profile", [(float(depth), 1500.0) for depth in range(101)], "A profile holds at most 100 points, not 101"),
        ("profile", [(0, 1500), (100, float("nan"))], "profile point 1"),
        ("profile", [1, 2, 3], "the profile must be (depth, speed) pairs of numbers, an (n, 2) array, not one of the shape (3)"),
        ("profile", "depth", "the profile must be (depth, speed) pairs"),
        ("bathymetry", [(0, 100), (0, 200)], "point 2"),
        ("bathymetry", [(0, -5)], "point 1"),
        ("bathymetry", np.zeros((2, 3)), "the bathymetry must be (range, depth) pairs of numbers, an (n, 2) array, not one of the shape (2, 3)"),
    ],
)
def test_points_that_make_no_profile_or_floor_are_refused_and_kept(attribute, points, says):
    scene = varnok.Scene()
    scene.profile = [(0, 1500), (200, 1480)]
    scene.bathymetry = [(0, 300), (1000, 400)]
    before = getattr(scene, attribute)
    with pytest.raises(ValueError) as refused:
        setattr(scene, attribute, points)
    assert says in str(refused.value)
    assert np.array_equal(getattr(scene, attribute), before)


def test_the_floor_points_are_cleared_by_none_or_an_empty_list():
    scene = varnok.Scene()
    for empty in (None, [], np.zeros((0, 2))):
        scene.bathymetry = [(0, 300), (1000, 400)]
        scene.bathymetry = empty
        assert scene.bathymetry.shape == (0, 2)


@pytest.mark.parametrize("size", [(96, 561), (688, 4), (16385, 100), (100, 16385)])
def test_a_size_outside_the_renderers_bounds_is_refused(size):
    scene = varnok.Scene()
    with pytest.raises(ValueError, match="the width must be 97 to 16384 and the height 5 to 16384 pixels"):
        scene.size = size
    assert scene.size == (688, 561)


def test_a_run_the_settings_refuse_says_why():
    scene = varnok.Scene()
    scene.display_step = 0
    with pytest.raises(ValueError, match="^Cannot compute: Display step is 0"):
        scene.run()


@pytest.mark.parametrize("threads, error", [(0, ValueError), (-2, ValueError), (1025, ValueError), ("all", TypeError), (1.5, TypeError), (True, TypeError)])
def test_threads_are_a_count_of_one_or_more(threads, error):
    with pytest.raises(error):
        varnok.Scene().run(threads=threads)


def test_progress_must_be_callable():
    with pytest.raises(TypeError, match="progress must be a callable"):
        varnok.Scene().run(progress=0.5)

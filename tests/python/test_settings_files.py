"""Settings files are read as the renderer reads them and saved as the window
saves them."""

import pytest

from conftest import EXAMPLES, EXAMPLES_DIR, render

import varnok


@pytest.mark.parametrize("example", EXAMPLES, ids=[example.stem for example in EXAMPLES])
def test_a_saved_scene_is_the_renderers_settings_file(example, tmp_path):
    render(example, "--write-settings", tmp_path / "renderer.vnk")
    scene = varnok.Scene.from_file(example)
    assert scene.path == str(example)
    scene.save(tmp_path / "module.vnk")
    assert (tmp_path / "module.vnk").read_bytes() == (tmp_path / "renderer.vnk").read_bytes()


def test_a_scene_of_defaults_saves_the_renderers_template(tmp_path):
    render("--write-settings", tmp_path / "renderer.vnk")
    varnok.Scene().save(tmp_path / "module.vnk")
    assert (tmp_path / "module.vnk").read_bytes() == (tmp_path / "renderer.vnk").read_bytes()


def test_values_are_read_back_as_saved(tmp_path):
    scene = varnok.Scene()
    scene.source_depth = 333.25
    scene.bathymetry = [(0, 500), (2500.5, 640.125)]
    scene.profile = [(0, 1510), (80, 1495.5)]
    scene.save(tmp_path / "scene.vnk")
    again = varnok.Scene.from_file(tmp_path / "scene.vnk")
    assert again.parameters() == scene.parameters()
    assert (again.profile == scene.profile).all()
    assert (again.bathymetry == scene.bathymetry).all()


def test_a_file_value_outside_its_bounds_is_clamped_with_a_warning(tmp_path):
    settings = tmp_path / "far.vnk"
    settings.write_text("Source depth:5000\r\nNo such line\r\n--- SSP ---\r\n0:1500\r\n")
    with pytest.warns(varnok.SceneWarning) as caught:
        scene = varnok.Scene.from_file(settings)
    messages = [str(w.message) for w in caught]
    assert messages == ["Unknown line No such line", "Source depth 5000 is above its maximum, 1000 m; the run uses 1000 m"]
    assert scene.source_depth == 1000


@pytest.mark.filterwarnings("ignore::varnok.SceneWarning")
@pytest.mark.parametrize(
    "content, error, says",
    [
        (None, OSError, "Could not open the settings file"),
        (b"\x00\x01\x02 random bytes", ValueError, "holds no settings"),
    ],
)
def test_a_file_that_is_no_scene_is_refused(tmp_path, content, error, says):
    path = tmp_path / "scene.vnk"
    if content is not None:
        path.write_bytes(content)
    with pytest.raises(error, match=says):
        varnok.Scene.from_file(path)


def test_a_file_that_cannot_be_written_is_refused(tmp_path):
    with pytest.raises(OSError, match="Could not save the settings to"):
        varnok.Scene().save(tmp_path / "no folder" / "scene.vnk")


def test_a_bellhop_environments_notes_are_warnings():
    with pytest.warns(varnok.SceneWarning, match="ionian-sea-summer.env: it leaves the number of beams to BELLHOP"):
        scene = varnok.Scene.from_file(EXAMPLES_DIR / "ionian-sea-summer.env")
    assert scene.size == (1097, 405)
    assert scene.picture_size == (1001, 401)


@pytest.mark.parametrize(
    "content, error, says",
    [
        (None, OSError, "Could not open the BELLHOP environment"),
        ("'title'\n1000.0\n", ValueError, "scene.env"),
    ],
)
def test_an_environment_that_cannot_be_read_is_refused(tmp_path, content, error, says):
    path = tmp_path / "scene.env"
    if content is not None:
        path.write_text(content)
    with pytest.raises(error, match=says):
        varnok.Scene.from_file(path)

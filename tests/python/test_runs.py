"""Runs from Python: progress on the calling thread, Ctrl-C that ends a run
soon with nothing left running, runs from several Python threads at once,
and the same field on any number of threads."""

import hashlib
import json
import threading

import pytest

from conftest import EXAMPLES_DIR, run_python, scene_of

import varnok

MUNK = EXAMPLES_DIR / "deep-ocean-munk.vnk"
SIZE = (400, 300)


def digest(result):
    return hashlib.sha256(result.loss_db.tobytes()).hexdigest()


@pytest.fixture(scope="module")
def expected():
    """The loss of the scenes below, run alone on one thread."""
    return {name: digest(scene_of(example, SIZE).run(threads=1)) for name, example in (("munk", MUNK), ("default", EXAMPLES_DIR / "default.vnk"))}


def test_the_field_is_the_same_on_any_number_of_threads(expected):
    for threads in (2, 3, None):
        assert digest(scene_of(MUNK, SIZE).run(threads=threads)) == expected["munk"], threads


def test_progress_is_told_on_the_calling_thread_up_to_the_end():
    calls = []
    result = varnok.Scene.from_file(MUNK).run(threads=2, progress=lambda fraction: calls.append((fraction, threading.get_ident())))
    assert result.shape == (557, 592)
    fractions = [fraction for fraction, _ in calls]
    assert fractions and fractions == sorted(fractions) and fractions[-1] == 1.0
    assert all(0 <= fraction <= 1 for fraction in fractions)
    assert {thread for _, thread in calls} == {threading.get_ident()}


def test_an_error_in_progress_ends_the_run_and_the_next_one_works(expected):
    class Enough(Exception):
        pass

    def stop(fraction):
        raise Enough(fraction)

    scene = varnok.Scene.from_file(MUNK)
    scene.delta_angle = 0.001
    with pytest.raises(Enough):
        scene.run(threads=2, progress=stop)
    assert digest(scene_of(MUNK, SIZE).run(threads=2)) == expected["munk"]


def test_two_python_threads_run_at_once(expected):
    results = {}

    def run(name, example):
        results[name] = digest(scene_of(example, SIZE).run(threads=2))

    workers = [threading.Thread(target=run, args=item) for item in (("munk", MUNK), ("default", EXAMPLES_DIR / "default.vnk"))]
    for worker in workers:
        worker.start()
    for worker in workers:
        worker.join()
    assert results == expected


# In a Python of its own, so that a signal never reaches the test runner: a
# run of many seconds, SIGINT from a timer thread, the time until
# KeyboardInterrupt, the process's threads before and after, then another
# run.
INTERRUPTED_RUN = r"""
import hashlib, json, os, signal, sys, threading, time
import varnok

def threads_of_process():
    return len(os.listdir("/proc/self/task"))

example, threads = sys.argv[1], int(sys.argv[2])
second = varnok.Scene.from_file(example)
second.size = (400, 300)
# A first run starts what starts once (a sanitizer's own thread, say).
second.run(threads=threads)
long_run = varnok.Scene.from_file(example)
long_run.delta_angle = 0.0005
before = threads_of_process()
sent = []
def interrupt():
    sent.append(time.monotonic())
    os.kill(os.getpid(), signal.SIGINT)
timer = threading.Timer(0.3, interrupt)
timer.start()
try:
    long_run.run(threads=threads)
    outcome = "finished"
except KeyboardInterrupt:
    outcome = "interrupted"
ended = time.monotonic()
timer.join()
after = threads_of_process()
loss = second.run(threads=threads).loss_db
print(json.dumps({"outcome": outcome, "seconds": ended - sent[0], "before": before, "after": after,
                  "second": hashlib.sha256(loss.tobytes()).hexdigest()}))
"""


@pytest.mark.parametrize("threads", [1, 4])
def test_sigint_ends_a_run_soon_and_leaves_nothing_running(threads, expected):
    report = json.loads(run_python(INTERRUPTED_RUN, MUNK, threads))
    assert report["outcome"] == "interrupted"
    assert report["seconds"] < 0.5
    assert report["after"] == report["before"]
    assert report["second"] == expected["munk"]

"""Waiting on a condition with a deadline, for the Python tests."""

import time


def wait_until(condition, seconds, step=0.05):
    """Calls condition every step seconds until it returns something true or the seconds have
    passed; returns its last value."""
    deadline = time.monotonic() + seconds
    while True:
        value = condition()
        if value or time.monotonic() > deadline:
            return value
        time.sleep(step)

#!/usr/bin/env python3
"""The include check on small trees that each test writes in its own
temporary folder: which lines it reports, and its exit status."""

import os
import subprocess
import sys
import tempfile
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "check-layers")


def run_check(files):
    """Writes the files (path -> lines) under a new root, runs the check on it
    and returns its exit status and the places it reported ("path:line")."""
    with tempfile.TemporaryDirectory() as root:
        for path, lines in files.items():
            full = os.path.join(root, path)
            os.makedirs(os.path.dirname(full), exist_ok=True)
            with open(full, "w", encoding="utf-8") as out:
                out.write("".join(line + "\n" for line in lines))
        result = subprocess.run([sys.executable, SCRIPT, root], capture_output=True, text=True,
                                timeout=60, check=False)
    places = {line.split(": ", 1)[0] for line in result.stdout.splitlines()}
    return result.returncode, places, result.stdout


def include(name):
    return '#include "%s"' % name


# Each case: a tree and the places that must be reported (none: it passes).
CASES = [
    ("each layer on those below", {
        "platform/a.h": ["#pragma once"],
        "disk/b.h": [include("platform/a.h")],
        "devices/c.h": [include("disk/b.h"), include("platform/a.h")],
        "model/d.h": [include("devices/c.h")],
        "image/e.h": [include("model/d.h")],
        "commands/f.h": [include("image/e.h")],
        "cli/g.cpp": [include("commands/f.h"), include("devices/c.h")],
        "ui/h.cpp": [include("commands/f.h"), "#include <QWidget>"],
        "web/i.cpp": [include("commands/f.h")],
    }, set()),
    ("a layer on the one above it", {
        "disk/b.cpp": ["// the model", include("model/d.h")],
        "model/d.h": ["#pragma once"],
    }, {"disk/b.cpp:2"}),
    ("devices on the model", {
        "devices/c.cpp": [include("model/d.h")],
        "model/d.h": [],
    }, {"devices/c.cpp:1"}),
    ("the platform on devices", {
        "platform/a.cpp": [include("devices/c.h")],
        "devices/c.h": [],
    }, {"platform/a.cpp:1"}),
    ("a front end on another", {
        "cli/g.cpp": [include("ui/h.h")],
        "ui/h.h": [],
        "web/i.cpp": [include("cli/g.h")],
        "cli/g.h": [],
    }, {"cli/g.cpp:1", "web/i.cpp:1"}),
    ("tests on the test helpers, code not", {
        "model/tests/d_test.cpp": [include("testing/temp_dir.h"), include("model/d.h")],
        "model/d.h": [],
        "model/d.cpp": [include("testing/temp_dir.h")],
        "testing/temp_dir.h": [include("platform/a.h")],
        "platform/a.h": [],
    }, {"model/d.cpp:1"}),
    ("tests on a layer above their own", {
        "disk/tests/b_test.cpp": [include("image/e.h")],
        "image/e.h": [],
    }, {"disk/tests/b_test.cpp:1"}),
    ("the test helpers on a front end", {
        "testing/helper.h": [include("commands/f.h"), include("cli/g.h")],
        "commands/f.h": [],
        "cli/g.h": [],
    }, {"testing/helper.h:2"}),
    ("fuzzing on the core and the command line only", {
        "fuzz/list_fuzz.cpp": [include("image/e.h"), include("cli/g.h"), include("ui/h.h")],
        "image/e.h": [],
        "cli/g.h": [],
        "ui/h.h": [],
    }, {"fuzz/list_fuzz.cpp:3"}),
    ("Qt outside the window", {
        "model/d.cpp": ["#include <vector>", "#include <QString>"],
        "cli/g.cpp": ["  #  include <QtCore/QFile>"],
        "ui/tests/h_test.cpp": ["#include <QTest>"],
    }, {"model/d.cpp:2", "cli/g.cpp:1"}),
    ("two headers that include each other", {
        "platform/a.h": [include("platform/b.h")],
        "platform/b.h": ["#pragma once", include("platform/a.h")],
    }, {"platform/a.h:1", "platform/b.h:2"}),
    ("two sources that include each other's header", {
        "image/a.h": [],
        "image/a.cpp": [include("image/a.h"), include("image/b.h")],
        "image/b.h": [],
        "image/b.cpp": [include("image/b.h"), include("image/a.h")],
    }, {"image/a.cpp:2", "image/b.cpp:2"}),
    ("a loop of three, beside one that is none", {
        "image/a.cpp": [include("image/b.h")],
        "image/b.cpp": [include("image/c.h")],
        "image/c.cpp": [include("image/a.h"), include("image/d.h")],
        "image/a.h": [], "image/b.h": [], "image/c.h": [], "image/d.h": [],
    }, {"image/a.cpp:1", "image/b.cpp:1", "image/c.cpp:1"}),
    ("a header beside its includer, and one climbing out", {
        "disk/tests/fixture.h": [include("disk/b.h")],
        "disk/tests/b_test.cpp": [include("fixture.h"), include("../../model/d.h")],
        "disk/b.h": [],
        "model/d.h": [],
    }, {"disk/tests/b_test.cpp:2"}),
    ("a relative include that closes a loop", {
        "disk/a.h": [include("b.h")],
        "disk/b.h": [include("disk/a.h")],
    }, {"disk/a.h:1", "disk/b.h:1"}),
    ("a folder that is no layer", {
        "tools/x.cpp": [include("platform/a.h")],
        "platform/a.h": [],
    }, {"tools/x.cpp:1"}),
    ("build trees and hidden folders are not read", {
        "build/ui/moc_h.cpp": ["#include <QObject>", include("ui/h.h")],
        "build-werror/x.cpp": [include("cli/g.h")],
        ".cache/x.cpp": ["#include <QObject>"],
        "platform/a.h": [],
    }, set()),
]


class CheckLayersTest(unittest.TestCase):
    def test_cases(self):
        for name, files, expected in CASES:
            with self.subTest(name):
                status, places, output = run_check(files)
                self.assertEqual(places, expected, output)
                self.assertEqual(status, 1 if expected else 0, output)

    def test_an_offence_names_the_include_and_what_is_allowed(self):
        status, _, output = run_check({
            "disk/b.cpp": [include("image/e.h")],
            "image/e.h": [],
        })
        self.assertEqual(status, 1)
        self.assertEqual(output, 'disk/b.cpp:1: includes "image/e.h": disk/ may include only '
                                 'platform/, disk/\n')

    def test_a_loop_names_its_members(self):
        _, _, output = run_check({
            "model/a.h": [include("model/b.h")],
            "model/b.h": [include("model/a.h")],
        })
        self.assertIn("model/a and model/b include each other", output)

    def test_a_missing_root_is_refused(self):
        with tempfile.TemporaryDirectory() as root:
            result = subprocess.run([sys.executable, SCRIPT, os.path.join(root, "none")],
                                    capture_output=True, text=True, timeout=60, check=False)
        self.assertEqual(result.returncode, 2)
        self.assertIn("is no folder", result.stderr)


if __name__ == "__main__":
    unittest.main()

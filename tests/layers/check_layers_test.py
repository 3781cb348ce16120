#!/usr/bin/env python3
"""Cases for scripts/check_layers.py: each builds a small source tree and a layer table, runs the
check and compares its exit code and the faults it names."""

import os
import subprocess
import sys
import tempfile
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
SCRIPT = os.path.join(ROOT, 'scripts', 'check_layers.py')
FIXTURE = os.path.join(ROOT, 'tests', 'fixtures', 'layers', 'upward')

THREE = 'core:\nmid: core\ntop: mid\nside: core\n'

# (name, table, {path: text}, exit code, texts the output must hold)
CASES = [
    ('clean tree, includes reach down through a middle layer', THREE,
     {'top/T.h': '#include "mid/M.h"\n#include "core/C.h"\n#include <vector>\n',
      'mid/M.h': '#include "core/C.h"\n', 'core/C.h': '',
      'core/C.cpp': '#include "core/C.h"\n#include "core/detail/D.h"\n', 'core/detail/D.h': ''},
     0, []),
    ('upward include', THREE,
     {'core/C.h': '', 'mid/M.h': '',
      'core/C.cpp': '#include "core/C.h"\n\n#include "mid/M.h"\n'},
     1, ['core/C.cpp:3: layer core may not include "mid/M.h" (layer mid)']),
    ('sideways include', THREE,
     {'core/C.h': '', 'mid/M.h': '#include "side/S.h"\n', 'side/S.h': ''},
     1, ['mid/M.h:1: layer mid may not include "side/S.h"']),
    ('another layer\'s detail header', THREE,
     {'core/detail/D.h': '', 'mid/M.cpp': '  #  include "core/detail/D.h"\n'},
     1, ['mid/M.cpp:1: "core/detail/D.h" is internal to layer core']),
    ('nested layer is its own layer, not part of its parent folder', 'core:\ncore/low:\n',
     {'core/C.h': '', 'core/low/L.h': '#include "core/C.h"\n'},
     1, ['core/low/L.h:1: layer core/low may not include "core/C.h" (layer core)']),
    ('file outside every layer', 'core:\n',
     {'core/C.h': '#include "stray/S.h"\n', 'stray/S.h': ''},
     1, ['stray/S.h:1: file is in no layer', 'core/C.h:1: includes "stray/S.h", which is in no layer']),
    ('angle-bracket include of a tree header counts too', THREE,
     {'core/C.h': '#include <top/T.h>\n', 'top/T.h': ''},
     1, ['core/C.h:1: layer core may not include "top/T.h"']),
    ('cycle in the table', 'a: b\nb: a\n', {'a/A.h': ''}, 2, ['cycle: a -> b -> a']),
    ('table names a layer with no line', 'a: nowhere\n', {'a/A.h': ''}, 2, ['"nowhere", which has no line']),
]


# (name, table, links, exit code, texts the output must hold): the table against the link graph.
LINK_CASES = [
    ('links that list lower layers again reach the same', THREE,
     'core:\nmid: core\ntop: mid core\nside: core\n', 0, []),
    ('table allows more than the links', THREE,
     'core:\nmid: core\ntop: core\nside: core\n', 1,
     ['layer top differs from its links (table allows, links do not: mid; links allow, table does not: -)']),
    ('links allow more than the table', THREE,
     'core:\nmid: core side\ntop: mid\nside: core\n', 1,
     ['layer mid differs from its links (table allows, links do not: -; links allow, table does not: side)',
      'layer top differs from its links']),
    ('library without a line, line without a library', 'core:\nmid: core\n',
     'core:\nextra: core\n', 1, ['layer mid has no library', 'library folder extra has no line']),
]


def run(table_path, src, *extra):
    return subprocess.run([sys.executable, SCRIPT, '--table', table_path, '--src', src, *extra],
                          capture_output=True, text=True)


class CheckLayersTest(unittest.TestCase):
    def test_cases(self):
        for name, table, files, code, expected in CASES:
            with self.subTest(name), tempfile.TemporaryDirectory() as tmp:
                src = os.path.join(tmp, 'src')
                for path, text in files.items():
                    os.makedirs(os.path.dirname(os.path.join(src, path)), exist_ok=True)
                    with open(os.path.join(src, path), 'w') as f:
                        f.write(text)
                table_path = os.path.join(tmp, 'Layers.txt')
                with open(table_path, 'w') as f:
                    f.write(table)
                result = run(table_path, src)
                output = result.stdout + result.stderr
                self.assertEqual(result.returncode, code, output)
                for text in expected:
                    self.assertIn(text, output)

    def test_table_against_links(self):
        for name, table, links, code, expected in LINK_CASES:
            with self.subTest(name), tempfile.TemporaryDirectory() as tmp:
                os.makedirs(os.path.join(tmp, 'src', 'core'))
                paths = {}
                for key, text in (('Layers.txt', table), ('links.txt', links)):
                    paths[key] = os.path.join(tmp, key)
                    with open(paths[key], 'w') as f:
                        f.write(text)
                result = run(paths['Layers.txt'], os.path.join(tmp, 'src'), '--links', paths['links.txt'])
                output = result.stdout + result.stderr
                self.assertEqual(result.returncode, code, output)
                for text in expected:
                    self.assertIn(text, output)

    def test_upward_fixture_fails(self):
        result = run(os.path.join(FIXTURE, 'Layers.txt'), os.path.join(FIXTURE, 'src'))
        self.assertEqual(result.returncode, 1, result.stdout + result.stderr)
        self.assertIn('Low.h:5: layer low may not include "high/High.h" (layer high)', result.stdout)
        self.assertNotIn('High.h:', result.stdout)  # the downward include is fine


if __name__ == '__main__':
    unittest.main()

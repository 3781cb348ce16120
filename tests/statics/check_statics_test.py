#!/usr/bin/env python3
"""Cases for scripts/check_statics.py: each builds a small source tree, runs the count and compares
its exit code and the lines it prints."""

import os
import subprocess
import sys
import tempfile
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
SCRIPT = os.path.join(ROOT, 'scripts', 'check_statics.py')

CONSTANTS = '''#include <string>
namespace a {
constexpr int kLimit = 4;
const std::string kName = "x";
const char* const kPointer = "y";
static const char* kDigits = "0123456789";
static constexpr double kRate = 1.5;
class C {
 public:
  static constexpr int kMax = 3;
  static int Count();
  static std::string Name(const std::string& prefix);
  static C& Instance() { static const C c; return c; }
};
void F() { static const int table[] = {1, 2}; static_assert(sizeof(int) == 4); }
}  // namespace a
'''

# (name, {path: text}, exit code, texts the output must hold, texts it must not hold)
CASES = [
    ('constants, functions and static methods are no mutable statics', {'a/A.h': CONSTANTS},
     0, ['0 mutable statics, 0 fault(s)'], []),
    ('each kind of mutable static is found and named with its line',
     {'a/B.cpp': '#include "a/B.h"\nnamespace a {\nnamespace {\nint gCount = 0;\nchar gBuffer[64];\n'
                 'std::atomic<int> gReady{-1};\n}  // namespace\nB* B::instance = nullptr;\n'
                 'int& Counter() {\n  static int counter;\n  return counter;\n}\n'
                 'void Seed() { static Random fallback(0x5eed); thread_local std::vector<int> scratch; }\n'
                 'int Draw() {\n  thread_local std::mt19937 generator([] { return 7; }());\n  return generator();\n}\n'
                 '}  // namespace a\n',
      'a/B.h': 'namespace a {\nclass B {\n public:\n  static B* instance;\n'
               '  static inline std::shared_ptr<int> provider;\n  static inline thread_local int depth_ = 0;\n};\n}\n'},
     1, ['a/B.cpp:4: gCount', 'a/B.cpp:5: gBuffer', 'a/B.cpp:6: gReady', 'a/B.cpp:10: counter',
         'a/B.cpp:13: fallback', 'a/B.cpp:13: scratch', 'a/B.cpp:15: generator', 'a/B.h:4: instance',
         'a/B.h:5: provider', 'a/B.h:6: depth_', '10 mutable statics, 10 fault(s)'],
     ['B.cpp:8']),  # the out-of-class definition of B::instance is counted where it is declared
    ('a header line that names the static explains it, for the header and its source',
     {'a/L.h': '// The log.\n// Process-wide (state, gSinks): every thread logs, also before any world.\n'
               'namespace a {\nstatic int gSinks = 0;\n}\n',
      'a/L.cpp': '#include "a/L.h"\nnamespace a {\nvoid* State() {\n  static void* state = nullptr;\n  return state;\n}\n}\n'},
     0, ['a/L.cpp:4: state: every thread logs, also before any world.', 'a/L.h:4: gSinks:',
         '2 mutable statics, 0 fault(s)'], []),
    ('a new static beside an explained one still needs its own line',
     {'a/L.h': '// Process-wide (state): every thread logs.\n',
      'a/L.cpp': 'namespace a {\nint* State() {\n  static int state = 0;\n  static int lines = 0;\n'
                 '  return &state + lines;\n}\n}\n'},
     1, ['a/L.cpp:4: lines: no header line says why it is process-wide', '1 fault(s)'], []),
    ('a line in the source is no header line when the source has a header',
     {'a/M.h': '// M.\n', 'a/M.cpp': '// Process-wide (queue): one main thread.\nint gQueue = 0;\nint* queue = &gQueue;\n'},
     1, ['a/M.cpp:2: gQueue: no header line', 'a/M.cpp:3: queue: no header line'], []),
    ('a source without a header explains its statics itself',
     {'a/tool.cpp': '// Process-wide (gOptions): parsed once from the command line.\nint gOptions = 0;\n'},
     0, ['a/tool.cpp:2: gOptions: parsed once from the command line.'], []),
    ('a header line that names a static no longer there is stale',
     {'a/S.h': '// Process-wide (gone): once was.\nnamespace a {}\n'},
     1, ['a/S.h: "Process-wide (gone)" names no mutable static'], []),
    ('comments and string literals that look like statics are not counted',
     {'a/T.cpp': '// static int notAStatic = 0;\n/* int gAlsoNot = 1;\n*/\nconst char* const kText = "static int x = 0;";\n'
                 'const char* const kRaw = R"(\nint gInsideRaw = 2;\n)";\n'},
     0, ['0 mutable statics, 0 fault(s)'], []),
]


class CheckStaticsTest(unittest.TestCase):
    def run_case(self, files):
        with tempfile.TemporaryDirectory() as src:
            for path, text in files.items():
                full = os.path.join(src, path)
                os.makedirs(os.path.dirname(full), exist_ok=True)
                with open(full, 'w', encoding='utf-8') as f:
                    f.write(text)
            done = subprocess.run([sys.executable, SCRIPT, '--src', src], capture_output=True, text=True)
        return done.returncode, done.stdout + done.stderr

    def test_cases(self):
        for name, files, code, present, absent in CASES:
            with self.subTest(name):
                got_code, output = self.run_case(files)
                self.assertEqual(got_code, code, output)
                for text in present:
                    self.assertIn(text, output)
                for text in absent:
                    self.assertNotIn(text, output)

    def test_missing_source_folder(self):
        done = subprocess.run([sys.executable, SCRIPT, '--src', '/nonexistent/src'], capture_output=True, text=True)
        self.assertEqual(done.returncode, 2)


if __name__ == '__main__':
    unittest.main()

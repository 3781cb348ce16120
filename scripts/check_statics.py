#!/usr/bin/env python3
"""Lists every mutable static of the source tree and fails on one whose header does not say why
it is process-wide.

    scripts/check_statics.py [--src src] [--quiet]

State that a running program has once belongs to a World or the Application as a service
(docs/architecture.md, "Services"). What must stay process-wide says so in its header, in one
comment line that names it:

    // Process-wide (gState, counter): every thread logs, also before and after any application.

A mutable static is a variable with static or thread storage that is not const: a `static` or
`thread_local` variable in a function or a class, or a variable defined at namespace scope
(which the code's layout puts at the start of the line). const and constexpr variables, and
pointers that are themselves const, are not counted. The header of X.cpp is X.h beside it; a
file without one is its own header.

Prints one line per mutable static ("path:line: name: why" or "path:line: name: no header line
says why it is process-wide") and one per header line that names a static its files do not have,
then a count. Exits with 1 when a static is unexplained or a header line is stale.
"""

import argparse
import os
import re
import sys

SOURCE_SUFFIXES = ('.h', '.cpp')
MARKER = re.compile(r'Process-wide\s*\(([^)]*)\)\s*:?\s*(.*)')
STORAGE = re.compile(r'^\s*((?:(?:static|inline|thread_local|mutable)\s+)+)(.*)$')
# Words that start a line at namespace scope that is no variable definition.
NOT_A_VARIABLE = {
    'namespace', 'class', 'struct', 'union', 'enum', 'template', 'using', 'typedef', 'extern',
    'friend', 'return', 'concept', 'public', 'private', 'protected', 'constexpr', 'consteval',
    'static_assert', 'if', 'else', 'for', 'while', 'do', 'switch', 'case', 'default', 'goto',
    'break', 'continue', 'throw', 'delete', 'requires', 'operator', 'explicit', 'virtual',
}
IDENT = re.compile(r'[A-Za-z_]\w*')
NAME_BEFORE = re.compile(r'([A-Za-z_]\w*(?:::~?[A-Za-z_]\w*)*)\s*$')


def strip_code(text):
    """Returns (code lines with comments and literals blanked, comment text per line)."""
    code, comments = [], []
    cur_code, cur_comment = [], []
    i, n = 0, len(text)
    state = None  # None, 'line', 'block', '"', "'", ('raw', delimiter)
    while i < n:
        c = text[i]
        if c == '\n':
            if state == 'line':
                state = None
            code.append(''.join(cur_code))
            comments.append(''.join(cur_comment))
            cur_code, cur_comment = [], []
            i += 1
            continue
        if state is None:
            if text.startswith('//', i):
                state = 'line'
                i += 2
                continue
            if text.startswith('/*', i):
                state = 'block'
                i += 2
                continue
            m = re.match(r'R"([^ ()\\\t\n]{0,16})\(', text[i:i + 20])
            if m and (i == 0 or not (text[i - 1].isalnum() or text[i - 1] == '_')):
                state = ('raw', ')' + m.group(1) + '"')
                cur_code.append('""')
                i += m.end()
                continue
            if c == '"' or (c == "'" and not (i > 0 and text[i - 1].isalnum())):
                state = c
                cur_code.append(c)
                i += 1
                continue
            cur_code.append(c)
            i += 1
        elif state == 'line':
            cur_comment.append(c)
            i += 1
        elif state == 'block':
            if text.startswith('*/', i):
                state = None
                i += 2
                continue
            cur_comment.append(c)
            i += 1
        elif isinstance(state, tuple):
            if text.startswith(state[1], i):
                state = None
                i += len(state[1]) if state else 0
                continue
            i += 1
        else:  # inside a "..." or '...' literal
            if c == '\\':
                i += 2
                continue
            if c == state:
                cur_code.append(c)
                state = None
            i += 1
    code.append(''.join(cur_code))
    comments.append(''.join(cur_comment))
    return code, comments


def without_templates(text):
    previous = None
    while previous != text:
        previous = text
        text = re.sub(r'<[^<>]*>', '<>', text)
    return text


def is_const(type_part, initialiser):
    """Whether a declaration whose text before the name is type_part declares a constant. A
    pointer to const data set from a literal (`static const char* kDigits = "..."`) counts as one."""
    words = re.findall(r'\bconstexpr\b|\bconst\b|\*', type_part)
    if 'constexpr' in words or (words and words[-1] == 'const'):
        return True
    return 'const' in words and re.match(r'\s*(\[[^\]]*\])*\s*=\s*\{?\s*"', initialiser) is not None


def declared_variable(rest, block_scope):
    """The (name, text before the name, the rest) of the variable that a declaration declares, or
    None. With block_scope, `name(arguments)` constructs a variable when the arguments are values."""
    flat = without_templates(rest)
    m = re.search(r'[(=;{\[]', flat)
    if not m:
        return None
    if flat[m.start()] == '(' and not (block_scope and re.match(r'\(\s*([-\d"\'{]|\[(?!\[)|true\b|false\b|nullptr\b)', flat[m.start():])):
        return None
    head = flat[:m.start()]
    if 'operator' in head:
        return None
    nm = NAME_BEFORE.search(head)
    if not nm:
        return None
    type_part = head[:nm.start()]
    if not IDENT.search(type_part.replace('inline', '').replace('static', '')):
        return None  # a lone word: a macro or an expression, not a declaration
    return nm.group(1), type_part, flat[m.start():]


def find_statics(code_lines):
    """Yields (line number, name) for every mutable static in the stripped lines."""
    for number, line in enumerate(code_lines, 1):
        if not line.strip() or line.lstrip().startswith('#'):
            continue
        declared = False
        for start in re.finditer(r'(?:^|[{};])\s*(?=(?:static|inline|thread_local|mutable)\b)', line):
            storage = STORAGE.match(line[start.end():])
            if not storage or not re.search(r'\b(static|thread_local)\b', storage.group(1)):
                continue
            declared = True
            found = declared_variable(storage.group(2), block_scope=True)
            if found and not is_const(found[1], found[2]):
                yield number, found[0]
        if declared:
            continue
        if line[0].isspace():
            continue
        text = re.sub(r'^(\[\[[^\]]*\]\]\s*)+', '', line)
        text = re.sub(r'^inline\s+', '', text)
        first = IDENT.match(text)
        if not first or first.group(0) in NOT_A_VARIABLE or text.rstrip().endswith(':'):
            continue
        found = declared_variable(text, block_scope=False)
        if not found or '::' in found[0] or is_const(found[1], found[2]):
            continue  # a qualified name defines a class's static member, counted where it is declared
        yield number, found[0]


def header_of(path):
    root, ext = os.path.splitext(path)
    if ext == '.cpp' and os.path.exists(root + '.h'):
        return root + '.h'
    return path


def markers(comment_lines):
    """{name: why} from the "Process-wide (names): why" lines of one file."""
    named = {}
    for text in comment_lines:
        m = MARKER.search(text)
        if not m:
            continue
        why = m.group(2).strip()
        for name in re.split(r'[,\s]+', m.group(1).strip()):
            if name:
                named[name.split('::')[-1]] = why
    return named


def check(src):
    files = []
    for folder, dirs, names in os.walk(src):
        dirs.sort()
        for name in sorted(names):
            if name.endswith(SOURCE_SUFFIXES):
                files.append(os.path.join(folder, name))
    parsed = {}
    for path in files:
        with open(path, encoding='utf-8', errors='replace') as f:
            parsed[path] = strip_code(f.read())
    statics = []  # (path, line, name, header)
    for path in files:
        for number, name in find_statics(parsed[path][0]):
            statics.append((path, number, name, header_of(path)))
    lines, faults = [], 0
    used = {}
    for path, number, name, header in statics:
        why = markers(parsed[header][1]).get(name) if header in parsed else None
        used.setdefault(header, set()).add(name)
        rel = os.path.relpath(path, src)
        if why is None:
            faults += 1
            lines.append(f'{rel}:{number}: {name}: no header line says why it is process-wide '
                         f'("Process-wide ({name}): why" in {os.path.relpath(header, src)})')
        else:
            lines.append(f'{rel}:{number}: {name}: {why}')
    for path in files:
        for name in markers(parsed[path][1]):
            if name not in used.get(path, set()):
                faults += 1
                lines.append(f'{os.path.relpath(path, src)}: "Process-wide ({name})" names no mutable static '
                             f'of this file or its source')
    return statics, lines, faults


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.split('\n\n')[0])
    parser.add_argument('--src', default=os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'src'))
    parser.add_argument('--quiet', action='store_true', help='print only the faults')
    args = parser.parse_args(argv)
    if not os.path.isdir(args.src):
        print(f'{args.src}: no such folder', file=sys.stderr)
        return 2
    statics, lines, faults = check(args.src)
    for line in lines:
        if not args.quiet or 'no header line' in line or 'names no mutable static' in line:
            print(line)
    print(f'{len(statics)} mutable statics, {faults} fault(s)')
    return 1 if faults else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))

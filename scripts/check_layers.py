#!/usr/bin/env python3
"""Checks every include of the source tree against the table of allowed layer pairs.

    scripts/check_layers.py [--table cmake/Layers.txt] [--src src] [--links LINKS]

A file belongs to the layer whose folder (relative to the source tree) is the longest prefix of
its path. It may include headers of its own layer and of every layer its layer stands on, directly
or through others. It may not include a header of any other layer, nor another layer's detail/
headers. An include that names a file of the source tree outside every layer is reported too, so
that a new folder gets a line in the table. Includes of anything outside the tree (system and
third-party headers) are not checked. The table itself must have no cycle.

With --links (a file in the table's form that the configure step writes from the libraries'
links), every layer must reach exactly the layers its library's links reach, so that the table
allows what the build allows and no more.

Prints one line per fault ("path:line: ...") and exits with 1 when there is any, 2 when the table
cannot be read.
"""

import argparse
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*["<]([^">]+)[">]')
SOURCE_SUFFIXES = ('.h', '.hpp', '.inc', '.c', '.cc', '.cpp')


class TableError(Exception):
    pass


def read_table(path):
    """Returns {layer: [layers it stands on]} in file order."""
    table = {}
    with open(path, encoding='utf-8') as f:
        for number, raw in enumerate(f, 1):
            line = raw.split('#', 1)[0].strip()
            if not line:
                continue
            if ':' not in line:
                raise TableError(f'{path}:{number}: expected "layer: lower layers", got "{line}"')
            name, below = line.split(':', 1)
            name = name.strip().strip('/')
            if not name or name in table:
                raise TableError(f'{path}:{number}: layer "{name}" is empty or listed twice')
            table[name] = below.split()
    for name, below in table.items():
        for lower in below:
            if lower not in table:
                raise TableError(f'{path}: layer "{name}" stands on "{lower}", which has no line')
    return table


def closure(table):
    """Returns {layer: set of layers it may include}, raising TableError on a cycle."""
    reach = {}
    visiting = []

    def visit(name):
        if name in reach:
            return reach[name]
        if name in visiting:
            cycle = visiting[visiting.index(name):] + [name]
            raise TableError('the layer table has a cycle: ' + ' -> '.join(cycle))
        visiting.append(name)
        allowed = {name}
        for lower in table[name]:
            allowed |= visit(lower)
        visiting.pop()
        reach[name] = allowed
        return allowed

    for name in table:
        visit(name)
    return reach


def layer_of(relpath, layers):
    best = None
    for name in layers:
        if relpath == name or relpath.startswith(name + '/'):
            if best is None or len(name) > len(best):
                best = name
    return best


def is_detail(relpath, layer):
    inner = relpath[len(layer) + 1:]
    return inner.startswith('detail/') or '/detail/' in inner


def check(src, table):
    """Returns the list of faults, each "path:line: message"."""
    reach = closure(table)
    layers = list(table)
    faults = []
    for folder, dirs, files in os.walk(src):
        dirs.sort()
        for file in sorted(files):
            if not file.endswith(SOURCE_SUFFIXES):
                continue
            path = os.path.join(folder, file)
            rel = os.path.relpath(path, src).replace(os.sep, '/')
            own = layer_of(rel, layers)
            if own is None:
                faults.append(f'{path}:1: file is in no layer of the table')
                continue
            with open(path, encoding='utf-8', errors='replace') as f:
                for number, line in enumerate(f, 1):
                    match = INCLUDE.match(line)
                    if not match:
                        continue
                    target = match.group(1)
                    if not os.path.isfile(os.path.join(src, target)):
                        continue  # not a header of this tree
                    theirs = layer_of(target, layers)
                    where = f'{path}:{number}'
                    if theirs is None:
                        faults.append(f'{where}: includes "{target}", which is in no layer')
                    elif theirs not in reach[own]:
                        faults.append(f'{where}: layer {own} may not include "{target}" '
                                      f'(layer {theirs})')
                    elif theirs != own and is_detail(target, theirs):
                        faults.append(f'{where}: "{target}" is internal to layer {theirs}')
    return faults


def compare_links(table, links, table_path):
    """Returns a fault for every layer whose reach differs between the table and the links."""
    faults = []
    reach = closure(table)
    linked = closure(links)
    for name in sorted(set(table) | set(links)):
        if name not in links:
            faults.append(f'{table_path}: layer {name} has no library')
        elif name not in table:
            faults.append(f'{table_path}: library folder {name} has no line')
        elif reach[name] != linked[name]:
            extra = ' '.join(sorted(reach[name] - linked[name])) or '-'
            missing = ' '.join(sorted(linked[name] - reach[name])) or '-'
            faults.append(f'{table_path}: layer {name} differs from its links '
                          f'(table allows, links do not: {extra}; links allow, table does not: {missing})')
    return faults


def main(argv):
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    parser = argparse.ArgumentParser(description=__doc__.split('\n\n')[0])
    parser.add_argument('--table', default=os.path.join(root, 'cmake', 'Layers.txt'),
                        help='the table of layers (default: cmake/Layers.txt)')
    parser.add_argument('--src', default=os.path.join(root, 'src'),
                        help='the source tree whose includes are checked (default: src)')
    parser.add_argument('--links', help='the link graph written by the configure step '
                        '(<build>/layer-links.txt) to compare the table with')
    args = parser.parse_args(argv)
    try:
        table = read_table(args.table)
        faults = check(args.src, table)
        if args.links:
            faults += compare_links(table, read_table(args.links), args.table)
    except (OSError, TableError) as error:
        print(f'check_layers: {error}', file=sys.stderr)
        return 2
    for fault in faults:
        print(fault)
    if faults:
        print(f'check_layers: {len(faults)} include(s) break the layer table {args.table}',
              file=sys.stderr)
        return 1
    print(f'check_layers: every include of {args.src} keeps to {args.table}')
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))

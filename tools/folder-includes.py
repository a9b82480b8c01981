#!/usr/bin/env python3
# SPDX-FileCopyrightText: The Jottero developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""Checks the include graph between source folders: no file under src/core includes one under
src/gui or src/modules, nothing outside a module includes the module (the program loads it
later, so nothing may link it), a module reaches core alone, and the folders include each other
without a cycle. Prints the graph; exits 1 on a
fault. Usage: tools/folder-includes.py [checkout]"""
import os
import re
import sys

root = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), '..'))
src = os.path.join(root, 'src')
include = re.compile(r'^\s*#\s*include\s+"((?:core|gui|modules)/[^/"]+)/[^"]+"', re.M)
edges = {}
faults = []
for folder, _, files in os.walk(src):
    here = os.path.relpath(folder, src)
    if here.count('/') != 1:
        continue
    for name in files:
        if not name.endswith(('.h', '.cpp')):
            continue
        with open(os.path.join(folder, name), encoding='utf-8') as f:
            for target in include.findall(f.read()):
                if target == here:
                    continue
                edges.setdefault(here, set()).add(target)
                if here.startswith('core/') and target.startswith('gui/'):
                    faults.append(f'{here}/{name} includes {target}: core must not reach gui')
                if target.startswith('modules/'):
                    faults.append(f'{here}/{name} includes {target}: a module is loaded, not linked')
                if here.startswith('modules/') and not target.startswith('core/'):
                    faults.append(f'{here}/{name} includes {target}: a module reaches core alone')

for folder in sorted(edges):
    print(f'{folder} -> {", ".join(sorted(edges[folder]))}')

state = {}
def visit(node, path):
    state[node] = 'open'
    for nxt in sorted(edges.get(node, ())):
        if state.get(nxt) == 'open':
            faults.append('cycle: ' + ' -> '.join(path[path.index(nxt):] + [nxt]))
        elif nxt not in state:
            visit(nxt, path + [nxt])
    state[node] = 'done'
for node in sorted(edges):
    if node not in state:
        visit(node, [node])

for fault in faults:
    print(fault, file=sys.stderr)
sys.exit(1 if faults else 0)

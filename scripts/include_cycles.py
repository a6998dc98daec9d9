#!/usr/bin/env python3
"""Finds include cycles between the project's source units.

A unit is a header with its source file (foo.h and foo.cpp). A unit depends on another when
either of its files includes the other's header. Any strongly connected set of more than one
unit is a cycle: the layers it spans cannot be built or understood one after the other.
Prints each cycle and exits 1 when there is one."""
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
FOLDERS = [d for d in sorted(os.listdir(ROOT))
           if os.path.isdir(os.path.join(ROOT, d)) and not d.startswith(('.', 'build'))
           and d not in ('tests', 'fuzz', 'bench', 'tools', 'docs', 'packaging', 'scripts')]
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)

units = {}  # unit name (folder/base) -> set of included header names
headers = {}  # header file name -> unit
for folder in FOLDERS:
    for name in os.listdir(os.path.join(ROOT, folder)):
        base, ext = os.path.splitext(name)
        if ext not in ('.h', '.cpp'):
            continue
        unit = folder + '/' + base
        with open(os.path.join(ROOT, folder, name), encoding='utf-8') as f:
            units.setdefault(unit, set()).update(INCLUDE.findall(f.read()))
        if ext == '.h':
            headers[name] = unit

graph = {u: {headers[h] for h in inc if h in headers and headers[h] != u}
         for u, inc in units.items()}

# Tarjan's strongly connected components.
index, low, stack, on, found = {}, {}, [], set(), []
def visit(v):
    index[v] = low[v] = len(index)
    stack.append(v)
    on.add(v)
    for w in graph[v]:
        if w not in index:
            visit(w)
            low[v] = min(low[v], low[w])
        elif w in on:
            low[v] = min(low[v], index[w])
    if low[v] == index[v]:
        part = []
        while True:
            w = stack.pop()
            on.discard(w)
            part.append(w)
            if w == v:
                break
        if len(part) > 1:
            found.append(sorted(part))

sys.setrecursionlimit(10000)
for v in sorted(graph):
    if v not in index:
        visit(v)
for part in found:
    print('include cycle: ' + ' <-> '.join(part))
sys.exit(1 if found else 0)

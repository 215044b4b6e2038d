#!/usr/bin/env python3
"""Fails when a file includes a header of a folder above its own.

Folders include only downward. The table below is the one place that says which folder sits on which: a folder
may include its own group and every group of a lower rank, unless its group lists what it may include. A file
whose folder is not in the table fails too, so that a new folder gets its place before it gets code.

Usage: check_include_layers.py <source root>
"""
import os
import re
import sys

# folder: (rank, folders, what it may include besides itself; None = every folder of a lower rank)
LAYERS = {
    "platform": (0, ["platform"], None),
    "cmake": (0, ["cmake"], []),  # the test programs' shared environment
    # The shared test support sits on the platform layers alone; only test code may include it (any file in a
    # tests folder).
    "testsupport": (0, ["testsupport"], ["platform"]),
    "particlefx": (0, ["particlefx"], []),  # the particle plug-in stands alone on OGRE
    "content": (0, ["content"], []),  # the sample content's generator, on OGRE alone
    "bus": (1, ["bus"], None),
    # The dialogs' skin, shared by the client's dialogs, the particle editor and both updaters.
    "skin": (1, ["skin"], ["platform"]),
    "presentation": (2, ["presentation"], None),
    "behaviour": (3, ["behaviour"], None),
    "care": (4, ["care"], None),  # the care widget plays the pet's care states
    "app": (5, ["app"], None),
    "physics": (6, ["physics"], None),
    "ui": (6, ["ui"], None),
    "particleeditor": (6, ["particleeditor"], None),
    "patchwarden": (6, ["patchwarden"], ["platform", "skin"]),
    "renewhand": (6, ["renewhand"], ["platform", "skin"]),
    # The composition root and its tests, which assemble it.
    "client": (7, ["client"], None),
    # The tools, and the content's tests, which run the content in the whole client and draw it with the tools'
    # renderer.
    "tools": (8, ["tools", "content/tests"], None),
}

SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".cc", ".inl")
SKIPPED_DIRS = {".git", "build", "docs", "scripts"}
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')


def group_of(path):
    """The group whose folder is the longest prefix of path, or None."""
    best, best_len = None, -1
    for group, (_, folders, _) in LAYERS.items():
        for folder in folders:
            if (path == folder or path.startswith(folder + "/")) and len(folder) > best_len:
                best, best_len = group, len(folder)
    return best


def allowed(source, target):
    if source == target:
        return True
    rank, _, only = LAYERS[source]
    if only is not None:
        return target in only
    return LAYERS[target][0] < rank


def main(root):
    top_folders = {entry for entry in os.listdir(root) if os.path.isdir(os.path.join(root, entry))}
    problems = []
    checked = 0
    for directory, dirs, files in os.walk(root):
        rel_dir = os.path.relpath(directory, root)
        dirs[:] = sorted(d for d in dirs if not (rel_dir == "." and (d in SKIPPED_DIRS or d.startswith("build"))))
        for name in sorted(files):
            if not name.endswith(SOURCE_SUFFIXES):
                continue
            rel = os.path.normpath(os.path.join(rel_dir, name))
            source = group_of(rel)
            if source is None:
                problems.append(f"{rel}: its folder has no place in the layer table")
                continue
            with open(os.path.join(directory, name), encoding="utf-8", errors="replace") as text:
                for number, line in enumerate(text, 1):
                    match = INCLUDE.match(line)
                    if not match:
                        continue
                    header = match.group(1)
                    # Headers beside the file and outside our folders (library headers in quotes) are no layer's.
                    if os.path.exists(os.path.join(directory, header)) or header.split("/")[0] not in top_folders:
                        continue
                    checked += 1
                    target = group_of(header)
                    if target is None:
                        problems.append(f'{rel}:{number}: "{header}" is in no folder of the layer table')
                    elif target == "testsupport" and "/tests/" in "/" + rel:
                        continue
                    elif not allowed(source, target):
                        problems.append(f'{rel}:{number}: {source} includes "{header}" of {target}, above it')
    for problem in problems:
        print(problem)
    print(f"{checked} includes checked, {len(problems)} upward or unplaced")
    return 1 if problems else 0


if __name__ == "__main__":
    if len(sys.argv) != 2:
        print(__doc__)
        sys.exit(2)
    sys.exit(main(sys.argv[1]))

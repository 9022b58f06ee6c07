#!/usr/bin/env python3
"""Checks what docs/ARCHITECTURE.md says against the tree, where a program can tell:

- the dependency table names, for each folder, exactly the folders its two libraries link in
  the top-level CMakeLists.txt (kotopal_module);
- a folder's own section names no other folder that its libraries do not link (app/, tests/,
  bench/, fuzz/, data/ and assets/ may be named anywhere: they build on the folders, or are
  built in);
- every file or folder of the repository the note names (a path in backquotes that starts with
  one of the repository's top-level entries; a stem like `shell/RecoveryKeeper` stands for its
  .h and .cpp) exists.

Usage: check_architecture.py [source root]. Prints each finding and exits 1 if there are any.
"""
import pathlib
import re
import sys

root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).resolve().parents[2])
note = (root / "docs/ARCHITECTURE.md").read_text(encoding="utf-8")
cmake = (root / "CMakeLists.txt").read_text(encoding="utf-8")
findings = []

# kotopal_module(name CORE_DEPS ... DEPS ...) → the folders each module links.
modules = {}
for m in re.finditer(r"^kotopal_module\((\w+)(.*?)\)", cmake, re.S | re.M):
    modules[m.group(1)] = set()
for m in re.finditer(r"^kotopal_module\((\w+)(.*?)\)", cmake, re.S | re.M):
    name, args = m.group(1), m.group(2)
    for lib in re.findall(r"\b(\w+)_(?:core|ui)\b", args):
        if lib != name and lib in modules:
            modules[name].add(lib)
if not modules:
    findings.append("CMakeLists.txt: no kotopal_module() found")

# The dependency table: | `folder/` | holds | depends on |
table = {}
for line in note.splitlines():
    m = re.match(r"^\|\s*`(\w+)/`\s*\|.*\|\s*([^|]*)\|\s*$", line)
    if m and m.group(1) in modules:
        deps = set()
        for part in m.group(2).split(","):
            word = re.sub(r"\(.*?\)", "", part).strip()
            if word and word not in ("Qt", "ICU"):
                deps.add(word.split()[0])
        table[m.group(1)] = deps
for name, linked in sorted(modules.items()):
    if name not in table:
        findings.append(f"dependency table: no row for {name}/")
        continue
    said = table[name]
    for extra in sorted(said - linked):
        findings.append(f"dependency table: {name}/ is said to depend on {extra}, but does not link it")
    for missing in sorted(linked - said):
        findings.append(f"dependency table: {name}/ links {missing}, which its row does not name")

# Each folder's section: other folders it names must be ones it links.
always = {"app", "tests", "bench", "fuzz", "data", "assets", "docs", "scripts", "cmake"}
sections = re.split(r"^### ", note, flags=re.M)
for section in sections[1:]:
    heading, _, body = section.partition("\n")
    own = re.findall(r"(\w+)/", heading)
    if len(own) != 1 or own[0] not in modules:
        continue
    own = own[0]
    body = body.split("\n## ")[0]
    for named in sorted(set(re.findall(r"`(\w+)/", body))):
        if named in modules and named != own and named not in modules[own] and named not in always:
            findings.append(f"section {own}/: names {named}/, which {own}/ does not link")

# Paths in the note that point into the repository.
top = {p.name for p in root.iterdir()}
for token in sorted(set(re.findall(r"`([^`\s]+)`", note))):
    path = token.rstrip(".,;:")
    first = path.split("/")[0]
    if "/" not in path or first not in top or any(c in path for c in "<>*{}…$"):
        continue
    # A stem without extension names a class or a script by its files (`shell/RecoveryKeeper`).
    target = root / path
    if not target.exists() and not any(target.parent.glob(target.name + ".*")):
        findings.append(f"names {path}, which is not in the tree")

for f in findings:
    print(f"ARCHITECTURE.md: {f}")
sys.exit(1 if findings else 0)

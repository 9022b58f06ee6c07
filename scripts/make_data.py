#!/usr/bin/env python3
"""Builds the delivered example library data/Data/*.dat from the UTF-8 sources in data/source/.

Each source file data/source/<name>.txt holds one remark per line (blank lines are kept as
blank lines). The .dat files are code page 932 with CR LF line ends and no byte order mark,
as the program reads and writes them.
"""
import pathlib
import sys

root = pathlib.Path(__file__).resolve().parent.parent
src = root / "data" / "source"
dst = root / "data" / "Data"
dst.mkdir(parents=True, exist_ok=True)

failed = False
for path in sorted(src.glob("*.txt")):
    lines = path.read_text(encoding="utf-8").splitlines()
    while lines and not lines[-1].strip():
        lines.pop()
    text = "\r\n".join(line.rstrip() for line in lines) + "\r\n"
    try:
        data = text.encode("cp932")
    except UnicodeEncodeError as e:
        print(f"{path.name}: not representable in code page 932: {e}", file=sys.stderr)
        failed = True
        continue
    (dst / (path.stem + ".dat")).write_bytes(data)
sys.exit(1 if failed else 0)

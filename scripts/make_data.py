#!/usr/bin/env python3
"""Builds the delivered example library data/Data/ from the UTF-8 sources in data/source/,
and the record of its editions, data/library-editions.txt.

Each source file data/source/<name>.txt holds one remark per line (blank lines are kept as
blank lines); data/source/extra/<category>.txt become data/Data/extra/<category>.dat. The .dat
files are code page 932 with CR LF line ends and no byte order mark, as the program reads and
writes them.

The edition record lists the name and SHA-256 of every delivered file of every edition shipped
so far; the program uses it to bring a teacher's copy up to date without touching the files
the teacher changed. The lines of earlier editions are kept as they are; the lines of the
edition being built (EDITION) are written anew from data/Data. When an edition has shipped,
raise EDITION.

The readings of the library (data/readings.txt, which the search uses for kana queries) are
made from data/Data by MeCab afterwards: cmake --build build --target readings. The test
tst_readings_core fails while they are out of date.
"""
import hashlib
import pathlib
import sys

EDITION = 3

root = pathlib.Path(__file__).resolve().parent.parent
src = root / "data" / "source"
dst = root / "data" / "Data"
manifest = root / "data" / "library-editions.txt"

failed = False
for path in sorted(src.glob("*.txt")) + sorted((src / "extra").glob("*.txt")):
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
    out = dst / path.relative_to(src).with_suffix(".dat")
    out.parent.mkdir(parents=True, exist_ok=True)
    out.write_bytes(data)

earlier = []
if manifest.exists():
    for line in manifest.read_text(encoding="utf-8").splitlines():
        fields = line.split("\t")
        if len(fields) == 3 and fields[0].isdigit() and int(fields[0]) < EDITION:
            earlier.append(line)
current = [
    f"{EDITION}\t{p.relative_to(dst).as_posix()}\t{hashlib.sha256(p.read_bytes()).hexdigest()}"
    for p in sorted(dst.rglob("*.dat"))
]
header = [
    "# The example library as delivered, edition by edition: edition, file under Data/, SHA-256.",
    "# Written by scripts/make_data.py; the lines of shipped editions never change.",
]
manifest.write_text("\n".join(header + earlier + current) + "\n", encoding="utf-8")
sys.exit(1 if failed else 0)

#!/usr/bin/env python3
"""Checks that a folder's own wording stays in its Messages file.

tests/docs/fixed_texts.txt names the folders held to this, and for each one the texts that may
stand in its code outside `<folder>/core/Messages.*`: the design's fixed captions (which stay
where the design puts them) and words the code matches rather than shows. Every other string
or character literal with Japanese in it, in a .cpp or .h file of such a folder, is a finding:
its place is the folder's Messages file. An entry of the list that no longer stands in its
folder's code is a finding too, so that the list does not keep allowing a text nobody uses.

Usage: check_messages.py [source root]. Prints each finding and exits 1 if there are any.
"""
import pathlib
import re
import sys

root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).resolve().parents[2])
listing = root / "tests/docs/fixed_texts.txt"
findings = []

# Kana, kanji, CJK punctuation and the full- and half-width forms; circled numbers.
JAPANESE = re.compile(r"[\u2460-\u24ff\u3000-\u30ff\u3400-\u4dbf\u4e00-\u9fff\uf900-\ufaff\uff00-\uffef]")


def read_listing(path):
    """{folder: (allowed texts as written in the source, files left out)}"""
    folders = {}
    current = None
    for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
        stripped = line.strip()
        if not stripped or stripped.startswith("#"):
            continue
        m = re.fullmatch(r"\[(\w+)\]", stripped)
        if m:
            current = folders.setdefault(m.group(1), ({}, set()))
            continue
        if current is None:
            findings.append(f"{path.name}:{number}: an entry before the first [folder]")
            continue
        m = re.fullmatch(r"except\s+(\S+)", stripped)
        if m:
            current[1].add(m.group(1))
            continue
        m = re.fullmatch(r'"(.*)"', stripped)
        if not m:
            findings.append(f'{path.name}:{number}: not a "quoted text" or an except line')
            continue
        current[0].setdefault(m.group(1), number)
    return folders


def literals(source):
    """(line, text as written between the quotes) of every string and character literal
    outside comments."""
    out = []
    i, line, n = 0, 1, len(source)
    while i < n:
        c = source[i]
        if c == "\n":
            line += 1
            i += 1
        elif source.startswith("//", i):
            i = source.find("\n", i)
            i = n if i < 0 else i
        elif source.startswith("/*", i):
            end = source.find("*/", i + 2)
            end = n if end < 0 else end + 2
            line += source.count("\n", i, end)
            i = end
        elif c == 'R' and source.startswith('R"', i) and (i == 0 or not source[i - 1].isalnum()
                                                          or source[i - 1] in "uUL8"):
            m = re.match(r'R"([^(\s]*)\(', source[i:])
            if not m:
                i += 1
                continue
            close = ")" + m.group(1) + '"'
            start = i + m.end()
            end = source.find(close, start)
            end = n if end < 0 else end
            out.append((line, source[start:end]))
            line += source.count("\n", i, end)
            i = end + len(close)
        elif c in "\"'":
            # A quote after a word character that is not a prefix is a digit separator (1'000).
            if c == "'" and i > 0 and source[i - 1].isalnum() and not re.search(
                    r"(?<!\w)(u8|u|U|L)$", source[max(0, i - 3):i]):
                i += 1
                continue
            j = i + 1
            while j < n and source[j] != c and source[j] != "\n":
                j += 2 if source[j] == "\\" else 1
            out.append((line, source[i + 1:j]))
            i = j + 1
        else:
            i += 1
    return out


def decoded(text):
    """The characters a literal stands for, as far as telling Japanese apart needs."""
    return re.sub(r"\\u([0-9a-fA-F]{4})", lambda m: chr(int(m.group(1), 16)), text)


if not listing.exists():
    findings.append(f"{listing.relative_to(root)} is missing")
    folders = {}
else:
    folders = read_listing(listing)

for folder, (allowed, left_out) in sorted(folders.items()):
    base = root / folder
    if not (base / "core/Messages.h").exists() or not (base / "core/Messages.cpp").exists():
        findings.append(f"{folder}/: held to fixed_texts.txt but has no core/Messages.h and .cpp")
        continue
    for name in sorted(left_out):
        if not (base / name).is_file():
            findings.append(f"fixed_texts.txt [{folder}]: except {name}, which is not in {folder}/")
    used = set()
    files = sorted(p for p in base.rglob("*") if p.suffix in (".cpp", ".h"))
    for path in files:
        relative = path.relative_to(base).as_posix()
        if relative in ("core/Messages.h", "core/Messages.cpp") or relative in left_out:
            continue
        for line, text in literals(path.read_text(encoding="utf-8")):
            if not JAPANESE.search(decoded(text)):
                continue
            if text in allowed:
                used.add(text)
            else:
                findings.append(f'{folder}/{relative}:{line}: "{text}" belongs in '
                                f"{folder}/core/Messages.cpp (or, if it is one of the design's "
                                f"fixed captions, in tests/docs/fixed_texts.txt)")
    for text, number in sorted(allowed.items(), key=lambda kv: kv[1]):
        if text not in used:
            findings.append(f'fixed_texts.txt:{number}: "{text}" no longer stands in {folder}/')

for f in findings:
    print(f"check_messages: {f}")
sys.exit(1 if findings else 0)

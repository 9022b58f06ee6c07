#!/usr/bin/env python3
"""Opens the program's Excel export with openpyxl, a reader the program has no part in,
and checks that it holds the class as written: one sheet 所見, a bold header, 番号 as
numbers, everything else as text, the remark column wide with wrapped text; and the same
class with three fields, one column for each field's remark and one for its 文字数.
Exit 77 (skipped) when openpyxl is not installed."""
import json
import os
import subprocess
import sys
import tempfile

try:
    import openpyxl
except ImportError:
    print("openpyxl is not installed: skipped")
    sys.exit(77)


def main():
    sample = sys.argv[1]
    with tempfile.TemporaryDirectory() as d:
        subprocess.run([sample, d], check=True)
        with open(os.path.join(d, "expected.json"), encoding="utf-8") as f:
            expected = json.load(f)
        book = openpyxl.load_workbook(os.path.join(d, "class.xlsx"))
        assert book.sheetnames == ["所見"], book.sheetnames
        sheet = book["所見"]
        header = expected[0]
        assert header == ["番号", "氏名", "所見", "文字数"], header
        rows = list(sheet.iter_rows(min_row=1, max_row=len(expected), max_col=len(header)))
        assert len(rows) == len(expected) == 41, (len(rows), len(expected))
        for cell in rows[0]:
            assert cell.font.b, f"header {cell.coordinate} is not bold"
        remark_col = header.index("所見")
        for r, (cells, want) in enumerate(zip(rows, expected)):
            for c, (cell, value) in enumerate(zip(cells, want)):
                if r > 0 and c == 0:
                    assert isinstance(cell.value, int), f"{cell.coordinate}: {cell.value!r} is no number"
                    assert cell.value == int(value), (cell.coordinate, cell.value, value)
                    continue
                got = cell.value if cell.value is not None else ""
                assert isinstance(got, str), f"{cell.coordinate}: {got!r} is no text"
                assert got == value, f"{cell.coordinate}: {got!r} != {value!r}"
            if r > 0:
                assert cells[remark_col].alignment.wrap_text, f"remark of row {r + 1} is not wrapped"
        letter = rows[0][remark_col].column_letter
        name_letter = rows[0][header.index("氏名")].column_letter
        assert sheet.column_dimensions[letter].width >= 60, sheet.column_dimensions[letter].width
        assert sheet.column_dimensions[letter].width > sheet.column_dimensions[name_letter].width
        assert "\n" in rows[1][remark_col].value
        assert "😀" in rows[6][remark_col].value
        check_fields(d)
    print("openpyxl read the exports: 41 rows as written, one and three fields")


def check_fields(d):
    with open(os.path.join(d, "fields.json"), encoding="utf-8") as f:
        expected = json.load(f)
    header = expected[0]
    assert header == ["番号", "氏名", "総合所見", "総合所見の文字数", "特別の教科　道徳",
                      "特別の教科　道徳の文字数", "外国語活動,英語", "外国語活動,英語の文字数"], header
    sheet = openpyxl.load_workbook(os.path.join(d, "fields.xlsx"))["所見"]
    rows = list(sheet.iter_rows(min_row=1, max_row=len(expected), max_col=len(header)))
    assert len(rows) == len(expected) == 41, (len(rows), len(expected))
    remark_cols = [header.index(t) for t in ("総合所見", "特別の教科　道徳", "外国語活動,英語")]
    for r, (cells, want) in enumerate(zip(rows, expected)):
        got = [cell.value if cell.value is not None else "" for cell in cells]
        if r > 0:
            assert got[0] == int(want[0]), (r, got[0])
            got[0] = want[0]
            for c in remark_cols:
                assert cells[c].alignment.wrap_text, f"{cells[c].coordinate} is not wrapped"
        assert got == want, f"row {r + 1}: {got!r} != {want!r}"
    # The cells themselves: a later field's line break, tab, and the formula it must not be.
    assert rows[1][4].value == "友達の考えを聞き、\n自分の生き方を見つめ直しました。", rows[1][4].value
    assert rows[1][5].value == "26", rows[1][5].value
    assert rows[2][6].value == "Hello\tと元気に挨拶しました。", rows[2][6].value
    assert rows[40][4].value == "=思いやりの大切さに気付きました。", rows[40][4].value
    assert rows[40][4].data_type == "s", rows[40][4].data_type
    assert rows[1][6].value == "英語で自己紹介😀", rows[1][6].value


if __name__ == "__main__":
    main()

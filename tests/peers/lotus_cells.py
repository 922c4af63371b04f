#!/usr/bin/python3
"""Prints the cells of a worksheet as another spreadsheet program reads it, one line per cell that
is not empty, in row and column order:
    row<TAB>column<TAB>kind<TAB>value      (row and column 0-based)
Kinds: n a number (written with 12 significant digits), d a date (YYYYMMDD), t a text (backslash,
tab, CR and LF written as \\\\, \\t, \\r and \\n).

Usage: lotus_cells.py soffice|gnumeric|sheetjs FILE. The file is copied into a work folder first, so
the caller's folder is left as it was. A program that cannot read the file prints nothing and exits
with status 3."""
import csv
import os
import re
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))


def escape(text):
    return text.replace('\\', '\\\\').replace('\t', '\\t').replace('\r', '\\r').replace('\n', '\\n')


def number(text):
    return '%.12g' % float(text)


def canon(text):
    """Kind and value of a CSV field."""
    if re.fullmatch(r'-?(\d+\.?\d*|\.\d+)([eE][-+]?\d+)?', text):
        return 'n', number(text)
    m = re.fullmatch(r'(\d\d)/(\d\d)/(\d\d\d\d)', text)  # LibreOffice: MM/DD/YYYY
    if m:
        return 'd', m.group(3) + m.group(1) + m.group(2)
    m = re.fullmatch(r'(\d\d\d\d)/(\d\d)/(\d\d)', text)  # Gnumeric: YYYY/MM/DD
    if m:
        return 'd', m.group(1) + m.group(2) + m.group(3)
    return 't', escape(text)


def csv_rows(command, work, out_name):
    done = subprocess.run(command, cwd=work, capture_output=True, timeout=240)
    path = os.path.join(work, out_name)
    if done.returncode != 0 or not os.path.exists(path):
        sys.exit(3)
    with open(path, newline='', encoding='utf-8', errors='replace') as f:
        return list(csv.reader(f))


def main():
    peer, source = sys.argv[1], sys.argv[2]
    with tempfile.TemporaryDirectory() as work:
        ext = os.path.splitext(source)[1].lower()
        name = 'sheet' + ext
        shutil.copy(source, os.path.join(work, name))
        if peer == 'sheetjs':
            env = dict(os.environ, NODE_PATH=os.path.join(HERE, 'node_modules'))
            done = subprocess.run(['node', os.path.join(HERE, 'lotus_sheetjs.js'), 'cells', name], cwd=work,
                                  capture_output=True, text=True, env=env, timeout=120)
            if done.returncode != 0:
                sys.exit(3)
            sys.stdout.write(done.stdout)
            return
        if peer == 'soffice':
            profile = 'file://' + os.path.join(work, 'profile')
            # Comma, double quotes, UTF-8, from line 1; full numbers, not as the cells show them.
            rows = csv_rows(['soffice', '-env:UserInstallation=' + profile, '--headless', '--convert-to',
                             'csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,false,false', '--outdir',
                             work, name], work, 'sheet.csv')
        else:
            rows = csv_rows(['ssconvert', '-T', 'Gnumeric_stf:stf_csv', name, 'sheet.csv'], work, 'sheet.csv')
    for r, row in enumerate(rows):
        for c, text in enumerate(row):
            if text != '':
                kind, value = canon(text)
                print('%d\t%d\t%s\t%s' % (r, c, kind, value))


main()

#!/usr/bin/python3
"""Prints a record file as LibreOffice Calc reads it: converted to CSV with soffice --headless (which
finds the memo file under a lower-case extension), active records only; see canon.py.

The file is copied under a lower-case name with its memo file (second argument) into a work folder,
so the caller's folder is left as it was."""
import csv
import os
import shutil
import subprocess
import sys
import tempfile

from canon import canon, emit, fields

path = sys.argv[1]
defs = fields(path)
with tempfile.TemporaryDirectory() as work:
    shutil.copy(path, os.path.join(work, 'table.dbf'))
    if len(sys.argv) > 2:
        shutil.copy(sys.argv[2], os.path.join(work, 'table.dbt'))
    profile = 'file://' + os.path.join(work, 'profile')
    # Filter options: comma separator, double quotes, UTF-8, from line 1; raw values, not as shown.
    subprocess.run(['soffice', '-env:UserInstallation=' + profile, '--headless', '--convert-to',
                    'csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,false,false', '--outdir', work,
                    os.path.join(work, 'table.dbf')], check=True, capture_output=True, timeout=180)
    with open(os.path.join(work, 'table.csv'), newline='', encoding='utf-8') as f:
        rows = list(csv.reader(f))
for row in rows[1:]:
    values = []
    for (name, ftype, length, decimals), text in zip(defs, row):
        if ftype == 'D' and text:
            month, day, year = text.split('/')
            text = '%04d%02d%02d' % (int(year) if len(year) == 4 else 1900 + int(year), int(month), int(day))
        if ftype == 'L':
            text = {'TRUE': 'T', 'FALSE': 'F'}.get(text.upper(), text)
        values.append(canon(ftype, decimals, text if text != '' else None))
    emit('A', values)

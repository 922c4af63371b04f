#!/usr/bin/python3
"""LibreOffice Calc and fixed-column text files, with a profile of its own in a work folder:

  table_soffice.py write BOOK.csv OUT.txt        Calc turns a CSV file into its fixed-width text
  table_soffice.py read FILE.txt START,START...  prints the CSV that Calc makes of FILE.txt read as
                                                 fixed columns starting at those (1-based) columns,
                                                 every column as text

The caller's folders are left as they were."""
import os
import shutil
import subprocess
import sys
import tempfile


def convert(work, source, options, target_filter, infilter=None):
    profile = 'file://' + os.path.join(work, 'profile')
    command = ['soffice', '-env:UserInstallation=' + profile, '--headless']
    if infilter:
        command.append('--infilter=' + infilter)
    command += ['--convert-to', target_filter + options, '--outdir', os.path.join(work, 'out'), source]
    subprocess.run(command, check=True, capture_output=True, timeout=180)
    produced = os.listdir(os.path.join(work, 'out'))
    return os.path.join(work, 'out', produced[0])


with tempfile.TemporaryDirectory() as work:
    if sys.argv[1] == 'write':
        source = os.path.join(work, 'book.csv')
        shutil.copy(sys.argv[2], source)
        # Fixed width (FIX), double quotes, UTF-8, from line 1; cells as shown.
        made = convert(work, source, 'FIX,34,76,1,,0,false,true,false,false', 'txt:Text - txt - csv (StarCalc):')
        shutil.copy(made, sys.argv[3])
    else:
        source = os.path.join(work, 'table.txt')
        shutil.copy(sys.argv[2], source)
        starts = [int(s) - 1 for s in sys.argv[3].split(',')]
        columns = '/'.join('%d/2' % s for s in starts)
        made = convert(work, source, '44,34,76,1', 'csv:Text - txt - csv (StarCalc):',
                       infilter='Text - txt - csv (StarCalc):FIX,34,76,1,' + columns)
        with open(made, encoding='utf-8') as f:
            sys.stdout.write(f.read())

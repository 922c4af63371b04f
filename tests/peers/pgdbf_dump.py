#!/usr/bin/python3
"""Prints a record file as pgdbf converts it to PostgreSQL's COPY data (active records only); the
memo file is named by the second argument. See canon.py."""
import subprocess
import sys

from canon import canon, emit, fields

path = sys.argv[1]
command = ['pgdbf', '-s', 'latin1']
if len(sys.argv) > 2:
    command += ['-m', sys.argv[2]]
sql = subprocess.run(command + [path], check=True, capture_output=True).stdout.decode('latin-1')
defs = fields(path)
copying = False
for line in sql.split('\n'):
    if line.startswith('COPY ') or line.startswith('\\COPY '):
        copying = True
        continue
    if copying and line == '\\.':
        break
    if copying:
        raw = line.split('\t')
        values = []
        for (name, ftype, length, decimals), text in zip(defs, raw):
            text = None if text == '\\N' else text.replace('\\n', '\n').replace('\\r', '\r').replace('\\t', '\t').replace('\\\\', '\\')
            values.append(canon(ftype, decimals, text))
        emit('A', values)

#!/usr/bin/python3
"""Prints a record file as python3-dbfread reads it (memo file found beside it); see canon.py."""
import sys

import dbfread

from canon import canon, emit, fields

path = sys.argv[1]
table = dbfread.DBF(path, load=True, encoding='latin-1', raw=False)
defs = {f.name: (f.type, f.decimal_count) for f in table.fields}
for flag, records in (('A', table.records), ('D', table.deleted)):
    for record in records:
        emit(flag, [canon(defs[name][0], defs[name][1], value) for name, value in record.items()])

#!/usr/bin/env node
// Prints a record file as the dbffile package reads it, deleted records included; see canon.py
// for the line format.
'use strict';
const { DBFFile, DELETED } = require('dbffile');

function escape(text) {
  return text.replace(/\\/g, '\\\\').replace(/\t/g, '\\t').replace(/\r/g, '\\r').replace(/\n/g, '\\n');
}

function canon(field, value) {
  if (value === null || value === undefined) return '';
  switch (field.type) {
    case 'N':
    case 'F':
      return value.toFixed(field.decimalPlaces || 0);
    case 'D':
      return value.toISOString().slice(0, 10).replace(/-/g, '');
    case 'L':
      return value ? 'T' : 'F';
    case 'M':
      return escape(String(value).split('\x1a')[0].replace(/\0+$/, ''));
    default:
      return escape(String(value).replace(/[ \0]+$/, ''));
  }
}

(async () => {
  const dbf = await DBFFile.open(process.argv[2], { includeDeletedRecords: true, encoding: 'latin1' });
  const records = await dbf.readRecords(1e9);
  const lines = { A: [], D: [] };
  for (const r of records) {
    const flag = r[DELETED] ? 'D' : 'A';
    lines[flag].push([flag, ...dbf.fields.map((f) => canon(f, r[f.name]))].join('\t'));
  }
  process.stdout.write([...lines.A, ...lines.D].map((l) => l + '\n').join(''));
})().catch((e) => {
  process.stderr.write(String(e && e.stack ? e.stack : e) + '\n');
  process.exit(1);
});

#!/usr/bin/env node
// Writes the record file the compatibility tests expect from dbffile: fields NAME C12, QTY N6.2,
// DAY D, OK L, and three records.
'use strict';
const { DBFFile } = require('dbffile');

(async () => {
  const fields = [
    { name: 'NAME', type: 'C', size: 12 },
    { name: 'QTY', type: 'N', size: 6, decimalPlaces: 2 },
    { name: 'DAY', type: 'D', size: 8 },
    { name: 'OK', type: 'L', size: 1 },
  ];
  const dbf = await DBFFile.create(process.argv[2], fields);
  await dbf.appendRecords([
    { NAME: 'apples', QTY: 12.5, DAY: new Date(Date.UTC(1999, 11, 31)), OK: true },
    { NAME: 'pears', QTY: -3, DAY: new Date(Date.UTC(2024, 1, 29)), OK: false },
    { NAME: 'plums', QTY: 0.25, DAY: new Date(Date.UTC(1985, 6, 4)), OK: true },
  ]);
})().catch((e) => {
  process.stderr.write(String(e && e.stack ? e.stack : e) + '\n');
  process.exit(1);
});

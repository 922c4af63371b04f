// Reads a dBase II file with SheetJS (the npm package xlsx) and prints what it finds, one line per
// row, the cells separated by tabs: texts as they are, numbers as JavaScript writes them, an empty
// cell as nothing. The first line holds the field names.
//   NODE_PATH=tests/peers/node_modules node tests/peers/dbase2_sheetjs.js FILE.DBF
const XLSX = require('xlsx');

const book = XLSX.readFile(process.argv[2]);
const sheet = book.Sheets[book.SheetNames[0]];
for (const row of XLSX.utils.sheet_to_json(sheet, {header: 1, raw: true, defval: null, blankrows: true})) {
  process.stdout.write(row.map((v) => (v === null ? '' : String(v))).join('\t') + '\n');
}

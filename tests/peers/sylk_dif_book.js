// Writes the workbook the SYLK and DIF compatibility tests hand to each spreadsheet program, and the
// SYLK and DIF files that SheetJS itself writes from it:
//   node sylk_dif_book.js FOLDER      (with tests/peers/node_modules on NODE_PATH)
const path = require('path');
const XLSX = require('xlsx');

const folder = process.argv[2];
const rows = [
  ['Name', 'Note', 'Amount'],
  ['Smith, J', 'a;b', 12.5],
  ['Say "hi"', 'x""y', -3.25],
  ['Plain', '', 1234.567],
  ['Last', '"q"', 0.1],
];
const book = XLSX.utils.book_new();
XLSX.utils.book_append_sheet(book, XLSX.utils.aoa_to_sheet(rows), 'Sheet1');
XLSX.writeFile(book, path.join(folder, 'book.xlsx'));
XLSX.writeFile(book, path.join(folder, 'sheetjs.slk'), {bookType: 'sylk'});
XLSX.writeFile(book, path.join(folder, 'sheetjs.dif'), {bookType: 'dif'});

// Writes the workbook the CSV compatibility test hands to each spreadsheet program, and the CSV that
// SheetJS itself writes from it: node make_book.js FOLDER (with tests/peers/node_modules on NODE_PATH).
const path = require('path');
const XLSX = require('xlsx');

const folder = process.argv[2];
const rows = [
  ['Name', 'City', 'Amount', 'Count'],
  ['Smith, J', 'Boston', 12.5, 3],
  ['Say "hi"', 'Paris', -3.25, 10],
  ['Plain', 'Oslo', 1234.567, 0],
];
const book = XLSX.utils.book_new();
XLSX.utils.book_append_sheet(book, XLSX.utils.aoa_to_sheet(rows), 'Sheet1');
XLSX.writeFile(book, path.join(folder, 'book.xlsx'));
XLSX.writeFile(book, path.join(folder, 'sheetjs.csv'));

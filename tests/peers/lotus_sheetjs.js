// SheetJS (npm xlsx) on worksheets, for the Lotus peer tests.
//   node lotus_sheetjs.js cells FILE        the cells as lotus_cells.py prints them
//   node lotus_sheetjs.js write FILE        a WK1 of names, texts, numbers and dates, written by SheetJS
const XLSX = require('xlsx');

function escape(text) {
  return text.replace(/\\/g, '\\\\').replace(/\t/g, '\\t').replace(/\r/g, '\\r').replace(/\n/g, '\\n');
}

function two(n) { return (n < 10 ? '0' : '') + n; }

function cells(file) {
  const wb = XLSX.readFile(file);
  const ws = wb.Sheets[wb.SheetNames[0]];
  const lines = [];
  for (const address of Object.keys(ws)) {
    if (address[0] === '!') continue;
    const cell = ws[address];
    const at = XLSX.utils.decode_cell(address);
    let kind = 't', value = '';
    if (cell.t === 'n' && cell.z && XLSX.SSF.is_date(cell.z)) {
      const d = XLSX.SSF.parse_date_code(cell.v);
      kind = 'd';
      value = String(d.y) + two(d.m) + two(d.d);
    } else if (cell.t === 'n') {
      kind = 'n';
      value = Number(cell.v.toPrecision(12)).toString();
    } else if (cell.t === 'b') {
      kind = 'n';
      value = cell.v ? '1' : '0';
    } else if (cell.t === 's') {
      if (cell.v === '') continue;
      value = escape(cell.v);
    } else {
      continue;
    }
    lines.push([at.r, at.c, kind, value]);
  }
  lines.sort((a, b) => a[0] - b[0] || a[1] - b[1]);
  for (const l of lines) console.log(l.join('\t'));
}

function write(file) {
  const rows = [['PART', 'PRICE', 'BOUGHT'], ['bolt', 0.25, new Date(Date.UTC(1986, 0, 1))],
                ['nut', 1234.5, new Date(Date.UTC(1986, 6, 4))], ['washer', -3, null]];
  const wb = XLSX.utils.book_new();
  XLSX.utils.book_append_sheet(wb, XLSX.utils.aoa_to_sheet(rows, {UTC: true}), 'Parts');
  XLSX.writeFile(wb, file, {bookType: 'wk1'});
}

const [verb, file] = process.argv.slice(2);
if (verb === 'cells') cells(file);
else if (verb === 'write') write(file);
else process.exit(2);

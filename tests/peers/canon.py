"""Shared by the Python peer drivers: the field list of a record file and the canonical text of a
value, so that every peer's reading of a file can be compared line by line.

Output of every driver, one line per record in file order:
    A<TAB>value<TAB>value...    an active record
    D<TAB>value<TAB>value...    a record marked deleted (only from peers that report them)
Canonical values: C without trailing blanks; N with the field's decimals; D as YYYYMMDD; L as T, F
or empty; M the memo text up to its 1Ah terminator; a missing value is empty. Backslash, tab, CR and
LF inside values are written as \\\\, \\t, \\r and \\n.
"""
import struct


def fields(path):
    """(name, type, length, decimals) for each field descriptor of the record file at path."""
    with open(path, 'rb') as f:
        head = f.read(4200)
    header_length = struct.unpack('<H', head[8:10])[0]
    out = []
    at = 32
    while at + 32 <= min(len(head), header_length) and head[at] != 0x0D:
        d = head[at:at + 32]
        out.append((d[:11].split(b'\0')[0].decode('latin-1'), chr(d[11]), d[16], d[17]))
        at += 32
    return out


def escape(text):
    return text.replace('\\', '\\\\').replace('\t', '\\t').replace('\r', '\\r').replace('\n', '\\n')


def canon(field_type, decimals, value):
    if value is None:
        return ''
    if field_type == 'N' or field_type == 'F':
        if isinstance(value, str):
            value = value.strip()
            if value == '':
                return ''
            value = float(value)
        return '%.*f' % (decimals, value)
    if field_type == 'D':
        if isinstance(value, str):
            return value.replace('-', '').strip()
        return value.strftime('%Y%m%d')
    if field_type == 'L':
        if isinstance(value, str):
            value = value.strip().upper()
            return 'T' if value in ('T', 'Y', 'TRUE') else 'F' if value in ('F', 'N', 'FALSE') else ''
        return 'T' if value else 'F'
    if isinstance(value, bytes):
        value = value.decode('latin-1')
    if field_type == 'M':
        return escape(value.split('\x1a')[0].rstrip('\0'))
    return escape(str(value).rstrip(' \0'))


def emit(flag, values):
    print('\t'.join([flag] + values))

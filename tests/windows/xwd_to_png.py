#!/usr/bin/env python3
"""Xvfb's screen (the XWD file -fbdir leaves) as a PNG, for looking at the start-up test."""
import struct
import sys
import zlib

data = open(sys.argv[1], 'rb').read()
header = struct.unpack('>25I', data[:100])
header_size, width, height = header[0], header[4], header[5]
bits_per_pixel, bytes_per_line, ncolors = header[11], header[12], header[19]
byte_order = header[7]
offset = header_size + ncolors * 12
rows = []
for y in range(height):
    line = data[offset + y * bytes_per_line: offset + y * bytes_per_line + width * 4]
    row = bytearray(b'\0')
    for x in range(width):
        px = line[x * 4: x * 4 + 4]
        b, g, r = (px[0], px[1], px[2]) if byte_order == 0 else (px[3], px[2], px[1])
        row += bytes((r, g, b))
    rows.append(bytes(row))
assert bits_per_pixel == 32, 'expects a 24-bit screen'


def chunk(kind, body):
    return struct.pack('>I', len(body)) + kind + body + struct.pack('>I', zlib.crc32(kind + body))


png = b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', width, height, 8, 2, 0, 0, 0))
png += chunk(b'IDAT', zlib.compress(b''.join(rows), 6)) + chunk(b'IEND', b'')
open(sys.argv[2], 'wb').write(png)

#!/usr/bin/python3
"""Draws Arcavo's program icon, a white padlock on the seed blue, and writes
it as an .ico file with 16, 32 and 48 pixel images (32-bit, alpha), or with
--png SIZE as one PNG image of that size (the Linux desktop's icon)."""
import struct
import sys
import zlib

BLUE = (0x44, 0x8A, 0xFF)
WHITE = (0xFF, 0xFF, 0xFF)
SIZES = (16, 32, 48)
SAMPLES = 4  # per axis, for smooth edges


def in_rounded_rect(x, y, left, top, right, bottom, radius):
    if not (left <= x <= right and top <= y <= bottom):
        return False
    cx = min(max(x, left + radius), right - radius)
    cy = min(max(y, top + radius), bottom - radius)
    return (x - cx) ** 2 + (y - cy) ** 2 <= radius ** 2


def colour_at(x, y):
    """Colour of the point (x, y) of the unit square, or None outside the icon."""
    if not in_rounded_rect(x, y, 0.0, 0.0, 1.0, 1.0, 0.2):
        return None
    keyhole = (x - 0.5) ** 2 + (y - 0.62) ** 2 <= 0.055 ** 2 or (
        0.475 <= x <= 0.525 and 0.62 <= y <= 0.75)
    if in_rounded_rect(x, y, 0.24, 0.47, 0.76, 0.86, 0.06):
        return BLUE if keyhole else WHITE
    distance = ((x - 0.5) ** 2 + (y - 0.42) ** 2) ** 0.5
    shackle = (y <= 0.42 and 0.12 <= distance <= 0.2) or (
        0.12 <= abs(x - 0.5) <= 0.2 and 0.42 < y < 0.5)
    return WHITE if shackle else BLUE


def pixels(size):
    """RGBA rows, top row first."""
    rows = []
    for row in range(size):
        pixels = bytearray()
        for column in range(size):
            total = [0, 0, 0]
            covered = 0
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    colour = colour_at((column + (sx + 0.5) / SAMPLES) / size,
                                       (row + (sy + 0.5) / SAMPLES) / size)
                    if colour:
                        covered += 1
                        for i in range(3):
                            total[i] += colour[i]
            if covered:
                red, green, blue = (round(t / covered) for t in total)
            else:
                red = green = blue = 0
            alpha = round(255 * covered / SAMPLES ** 2)
            pixels += bytes((red, green, blue, alpha))
        rows.append(bytes(pixels))
    return rows


def image(size):
    """BGRA rows, bottom row first, as the icon's bitmap wants them."""
    rows = []
    for rgba in reversed(pixels(size)):
        bgra = bytearray(rgba)
        bgra[0::4], bgra[2::4] = rgba[2::4], rgba[0::4]
        rows.append(bytes(bgra))
    header = struct.pack('<IiiHHIIiiII', 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    mask_row = bytes(((size + 31) // 32) * 4)  # transparency comes from the alpha
    return header + b''.join(rows) + mask_row * size


def png(size):
    """A PNG file: 8-bit RGBA, no interlace, no other chunks."""
    def chunk(kind, data):
        return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data))

    raw = b''.join(b'\0' + row for row in pixels(size))
    return (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', size, size, 8, 6, 0, 0, 0))
            + chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b''))


def main(path):
    images = [image(size) for size in SIZES]
    offset = 6 + 16 * len(images)
    directory = struct.pack('<HHH', 0, 1, len(images))
    for size, data in zip(SIZES, images):
        directory += struct.pack('<BBBBHHII', size, size, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    with open(path, 'wb') as out:
        out.write(directory + b''.join(images))


if __name__ == '__main__':
    if len(sys.argv) == 4 and sys.argv[1] == '--png':
        with open(sys.argv[3], 'wb') as out:
            out.write(png(int(sys.argv[2])))
    else:
        main(sys.argv[1])

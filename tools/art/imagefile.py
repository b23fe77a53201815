"""Writes the suite's art: icons (.ico) and 24-bit bitmaps (.bmp).

Images are lists of rows of (r, g, b) tuples, or None for a transparent pixel; a smoothed
image (see smooth) also holds (r, g, b, a) tuples. An icon image smaller than 256 pixels is
written as an 8-bit palette bitmap of up to 256 colours, with transparency in its AND mask;
a 256-pixel image as a 32-bit PNG, the compressed form that icons take for that size since
Windows Vista.
"""
import struct
import zlib


def _row_padding(byte_count):
    return (-byte_count) % 4


def _icon_image(pixels, full_table):
    height = len(pixels)
    width = len(pixels[0])
    # A masked pixel is drawn as screen XOR its colour, so it must be black to show the screen.
    palette = [(0, 0, 0)]
    index = {(0, 0, 0): 0}
    for row in pixels:
        for colour in row:
            if colour is not None and colour not in index:
                index[colour] = len(palette)
                palette.append(colour)
    if len(palette) > 256:
        raise ValueError("an 8-bit icon holds at most 256 colours, this one has %d" % len(palette))
    if full_table:
        palette += [(0, 0, 0)] * (256 - len(palette))
    header = struct.pack("<IiiHHIIiiII", 40, width, height * 2, 1, 8, 0, 0, 0, 0, len(palette), 0)
    table = b"".join(struct.pack("<BBBB", b, g, r, 0) for (r, g, b) in palette)
    xor = b""
    mask = b""
    for row in reversed(pixels):  # bottom-up
        xor += bytes(0 if c is None else index[c] for c in row) + b"\0" * _row_padding(width)
        bits = 0
        mask_row = b""
        for x, colour in enumerate(row):
            bits = (bits << 1) | (1 if colour is None else 0)
            if x % 8 == 7:
                mask_row += bytes([bits])
                bits = 0
        if width % 8:
            mask_row += bytes([bits << (8 - width % 8)])
        mask += mask_row + b"\0" * _row_padding(len(mask_row))
    return width, height, header + table + xor + mask


def _rgba(colour):
    if colour is None:
        return (0, 0, 0, 0)
    return tuple(colour) if len(colour) == 4 else tuple(colour) + (255,)


def _png_chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)


def png(pixels):
    """The pixel grid as an RGBA PNG (8 bits per channel, no interlace)."""
    height = len(pixels)
    width = len(pixels[0])
    raw = b"".join(b"\0" + b"".join(bytes(_rgba(c)) for c in row) for row in pixels)
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + _png_chunk(b"IHDR", header) +
            _png_chunk(b"IDAT", zlib.compress(raw, 9)) + _png_chunk(b"IEND", b""))


def write_icon(path, images, full_tables=0):
    """images: square pixel grids, in the order of the icon's directory; a 256-pixel one is
    written as a 32-bit PNG, every smaller one as an 8-bit image. A static control that shows
    the icon at its real size takes the first image. The first full_tables images carry a
    colour table of all 256 entries, as the suite's first icons were written; the others only
    the colours they use (biClrUsed), a kilobyte less each."""
    encoded = []
    for number, image in enumerate(images):
        if len(image) >= 256:
            encoded.append((len(image[0]), len(image), 32, png(image)))
        else:
            width, height, data = _icon_image(image, number < full_tables)
            encoded.append((width, height, 8, data))
    out = struct.pack("<HHH", 0, 1, len(encoded))
    offset = 6 + 16 * len(encoded)
    for width, height, bits, data in encoded:
        out += struct.pack("<BBBBHHII", width % 256, height % 256, 0, 0, 1, bits, len(data), offset)
        offset += len(data)
    out += b"".join(data for _, _, _, data in encoded)
    with open(path, "wb") as f:
        f.write(out)


def write_bitmap(path, pixels):
    """A 24-bit bottom-up .bmp of the pixel grid (no transparency)."""
    height = len(pixels)
    width = len(pixels[0])
    stride = width * 3 + _row_padding(width * 3)
    body = b""
    for row in reversed(pixels):
        body += b"".join(struct.pack("<BBB", b, g, r) for (r, g, b) in row)
        body += b"\0" * _row_padding(width * 3)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, stride * height, 2835, 2835, 0, 0)
    head = struct.pack("<2sIHHI", b"BM", 14 + len(info) + len(body), 0, 0, 14 + len(info))
    with open(path, "wb") as f:
        f.write(head + info + body)


def canvas(width, height, colour=None):
    return [[colour] * width for _ in range(height)]


def fill_rect(pixels, x0, y0, x1, y1, colour):
    """Fills x0 <= x < x1, y0 <= y < y1, clipped to the canvas."""
    for y in range(max(0, y0), min(len(pixels), y1)):
        for x in range(max(0, x0), min(len(pixels[0]), x1)):
            pixels[y][x] = colour


def fill_ring(pixels, cx, cy, outer, inner, colour, keep=lambda dx, dy: True):
    """Pixels whose centre lies between the two radii around (cx, cy) and that keep() accepts."""
    for y in range(len(pixels)):
        for x in range(len(pixels[0])):
            dx = x + 0.5 - cx
            dy = y + 0.5 - cy
            d2 = dx * dx + dy * dy
            if inner * inner <= d2 <= outer * outer and keep(dx, dy):
                pixels[y][x] = colour


def smooth(pixels, factor):
    """A grid drawn at factor times the size, averaged down to smooth its edges: each pixel
    becomes (r, g, b, a) from the factor x factor pixels it stands for (None counts as
    transparent). For the PNG image only: an 8-bit image keeps hard edges."""
    size = len(pixels) // factor
    out = []
    for y in range(size):
        row = []
        for x in range(len(pixels[0]) // factor):
            r = g = b = a = 0
            for yy in range(y * factor, (y + 1) * factor):
                for colour in pixels[yy][x * factor:(x + 1) * factor]:
                    if colour is not None:
                        r += colour[0]
                        g += colour[1]
                        b += colour[2]
                        a += 1
            if a == 0:
                row.append(None)
            else:
                row.append((r // a, g // a, b // a, a * 255 // (factor * factor)))
        out.append(row)
    return out

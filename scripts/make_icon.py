#!/usr/bin/env python3
"""Draws the program's icon: a gold pen nib writing the last line of a page of text.

Writes resources/inkwarden.ico with five images (16, 24, 32, 48 and 256 pixels): the small ones as 32-bit
BMP entries, the 256-pixel one as PNG. Python's standard library only, so the build never needs it; run it
again after changing the drawing and commit the .ico. With --png DIR it also writes each image as a PNG.

The drawing lives in a 256-unit square. Shapes are polygons filled with anti-aliasing (scanlines at several
sub-rows per pixel, exact horizontal coverage), composited front to back in the order they are drawn.
"""
import argparse
import math
import os
import struct
import sys
import zlib

SIZES = (16, 24, 32, 48, 256)


def hex_colour(text, alpha=1.0):
    text = text.lstrip("#")
    return (int(text[0:2], 16) / 255.0, int(text[2:4], 16) / 255.0, int(text[4:6], 16) / 255.0, alpha)


def mix(a, b, t):
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(4))


class Canvas:
    """Premultiplied RGBA floats, one list per channel."""

    def __init__(self, size):
        self.size = size
        self.scale = size / 256.0
        self.sub_rows = 16 if size <= 48 else 5
        n = size * size
        self.r = [0.0] * n
        self.g = [0.0] * n
        self.b = [0.0] * n
        self.a = [0.0] * n

    def coverage(self, polygon):
        """Fraction of each pixel inside the polygon (non-zero winding), as a dict index -> coverage."""
        size = self.size
        pts = [(x * self.scale, y * self.scale) for x, y in polygon]
        edges = []
        for i in range(len(pts)):
            x0, y0 = pts[i]
            x1, y1 = pts[(i + 1) % len(pts)]
            if y0 != y1:
                edges.append((x0, y0, x1, y1, 1 if y1 > y0 else -1))
        cover = {}
        ymin = max(0, int(math.floor(min(p[1] for p in pts))))
        ymax = min(size, int(math.ceil(max(p[1] for p in pts))))
        weight = 1.0 / self.sub_rows
        for py in range(ymin, ymax):
            for s in range(self.sub_rows):
                y = py + (s + 0.5) * weight
                crossings = []
                for x0, y0, x1, y1, w in edges:
                    lo, hi = (y0, y1) if y0 < y1 else (y1, y0)
                    if lo <= y < hi:
                        crossings.append((x0 + (y - y0) * (x1 - x0) / (y1 - y0), w))
                crossings.sort()
                winding = 0
                for k in range(len(crossings) - 1):
                    winding += crossings[k][1]
                    if winding == 0:
                        continue
                    self._span(cover, py, crossings[k][0], crossings[k + 1][0], weight)
        return cover

    def _span(self, cover, py, xa, xb, weight):
        xa = max(0.0, xa)
        xb = min(float(self.size), xb)
        if xb <= xa:
            return
        row = py * self.size
        first = int(xa)
        last = min(int(math.ceil(xb)) - 1, self.size - 1)
        for px in range(first, last + 1):
            inside = min(xb, px + 1) - max(xa, px)
            if inside > 0:
                cover[row + px] = cover.get(row + px, 0.0) + inside * weight

    def fill(self, polygon, paint):
        """paint: a colour tuple, or a function (x, y in 256 units) -> colour."""
        for index, c in self.coverage(polygon).items():
            c = min(c, 1.0)
            if callable(paint):
                x = (index % self.size + 0.5) / self.scale
                y = (index // self.size + 0.5) / self.scale
                cr, cg, cb, ca = paint(x, y)
            else:
                cr, cg, cb, ca = paint
            alpha = ca * c
            keep = 1.0 - alpha
            self.r[index] = cr * alpha + self.r[index] * keep
            self.g[index] = cg * alpha + self.g[index] * keep
            self.b[index] = cb * alpha + self.b[index] * keep
            self.a[index] = alpha + self.a[index] * keep

    def bgra_rows_bottom_up(self):
        rows = []
        for y in range(self.size - 1, -1, -1):
            row = bytearray()
            for x in range(self.size):
                i = y * self.size + x
                a = self.a[i]
                if a <= 0.0:
                    row += b"\0\0\0\0"
                    continue
                row += bytes((to_byte(self.b[i] / a), to_byte(self.g[i] / a), to_byte(self.r[i] / a), to_byte(a)))
            rows.append(bytes(row))
        return rows

    def rgba_rows(self):
        rows = self.bgra_rows_bottom_up()[::-1]
        out = []
        for row in rows:
            swapped = bytearray(row)
            swapped[0::4], swapped[2::4] = row[2::4], row[0::4]
            out.append(bytes(swapped))
        return out


def to_byte(v):
    return max(0, min(255, int(round(v * 255.0))))


# ---- geometry helpers (256-unit coordinates) ----


def inset(polygon, d):
    """Moves every edge of a counter-clockwise-or-clockwise simple polygon inwards by d."""
    n = len(polygon)
    area = sum(polygon[i][0] * polygon[(i + 1) % n][1] - polygon[(i + 1) % n][0] * polygon[i][1] for i in range(n))
    sign = 1.0 if area > 0 else -1.0
    out = []
    for i in range(n):
        px, py = polygon[i - 1]
        cx, cy = polygon[i]
        nx, ny = polygon[(i + 1) % n]
        # Inward normals of the two edges meeting at this vertex.
        n1 = normal(px, py, cx, cy, sign)
        n2 = normal(cx, cy, nx, ny, sign)
        bx, by = n1[0] + n2[0], n1[1] + n2[1]
        length = math.hypot(bx, by)
        if length < 1e-9:
            out.append((cx, cy))
            continue
        bx, by = bx / length, by / length
        cos_half = bx * n1[0] + by * n1[1]
        out.append((cx + bx * d / cos_half, cy + by * d / cos_half))
    return out


def normal(x0, y0, x1, y1, sign):
    dx, dy = x1 - x0, y1 - y0
    length = math.hypot(dx, dy)
    return (-dy / length * sign, dx / length * sign)


def capsule(x0, y0, x1, y1, radius, steps=12):
    """A line with round ends."""
    angle = math.atan2(y1 - y0, x1 - x0)
    pts = []
    for k in range(steps + 1):
        a = angle + math.pi / 2 + math.pi * k / steps
        pts.append((x0 + radius * math.cos(a), y0 + radius * math.sin(a)))
    for k in range(steps + 1):
        a = angle - math.pi / 2 + math.pi * k / steps
        pts.append((x1 + radius * math.cos(a), y1 + radius * math.sin(a)))
    return pts


def circle(cx, cy, radius, steps=32):
    return [(cx + radius * math.cos(2 * math.pi * k / steps), cy + radius * math.sin(2 * math.pi * k / steps))
            for k in range(steps)]


def rounded_corner_path(points, radius, steps=6):
    """Rounds every corner of a polygon by radius (corners given in order)."""
    out = []
    n = len(points)
    for i in range(n):
        px, py = points[i - 1]
        cx, cy = points[i]
        nx, ny = points[(i + 1) % n]
        d1 = math.hypot(px - cx, py - cy)
        d2 = math.hypot(nx - cx, ny - cy)
        r = min(radius, d1 / 2, d2 / 2)
        ax, ay = cx + (px - cx) * r / d1, cy + (py - cy) * r / d1
        bx, by = cx + (nx - cx) * r / d2, cy + (ny - cy) * r / d2
        for k in range(steps + 1):
            t = k / steps
            # Quadratic curve through the corner: close enough to an arc at these sizes.
            x = (1 - t) ** 2 * ax + 2 * (1 - t) * t * cx + t ** 2 * bx
            y = (1 - t) ** 2 * ay + 2 * (1 - t) * t * cy + t ** 2 * by
            out.append((x, y))
    return out


def transform(points, angle_deg, tx, ty):
    a = math.radians(angle_deg)
    ca, sa = math.cos(a), math.sin(a)
    return [(tx + x * ca - y * sa, ty + x * sa + y * ca) for x, y in points]


# ---- the drawing ----

OUTLINE = hex_colour("#3b4a5a")
PAGE_TOP = hex_colour("#ffffff")
PAGE_BOTTOM = hex_colour("#e3eaf2")
FOLD = hex_colour("#c3cfdb")
TEXT_LINE = hex_colour("#8aa2bb")
INK = hex_colour("#1d3557")
NIB_LIGHT = hex_colour("#f7d774")
NIB_DARK = hex_colour("#c8891a")
NIB_EDGE = hex_colour("#6e4a0e")
BARREL_LIGHT = hex_colour("#35577f")
BARREL_DARK = hex_colour("#16294a")
BAND = hex_colour("#e8a33a")
SHADOW = hex_colour("#000000", 0.22)

# Where the nib's tip touches the page; the pen lies along the diagonal up to the right.
TIP = (104.0, 200.0)
PEN_ROTATION = -135.0  # turns the pen's own axis (+y, from the tip to the cap) towards the upper right


def draw(canvas):
    size = canvas.size
    small = size <= 24
    unit = 256.0 / size  # one pixel in drawing units

    def snap(v, offset=0.0):
        # Small images stay crisp when edges fall on pixel boundaries (offset 0.5: on pixel centres).
        if size > 48:
            return v
        return (round(v / unit - offset) + offset) * unit

    outline = 7.0 if size > 48 else unit * max(1, round(6.0 / unit))

    # Page with a folded top-right corner.
    left, top, right, bottom, corner = snap(38), snap(16), snap(204), snap(242), snap(46)
    page = [(left, top), (right - corner, top), (right, top + corner), (right, bottom), (left, bottom)]
    shadow = [(x + 6, y + 6) for x, y in page]
    rounding = 12 if size > 32 else 0
    canvas.fill(rounded_corner_path(shadow, rounding) if rounding else shadow, SHADOW)
    canvas.fill(rounded_corner_path(page, rounding) if rounding else page, OUTLINE)
    inner = inset(page, outline)
    canvas.fill(rounded_corner_path(inner, rounding * 0.6) if rounding else inner,
                lambda x, y: mix(PAGE_TOP, PAGE_BOTTOM, max(0.0, min(1.0, (y - 16) / 226))))
    fold = [(right - corner, top), (right - corner, top + corner), (right, top + corner)]
    canvas.fill(fold, OUTLINE)
    canvas.fill(inset(fold, outline * 0.8), FOLD)

    # Lines of text; the last one is still being written and ends at the nib's tip.
    if small:
        rows = [(92, 176), (138, 150)]
        thickness = unit * 1
        ink_y = 184
    else:
        rows = [(72, 176), (102, 170), (132, 176), (162, 150)]
        thickness = 11.0 if size > 48 else unit * max(1, round(11.0 / unit))
        ink_y = 192
    offset = 0.5 if round(thickness / unit) % 2 else 0.0
    x0 = snap(66)
    for y, x1 in rows:
        y = snap(y, offset)
        canvas.fill(capsule(x0, y, x1, y, thickness / 2), TEXT_LINE)
    ink_y = snap(ink_y, offset)
    canvas.fill(capsule(x0, ink_y, TIP[0] - 6, ink_y, thickness / 2 + (1 if size > 48 else 0)), INK)

    # The pen, drawn along its own axis (tip at the origin) and then turned into place.
    def pen(points):
        return transform(points, PEN_ROTATION, TIP[0], TIP[1])

    axis = math.radians(PEN_ROTATION)

    def across(x, y):
        # Shade across the pen: light on its upper-left side, darker on the other.
        dx, dy = x - TIP[0], y - TIP[1]
        offset = dx * math.cos(axis) + dy * math.sin(axis)
        return max(0.0, min(1.0, 0.5 - offset / 60.0))

    nib = [(0, 0), (-28, 64), (-31, 96), (31, 96), (28, 64)]
    barrel = [(-34, 96), (34, 96), (37, 172), (-37, 172)]
    band = [(-35, 102), (35, 102), (36, 122), (-36, 122)]
    outline_of_pen = [(0, 0), (-28, 64), (-37, 172), (37, 172), (28, 64)]
    canvas.fill([(x + 6, y + 6) for x, y in pen(outline_of_pen)], SHADOW)

    barrel_path = rounded_corner_path(barrel, 10)
    canvas.fill(pen(barrel_path), OUTLINE)
    canvas.fill(pen(rounded_corner_path(inset(barrel, outline), 6)),
                lambda x, y: mix(BARREL_LIGHT, BARREL_DARK, across(x, y)))
    canvas.fill(pen(band), NIB_EDGE)
    canvas.fill(pen(inset(band, outline * 0.6)), BAND)

    canvas.fill(pen(nib), NIB_EDGE)
    canvas.fill(pen(inset(nib, outline * 0.85)), lambda x, y: mix(NIB_LIGHT, NIB_DARK, across(x, y)))
    if size > 24:
        # The slit from the tip to the breather hole, and the hole itself.
        canvas.fill(pen(capsule(0, 6, 0, 52, max(2.5, unit * 0.45))), NIB_EDGE)
        canvas.fill(pen(circle(0, 56, max(8.0, unit * 0.9))), NIB_EDGE)
    else:
        canvas.fill(pen(capsule(0, 10, 0, 56, unit * 0.5)), NIB_EDGE)


# ---- file formats ----


def png_bytes(canvas):
    raw = b"".join(b"\0" + row for row in canvas.rgba_rows())

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", canvas.size, canvas.size, 8, 6, 0, 0, 0)  # 8-bit RGBA
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


def bmp_icon_bytes(canvas):
    size = canvas.size
    # BITMAPINFOHEADER: the height counts the colour rows and the AND-mask rows together.
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    rows = canvas.bgra_rows_bottom_up()
    mask_stride = ((size + 31) // 32) * 4
    mask = bytearray()
    for row in rows:
        bits = bytearray(mask_stride)
        for x in range(size):
            if row[x * 4 + 3] == 0:
                bits[x // 8] |= 0x80 >> (x % 8)  # transparent where alpha is 0, for old readers
        mask += bits
    return header + b"".join(rows) + bytes(mask)


def ico_bytes(images):
    # ICONDIR, then one 16-byte ICONDIRENTRY per image, then the images.
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for size, data in images:
        dim = 0 if size >= 256 else size
        out += struct.pack("<BBBBHHII", dim, dim, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    return out + b"".join(data for _, data in images)


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default=os.path.join(root, "resources", "inkwarden.ico"))
    parser.add_argument("--png", metavar="DIR", help="also write each image as DIR/icon-SIZE.png")
    args = parser.parse_args()

    images = []
    for size in SIZES:
        canvas = Canvas(size)
        draw(canvas)
        images.append((size, png_bytes(canvas) if size >= 256 else bmp_icon_bytes(canvas)))
        if args.png:
            os.makedirs(args.png, exist_ok=True)
            with open(os.path.join(args.png, "icon-%d.png" % size), "wb") as f:
                f.write(png_bytes(canvas))
    with open(args.out, "wb") as f:
        f.write(ico_bytes(images))
    print("wrote %s (%s)" % (args.out, ", ".join(str(s) for s in SIZES)))
    return 0


if __name__ == "__main__":
    sys.exit(main())

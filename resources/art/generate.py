#!/usr/bin/env python3
"""Writes the SVG sources of the program's art into this folder.

The drawings that repeat a pattern (frame types, mounting directions, window chrome, icons) are described here once;
run this script after changing it and commit the SVGs it writes. The build renders the SVGs (resources/art.cmake);
it does not run this script.

Colours: the palette of the design (dark slate panels, light text, blue accent for hover and focus, green, amber,
red). State variants of one drawing are made at render time by replacing the accent colours named in art.cmake.
"""
import math
import os

HERE = os.path.dirname(os.path.abspath(__file__))

BG0 = "#1e2a33"     # window
BG1 = "#27343f"     # panel
BORDER = "#3a4a57"
TEXT = "#e6edf3"
TEXT2 = "#9fb0bf"
ACCENT = "#2f9de0"
GREEN = "#37b26c"
AMBER = "#f0a500"
RED = "#e5484d"
# Token colours of the stateful parts; art.cmake replaces them per state (never used for anything else).
STATE_STROKE = "#3a4a58"   # frame of a picture button
STATE_FILL = "#27343e"     # its face
STATE_INK = "#9fb0be"      # icon strokes
FONT = "font-family=\"Liberation Sans, DejaVu Sans, sans-serif\""


def write(path, width, height, body):
    full = os.path.join(HERE, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "w") as f:
        f.write('<?xml version="1.0" encoding="UTF-8"?>\n')
        f.write(f'<svg xmlns="http://www.w3.org/2000/svg" version="1.2" baseProfile="tiny" '
                f'width="{width}" height="{height}" viewBox="0 0 {width} {height}">\n')
        f.write(body)
        f.write('</svg>\n')


def fmt(v):
    return f"{v:.2f}".rstrip("0").rstrip(".")


def arrow_head(x, y, angle, size, colour):
    """A filled triangle whose tip is at (x, y), pointing along angle (radians, SVG coordinates)."""
    back = angle + math.pi
    pts = []
    for da in (-0.45, 0.45):
        pts.append((x + size * math.cos(back + da), y + size * math.sin(back + da)))
    return (f'<polygon points="{fmt(x)},{fmt(y)} {fmt(pts[0][0])},{fmt(pts[0][1])} {fmt(pts[1][0])},{fmt(pts[1][1])}" '
            f'fill="{colour}"/>\n')


def rotation_arrow(cx, cy, r, clockwise, colour, width=1.6, head=4.5):
    """A 260 degree arc around (cx, cy) with an arrowhead showing the turning direction (seen from above)."""
    start = -130 if clockwise else -50
    sweep = 260 if clockwise else -260
    a0 = math.radians(start)
    a1 = math.radians(start + sweep)
    x0, y0 = cx + r * math.cos(a0), cy + r * math.sin(a0)
    x1, y1 = cx + r * math.cos(a1), cy + r * math.sin(a1)
    large = 1
    flag = 1 if clockwise else 0
    path = (f'<path d="M {fmt(x0)} {fmt(y0)} A {fmt(r)} {fmt(r)} 0 {large} {flag} {fmt(x1)} {fmt(y1)}" '
            f'fill="none" stroke="{colour}" stroke-width="{width}" stroke-linecap="round"/>\n')
    tangent = a1 + (math.pi / 2 if clockwise else -math.pi / 2)
    tip_x = x1 + head * 0.6 * math.cos(tangent)
    tip_y = y1 + head * 0.6 * math.sin(tangent)
    return path + arrow_head(tip_x, tip_y, tangent, head, colour)


# ---------------------------------------------------------------------------------------------------------------
# Frame types, seen from above, nose up. Motors are numbered counter-clockwise from the front (I layouts) or from the
# front right (X and V layouts); neighbours turn in opposite directions. Coaxial frames carry an upper (solid) and a
# lower (dashed) motor on each arm, turning against each other.

CW_COLOUR = ACCENT
CCW_COLOUR = AMBER


def frame_layout(kind):
    """Returns (arms, coaxial): arms as angles in degrees, 0 = nose, growing counter-clockwise."""
    table = {
        "4m": ([0, 90, 180, 270], False),
        "4mx": ([-45, 45, 135, 225], False),
        "6m": ([0, 60, 120, 180, 240, 300], False),
        "6mx": ([-30, 30, 90, 150, 210, 270], False),
        "8m": ([0, 45, 90, 135, 180, 225, 270, 315], False),
        "8mx": ([-22.5, 22.5, 67.5, 112.5, 157.5, 202.5, 247.5, 292.5], False),
        "y6": ([0, 120, 240], True),          # one arm to the front
        "y6x": ([-60, 60, 180], True),        # two arms to the front
        "x8": ([-45, 45, 135, 225], True),    # coaxial X
        "8mud": ([0, 90, 180, 270], True),    # coaxial I
    }
    return table[kind]


def frame_drawing(kind, size=124, face=True):
    """The frame picture: arms, numbered motors with turning arrows, the nose arrow."""
    arms, coax = frame_layout(kind)
    c = size / 2
    n = len(arms)
    body = []
    if face:
        body.append(f'<rect x="1.5" y="1.5" width="{size - 3}" height="{size - 3}" rx="8" fill="{STATE_FILL}" '
                    f'stroke="{STATE_STROKE}" stroke-width="3"/>\n')
    arm_len = size * 0.34 if not coax else size * 0.31
    disc = {3: 11, 4: 12, 6: 10, 8: 8.2}[n] if not coax else 8.5
    font = disc * 1.15
    motors = []
    for i, deg in enumerate(arms):
        a = math.radians(deg)
        # 0 degrees is up; counter-clockwise seen from above means towards the left on screen.
        dx, dy = -math.sin(a), -math.cos(a)
        ex, ey = c + arm_len * dx, c + arm_len * dy
        body.append(f'<line x1="{fmt(c)}" y1="{fmt(c)}" x2="{fmt(ex)}" y2="{fmt(ey)}" stroke="{TEXT2}" '
                    f'stroke-width="3" stroke-linecap="round"/>\n')
        if coax:
            # upper and lower motor side by side across the arm
            px, py = -dy, dx
            off = disc + 1.2
            upper = (ex + px * off, ey + py * off)
            lower = (ex - px * off, ey - py * off)
            motors.append((upper, i + 1, i % 2 == 0, False))
            motors.append((lower, i + 1 + n, i % 2 != 0, True))
        else:
            motors.append(((ex, ey), i + 1, i % 2 != 0, False))
    for (mx, my), number, clockwise, lower in motors:
        colour = CW_COLOUR if clockwise else CCW_COLOUR
        dash = ' stroke-dasharray="2.5,1.8"' if lower else ""
        body.append(f'<circle cx="{fmt(mx)}" cy="{fmt(my)}" r="{fmt(disc)}" fill="{BG0}" stroke="{colour}" '
                    f'stroke-width="1.6"{dash}/>\n')
        body.append(rotation_arrow(mx, my, disc + 3.2, clockwise, colour, 1.4, 4))
        body.append(f'<text x="{fmt(mx)}" y="{fmt(my + font * 0.36)}" text-anchor="middle" {FONT} '
                    f'font-size="{fmt(font)}" font-weight="bold" fill="{TEXT}">{number}</text>\n')
    # the body with its nose arrow
    body.append(f'<circle cx="{fmt(c)}" cy="{fmt(c)}" r="{fmt(size * 0.085)}" fill="{BG1}" stroke="{TEXT}" '
                f'stroke-width="1.6"/>\n')
    t = size * 0.06
    body.append(f'<polygon points="{fmt(c)},{fmt(c - t * 1.2)} {fmt(c + t * 0.8)},{fmt(c + t * 0.7)} '
                f'{fmt(c - t * 0.8)},{fmt(c + t * 0.7)}" fill="{GREEN}"/>\n')
    return "".join(body)


def write_frames():
    for kind in ["4m", "4mx", "6m", "6mx", "y6", "y6x", "x8", "8m", "8mx", "8mud"]:
        write(f"frames/aircraft_{kind}.svg", 124, 124, frame_drawing(kind))
    # the motor test pictures: the same drawings without the button face, and the customised frame
    for kind in ["4m", "4mx", "6m", "6mx", "y6", "y6x", "8m", "8mx", "x8"]:
        write(f"frames/motor_{kind}.svg", 124, 124, frame_drawing(kind, face=False))
    c = 62
    body = []
    for i in range(8):
        a = math.radians(i * 45)
        ex, ey = c - 40 * math.sin(a), c - 40 * math.cos(a)
        body.append(f'<line x1="{c}" y1="{c}" x2="{fmt(ex)}" y2="{fmt(ey)}" stroke="{TEXT2}" stroke-width="2.5" '
                    f'stroke-dasharray="4,3" stroke-linecap="round"/>\n')
        body.append(f'<circle cx="{fmt(ex)}" cy="{fmt(ey)}" r="8" fill="{BG0}" stroke="{TEXT2}" stroke-width="1.6" '
                    f'stroke-dasharray="2.5,1.8"/>\n')
        body.append(f'<text x="{fmt(ex)}" y="{fmt(ey + 3.3)}" text-anchor="middle" {FONT} font-size="9" '
                    f'font-weight="bold" fill="{TEXT}">{i + 1}</text>\n')
    body.append(f'<circle cx="{c}" cy="{c}" r="15" fill="{BG1}" stroke="{TEXT}" stroke-width="1.6"/>\n')
    body.append(f'<text x="{c}" y="{c + 7}" text-anchor="middle" {FONT} font-size="20" font-weight="bold" '
                f'fill="{AMBER}">?</text>\n')
    body.append(f'<polygon points="{c},4 {c + 6},13 {c - 6},13" fill="{GREEN}"/>\n')
    write("frames/motor_custom.svg", 124, 124, "".join(body))


# ---------------------------------------------------------------------------------------------------------------
# Mounting directions: the aircraft seen from above with its nose up, the IMU in its centre, the IMU's arrow pointing
# where the pilot mounted it.

def write_mounting():
    w, h = 115, 97
    for side, angle in [("front", 0), ("right", 90), ("back", 180), ("left", 270)]:
        cx, cy = w / 2, h / 2 + 4
        b = [f'<rect x="1.5" y="1.5" width="{w - 3}" height="{h - 3}" rx="7" fill="{STATE_FILL}" '
             f'stroke="{STATE_STROKE}" stroke-width="3"/>\n']
        # the aircraft: an X frame with four props and a green nose arrow
        for dx, dy in [(-1, -1), (1, -1), (1, 1), (-1, 1)]:
            px, py = cx + dx * 28, cy + dy * 26
            b.append(f'<line x1="{fmt(cx)}" y1="{fmt(cy)}" x2="{fmt(px)}" y2="{fmt(py)}" stroke="{TEXT2}" '
                     f'stroke-width="3" stroke-linecap="round"/>\n')
            b.append(f'<circle cx="{fmt(px)}" cy="{fmt(py)}" r="9" fill="none" stroke="{TEXT2}" '
                     f'stroke-width="1.5"/>\n')
        b.append(f'<polygon points="{fmt(cx)},6 {fmt(cx + 8)},17 {fmt(cx - 8)},17" fill="{GREEN}"/>\n')
        b.append(f'<line x1="{fmt(cx)}" y1="17" x2="{fmt(cx)}" y2="{fmt(cy - 14)}" stroke="{GREEN}" '
                 f'stroke-width="2.5"/>\n')
        # the IMU with its arrow
        b.append(f'<g transform="translate({fmt(cx)},{fmt(cy)}) rotate({angle})">\n'
                 f'<rect x="-13" y="-13" width="26" height="26" rx="3" fill="{BG0}" stroke="{TEXT}" '
                 f'stroke-width="1.6"/>\n'
                 f'<line x1="0" y1="8" x2="0" y2="-3" stroke="{AMBER}" stroke-width="3" stroke-linecap="round"/>\n'
                 f'<polygon points="0,-10 6,-2 -6,-2" fill="{AMBER}"/>\n'
                 f'</g>\n')
        write(f"mounting/mounting_{side}.svg", w, h, "".join(b))

    # the reference picture of the mounting location: body axes at the centre of gravity
    w, h = 260, 190
    cx, cy = 130, 100
    b = [f'<rect x="0" y="0" width="{w}" height="{h}" rx="8" fill="{BG1}"/>\n']
    for dx, dy in [(-1, -1), (1, -1), (1, 1), (-1, 1)]:
        px, py = cx + dx * 62, cy + dy * 55
        b.append(f'<line x1="{cx}" y1="{cy}" x2="{px}" y2="{py}" stroke="{BORDER}" stroke-width="6" '
                 f'stroke-linecap="round"/>\n')
        b.append(f'<circle cx="{px}" cy="{py}" r="22" fill="none" stroke="{BORDER}" stroke-width="2"/>\n')
    b.append(f'<circle cx="{cx}" cy="{cy}" r="20" fill="{BG0}" stroke="{TEXT2}" stroke-width="2"/>\n')
    # X forward (up), Y right, Z down (into the picture)
    b.append(f'<line x1="{cx}" y1="{cy}" x2="{cx}" y2="{cy - 70}" stroke="{RED}" stroke-width="3"/>\n')
    b.append(arrow_head(cx, cy - 80, -math.pi / 2, 12, RED))
    b.append(f'<text x="{cx + 10}" y="{cy - 70}" {FONT} font-size="16" font-weight="bold" fill="{RED}">X</text>\n')
    b.append(f'<line x1="{cx}" y1="{cy}" x2="{cx + 80}" y2="{cy}" stroke="{GREEN}" stroke-width="3"/>\n')
    b.append(arrow_head(cx + 90, cy, 0, 12, GREEN))
    b.append(f'<text x="{cx + 80}" y="{cy + 20}" {FONT} font-size="16" font-weight="bold" fill="{GREEN}">Y</text>\n')
    b.append(f'<circle cx="{cx}" cy="{cy}" r="7" fill="none" stroke="{ACCENT}" stroke-width="2.5"/>\n')
    b.append(f'<line x1="{cx - 4}" y1="{cy - 4}" x2="{cx + 4}" y2="{cy + 4}" stroke="{ACCENT}" stroke-width="2.5"/>\n')
    b.append(f'<line x1="{cx - 4}" y1="{cy + 4}" x2="{cx + 4}" y2="{cy - 4}" stroke="{ACCENT}" stroke-width="2.5"/>\n')
    b.append(f'<text x="{cx - 26}" y="{cy + 26}" {FONT} font-size="16" font-weight="bold" '
             f'fill="{ACCENT}">Z</text>\n')
    write("mounting/mounting_axes.svg", w, h, "".join(b))


# ---------------------------------------------------------------------------------------------------------------
# Icons on a 24 px grid with 2 px strokes. STATE_INK becomes the state's colour at render time.

def icon(path, shapes, fill_bg=None):
    b = []
    if fill_bg:
        b.append(fill_bg)
    b.append(f'<g fill="none" stroke="{STATE_INK}" stroke-width="2" stroke-linecap="round" '
             f'stroke-linejoin="round">\n{shapes}</g>\n')
    write(path, 24, 24, "".join(b))


def write_icons():
    # navigator pages
    icon("icons/page_parameters.svg",  # a gauge: the summary of everything
         '<path d="M4 17 A8 8 0 1 1 20 17"/>\n<line x1="12" y1="15" x2="16" y2="9"/>\n'
         '<circle cx="12" cy="15" r="1.5"/>\n<line x1="4" y1="20" x2="20" y2="20"/>\n')
    icon("icons/page_setup.svg",  # a quad frame: the basic setup of the aircraft
         '<line x1="7" y1="7" x2="17" y2="17"/>\n<line x1="17" y1="7" x2="7" y2="17"/>\n'
         '<circle cx="6" cy="6" r="3"/>\n<circle cx="18" cy="6" r="3"/>\n'
         '<circle cx="6" cy="18" r="3"/>\n<circle cx="18" cy="18" r="3"/>\n')
    icon("icons/page_advanced.svg",  # three sliders: fine tuning
         '<line x1="5" y1="4" x2="5" y2="20"/>\n<line x1="12" y1="4" x2="12" y2="20"/>\n'
         '<line x1="19" y1="4" x2="19" y2="20"/>\n<line x1="3" y1="14" x2="7" y2="14"/>\n'
         '<line x1="10" y1="8" x2="14" y2="8"/>\n<line x1="17" y1="16" x2="21" y2="16"/>\n')
    icon("icons/page_tools.svg",  # a wrench
         '<path d="M14.5 6.5 a4 4 0 0 1 5 -2.5 l-2.5 2.5 l0.5 2 l2 0.5 l2.5 -2.5 a4 4 0 0 1 -5 5 '
         'l-8 8 a2 2 0 0 1 -3 -3 z"/>\n')
    icon("icons/page_info.svg",  # the information sign
         '<circle cx="12" cy="12" r="9"/>\n<line x1="12" y1="11" x2="12" y2="17"/>\n'
         '<line x1="12" y1="7.5" x2="12" y2="7.6"/>\n')
    icon("icons/page_status.svg",  # a pulse line
         '<polyline points="3,12 7,12 9,7 12,17 15,9 17,12 21,12"/>\n')
    icon("icons/page_upgrade.svg",  # an arrow up into a chip
         '<rect x="6" y="12" width="12" height="8" rx="1"/>\n<line x1="12" y1="3" x2="12" y2="14"/>\n'
         '<polyline points="8,7 12,3 16,7"/>\n')
    # title bar and scroll buttons
    icon("icons/minimize.svg", '<line x1="6" y1="16" x2="18" y2="16"/>\n')
    icon("icons/exit.svg", '<line x1="7" y1="7" x2="17" y2="17"/>\n<line x1="17" y1="7" x2="7" y2="17"/>\n')
    icon("icons/chevron_left.svg", '<polyline points="14,6 8,12 14,18"/>\n')
    icon("icons/chevron_right.svg", '<polyline points="10,6 16,12 10,18"/>\n')
    icon("icons/close_small.svg", '<line x1="7" y1="7" x2="17" y2="17"/>\n<line x1="17" y1="7" x2="7" y2="17"/>\n')
    # plotter
    icon("icons/zoomin.svg", '<circle cx="10" cy="10" r="6"/>\n<line x1="15" y1="15" x2="20" y2="20"/>\n'
         '<line x1="7" y1="10" x2="13" y2="10"/>\n<line x1="10" y1="7" x2="10" y2="13"/>\n')
    icon("icons/zoomout.svg", '<circle cx="10" cy="10" r="6"/>\n<line x1="15" y1="15" x2="20" y2="20"/>\n'
         '<line x1="7" y1="10" x2="13" y2="10"/>\n')
    icon("icons/pause.svg", '<line x1="9" y1="6" x2="9" y2="18"/>\n<line x1="15" y1="6" x2="15" y2="18"/>\n')
    icon("icons/resume.svg", '<polygon points="8,5 19,12 8,19"/>\n')
    # link state and traffic
    icon("icons/connect.svg",  # a closed chain link
         '<line x1="9" y1="15" x2="15" y2="9"/>\n'
         '<path d="M11 7 L12.5 5.5 A3.5 3.5 0 0 1 18.5 11.5 L17 13"/>\n'
         '<path d="M13 17 L11.5 18.5 A3.5 3.5 0 0 1 5.5 12.5 L7 11"/>\n')
    icon("icons/disconnect.svg",  # the link broken apart
         '<path d="M12 6 L13 5 A3.5 3.5 0 0 1 19 11 L18 12"/>\n'
         '<path d="M12 18 L11 19 A3.5 3.5 0 0 1 5 13 L6 12"/>\n'
         '<line x1="4" y1="4" x2="7" y2="7"/>\n<line x1="17" y1="17" x2="20" y2="20"/>\n')
    icon("icons/recv.svg", '<line x1="12" y1="4" x2="12" y2="16"/>\n<polyline points="7,11 12,16 17,11"/>\n'
         '<line x1="5" y1="20" x2="19" y2="20"/>\n')
    icon("icons/send.svg", '<line x1="12" y1="16" x2="12" y2="4"/>\n<polyline points="7,9 12,4 17,9"/>\n'
         '<line x1="5" y1="20" x2="19" y2="20"/>\n')
    # lock row, error button, error pop-up
    icon("icons/locked.svg", '<rect x="5" y="11" width="14" height="10" rx="2"/>\n'
         '<path d="M8 11 V8 a4 4 0 0 1 8 0 V11"/>\n<line x1="12" y1="15" x2="12" y2="17"/>\n')
    icon("icons/warning.svg", '<path d="M12 3 L22 20 H2 Z"/>\n<line x1="12" y1="9" x2="12" y2="14"/>\n'
         '<line x1="12" y1="17" x2="12" y2="17.1"/>\n')
    icon("icons/error.svg", '<circle cx="12" cy="12" r="9"/>\n<line x1="12" y1="7" x2="12" y2="13"/>\n'
         '<line x1="12" y1="16.5" x2="12" y2="16.6"/>\n')
    # receiver functions: a 48 x 17 badge with the function's letter cut out (even-odd fill), so it fits a 17-pixel
    # row and reads as a menu icon
    badge = "M3,0 H45 A3,3 0 0 1 48,3 V14 A3,3 0 0 1 45,17 H3 A3,3 0 0 1 0,14 V3 A3,3 0 0 1 3,0 Z"
    letters = {
        "aileron": "M20,14 L23,3 L25,3 L28,14 L26,14 L25.3,11.5 L22.7,11.5 L22,14 Z M23.2,9.5 L24.8,9.5 L24,6.3 Z",
        "elevator": "M20,3 H28 V5 H22 V7.5 H27 V9.5 H22 V12 H28 V14 H20 Z",
        "throttle": "M19,3 H29 V5 H25 V14 H23 V5 H19 Z",
        "rudder": "M20,3 H26.5 L28,4.5 V7.5 L26.5,9 H25.6 L28.4,14 H26.1 L23.4,9 H22 V14 H20 Z M22,5 V7 H26 V5 Z",
        "mode": "M20,3 H22 V12 H26 V3 H28 V14 H20 Z",
    }
    for name, letter in letters.items():
        write(f"icons/badge_{name}.svg", 48, 17,
              f'<path fill="{STATE_INK}" fill-rule="evenodd" d="{badge} {letter}"/>\n')
    # a tick: the newsletter button
    # the skip button of the splash screen (a face with a skip-forward glyph)
    write("icons/skip.svg", 56, 27,
          f'<rect x="1" y="1" width="54" height="25" rx="12.5" fill="{STATE_FILL}" stroke="{STATE_STROKE}" '
          f'stroke-width="2"/>\n<polygon points="20,7 30,13.5 20,20" fill="{TEXT}"/>\n'
          f'<polygon points="29,7 39,13.5 29,20" fill="{TEXT}"/>\n<rect x="38" y="7" width="2.5" height="13" '
          f'fill="{TEXT}"/>\n')
    # the marker of the chosen idle speed on its scale
    write("icons/idle_marker.svg", 40, 40,
          f'<circle cx="20" cy="20" r="15" fill="none" stroke="{ACCENT}" stroke-width="3"/>\n'
          f'<circle cx="20" cy="20" r="7" fill="{ACCENT}"/>\n')
    # the drop-down arrow of a combo box: a style sheet that styles a combo box draws it from this picture
    write("icons/combo_arrow.svg", 10, 6, f'<polygon points="0.5,0.5 9.5,0.5 5,5.5" fill="{STATE_INK}"/>\n')


# ---------------------------------------------------------------------------------------------------------------
# Window chrome: flat panels and their borders at the sizes the windows are laid out with.

def rect_panel(path, w, h, fill, lines=(), accent=None):
    b = [f'<rect x="0" y="0" width="{w}" height="{h}" fill="{fill}"/>\n']
    for (x1, y1, x2, y2, colour, width) in lines:
        b.append(f'<line x1="{fmt(x1)}" y1="{fmt(y1)}" x2="{fmt(x2)}" y2="{fmt(y2)}" stroke="{colour}" '
                 f'stroke-width="{width}"/>\n')
    if accent:
        b.append(accent)
    write(path, w, h, "".join(b))


def write_chrome():
    rect_panel("chrome/title.svg", 878, 56, BG0, [(0, 55, 878, 55, BORDER, 2)],
               f'<rect x="0" y="0" width="878" height="3" fill="{ACCENT}"/>\n')
    rect_panel("chrome/status.svg", 878, 44, BG0, [(0, 1, 878, 1, BORDER, 2)])
    rect_panel("chrome/body_left.svg", 15, 525, BG0, [(14, 0, 14, 525, BORDER, 2)])
    rect_panel("chrome/body_right.svg", 15, 525, BG0, [(1, 0, 1, 525, BORDER, 2)])
    rect_panel("chrome/tab_content.svg", 848, 70, BG0)
    rect_panel("chrome/hline.svg", 848, 4, BG0, [(0, 2, 848, 2, BORDER, 2)])
    rect_panel("chrome/vline_78.svg", 4, 78, BG0, [(2, 0, 2, 78, BORDER, 2)])
    rect_panel("chrome/vline_396.svg", 4, 396, BG0, [(2, 0, 2, 396, BORDER, 2)])
    rect_panel("chrome/subtab_background.svg", 848, 37, BG1, [(0, 36, 848, 36, BORDER, 2)])
    rect_panel("chrome/subpage_body_content.svg", 608, 448, BG1)
    rect_panel("chrome/parameter_background.svg", 848, 448, BG1)
    # navigator button 80 x 70: STATE_FILL is its face, STATE_STROKE the bar under the focused one
    write("chrome/page_tab_item.svg", 80, 70,
          f'<rect x="0" y="0" width="80" height="70" fill="{STATE_FILL}"/>\n'
          f'<line x1="79.5" y1="12" x2="79.5" y2="58" stroke="{BORDER}" stroke-width="1"/>\n'
          f'<rect x="8" y="66" width="64" height="4" rx="2" fill="{STATE_STROKE}"/>\n')
    # tab button 80 x 37, and the last tab of a strip, which closes the strip with a rounded end
    write("chrome/subpage_tab_item.svg", 80, 37,
          f'<rect x="0" y="0" width="80" height="37" fill="{STATE_FILL}"/>\n'
          f'<line x1="79.5" y1="8" x2="79.5" y2="29" stroke="{BORDER}" stroke-width="1"/>\n'
          f'<rect x="6" y="33" width="68" height="4" rx="2" fill="{STATE_STROKE}"/>\n')
    write("chrome/subpage_tab_item3.svg", 80, 37,
          f'<path d="M0 0 H70 A10 10 0 0 1 80 10 V37 H0 Z" fill="{STATE_FILL}"/>\n'
          f'<rect x="6" y="33" width="68" height="4" rx="2" fill="{STATE_STROKE}"/>\n')
    # the two halves of the on/off switch (border images, stretched to the button)
    for side in ("left", "right"):
        path = ("M12 1.5 H70 V23.5 H12 A11 11 0 0 1 12 1.5 Z" if side == "left"
                else "M0 1.5 H58 A11 11 0 0 1 58 23.5 H0 Z")
        write(f"chrome/btn_{side}.svg", 70, 25,
              f'<path d="{path}" fill="{STATE_FILL}" stroke="{BORDER}" stroke-width="1.5"/>\n')
    # dialogs, the error pop-up, the scroll bar track
    write("chrome/dlg_bg.svg", 400, 300,
          f'<rect x="1" y="1" width="398" height="298" rx="6" fill="{BG0}" stroke="{BORDER}" stroke-width="2"/>\n'
          f'<rect x="1" y="1" width="398" height="4" fill="{ACCENT}"/>\n')
    write("chrome/message_win_bg.svg", 300, 220,
          f'<rect x="1" y="1" width="298" height="218" rx="6" fill="{BG0}" stroke="{BORDER}" stroke-width="2"/>\n'
          f'<rect x="1" y="1" width="298" height="4" fill="{RED}"/>\n')
    write("chrome/scrollbar_track.svg", 9, 64,
          f'<rect x="0" y="0" width="9" height="64" fill="{BG0}"/>\n'
          f'<line x1="4.5" y1="0" x2="4.5" y2="64" stroke="{BORDER}" stroke-width="1"/>\n')


# ---------------------------------------------------------------------------------------------------------------
# Slider parts of the receiver displays.

def write_slider():
    write("slider/groove.svg", 460, 18,
          f'<rect x="6" y="5" width="448" height="8" rx="4" fill="{BG0}" stroke="{BORDER}" stroke-width="1.5"/>\n'
          f'<line x1="230" y1="3" x2="230" y2="15" stroke="{TEXT2}" stroke-width="1.5"/>\n')
    for name, h, colour in (("handle", 29, TEXT2), ("handle_center", 28, GREEN), ("handle_cali", 28, RED)):
        write(f"slider/{name}.svg", 12, h,
              f'<rect x="1" y="1" width="10" height="{h - 2}" rx="3" fill="{colour}" stroke="{BG0}" '
              f'stroke-width="1"/>\n<line x1="6" y1="6" x2="6" y2="{h - 6}" stroke="{BG0}" stroke-width="1.5"/>\n')


# ---------------------------------------------------------------------------------------------------------------
# Failsafe actions: what the aircraft does when the radio link is lost. Home is a house, the aircraft a small quad,
# the flight path dashed with arrows, the ground a line.

def quad(x, y, s=1.0, colour=TEXT):
    r = 5 * s
    d = 9 * s
    parts = [f'<line x1="{fmt(x - d)}" y1="{fmt(y)}" x2="{fmt(x + d)}" y2="{fmt(y)}" stroke="{colour}" '
             f'stroke-width="2"/>\n']
    for dx in (-d, d):
        parts.append(f'<ellipse cx="{fmt(x + dx)}" cy="{fmt(y - 3 * s)}" rx="{fmt(r * 1.4)}" ry="{fmt(r * 0.4)}" '
                     f'fill="none" stroke="{colour}" stroke-width="1.5"/>\n')
    parts.append(f'<rect x="{fmt(x - 4 * s)}" y="{fmt(y - 2 * s)}" width="{fmt(8 * s)}" height="{fmt(5 * s)}" '
                 f'rx="1.5" fill="{colour}"/>\n')
    return "".join(parts)


def house(x, y):
    return (f'<path d="M{x - 12} {y} V{y - 14} L{x} {y - 24} L{x + 12} {y - 14} V{y} Z" fill="none" '
            f'stroke="{GREEN}" stroke-width="2.5" stroke-linejoin="round"/>\n'
            f'<rect x="{x - 4}" y="{y - 10}" width="8" height="10" fill="{GREEN}"/>\n')


def lost_signal(x, y):
    return (f'<line x1="{x}" y1="{y}" x2="{x}" y2="{y - 18}" stroke="{TEXT2}" stroke-width="2"/>\n'
            f'<path d="M{x - 8} {y - 24} A10 10 0 0 1 {x + 8} {y - 24}" fill="none" stroke="{TEXT2}" '
            f'stroke-width="2"/>\n'
            f'<line x1="{x - 10}" y1="{y - 30}" x2="{x + 10}" y2="{y - 8}" stroke="{RED}" stroke-width="3"/>\n')


def path(points, colour=ACCENT):
    d = "M " + " L ".join(f"{fmt(px)} {fmt(py)}" for px, py in points)
    x1, y1 = points[-2]
    x2, y2 = points[-1]
    return (f'<path d="{d}" fill="none" stroke="{colour}" stroke-width="2.5" stroke-dasharray="6,4"/>\n'
            + arrow_head(x2, y2, math.atan2(y2 - y1, x2 - x1), 10, colour))


def write_failsafe():
    w, h = 260, 160
    ground = f'<line x1="10" y1="140" x2="250" y2="140" stroke="{BORDER}" stroke-width="3"/>\n'
    frame = f'<rect x="0" y="0" width="{w}" height="{h}" rx="8" fill="{BG1}"/>\n'
    scenes = {
        # stays where it was, holding its position and height
        "fs_hover": quad(130, 60, 1.6) + lost_signal(40, 135)
        + f'<circle cx="130" cy="58" r="30" fill="none" stroke="{ACCENT}" stroke-width="2" '
          f'stroke-dasharray="5,4"/>\n'
        + f'<line x1="130" y1="92" x2="130" y2="132" stroke="{BORDER}" stroke-width="1.5" stroke-dasharray="3,3"/>\n',
        # flies straight back home
        "fs_go_home": quad(200, 50, 1.4) + lost_signal(230, 135) + house(50, 138)
        + path([(185, 58), (70, 100)]),
        # climbs to the set height, flies home at that height, lands
        "fs_alt_go_home": quad(205, 80, 1.4) + lost_signal(230, 135) + house(45, 138)
        + path([(205, 70), (205, 30), (50, 30), (50, 108)])
        + f'<line x1="20" y1="30" x2="250" y2="30" stroke="{AMBER}" stroke-width="1" stroke-dasharray="2,4"/>\n',
        # lands where it is
        "fs_landing": quad(130, 40, 1.6) + lost_signal(40, 135) + path([(130, 58), (130, 130)]),
        # flies home, then lands there
        "fs_go_home_landing": quad(205, 45, 1.4) + lost_signal(230, 135) + house(50, 138) + path([(190, 50), (50, 50), (50, 108)]),
    }
    for name, scene in scenes.items():
        write(f"failsafe/{name}.svg", w, h, frame + ground + scene)


# ---------------------------------------------------------------------------------------------------------------
# Modules of the connection diagram of the upgrade page, each as a button face: STATE_STROKE is the outline that
# the focused look turns blue.

def module(path_, w, h, inner):
    write(path_, w, h,
          f'<rect x="2" y="2" width="{w - 4}" height="{h - 4}" rx="8" fill="{BG1}" stroke="{STATE_STROKE}" '
          f'stroke-width="3"/>\n' + inner)


def write_modules():
    # main controller: a box with its bus and servo ports along the edge
    ports = "".join(f'<rect x="{24 + i * 16}" y="80" width="10" height="12" rx="1" fill="{BORDER}"/>\n'
                    for i in range(8))
    module("modules/mc.svg", 161, 106,
           f'<rect x="20" y="18" width="121" height="56" rx="6" fill="{BG0}" stroke="{TEXT2}" stroke-width="2"/>\n'
           f'<polygon points="80,26 88,40 72,40" fill="{GREEN}"/>\n'
           f'<circle cx="128" cy="30" r="4" fill="{STATE_INK}"/>\n' + ports)
    # IMU: a small box with its arrow and a cable
    module("modules/imu.svg", 92, 152,
           f'<rect x="18" y="30" width="56" height="56" rx="6" fill="{BG0}" stroke="{TEXT2}" stroke-width="2"/>\n'
           f'<line x1="46" y1="74" x2="46" y2="48" stroke="{AMBER}" stroke-width="3"/>\n'
           f'<polygon points="46,40 53,51 39,51" fill="{AMBER}"/>\n'
           f'<path d="M46 86 V120 Q46 130 56 130 H74" fill="none" stroke="{TEXT2}" stroke-width="2"/>\n')
    # PMU: a box with a lightning bolt
    module("modules/pmu.svg", 95, 88,
           f'<rect x="16" y="16" width="63" height="56" rx="6" fill="{BG0}" stroke="{TEXT2}" stroke-width="2"/>\n'
           f'<polygon points="52,24 36,48 47,48 42,64 60,38 49,38" fill="{AMBER}"/>\n')
    # LED: a module with three lights
    module("modules/led.svg", 85, 130,
           f'<rect x="18" y="20" width="49" height="90" rx="6" fill="{BG0}" stroke="{TEXT2}" stroke-width="2"/>\n'
           f'<circle cx="42.5" cy="42" r="8" fill="{RED}"/>\n<circle cx="42.5" cy="65" r="8" fill="{GREEN}"/>\n'
           f'<circle cx="42.5" cy="88" r="8" fill="{AMBER}"/>\n')
    # GPS: a round puck on a mast
    module("modules/gps.svg", 144, 186,
           f'<line x1="72" y1="90" x2="72" y2="160" stroke="{TEXT2}" stroke-width="4"/>\n'
           f'<line x1="52" y1="160" x2="92" y2="160" stroke="{TEXT2}" stroke-width="4"/>\n'
           f'<ellipse cx="72" cy="62" rx="46" ry="30" fill="{BG0}" stroke="{TEXT2}" stroke-width="2"/>\n'
           f'<polygon points="72,42 80,58 64,58" fill="{GREEN}"/>\n'
           f'<path d="M52 74 A24 24 0 0 0 92 74" fill="none" stroke="{ACCENT}" stroke-width="2"/>\n')


# ---------------------------------------------------------------------------------------------------------------
# Splash, logo and window icon: a hexacopter seen from above in the accent colour, without words.

def emblem(cx, cy, r, stroke=2.0):
    b = []
    for i in range(6):
        a = math.radians(i * 60)
        ex, ey = cx + r * math.sin(a), cy - r * math.cos(a)
        b.append(f'<line x1="{fmt(cx)}" y1="{fmt(cy)}" x2="{fmt(ex)}" y2="{fmt(ey)}" stroke="{TEXT}" '
                 f'stroke-width="{fmt(stroke)}" stroke-linecap="round"/>\n')
        b.append(f'<circle cx="{fmt(ex)}" cy="{fmt(ey)}" r="{fmt(r * 0.32)}" fill="none" stroke="{ACCENT}" '
                 f'stroke-width="{fmt(stroke)}"/>\n')
    b.append(f'<circle cx="{fmt(cx)}" cy="{fmt(cy)}" r="{fmt(r * 0.28)}" fill="{ACCENT}"/>\n')
    return "".join(b)


def write_brand():
    write("brand/logo.svg", 44, 44, emblem(22, 22, 14, 2))
    write("brand/window_icon.svg", 48, 48,
          f'<rect x="0" y="0" width="48" height="48" rx="10" fill="{BG0}"/>\n' + emblem(24, 24, 15, 2.2))
    grid = "".join(f'<line x1="{x}" y1="0" x2="{x}" y2="332" stroke="{BG1}" stroke-width="1"/>\n'
                   for x in range(0, 523, 29))
    grid += "".join(f'<line x1="0" y1="{y}" x2="522" y2="{y}" stroke="{BG1}" stroke-width="1"/>\n'
                    for y in range(0, 333, 29))
    write("brand/splash.svg", 522, 332,
          f'<rect x="0" y="0" width="522" height="332" rx="12" fill="{BG0}"/>\n' + grid
          + f'<rect x="0" y="0" width="522" height="5" fill="{ACCENT}"/>\n'
          + emblem(261, 130, 78, 4)
          + f'<circle cx="261" cy="130" r="118" fill="none" stroke="{BORDER}" stroke-width="2" '
            f'stroke-dasharray="3,7"/>\n'
          + f'<rect x="0" y="280" width="522" height="52" fill="{BG1}"/>\n')


def write_mixer():
    # the numbered motors of the custom mixer's rows, drawn as the frame pictures draw a motor
    for n in range(1, 9):
        write(f"mixer/motor_{n}.svg", 24, 24,
              f'<circle cx="12" cy="12" r="10" fill="{BG0}" stroke="{ACCENT}" stroke-width="1.6"/>\n'
              f'<text x="12" y="16.4" text-anchor="middle" {FONT} font-size="12.5" font-weight="bold" '
              f'fill="{TEXT}">{n}</text>\n')
    # the signs between a gain, its knob scale and the gain in effect


if __name__ == "__main__":
    write_frames()
    write_mounting()
    write_icons()
    write_chrome()
    write_slider()
    write_failsafe()
    write_modules()
    write_brand()
    write_mixer()

#!/usr/bin/env python3
"""Writes the game's own bird skeletons: NAME.json (skeleton) and NAME.atlas (its atlas) for each
bird, in the JSON skeleton and text atlas formats that 2D animation tools export. Run it from any
directory; it writes beside itself. Each bird is described below in world terms (where each bone
and picture sits in the setup pose, the bird's origin at 0, 0, y up); the script turns that into
the parent-relative values the format stores. The dancers are written in the newer layout
(4.x: "value" keys, absolute curve numbers, bounds/offsets atlas lines), the flyers in the older
one (3.8: "angle" keys, curve fractions in curve/c2/c3/c4, xy/size/orig/offset atlas lines), so
that the shipped files exercise both.
"""
import json
import math
import os

HERE = os.path.dirname(os.path.abspath(__file__))


def hexcolor(rgb, a=255):
    return "%02x%02x%02x%02x" % (rgb[0], rgb[1], rgb[2], a)


class Bird:
    def __init__(self, name, newer):
        self.name = name
        self.newer = newer
        self.bones = []  # (name, parent, wx, wy, wrot, length)
        self.world = {}
        self.slots = []  # dicts
        self.regions = {}  # name -> (w, h)
        self.anims = {}

    def bone(self, name, parent, x, y, rot=0.0, length=0.0):
        self.bones.append((name, parent, x, y, rot, length))
        self.world[name] = (x, y, rot)

    def part(self, slot, bone, region, w, h, x, y, rot=0.0, color=None, attachment=None,
             extra=None, mirror=False):
        """A picture of w x h centred at world (x, y), turned rot degrees, on `bone`; mirrored
        top to bottom when `mirror`."""
        self.regions.setdefault(region, (w, h))
        att = {region: self.local_attachment(bone, w, h, x, y, rot, color)}
        if mirror:
            att[region]["scaleY"] = -1
        for name, (ew, eh, ecolor) in (extra or {}).items():
            self.regions.setdefault(name, (ew, eh))
            att[name] = self.local_attachment(bone, ew, eh, x, y, rot, ecolor)
        self.slots.append({"name": slot, "bone": bone,
                           "attachment": attachment if attachment is not None else region,
                           "attachments": att})

    def local_attachment(self, bone, w, h, x, y, rot, color):
        bx, by, br = self.world[bone]
        r = math.radians(-br)
        dx, dy = x - bx, y - by
        a = {"x": round(dx * math.cos(r) - dy * math.sin(r), 2),
             "y": round(dx * math.sin(r) + dy * math.cos(r), 2),
             "rotation": round(rot - br, 2), "width": w, "height": h}
        if color:
            a["color"] = hexcolor(color)
        return a

    def local_bones(self):
        out = []
        for name, parent, x, y, rot, length in self.bones:
            b = {"name": name}
            if parent:
                px, py, pr = self.world[parent]
                r = math.radians(-pr)
                dx, dy = x - px, y - py
                b["parent"] = parent
                lx, ly, lr = dx * math.cos(r) - dy * math.sin(r), dx * math.sin(r) + dy * math.cos(r), rot - pr
            else:
                lx, ly, lr = x, y, rot
            if length:
                b["length"] = length
            if abs(lx) > 1e-6:
                b["x"] = round(lx, 2)
            if abs(ly) > 1e-6:
                b["y"] = round(ly, 2)
            if abs(lr) > 1e-6:
                b["rotation"] = round(lr, 2)
            out.append(b)
        return out

    # --- animation keys ------------------------------------------------------------------
    def keys(self, anim, bone, kind, frames, curve="ease"):
        """frames: [(time, value or (x, y))]. Each step eases in and out unless curve says
        "linear" or "stepped"."""
        tl = self.anims.setdefault(anim, {"bones": {}, "slots": {}})["bones"].setdefault(bone, {})
        tl[kind] = self.encode(frames, kind, curve)

    def slot_keys(self, anim, slot, kind, frames, curve="ease"):
        tl = self.anims.setdefault(anim, {"bones": {}, "slots": {}})["slots"].setdefault(slot, {})
        if kind == "attachment":
            tl[kind] = [{"time": t, "name": n} for t, n in frames]
        else:
            tl["rgba" if self.newer else "color"] = self.encode(frames, "color", curve)

    def encode(self, frames, kind, curve):
        out = []
        for i, (t, v) in enumerate(frames):
            k = {}
            if t:
                k["time"] = round(t, 4)
            if kind == "color":
                k["color"] = v
                channels = None
            elif isinstance(v, tuple):
                k["x"], k["y"] = v
                channels = list(v)
            else:
                k["value" if self.newer else "angle" if kind == "rotate" else "value"] = v
                channels = [v]
            if i + 1 < len(frames):
                if curve == "stepped":
                    k["curve"] = "stepped"
                elif curve == "ease" and channels is not None:
                    t1, v1 = frames[i + 1]
                    nxt = list(v1) if isinstance(v1, tuple) else [v1]
                    if self.newer:
                        c = []
                        for a, b in zip(channels, nxt):
                            c += [round(t + (t1 - t) * 0.42, 4), a, round(t + (t1 - t) * 0.58, 4), b]
                        k["curve"] = c
                    else:
                        k["curve"] = 0.42
                        k["c2"] = 0
                        k["c3"] = 0.58
                        k["c4"] = 1
            out.append(k)
        return out

    # --- output ---------------------------------------------------------------------------
    def pack(self):
        """A shelf packing of the regions on one page, two pixels apart."""
        placed, x, y, shelf, width = {}, 2, 2, 0, 1024
        for name, (w, h) in sorted(self.regions.items(), key=lambda r: -r[1][1]):
            if x + w + 2 > width:
                x, y, shelf = 2, y + shelf + 2, 0
            placed[name] = (x, y, w, h)
            x += w + 2
            shelf = max(shelf, h)
        height = 1
        while height < y + shelf + 2:
            height *= 2
        return placed, width, height

    def write(self):
        placed, pw, ph = self.pack()
        page = self.name + ".png"
        lines = []
        if self.newer:
            lines += [page, "size:%d,%d" % (pw, ph), "filter:Linear,Linear"]
            for name, (x, y, w, h) in placed.items():
                lines += [name, "bounds:%d,%d,%d,%d" % (x, y, w, h)]
        else:
            lines += ["", page, "size: %d,%d" % (pw, ph), "format: RGBA8888",
                      "filter: Linear,Linear", "repeat: none"]
            for name, (x, y, w, h) in placed.items():
                lines += [name, "  rotate: false", "  xy: %d, %d" % (x, y),
                          "  size: %d, %d" % (w, h), "  orig: %d, %d" % (w, h),
                          "  offset: 0, 0", "  index: -1"]
        with open(os.path.join(HERE, self.name + ".atlas"), "w") as f:
            f.write("\n".join(lines) + "\n")

        skin = {}
        for s in self.slots:
            skin[s["name"]] = s["attachments"]
        slots = [{"name": s["name"], "bone": s["bone"], "attachment": s["attachment"]}
                 for s in self.slots]
        doc = {"skeleton": {"spine": "4.1.24" if self.newer else "3.8.99",
                            "images": "./images/"},
               "bones": self.local_bones(),
               "slots": slots,
               "skins": [{"name": "default", "attachments": skin}],
               "animations": {}}
        for name, a in self.anims.items():
            d = {}
            if a["slots"]:
                d["slots"] = a["slots"]
            if a["bones"]:
                d["bones"] = a["bones"]
            doc["animations"][name] = d
        with open(os.path.join(HERE, self.name + ".json"), "w") as f:
            json.dump(doc, f, indent=1)
            f.write("\n")


def loop(period, values, start=0.0):
    """Evenly spaced keys over one period, the first repeated at the end."""
    n = len(values)
    return [(round(start + period * i / n, 4), v) for i, v in enumerate(values)] + \
           [(round(start + period, 4), values[0])]


BLINK = lambda period: [(0, "eye"), (round(period * 0.78, 4), "blink_lid"),
                        (round(period * 0.86, 4), "eye")]


# ---------------------------------------------------------------------------------------------
def dancing_bird():
    """A round blue bird facing us, with a party crest: bobs on the beat, sways, waves its wings
    over its head in turn and taps its feet."""
    b = Bird("DANCING_BIRD", True)
    body, belly_y = (70, 150, 235), 430
    b.bone("root", None, 0, 0)
    b.bone("hip", "root", 0, 300, 90, 300)
    b.bone("head", "hip", 0, 700, 90, 220)
    b.bone("wing_l", "hip", -200, 520, 200, 230)
    b.bone("wing_r", "hip", 200, 520, -20, 230)
    b.bone("tail", "hip", 120, 260, -30, 150)
    b.bone("leg_l", "root", -90, 0, 90, 230)
    b.bone("leg_r", "root", 90, 0, 90, 230)
    b.part("leg_l", "leg_l", "leg", 260, 110, -90, 115, -90, (245, 150, 40))
    b.part("leg_r", "leg_r", "leg", 260, 110, 90, 115, -90, (245, 150, 40))
    b.part("tail", "tail", "tail", 240, 200, 210, 220, -30, (40, 100, 190))
    b.part("wing_l", "wing_l", "wing", 280, 150, -310, 480, 200, (45, 110, 200))
    b.part("body", "hip", "body", 520, 560, 0, belly_y, 0, body)
    b.part("wing_r", "wing_r", "wing", 280, 150, 310, 480, -20, (45, 110, 200))
    b.part("head", "head", "head", 380, 340, 0, 800, 0, body)
    b.part("crest", "head", "crest", 200, 170, 0, 1000, 0, (250, 90, 120))
    b.part("eye_l", "head", "eye", 90, 110, -75, 830, 0, None, extra={"blink_lid": (90, 40, (50, 110, 190))})
    b.part("eye_r", "head", "eye", 90, 110, 75, 830, 0, None, extra={"blink_lid": (90, 40, (50, 110, 190))})
    b.part("beak", "head", "beak", 110, 90, 0, 735, -90, (250, 175, 40))
    p = 1.2
    b.keys("animation", "hip", "translate", loop(p, [(0, 0), (0, -45), (0, 0), (0, -45)]))
    b.keys("animation", "hip", "rotate", loop(p, [0, 6, 0, -6]))
    b.keys("animation", "head", "rotate", loop(p, [0, -9, 0, 9]))
    b.keys("animation", "wing_l", "rotate", loop(p, [0, -95, -20, -95, 0, 0, 0, 0]))
    b.keys("animation", "wing_r", "rotate", loop(p, [0, 0, 0, 0, 0, 95, 20, 95]))
    b.keys("animation", "tail", "rotate", loop(p, [0, 12, 0, 12]))
    b.keys("animation", "leg_l", "rotate", loop(p, [0, -10, 0, 0]))
    b.keys("animation", "leg_r", "rotate", loop(p, [0, 0, 0, 10]))
    b.keys("animation", "head", "scale", loop(p, [(1, 1), (1.04, 0.96), (1, 1), (1.04, 0.96)]))
    for eye in ("eye_l", "eye_r"):
        b.slot_keys("animation", eye, "attachment", BLINK(p))
    return b


def lady_bird():
    """A pink bird facing us with a bow on her head: sways her hips from side to side, hands
    (wings) on her hips, then waves, tilting her head, her cheeks blushing on the beat."""
    b = Bird("LADY BIRD", True)
    pink, wing = (245, 140, 185), (225, 100, 160)
    b.bone("root", None, 0, 0)
    b.bone("hip", "root", 0, 290, 90, 300)
    b.bone("head", "hip", 0, 690, 90, 220)
    b.bone("wing_l", "hip", -190, 560, 235, 230)
    b.bone("wing_r", "hip", 190, 560, -55, 230)
    b.bone("tail", "hip", -130, 250, 210, 150)
    b.bone("leg_l", "root", -80, 0, 90, 230)
    b.bone("leg_r", "root", 80, 0, 90, 230)
    b.part("leg_l", "leg_l", "leg", 250, 100, -80, 110, -90, (240, 120, 120))
    b.part("leg_r", "leg_r", "leg", 250, 100, 80, 110, -90, (240, 120, 120))
    b.part("tail", "tail", "tail", 230, 190, -220, 200, 210, wing)
    b.part("body", "hip", "body", 480, 560, 0, 420, 0, pink)
    b.part("wing_l", "wing_l", "wing", 270, 140, -270, 450, 235, wing, mirror=True)
    b.part("wing_r", "wing_r", "wing", 270, 140, 270, 450, -55, wing)
    b.part("head", "head", "head", 370, 340, 0, 790, 0, pink)
    b.part("cheek_l", "head", "cheek", 80, 50, -120, 745, 0, (250, 90, 130))
    b.part("cheek_r", "head", "cheek", 80, 50, 120, 745, 0, (250, 90, 130))
    b.part("bow", "head", "bow", 230, 130, 90, 960, 15, (150, 80, 215))
    b.part("eye_l", "head", "eye", 85, 105, -70, 820, 0, None, extra={"blink_lid": (85, 36, (225, 110, 165))})
    b.part("eye_r", "head", "eye", 85, 105, 70, 820, 0, None, extra={"blink_lid": (85, 36, (225, 110, 165))})
    b.part("beak", "head", "beak", 100, 80, 0, 730, -90, (250, 185, 60))
    p = 1.6
    b.keys("animation", "hip", "translate", loop(p, [(0, 0), (-45, -20), (0, 0), (45, -20)]))
    b.keys("animation", "hip", "rotate", loop(p, [0, 9, 0, -9]))
    b.keys("animation", "head", "rotate", loop(p, [0, -14, 0, 14]))
    b.keys("animation", "wing_l", "rotate", loop(p, [0, 15, 0, 15, 0, -120, -80, -120]))
    b.keys("animation", "wing_r", "rotate", loop(p, [0, -15, 0, -15, 0, -15, 0, -15]))
    b.keys("animation", "tail", "rotate", loop(p, [0, -15, 0, 15]))
    b.keys("animation", "leg_l", "rotate", loop(p, [0, -6, 0, 4]))
    b.keys("animation", "leg_r", "rotate", loop(p, [0, -4, 0, 6]))
    for cheek in ("cheek_l", "cheek_r"):
        b.slot_keys("animation", cheek, "color",
                    loop(p, ["ffffff66", "ffffffff", "ffffff66", "ffffffff"]))
    for eye in ("eye_l", "eye_r"):
        b.slot_keys("animation", eye, "attachment", BLINK(p))
    return b


def eagle():
    """A brown eagle with a white head facing us: spreads its great wings and beats them on the
    beat, stamping left and right, its head snapping from side to side."""
    b = Bird("EGLE DANCING", True)
    brown, wing, white = (125, 82, 45), (100, 64, 34), (246, 244, 236)
    b.bone("root", None, 0, 0)
    b.bone("hip", "root", 0, 300, 90, 300)
    b.bone("head", "hip", 0, 720, 90, 200)
    b.bone("wing_l", "hip", -170, 600, 160, 330)
    b.bone("wing_r", "hip", 170, 600, 20, 330)
    b.bone("tail", "hip", 0, 170, -90, 150)
    b.bone("leg_l", "root", -95, 0, 90, 230)
    b.bone("leg_r", "root", 95, 0, 90, 230)
    b.part("tail", "tail", "tail", 200, 170, 0, 150, -90, white)
    b.part("leg_l", "leg_l", "leg", 260, 120, -95, 115, -90, (250, 200, 40))
    b.part("leg_r", "leg_r", "leg", 260, 120, 95, 115, -90, (250, 200, 40))
    b.part("wing_l", "wing_l", "wing", 420, 190, -360, 665, 160, wing, mirror=True)
    b.part("wing_r", "wing_r", "wing", 420, 190, 360, 665, 20, wing)
    b.part("body", "hip", "body", 460, 580, 0, 440, 0, brown)
    b.part("head", "head", "head", 330, 330, 0, 820, 0, white)
    b.part("eye_l", "head", "eye", 80, 70, -65, 850, -8, (255, 215, 70), extra={"blink_lid": (80, 30, (225, 222, 212))})
    b.part("eye_r", "head", "eye", 80, 70, 65, 850, 8, (255, 215, 70), extra={"blink_lid": (80, 30, (225, 222, 212))})
    b.part("beak", "head", "beak", 130, 120, 0, 760, -90, (250, 195, 35))
    p = 1.0
    b.keys("animation", "hip", "translate", loop(p, [(0, 0), (0, -40), (0, 0), (0, -40)]))
    b.keys("animation", "wing_l", "rotate", loop(p, [0, -45, 0, 30]))
    b.keys("animation", "wing_r", "rotate", loop(p, [0, 45, 0, -30]))
    # The head snaps from side to side, and is straight again before the loop starts over.
    b.keys("animation", "head", "rotate", [(0, 0), (0.25, 10), (0.5, 0), (0.75, -10), (0.875, 0),
                                           (1.0, 0)], curve="stepped")
    b.keys("animation", "leg_l", "translate", loop(p, [(0, 0), (0, 60), (0, 0), (0, 0)]))
    b.keys("animation", "leg_r", "translate", loop(p, [(0, 0), (0, 0), (0, 0), (0, 60)]))
    b.keys("animation", "tail", "rotate", loop(p, [0, 8, 0, -8]))
    for eye in ("eye_l", "eye_r"):
        b.slot_keys("animation", eye, "attachment", [(0, "eye"), (0.8, "blink_lid"), (0.9, "eye")])
    return b


def parrot():
    """A green parrot with a red head, seen from the side facing right, moonwalking: each foot in
    turn slides back along the floor while the other lifts and steps forward, the body gliding,
    the head pecking forward and back on the beat."""
    b = Bird("perrot moon walk dance", True)
    green, red, blue = (60, 175, 80), (225, 50, 45), (40, 95, 205)
    b.bone("root", None, 0, 0)
    b.bone("hip", "root", 0, 300, 100, 300)
    b.bone("head", "hip", 70, 700, 80, 200)
    b.bone("wing", "hip", 20, 560, 250, 300)
    b.bone("tail", "hip", -110, 260, 215, 300)
    b.bone("leg_b", "root", -40, 0, 90, 240)
    b.bone("leg_f", "root", 60, 0, 90, 240)
    b.part("tail", "tail", "tail", 360, 160, -257, 157, 215, (245, 205, 40))
    b.part("leg_b", "leg_b", "leg", 260, 100, 0, 115, -90, (120, 120, 130))
    b.part("body", "hip", "body", 400, 560, 10, 440, -8, green)
    b.part("leg_f", "leg_f", "leg", 260, 100, 100, 115, -90, (140, 140, 150))
    b.part("wing", "wing", "wing", 420, 200, -40, 420, 250, blue, mirror=True)
    b.part("head", "head", "head", 330, 300, 90, 800, 0, red)
    b.part("crest", "head", "crest", 170, 140, 40, 960, 20, (250, 120, 40))
    b.part("eye", "head", "eye", 80, 95, 150, 830, 0, None, extra={"blink_lid": (80, 34, (205, 45, 40))})
    b.part("beak", "head", "beak", 150, 140, 270, 760, -25, (245, 230, 170))
    p = 1.4
    h = p / 2
    # Front foot: slides back while planted (linear), then lifts and steps forward.
    b.keys("animation", "leg_f", "translate",
           [(0, (0, 0)), (h * 0.7, (-110, 0)), (h * 0.85, (-60, 50)), (h, (0, 0)), (p, (0, 0))],
           curve="linear")
    b.keys("animation", "leg_b", "translate",
           [(0, (0, 0)), (h, (0, 0)), (h + h * 0.7, (-110, 0)), (h + h * 0.85, (-60, 50)),
            (p, (0, 0))], curve="linear")
    b.keys("animation", "leg_f", "rotate", [(0, 0), (h * 0.7, 12), (h * 0.85, -20), (h, 0), (p, 0)])
    b.keys("animation", "leg_b", "rotate", [(0, 0), (h, 0), (h * 1.7, 12), (h * 1.85, -20), (p, 0)])
    b.keys("animation", "hip", "translate", loop(p, [(0, 0), (-25, 20), (0, 0), (-25, 20)]))
    b.keys("animation", "hip", "rotate", loop(p, [0, -5, 0, -5]))
    b.keys("animation", "head", "translate", loop(p, [(0, 0), (40, -10), (0, 0), (40, -10)]))
    b.keys("animation", "head", "rotate", loop(p, [0, -8, 0, -8]))
    b.keys("animation", "wing", "rotate", loop(p, [0, 10, 0, 10]))
    b.keys("animation", "tail", "rotate", loop(p, [0, -6, 0, 6]))
    b.slot_keys("animation", "eye", "attachment", BLINK(p))
    return b


def top_view():
    """A bird seen from above, head up the screen, wings spread: the wings beat (shortening as
    they sweep down out of sight and back), the tail steers, the body rises and falls."""
    b = Bird("top viwe bird flaying", False)
    body, wing = (95, 160, 230), (60, 115, 200)
    b.bone("root", None, 0, 0)
    b.bone("body", "root", 0, -120, 90, 300)
    b.bone("head", "body", 0, 170, 90, 120)
    b.bone("wing_l", "body", -55, 40, 180, 260)
    b.bone("wing_r", "body", 55, 40, 0, 260)
    b.bone("tail", "body", 0, -120, -90, 150)
    b.part("tail", "tail", "tail", 170, 160, 0, -190, -90, wing)
    b.part("wing_l", "wing_l", "wing", 280, 130, -185, 40, 180, wing, mirror=True)
    b.part("wing_r", "wing_r", "wing", 280, 130, 185, 40, 0, wing)
    b.part("body", "body", "body", 170, 330, 0, 10, 0, body)
    b.part("head", "head", "head", 150, 150, 0, 190, 0, body)
    b.part("beak", "head", "beak", 60, 60, 0, 280, 90, (250, 180, 40))
    b.part("eye_l", "head", "eye", 36, 44, -52, 215, 180, None)
    b.part("eye_r", "head", "eye", 36, 44, 52, 215, 0, None)
    p = 0.5
    # Two wing beats to one swing of the tail.
    b.keys("animation", "wing_l", "scale", loop(2 * p, [(1, 1), (0.45, 1.1)] * 2))
    b.keys("animation", "wing_r", "scale", loop(2 * p, [(1, 1), (0.45, 1.1)] * 2))
    b.keys("animation", "wing_l", "rotate", loop(2 * p, [-10, 12] * 2))
    b.keys("animation", "wing_r", "rotate", loop(2 * p, [10, -12] * 2))
    b.keys("animation", "body", "scale", loop(2 * p, [(1, 1), (1.04, 1.04)] * 2))
    b.keys("animation", "tail", "rotate", loop(2 * p, [0, 8, 0, -8]))
    return b


def flying():
    """A bird in flight seen from the side, heading right: both wings beat, the near one in front
    of the body and the far one behind, the body rising as the wings come down, the tail
    balancing."""
    b = Bird("flay bird", False)
    body, near, far = (245, 180, 60), (225, 140, 40), (185, 110, 35)
    b.bone("root", None, 0, 0)
    # The catch-the-bird game places this bird's collision box 26 points right of and 113 points
    # above its node at scale 0.4, so the body sits there: 65 units right, 282 units up.
    b.bone("body", "root", 15, 282, 0, 300)
    b.bone("head", "body", 170, 40, 10, 120)
    b.bone("wing_far", "body", 10, 50, 100, 300)
    b.bone("wing_near", "body", -20, 45, 80, 300)
    b.bone("tail", "body", -160, 10, 180, 150)
    b.bone("leg", "body", -40, -70, 215, 100)
    b.part("wing_far", "wing_far", "wing", 300, 140, -15, 200, 100, far, mirror=True)
    b.part("tail", "tail", "tail", 200, 150, -250, 15, 180, near)
    b.part("leg", "leg", "leg", 110, 50, -75, -95, 215, (240, 120, 60))
    b.part("body", "body", "body", 360, 210, 0, 0, 0, body)
    b.part("head", "head", "head", 170, 160, 195, 55, 0, body)
    b.part("beak", "head", "beak", 90, 60, 300, 40, -8, (240, 110, 40))
    b.part("eye", "head", "eye", 44, 52, 220, 80, 0, None)
    b.part("wing_near", "wing_near", "wing", 300, 140, -45, 195, 80, near)
    p = 0.6
    b.keys("animation", "wing_near", "rotate", [(0, 20), (p * 0.45, -125), (p, 20)])
    b.keys("animation", "wing_far", "rotate", [(0, -15), (p * 0.45, 105), (p, -15)])
    b.keys("animation", "wing_near", "scale", [(0, (1, 1)), (p * 0.45, (0.85, 1.1)), (p, (1, 1))])
    b.keys("animation", "body", "translate", [(0, (0, 0)), (p * 0.45, (0, 28)), (p, (0, 0))])
    b.keys("animation", "tail", "rotate", [(0, -6), (p * 0.45, 8), (p, -6)])
    b.keys("animation", "head", "rotate", [(0, 4), (p * 0.45, -4), (p, 4)])
    return b


if __name__ == "__main__":
    for make in (dancing_bird, lady_bird, eagle, parrot, top_view, flying):
        make().write()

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
             extra=None):
        """A picture of w x h centred at world (x, y), turned rot degrees, on `bone`."""
        self.regions.setdefault(region, (w, h))
        att = {region: self.local_attachment(bone, w, h, x, y, rot, color)}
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


if __name__ == "__main__":
    for make in (dancing_bird,):
        make().write()

#!/usr/bin/env python3
"""Runs two builds of qarn-mission on the same inputs and says where they differ.

    tests/tools/compare_companion.py OLD_BIN NEW_BIN [--datakit PATH] [--keep DIR] [--match WORD]

Every command (with its --help), --version and several kinds of bad use run on the demo mission, on
missions made from it (changed dumps written back with load, truncated and damaged files, empty and odd
names), on hostile JSON and on hostile Tiled maps (TMX and the JSON form). Each run starts in a scratch
folder of its own, a copy of the same prepared folder, and standard output, standard error, every file
in the folder afterwards and the exit status are compared.

The exit statuses changed on purpose between the two builds, so OLD's status is mapped before it is
compared: 64 (bad use) became 2; check's 2 (errors) and diff's 2 (trouble) became 1. The help texts of
check and diff name those statuses, so OLD's wording of them is mapped to NEW's as well.

Prints one line per difference and a summary; exits 1 on any difference, 2 on bad use.
"""

import argparse
import base64
import json
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import zlib

# OLD help text -> NEW help text: the two lines that state the exit statuses.
HELP_TEXT_CHANGES = [
    ("every problem the game would meet; exit 0 clean, 1 warnings, 2 errors",
     "every problem the game would meet; exit 0 clean, 1 warnings or errors"),
    ("what changed between two missions; exit 0 same, 1 different, 2 trouble",
     "what changed between two missions; exit 0 same, 1 different or trouble"),
]


def mapped_old_status(arguments, status):
    """OLD's exit status as the new scheme gives it."""
    command = next((a for a in arguments if not a.startswith("-")), "")
    if status == 64:
        return 2
    if command in ("check", "diff") and status == 2:
        return 1
    return status


def mapped_old_text(text):
    for old, new in HELP_TEXT_CHANGES:
        text = text.replace(old.encode(), new.encode())
    return text


# ---------------------------------------------------------------------------------------------------
# The prepared folder: data/, missions/ and inputs/ (JSON, Tiled maps, pictures), made once.


def run_quiet(binary, arguments, cwd):
    return subprocess.run([binary] + arguments, cwd=cwd, stdout=subprocess.PIPE, stderr=subprocess.PIPE)


def png_chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def rgb_png(width, height, colour_of):
    rows = b"".join(b"\0" + b"".join(bytes(colour_of(x, y)) for x in range(width)) for y in range(height))
    return (b"\x89PNG\r\n\x1a\n" + png_chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
            + png_chunk(b"IDAT", zlib.compress(rows)) + png_chunk(b"IEND", b""))


def json_mutations(demo):
    """(name, changed dump) pairs: missions that load writes, each a kind of finding or an odd value."""
    out = []

    def change(name, edit):
        j = json.loads(json.dumps(demo))
        edit(j)
        out.append((name, j))

    m = lambda j: j["mission"]
    change("START600", lambda j: m(j)["parameters"].__setitem__("startX", 600))
    change("NOEND", lambda j: m(j)["stairs"][0].update({"endX": 0, "endY": 0}))
    change("BADTYPE", lambda j: m(j)["exactActors"][0].__setitem__("type", 250))
    change("BADDIR", lambda j: m(j)["exactActors"][1].__setitem__("direction", 1023))
    change("ROWZERO", lambda j: m(j)["exactActors"][0].__setitem__("y", 0))
    change("OFFMAP", lambda j: m(j)["exactActors"][2].update({"x": 300, "y": 300}))
    change("REPEATED", lambda j: m(j)["randomLocations"][0]["cells"].append(m(j)["randomLocations"][0]["cells"][0]))
    change("NORANDOM", lambda j: m(j).__setitem__("randomLocations", []))
    change("NOACTORS", lambda j: m(j).__setitem__("exactActors", []))
    change("NOSTAIRS", lambda j: m(j).__setitem__("stairs", []))
    change("NOLIFTS", lambda j: m(j).__setitem__("lifts", []))
    change("NOCLOSET", lambda j: m(j).__setitem__("closets", []))
    change("BOMBS", lambda j: m(j)["parameters"]["levelValues"]["bombs"].__setitem__(4, 6))
    change("TIME", lambda j: m(j)["parameters"]["levelValues"]["timeLimit"].__setitem__(0, 999))
    change("BLOCK999", lambda j: j["map"]["layers"][0]["cells"][3].__setitem__(3, 999))
    change("BLOCK0", lambda j: j["map"]["layers"][0]["cells"][5].__setitem__(5, 0))
    change("CELLS", lambda j: j["map"]["layers"][0]["cells"][10].__setitem__(10, 3))
    change("NAMED", lambda j: j["map"].__setitem__("blockFileName", "OTHER.BLK"))
    change("NONAME", lambda j: j["map"].__setitem__("blockFileName", ""))
    change("UPNAME", lambda j: j["map"].__setitem__("blockFileName", "../DEMO.BLK"))
    change("RESERVED", lambda j: j["map"].__setitem__("reservedName", "XYZ"))
    change("NOINF", lambda j: j.pop("blockInfo"))
    change("MAPONLY", lambda j: (j.pop("blockInfo"), j.pop("mission")))
    change("MISONLY", lambda j: (j.pop("blockInfo"), j.pop("map")))
    change("LONGLINE", lambda j: m(j)["briefing"].__setitem__(0, "A" * 45))
    change("HIGHTEXT", lambda j: m(j)["victory"].__setitem__(0, "\u00e9\u00ff caf\u00e9"))
    change("SERVER", lambda j: m(j)["parameters"].update({"serverRoomLeft": 30, "serverRoomRight": 5}))
    change("VICTORY", lambda j: m(j)["parameters"].__setitem__("victoryCondition", 77))
    change("WRAP", lambda j: j["map"]["layers"][1].update({"xWrap": 1, "yDivisor": 3}))
    change("LIFT", lambda j: m(j)["lifts"][0].__setitem__("speed", 999))
    change("LIFTFLOOR", lambda j: m(j)["lifts"][0]["floorPositions"].__setitem__(1, [0, 0]))
    change("CLOSETNAME", lambda j: m(j)["closets"][0].__setitem__("name", "A VERY LONG CLOSET NAME"))
    change("INFFLAGS", lambda j: j["blockInfo"][3].__setitem__(0, 255))
    change("SMALL", lambda j: j["map"]["layers"][1].update(
        {"xSize": 5, "ySize": 4, "cells": [row[:5] for row in j["map"]["layers"][1]["cells"][:4]]}))
    return out


def hostile_json(demo):
    """(file name, bytes) of JSON that load must refuse or take with care."""
    text = json.dumps(demo)
    cases = {
        "empty.json": b"",
        "null.json": b"null",
        "array.json": b"[]",
        "number.json": b"12",
        "string.json": b"\"map\"",
        "notjson.json": b"{ this is not json",
        "truncated.json": text[: len(text) // 2].encode(),
        "bom.json": b"\xef\xbb\xbf" + text.encode(),
        "latin1.json": text.replace("DEMO.BLK", "D\u00c9MO").encode("latin-1", "replace"),
        "deep.json": b"[" * 100000 + b"]" * 100000,
        "nul.json": text.encode().replace(b"DEMO", b"DE\0O", 1),
        "nothing.json": json.dumps({"format": "qarn-mission 1"}).encode(),
    }

    def variant(name, edit):
        j = json.loads(text)
        edit(j)
        cases[name] = json.dumps(j).encode()

    variant("noformat.json", lambda j: j.pop("format"))
    variant("badformat.json", lambda j: j.__setitem__("format", "qarn-mission 99"))
    variant("extra.json", lambda j: j.__setitem__("extra", 1))
    variant("maptype.json", lambda j: j.__setitem__("map", [1, 2]))
    variant("hugecell.json", lambda j: j["map"]["layers"][0]["cells"][2].__setitem__(3, 70000))
    variant("negcell.json", lambda j: j["map"]["layers"][0]["cells"][2].__setitem__(3, -1))
    variant("floatcell.json", lambda j: j["map"]["layers"][0]["cells"][2].__setitem__(3, 1.5))
    variant("bigint.json", lambda j: j["mission"]["parameters"].__setitem__("startX", 10 ** 30))
    variant("strnum.json", lambda j: j["mission"]["parameters"].__setitem__("startX", "32"))
    variant("boolnum.json", lambda j: j["mission"]["parameters"].__setitem__("startX", True))
    variant("nullnum.json", lambda j: j["mission"]["parameters"].__setitem__("startX", None))
    variant("nolayers.json", lambda j: j["map"].pop("layers"))
    variant("fivelayers.json", lambda j: j["map"]["layers"].append(j["map"]["layers"][0]))
    variant("hugesize.json", lambda j: j["map"]["layers"][0].__setitem__("xSize", 100000))
    variant("rowshort.json", lambda j: j["map"]["layers"][0]["cells"][0].pop())
    variant("longname.json", lambda j: j["map"].__setitem__("blockFileName", "N" * 40))
    variant("manyactors.json", lambda j: j["mission"].__setitem__(
        "exactActors", j["mission"]["exactActors"] * 200))
    variant("actortype.json", lambda j: j["mission"]["exactActors"].__setitem__(0, "actor"))
    variant("missingx.json", lambda j: j["mission"]["exactActors"][0].pop("x"))
    variant("textlines.json", lambda j: j["mission"]["briefing"].extend(["x"] * 200))
    variant("textnum.json", lambda j: j["mission"].__setitem__("briefing", 5))
    variant("textlong.json", lambda j: j["mission"]["victory"].__setitem__(0, "x" * 5000))
    variant("infshort.json", lambda j: j["blockInfo"].__setitem__(2, [0, 0]))
    variant("infnum.json", lambda j: j.__setitem__("blockInfo", 3))
    variant("infhuge.json", lambda j: j.__setitem__("blockInfo", [[0] * 16] * 70000))
    variant("nostairs.json", lambda j: j["mission"].pop("stairs"))
    variant("floors.json", lambda j: j["mission"]["lifts"][0].__setitem__("floorCount", 200))
    cases["dupkey.json"] = text.replace("{", "{\"format\": \"x\", ", 1).encode()
    return cases


def hostile_tiled(tmx, tmj):
    """(file name, text) of Tiled maps that import-tiled must refuse or take with care; each beside the
    exported tilesets."""
    cases = {}

    def sub(name, source, old, new, count=1):
        if old in source:
            cases[name] = source.replace(old, new, count)

    for kind, source in (("tmx", tmx), ("tmj", tmj)):
        cases["same." + kind] = source
        cases["empty." + kind] = ""
        cases["half." + kind] = source[: len(source) // 2]
        cases["garbage." + kind] = "\x00\x01 not a map at all <<<"
    # TMX
    sub("infinite.tmx", tmx, 'infinite="0"', 'infinite="1"')
    sub("tilewidth.tmx", tmx, 'tilewidth="16"', 'tilewidth="32"')
    sub("hugewidth.tmx", tmx, 'width="37"', 'width="99999999"')
    sub("negwidth.tmx", tmx, 'width="37"', 'width="-5"')
    sub("zstd.tmx", tmx, 'encoding="csv"', 'encoding="base64" compression="zstd"')
    sub("base64.tmx", tmx, 'encoding="csv"', 'encoding="base64"')
    sub("gzip.tmx", tmx, 'encoding="csv"', 'encoding="base64" compression="gzip"')
    sub("noencoding.tmx", tmx, ' encoding="csv"', '')
    sub("layername.tmx", tmx, 'name="layer 1"', 'name="layer 9"')
    sub("flipped.tmx", tmx, '<data encoding="csv">\n', '<data encoding="csv">\n2147483649,')
    sub("bigid.tmx", tmx, ',', ',4294967295,', 3)
    sub("nosource.tmx", tmx, 'source="', 'sauce="')
    sub("missingtsx.tmx", tmx, '-actors.tsx', '-nothing.tsx')
    sub("objecttype.tmx", tmx, '<object ', '<object template="x.tx" ')
    sub("property.tmx", tmx, '<property name="', '<property name="unknown', )
    sub("propvalue.tmx", tmx, 'value="', 'value="x', )
    sub("unknownlayer.tmx", tmx, '</map>', '<layer id="99" name="extra" width="1" height="1">'
        '<data encoding="csv">0</data></layer></map>')
    sub("nesting.tmx", tmx, '</map>', '<group>' * 300 + '</group>' * 300 + '</map>')
    sub("entity.tmx", tmx, '<?xml version="1.0" encoding="UTF-8"?>',
        '<?xml version="1.0"?><!DOCTYPE map [<!ENTITY a "aaaaaaaaaa"><!ENTITY b "&a;&a;&a;&a;&a;">]>')
    # TMJ
    try:
        j = json.loads(tmj)
    except ValueError:
        j = None
    if isinstance(j, dict):
        def variant(name, edit):
            k = json.loads(tmj)
            try:
                edit(k)
            except (KeyError, IndexError, TypeError):
                return
            cases[name] = json.dumps(k, indent=1)

        variant("infinite.tmj", lambda k: k.__setitem__("infinite", True))
        variant("hugewidth.tmj", lambda k: k.__setitem__("width", 10 ** 12))
        variant("strwidth.tmj", lambda k: k.__setitem__("width", "37"))
        variant("floatwidth.tmj", lambda k: k.__setitem__("width", 37.5))
        variant("nolayers.tmj", lambda k: k.pop("layers"))
        variant("layerobj.tmj", lambda k: k.__setitem__("layers", {"a": 1}))
        variant("datastr.tmj", lambda k: k["layers"][0].__setitem__("data", "AAAA"))
        variant("datashort.tmj", lambda k: k["layers"][0]["data"].pop())
        variant("datahuge.tmj", lambda k: k["layers"][0]["data"].__setitem__(0, 2 ** 40))
        variant("dataneg.tmj", lambda k: k["layers"][0]["data"].__setitem__(0, -3))
        variant("zstd.tmj", lambda k: k["layers"][0].update({"encoding": "base64", "compression": "zstd",
                                                             "data": base64.b64encode(b"\0" * 8).decode()}))
        variant("badb64.tmj", lambda k: k["layers"][0].update({"encoding": "base64", "data": "!!!!"}))
        variant("tilesets.tmj", lambda k: k.__setitem__("tilesets", []))
        variant("firstgid.tmj", lambda k: k["tilesets"][0].__setitem__("firstgid", 0))
        variant("props.tmj", lambda k: k.__setitem__("properties", [{"name": "x", "type": "int", "value": "y"}]))
        variant("propnull.tmj", lambda k: k.__setitem__("properties", None))
        variant("objects.tmj", lambda k: [layer.__setitem__("objects", [{"id": 1, "x": 1e300, "y": -1e300}])
                                          for layer in k["layers"] if "objects" in layer])
        variant("tilesize.tmj", lambda k: k.__setitem__("tileheight", 0))
    return cases


def prepare(old, datakit, root):
    """The prepared folder and the list of runs: (name, arguments) pairs."""
    base = os.path.join(root, "prepared")
    os.makedirs(base)
    subprocess.run([datakit, base], check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    missions = os.path.join(base, "missions")
    inputs = os.path.join(base, "inputs")
    os.makedirs(inputs)
    demo_files = {ext: open(os.path.join(missions, "DEMO" + ext), "rb").read()
                  for ext in (".map", ".inf", ".mis", ".blk")}

    # Changed dumps, written back with load (by OLD: both builds then read the same files).
    dumped = run_quiet(old, ["dump", "missions/DEMO"], base)
    demo = json.loads(dumped.stdout)
    names = ["DEMO"]
    for name, changed in json_mutations(demo):
        path = os.path.join(inputs, name + ".json")
        with open(path, "w") as f:
            json.dump(changed, f)
        run_quiet(old, ["load", "inputs/" + name + ".json", "missions/" + name], base)
        if not os.path.exists(os.path.join(missions, name + ".blk")):
            shutil.copy(os.path.join(missions, "DEMO.blk"), os.path.join(missions, name + ".blk"))
        names.append(name)
    os.remove(os.path.join(missions, "NONAME.blk"))  # takes the block set its map names: none
    os.remove(os.path.join(missions, "NAMED.blk"))   # names OTHER.BLK, which is not there

    # Damaged files: each file of the demo cut short, emptied or with bytes changed; missing files.
    def write_mission(name, files):
        for ext, data in files.items():
            with open(os.path.join(missions, name + ext), "wb") as f:
                f.write(data)
        names.append(name)

    for ext in (".map", ".inf", ".mis", ".blk"):
        size = len(demo_files[ext])
        for label, cut in (("HALF", size // 2), ("HEAD", 7), ("ZERO", 0), ("LONG", -1)):
            files = dict(demo_files)
            files[ext] = demo_files[ext] + b"\xff" * 33 if cut < 0 else demo_files[ext][:cut]
            write_mission(label + ext[1:].upper(), files)
        for seed in range(2):
            data = bytearray(demo_files[ext])
            for k in range(12):
                data[(k * 2654435761 + seed * 97) % len(data)] ^= 0x5A + k
            files = dict(demo_files)
            files[ext] = bytes(data)
            write_mission("FLIP%d%s" % (seed, ext[1:].upper()), files)
        files = dict(demo_files)
        files.pop(ext)
        write_mission("NO" + ext[1:].upper(), files)
    write_mission("ONLYMAP", {".map": demo_files[".map"]})
    write_mission("ONLYMIS", {".mis": demo_files[".mis"]})
    # Odd names.
    for name in ("a b", "lower", "Mixed.Dots", "-dash", "x" * 40, "\u00c9T\u00c9", "$DOLLAR"):
        write_mission(name, dict(demo_files))
    names.append("NONE")  # no mission at all
    names.append("")      # "missions/": an empty name

    # Pictures for pack-blocks: the demo's sheet, and sheets with colours outside the palette.
    run_quiet(old, ["unpack-blocks", "missions/DEMO.blk", "-o", "inputs/sheet.png"], base)
    with open(os.path.join(inputs, "offpalette.png"), "wb") as f:
        f.write(rgb_png(32, 16, lambda x, y: (x * 7 % 256, y * 13 % 256, (x + y) * 5 % 256)))
    with open(os.path.join(inputs, "odd.png"), "wb") as f:
        f.write(rgb_png(17, 9, lambda x, y: (0, 0, 0)))
    with open(os.path.join(inputs, "notpng.png"), "wb") as f:
        f.write(b"not a png")

    for name, data in hostile_json(demo).items():
        with open(os.path.join(inputs, name), "wb") as f:
            f.write(data)

    # Tiled maps: the demo exported by OLD, then changed, each beside the exported tilesets.
    tiled = os.path.join(base, "tiled")
    run_quiet(old, ["export-tiled", "missions/DEMO", "-o", "tiled/DEMO.tmx"], base)
    run_quiet(old, ["export-tiled", "missions/DEMO", "-o", "tiled/DEMO.tmj"], base)
    tmx = open(os.path.join(tiled, "DEMO.tmx"), encoding="utf-8").read()
    tmj = open(os.path.join(tiled, "DEMO.tmj"), encoding="utf-8").read()
    hostile = hostile_tiled(tmx, tmj)
    for name, text in hostile.items():
        with open(os.path.join(tiled, "h-" + name), "w", encoding="utf-8", errors="surrogateescape") as f:
            f.write(text)

    runs = []
    for name in names:
        mission = "missions/" + name
        runs += [
            ["info", mission],
            ["check", mission],
            ["check", mission, "--json"],
            ["render", mission, "-o", "out.png"],
            ["render", mission, "-o", "out.png", "--layers", "1,2,3,4", "--overlay",
             "actors,random,stairs,closets,lifts,flags", "--scale", "2"],
            ["dump", mission],
            ["dump", mission, "-o", "out/dump.json"],
            ["dump", mission + ".mis"],
            ["diff", "missions/DEMO", mission],
            ["diff", mission, "missions/DEMO", "--png", "diff.png"],
            ["export-tiled", mission, "-o", "tiled/out/" + (name or "EMPTY") + ".tmx"],
        ]
    for name in names[:12]:
        mission = "missions/" + name
        runs += [
            ["render", mission, "-o", "out.png", "--overlay", "flags", "--layers", "2,1"],
            ["render", mission, "-o", "out.png", "--overlay", "actors", "--scale", "3", "--data", "data"],
            ["dump", mission + ".map"],
            ["dump", mission + ".inf"],
            ["export-tiled", mission, "-o", "tiled/out/M.tmj"],
            ["unpack-blocks", mission + ".blk", "-o", "sheet.png"],
        ]
    for name, _ in json_mutations(demo):
        runs.append(["load", "inputs/" + name + ".json", "missions/LOADED"])
        runs.append(["load", "inputs/" + name + ".json", "missions/DEMO"])
    for name in sorted(hostile_json(demo)):
        runs.append(["load", "inputs/" + name, "missions/HOSTILE"])
    for name in sorted(hostile):
        runs.append(["import-tiled", "tiled/h-" + name, "missions/IMPORTED"])
    runs += [
        ["import-tiled", "tiled/DEMO.tmx", "missions/DEMO"],
        ["import-tiled", "tiled/DEMO.tmj", "missions/BACK"],
        ["import-tiled", "tiled/DEMO.tmx", "missions/BACK", "--blocks"],
        ["import-tiled", "tiled/DEMO.tmj", "missions/BACK", "--blocks", "--data", "data"],
        ["import-tiled", "tiled/DEMO.tmx", "missions/BACK", "--blocks", "--data", "nowhere"],
        ["import-tiled", "tiled/DEMO.png", "missions/BACK"],
        ["import-tiled", "tiled/NONE.tmx", "missions/BACK"],
        ["export-tiled", "missions/DEMO", "-o", "tiled/DEMO.png"],
        ["export-tiled", "missions/DEMO", "-o", "tiled/NEW.json"],
        ["export-tiled", "missions/DEMO", "-o", "tiled/NEW.tmx", "--data", "nowhere"],
        ["export-tiled", "missions/DEMO", "-o", "missions/DEMO.map"],
        ["pack-blocks", "inputs/sheet.png", "-o", "missions/PACKED.blk"],
        ["pack-blocks", "inputs/sheet.png", "-o", "missions/PACKED.blk", "--transparent", "0"],
        ["pack-blocks", "inputs/sheet.png", "-o", "missions/DEMO.blk"],
        ["pack-blocks", "inputs/offpalette.png", "-o", "missions/PACKED.blk"],
        ["pack-blocks", "inputs/offpalette.png", "-o", "missions/PACKED.blk", "--nearest"],
        ["pack-blocks", "inputs/offpalette.png", "-o", "missions/PACKED.blk", "--nearest", "--transparent", "7"],
        ["pack-blocks", "inputs/odd.png", "-o", "missions/PACKED.blk"],
        ["pack-blocks", "inputs/notpng.png", "-o", "missions/PACKED.blk"],
        ["pack-blocks", "inputs/none.png", "-o", "missions/PACKED.blk"],
        ["pack-blocks", "inputs/sheet.png", "-o", "elsewhere/PACKED.blk"],
        ["pack-blocks", "inputs/sheet.png", "-o", "PACKED.blk", "--data", "data"],
        ["unpack-blocks", "missions/DEMO.blk", "-o", "missions/DEMO.blk"],
        ["unpack-blocks", "missions/HALFBLK.blk", "-o", "sheet.png"],
        ["unpack-blocks", "inputs/sheet.png", "-o", "sheet2.png", "--data", "data"],
        ["unpack-blocks", "missions/NONE.blk", "-o", "sheet.png"],
        ["palette", "-o", "paint/qarn"],
        ["palette", "-o", "paint/qarn.gpl", "--data", "data"],
        ["palette", "-o", "colours.png"],
        ["palette", "-o", "data/qarn.pal"],
        ["palette", "-o", "x", "--data", "nowhere"],
        ["diff", "missions/DEMO", "missions/DEMO"],
        ["diff", "missions/DEMO", "missions/DEMO", "--png", "same.png", "--data", "nowhere"],
        ["diff", "missions/DEMO", "missions/DEMO", "--png", "missions/DEMO.map"],
        ["diff", "missions/NONE", "missions/DEMO"],
        ["render", "missions/DEMO", "-o", "out.png", "--data", "nowhere"],
        ["render", "missions/DEMO", "-o", "missions/DEMO.inf"],
        ["dump", "missions/DEMO", "-o", "missions/DEMO.mis"],
        ["dump", "inputs/sheet.png"],
        ["load", "inputs/none.json", "missions/X"],
        ["load", "inputs/START600.json", "nowhere/X"],
        # Bad use.
        [], ["frobnicate"], ["info"], ["info", "a", "b"], ["check", "--jsn", "missions/DEMO"],
        ["render", "missions/DEMO"], ["render", "missions/DEMO", "-o", "x.png", "--scale", "9"],
        ["render", "missions/DEMO", "-o", "x.png", "--scale", "two"],
        ["render", "missions/DEMO", "-o", "x.png", "--layers", "5"],
        ["render", "missions/DEMO", "-o", "x.png", "--layers", "1,,2"],
        ["render", "missions/DEMO", "-o", "x.png", "--overlay", "doors"],
        ["dump"], ["load", "x.json"], ["diff", "missions/DEMO"],
        ["pack-blocks", "inputs/sheet.png", "-o", "x.blk", "--transparent", "300"],
        ["pack-blocks", "inputs/sheet.png"], ["unpack-blocks", "-o", "x.png"], ["palette"],
        ["export-tiled", "missions/DEMO"], ["import-tiled", "tiled/DEMO.tmx"],
        ["--version"], ["--help"], ["-h"], ["--bogus"], ["info", "--help"],
    ]
    for command in ("info", "check", "render", "dump", "load", "diff", "pack-blocks", "unpack-blocks",
                    "palette", "export-tiled", "import-tiled"):
        runs.append([command, "--help"])
    return base, runs


# ---------------------------------------------------------------------------------------------------
# Running and comparing.


def folder_contents(folder):
    contents = {}
    for top, dirs, files in os.walk(folder):
        dirs.sort()
        for name in sorted(files) + [d for d in dirs if os.path.islink(os.path.join(top, d))]:
            path = os.path.join(top, name)
            relative = os.path.relpath(path, folder)
            if os.path.islink(path):
                contents[relative] = b"-> " + os.readlink(path).encode()
            else:
                with open(path, "rb") as f:
                    contents[relative] = f.read()
    return contents


def run_in_scratch(binary, arguments, prepared, scratch):
    shutil.copytree(prepared, scratch, symlinks=True)
    # The program's name as a designer types it, whichever build runs: it appears in the usage lines.
    result = subprocess.run(["qarn-mission"] + arguments, executable=binary, cwd=scratch,
                            stdout=subprocess.PIPE, stderr=subprocess.PIPE, stdin=subprocess.DEVNULL,
                            timeout=300)
    contents = folder_contents(scratch)
    shutil.rmtree(scratch)
    return result.returncode, result.stdout, result.stderr, contents


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("old")
    parser.add_argument("new")
    parser.add_argument("--datakit", help="qarn-datakit (default: beside NEW in its build)")
    parser.add_argument("--keep", help="a folder to keep the prepared inputs in")
    parser.add_argument("--match", help="only the runs with this word among their arguments")
    arguments = parser.parse_args()
    old, new = os.path.abspath(arguments.old), os.path.abspath(arguments.new)
    datakit = arguments.datakit or os.path.join(os.path.dirname(new), "..", "datakit", "qarn-datakit")
    for program in (old, new, datakit):
        if not os.access(program, os.X_OK):
            print("compare_companion: %s is not a program" % program, file=sys.stderr)
            return 2

    root = tempfile.mkdtemp(prefix="compare-companion-")
    try:
        prepared, runs = prepare(old, datakit, root)
        if arguments.match:
            runs = [r for r in runs if arguments.match in r]
        if arguments.keep:
            shutil.copytree(prepared, arguments.keep, symlinks=True)
        differences = 0
        missions = len({os.path.splitext(f)[0] for f in os.listdir(os.path.join(prepared, "missions"))})
        for index, run_arguments in enumerate(runs):
            before = run_in_scratch(old, run_arguments, prepared, os.path.join(root, "old"))
            after = run_in_scratch(new, run_arguments, prepared, os.path.join(root, "new"))
            status_old, out_old, err_old, files_old = before
            status_new, out_new, err_new, files_new = after
            problems = []
            if mapped_old_status(run_arguments, status_old) != status_new:
                problems.append("exit status %d (mapped %d) -> %d" % (
                    status_old, mapped_old_status(run_arguments, status_old), status_new))
            if mapped_old_text(out_old) != out_new:
                problems.append("standard output differs")
            if mapped_old_text(err_old) != err_new:
                problems.append("standard error differs:\n    old: %r\n    new: %r" % (err_old[:300], err_new[:300]))
            if files_old != files_new:
                changed = sorted(set(files_old) ^ set(files_new)) + sorted(
                    k for k in set(files_old) & set(files_new) if files_old[k] != files_new[k])
                problems.append("files differ: " + ", ".join(changed[:10]))
            if problems:
                differences += 1
                print("DIFFERENT: qarn-mission %s\n  %s" % (" ".join(run_arguments), "\n  ".join(problems)))
        print("compare_companion: %d runs of each build (%d missions), %d with a difference"
              % (len(runs), missions, differences))
        return 1 if differences else 0
    finally:
        shutil.rmtree(root, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())

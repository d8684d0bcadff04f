#!/bin/sh
# The peak memory of qarn-mission import-tiled (maximum resident set size, /usr/bin/time -v) for files
# just under the size limits, made of the cheapest items a reader can be given (tiny elements, values,
# members and objects; many attributes; one huge attribute or string; deep nesting; many tiles,
# properties, objects and layers), for maps and for external tilesets in both formats, and for the
# largest legitimate export: four layers of 520 x 520 cells with a blocks tileset of 65535 blocks with
# every flag.
#
#   bench/tiled_import_memory.sh BUILD [FOLDER]
#
# BUILD is a build folder (tools/mission_tool/qarn-mission, tools/datakit/qarn-datakit); FOLDER (a fresh temporary folder without)
# takes the files, about 1.6 GB of them. Prints one line per file: its name, its size, the import's
# exit status and its peak.
set -eu
build=$(cd "$1" && pwd)
mission_tool="$build/tools/mission_tool/qarn-mission"
datakit="$build/tools/datakit/qarn-datakit"
folder=${2:-$(mktemp -d /tmp/qarn-tiled-memory-XXXXXX)}
mkdir -p "$folder"
cd "$folder"

# The limits as the program computes them: twice the largest export of each kind.
map_limit=40667654
tileset_limit=181928770

# Each file is written once; a folder given again is measured again.
python3 - "$map_limit" "$tileset_limit" <<'EOF'
import os
import sys

map_limit, tileset_limit = int(sys.argv[1]), int(sys.argv[2])
TMX_HEAD = '<?xml version="1.0" encoding="UTF-8"?>\n<map version="1.8" orientation="orthogonal" ' \
           'renderorder="right-down" width="1" height="1" tilewidth="16" tileheight="16" infinite="0">\n'
JSON_HEAD = '{"type":"map","orientation":"orthogonal","renderorder":"right-down","width":1,"height":1,' \
            '"tilewidth":16,"tileheight":16,'


def fill(name, head, item, tail, limit, count_from=None):
    """Writes head + items + tail, as many items as stay under the limit; an item with @ takes a
    running number there so that names and ids differ."""
    room = limit - len(head) - len(tail) - 64
    if os.path.exists(name):
        return
    with open(name, 'w') as f:
        f.write(head)
        if '@' in item:
            written, i = 0, 0
            parts = []
            while True:
                piece = item.replace('@', str(i))
                if written + len(piece) > room:
                    break
                parts.append(piece)
                written += len(piece)
                i += 1
                if len(parts) == 100000:
                    f.write(''.join(parts))
                    parts = []
            f.write(''.join(parts))
        else:
            f.write(item * (room // len(item)))
        f.write(tail)


def huge(name, head, tail, limit):
    fill(name, head, 'x', tail, limit)


def deep(name, head, open_, close, tail, limit):
    n = (limit - len(head) - len(tail) - 64) // (len(open_) + len(close))
    if not os.path.exists(name):
        with open(name, 'w') as f:
            f.write(head + open_ * n + close * n + tail)


# Maps, TMX.
fill('map-tiny-elements.tmx', TMX_HEAD, '<a/>', '</map>\n', map_limit)
fill('map-many-attributes.tmx', TMX_HEAD[:-2], ' a@=""', '>\n</map>\n', map_limit)
huge('map-huge-attribute.tmx', TMX_HEAD[:-2] + ' name="', '">\n</map>\n', map_limit)
huge('map-huge-text.tmx', TMX_HEAD + '<properties><property name="p">', '</property></properties></map>\n',
     map_limit)
deep('map-deep.tmx', TMX_HEAD, '<a>', '</a>', '</map>\n', map_limit)
fill('map-properties.tmx', TMX_HEAD + '<properties>', '<property name="@"/>', '</properties></map>\n',
     map_limit)
fill('map-objects.tmx', TMX_HEAD + '<objectgroup id="1" name="o">', '<object/>', '</objectgroup></map>\n',
     map_limit)
fill('map-layers.tmx', TMX_HEAD, '<group/>', '</map>\n', map_limit)
# Maps, JSON.
fill('map-tiny-values.tmj', JSON_HEAD + '"a":[', '0,', '0]}\n', map_limit)
fill('map-members.tmj', JSON_HEAD, '"@":0,', '"z":0}\n', map_limit)
fill('map-objects.tmj', JSON_HEAD + '"a":[', '{},', '{}]}\n', map_limit)
huge('map-huge-string.tmj', JSON_HEAD + '"a":"', '"}\n', map_limit)
deep('map-deep.tmj', JSON_HEAD + '"a":', '[', ']', '}\n', map_limit)
fill('map-properties.tmj', JSON_HEAD + '"properties":[', '{"name":"@"},', '{"name":"z"}]}\n', map_limit)
fill('map-objects-layer.tmj', JSON_HEAD + '"layers":[{"type":"objectgroup","name":"o","objects":[', '{},',
     '{}]}]}\n', map_limit)
fill('map-layers.tmj', JSON_HEAD + '"layers":[', '{"type":"group"},', '{"type":"group"}]}\n', map_limit)

# Tilesets, and a map of one cell naming each.
TSX_HEAD = '<?xml version="1.0" encoding="UTF-8"?>\n<tileset version="1.8" name="t" tilewidth="16" ' \
           'tileheight="16" tilecount="1" columns="1">\n'
TSJ_HEAD = '{"name":"t","tilewidth":16,"tileheight":16,"tilecount":1,"columns":1,'
fill('tileset-tiny-elements.tsx', TSX_HEAD, '<a/>', '</tileset>\n', tileset_limit)
fill('tileset-many-attributes.tsx', TSX_HEAD[:-2], ' a@=""', '>\n</tileset>\n', tileset_limit)
huge('tileset-huge-attribute.tsx', TSX_HEAD[:-2] + ' class="', '">\n</tileset>\n', tileset_limit)
deep('tileset-deep.tsx', TSX_HEAD, '<a>', '</a>', '</tileset>\n', tileset_limit)
fill('tileset-tiles.tsx', TSX_HEAD, '<tile id="@"/>', '</tileset>\n', tileset_limit)
fill('tileset-properties.tsx', TSX_HEAD + '<tile id="0"><properties>', '<property name="@"/>',
     '</properties></tile></tileset>\n', tileset_limit)
fill('tileset-tiny-values.tsj', TSJ_HEAD + '"a":[', '0,', '0]}\n', tileset_limit)
fill('tileset-members.tsj', TSJ_HEAD, '"@":0,', '"z":0}\n', tileset_limit)
fill('tileset-objects.tsj', TSJ_HEAD + '"a":[', '{},', '{}]}\n', tileset_limit)
huge('tileset-huge-string.tsj', TSJ_HEAD + '"a":"', '"}\n', tileset_limit)
deep('tileset-deep.tsj', TSJ_HEAD + '"a":', '[', ']', '}\n', tileset_limit)
fill('tileset-tiles.tsj', TSJ_HEAD + '"tiles":[', '{"id":@},', '{"id":0}]}\n', tileset_limit)
fill('tileset-properties.tsj', TSJ_HEAD + '"tiles":[{"id":0,"properties":[', '{"name":"@"},',
     '{"name":"z"}]}]}\n', tileset_limit)

import glob
for tileset in glob.glob('tileset-*.ts[xj]'):
    if os.path.exists(tileset + '.tmx'):
        continue
    with open(tileset + '.tmx', 'w') as f:
        f.write(TMX_HEAD + '<tileset firstgid="1" source="%s"/>\n' % tileset +
                '<layer id="1" name="l" width="1" height="1"><data encoding="csv">0</data></layer>\n</map>\n')
EOF

# The largest legitimate export: the demo mission grown to four layers of 520 x 520 cells of block 65535,
# with 65535 blocks (a black sheet packed) and every flag of every block set.
if [ ! -f largest/LARGEST.tmj ]; then
"$datakit" game >/dev/null
python3 - <<'EOF'
import struct, zlib
# A black sheet of 255 x 257 tiles of 16 x 16: 65535 blocks.
width, height = 255 * 16, 257 * 16
raw = zlib.compress((b'\0' + b'\0' * (width * 3)) * height, 9)
def chunk(kind, data):
    return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data))
with open('blocks.png', 'wb') as f:
    f.write(b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', width, height, 8, 2, 0, 0, 0)) +
            chunk(b'IDAT', raw) + chunk(b'IEND', b''))
EOF
"$mission_tool" dump game/missions/DEMO -o demo.json
python3 - <<'EOF'
import json
m = json.load(open('demo.json'))
for layer in m['map']['layers']:
    layer['xSize'] = layer['ySize'] = 520
    layer['cells'] = [[65535] * 520 for _ in range(520)]
m['blockInfo'] = [[255] * len(m['blockInfo'][0]) for _ in range(65536)]
json.dump(m, open('largest.json', 'w'))
EOF
mkdir -p largest
"$mission_tool" load largest.json largest/LARGEST
"$mission_tool" pack-blocks blocks.png -o largest/LARGEST.blk --nearest --data game/data
"$mission_tool" export-tiled largest/LARGEST -o largest/LARGEST.tmx --data game/data
"$mission_tool" export-tiled largest/LARGEST -o largest/LARGEST.tmj --data game/data
fi

measure() { # FILE [what the table calls it]
    status=0
    /usr/bin/time -v "$mission_tool" import-tiled "$1" back/BACK >out.txt 2>time.txt || status=$?
    peak=$(sed -n 's/.*Maximum resident set size (kbytes): //p' time.txt)
    size=$(stat -c %s "${2:-$1}")
    printf '%-34s %11s bytes  exit %s  %6s MiB  %s\n' "${2:-$1}" "$size" "$status" "$((peak / 1024))" \
        "$(grep -v '^	\|^Command' time.txt | head -c 120 | tr '\n' ' ')"
}
mkdir -p back
for f in map-*.tmx map-*.tmj; do measure "$f"; done
for f in tileset-*.tsx tileset-*.tsj; do measure "$f.tmx" "$f"; done
measure largest/LARGEST.tmx
measure largest/LARGEST.tmj
ls -l largest | sed -n 's/.* \([0-9]*\) [A-Z][a-z][a-z] .* \(LARGEST.*\)/  \2: \1 bytes/p'

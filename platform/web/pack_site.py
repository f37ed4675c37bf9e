#!/usr/bin/env python3
"""Makes the page's site in OUT beside the linked zendara.js and .wasm.

Two data packages: what the title needs (the title's cut of the font and
the pictures and sounds named in title_assets.txt) and the rest of the
game with the whole font, which the page streams in behind the title. Then the icons, the web app manifest, the
service worker and index.html, the last two naming every file with a hash
of its bytes, so that a cache never holds one version's page with
another's files.

pack_site.py --assets DIR --font FILE --title-font FILE --title-list FILE --page DIR
             --packager FILE --out DIR --version X.Y
"""
import argparse
import hashlib
import json
import os
import shutil
import struct
import subprocess
import sys


def die(message):
    print('pack_site: ' + message, file=sys.stderr)
    sys.exit(1)


def read_list(path):
    names = []
    with open(path, encoding='utf-8') as f:
        for line in f:
            line = line.strip()
            if line and not line.startswith('#'):
                names.append(line)
    return names


def package(packager, out, name, sources):
    """sources: (file on disk, path in the page's file system)."""
    stage = os.path.join(out, '.pack', name)
    shutil.rmtree(stage, ignore_errors=True)
    os.makedirs(stage)
    args = [sys.executable, packager, name + '.data', '--js-output=' + name + '.js', '--no-node',
            '--preload']
    for src, dest in sources:
        staged = os.path.join(stage, dest.lstrip('/'))
        os.makedirs(os.path.dirname(staged), exist_ok=True)
        shutil.copyfile(src, staged)
    args.append(os.path.abspath(stage) + '@/')
    r = subprocess.run(args, cwd=out, capture_output=True, text=True)
    if r.returncode != 0:
        die('the file packager failed for %s:\n%s' % (name, r.stderr))


def ico_from_png(png_path, ico_path):
    """An ICO holding one PNG image, which every current browser reads."""
    with open(png_path, 'rb') as f:
        png = f.read()
    width, height = struct.unpack('>II', png[16:24])
    header = struct.pack('<HHH', 0, 1, 1)
    entry = struct.pack('<BBBBHHII', width % 256, height % 256, 0, 0, 1, 32, len(png), 6 + 16)
    with open(ico_path, 'wb') as f:
        f.write(header + entry + png)


def digest(path):
    h = hashlib.sha256()
    with open(path, 'rb') as f:
        for block in iter(lambda: f.read(1 << 20), b''):
            h.update(block)
    return h.hexdigest()


def main():
    p = argparse.ArgumentParser()
    for a in ('assets', 'font', 'title-font', 'title-list', 'page', 'packager', 'out', 'version'):
        p.add_argument('--' + a, required=True)
    o = p.parse_args()

    assets = sorted(f for f in os.listdir(o.assets) if os.path.isfile(os.path.join(o.assets, f)))
    title = read_list(o.title_list)
    missing = [n for n in title if n not in assets]
    if missing:
        die('title_assets.txt names files the generator did not make: ' + ', '.join(missing))
    first = [(o.title_font, '/fonts/ui-title.otf')]
    first += [(os.path.join(o.assets, n), '/assets/' + n) for n in title]
    rest = [(o.font, '/fonts/ui.otf')]
    rest += [(os.path.join(o.assets, n), '/assets/' + n) for n in assets if n not in title]
    package(o.packager, o.out, 'zendara-title', first)
    package(o.packager, o.out, 'zendara-more', rest)
    shutil.rmtree(os.path.join(o.out, '.pack'), ignore_errors=True)
    # The one package of older builds, so that nobody copies it to a host.
    if os.path.exists(os.path.join(o.out, 'zendara.data')):
        os.remove(os.path.join(o.out, 'zendara.data'))

    icons = os.path.join(o.out, 'icons')
    os.makedirs(icons, exist_ok=True)
    for size in (32, 192, 512):
        shutil.copyfile(os.path.join(o.assets, 'icons', 'icon-%d.png' % size),
                        os.path.join(icons, 'icon-%d.png' % size))
    ico_from_png(os.path.join(icons, 'icon-32.png'), os.path.join(o.out, 'favicon.ico'))
    for f in ('page.js', 'manifest.webmanifest'):
        shutil.copyfile(os.path.join(o.page, f), os.path.join(o.out, f))

    # Every file the page loads, with the hash the page asks for it by.
    files = ['page.js', 'zendara.js', 'zendara.wasm', 'zendara-title.js', 'zendara-title.data',
             'zendara-more.js', 'zendara-more.data', 'manifest.webmanifest', 'favicon.ico',
             'icons/icon-32.png', 'icons/icon-192.png', 'icons/icon-512.png']
    hashes = {}
    sizes = {}
    for f in files:
        path = os.path.join(o.out, f)
        if not os.path.isfile(path):
            die('missing ' + path)
        hashes[f] = digest(path)
        sizes[f] = os.path.getsize(path)
    version = hashlib.sha256(json.dumps(hashes, sort_keys=True).encode()).hexdigest()[:16]
    short = {f: h[:16] for f, h in hashes.items()}

    with open(os.path.join(o.page, 'index.html'), encoding='utf-8') as f:
        html = f.read()
    site = {'version': version, 'release': o.version, 'files': short,
            'sizes': {f: sizes[f] for f in ('zendara.wasm', 'zendara-title.data', 'zendara-more.data')}}
    html = html.replace('@SITE@', json.dumps(site, sort_keys=True))
    html = html.replace('@PAGE_JS@', 'page.js?v=' + short['page.js'])
    with open(os.path.join(o.out, 'index.html'), 'w', encoding='utf-8') as f:
        f.write(html)

    with open(os.path.join(o.page, 'sw.js'), encoding='utf-8') as f:
        sw = f.read()
    # The worker checks each file it caches against its full hash.
    sw = sw.replace('@VERSION@', version).replace('@FILES@', json.dumps(hashes, sort_keys=True))
    sw = sw.replace('@INDEX@', digest(os.path.join(o.out, 'index.html')))
    with open(os.path.join(o.out, 'sw.js'), 'w', encoding='utf-8') as f:
        f.write(sw)
    print('pack_site: version %s, title %.2f MB, the rest %.2f MB' %
          (version, sizes['zendara-title.data'] / 1e6, sizes['zendara-more.data'] / 1e6))


if __name__ == '__main__':
    main()

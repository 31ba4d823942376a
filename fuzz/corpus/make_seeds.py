#!/usr/bin/env python3
"""Writes the binary seeds of the fuzz corpora: small stores, PNG images and WAV clips of the
forms the game meets, plus manifests copied from the asset tool's output. The script seeds are
plain text kept by hand.

    python3 fuzz/corpus/make_seeds.py build/release/assets
"""

import os
import shutil
import sqlite3
import struct
import sys
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
APPLICATION_ID = 0x52464B56  # the store's mark, as in platform/store/sqlite_store.cpp


def out(corpus, name):
    d = os.path.join(HERE, corpus)
    os.makedirs(d, exist_ok=True)
    return os.path.join(d, name)


# --- stores ---------------------------------------------------------------------------------


def make_db(path, statements, page_size=512, wal=False):
    if os.path.exists(path):
        os.remove(path)
    db = sqlite3.connect(path, isolation_level=None)
    db.execute("PRAGMA page_size = %d" % page_size)
    for s in statements:
        db.execute(s)
    if wal:
        db.execute("PRAGMA journal_mode = WAL")
        db.execute("PRAGMA wal_checkpoint(TRUNCATE)")
    db.close()
    for suffix in ("-wal", "-shm", "-journal"):
        if os.path.exists(path + suffix):
            os.remove(path + suffix)


OURS = [
    "PRAGMA application_id = %d" % APPLICATION_ID,
    "CREATE TABLE kv (key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID",
    "INSERT INTO kv VALUES ('gold', 500), ('score distance', 1200), ('score kills', 31),"
    " ('item', 'on'), ('sound', 'off'), ('name', 'ruth')",
]


def stores():
    make_db(out("store", "progress_wal.db"), OURS, wal=True)
    make_db(out("store", "progress_delete.db"), OURS)
    make_db(out("store", "progress_4k.db"), OURS, page_size=4096, wal=True)
    make_db(out("store", "empty_store.db"), OURS[:2])
    make_db(out("store", "odd_values.db"), OURS[:2] + [
        "INSERT INTO kv VALUES ('gold', 3000000000), ('best', 2.5), ('blob', x'00ff10'),"
        " ('none', NULL), ('text', 'x' || char(0) || 'y')"])
    make_db(out("store", "foreign.db"), [
        "CREATE TABLE scores (player TEXT, points INTEGER)",
        "INSERT INTO scores VALUES ('a', 1), ('b', 2)"])
    make_db(out("store", "wrong_mark.db"), OURS[1:])
    make_db(out("store", "extra_table.db"), OURS + ["CREATE TABLE other (x)"])
    make_db(out("store", "indexed.db"), OURS + ["CREATE INDEX kv_value ON kv (value)"])
    # A store with sets still in its log, as a crash leaves it: the file, then its log.
    path = out("store", "with_log.db")
    for suffix in ("", "-wal", "-shm"):
        if os.path.exists(path + suffix):
            os.remove(path + suffix)
    db = sqlite3.connect(path, isolation_level=None)
    db.execute("PRAGMA page_size = 512")
    db.execute("PRAGMA journal_mode = WAL")
    for s in OURS:
        db.execute(s)
    db.execute("PRAGMA wal_checkpoint(TRUNCATE)")
    db.execute("PRAGMA wal_autocheckpoint = 0")
    db.execute("UPDATE kv SET value = 900 WHERE key = 'gold'")
    db.execute("INSERT INTO kv VALUES ('best', 4400)")
    with open(path, "rb") as f:
        whole = f.read()
    with open(path + "-wal", "rb") as f:
        log = f.read()
    db.close()
    for suffix in ("-wal", "-shm"):
        if os.path.exists(path + suffix):
            os.remove(path + suffix)
    with open(path, "wb") as f:
        f.write(whole + log)
    with open(out("store", "log_only.db"), "wb") as f:
        f.write(log)

    with open(out("store", "progress_wal.db"), "rb") as f:
        whole = f.read()
    with open(out("store", "truncated.db"), "wb") as f:
        f.write(whole[: len(whole) // 2 + 100])
    with open(out("store", "not_a_database.db"), "wb") as f:
        f.write(b"gold=500\nscore=12\n")


# --- PNG images -----------------------------------------------------------------------------


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def png(width, height, color_type, depth, rows, extra=b"", interlace=0, raw=None):
    """rows: one bytes object per scanline (without its filter byte)."""
    sig = b"\x89PNG\r\n\x1a\n"
    ihdr = struct.pack(">IIBBBBB", width, height, depth, color_type, 0, 0, interlace)
    data = raw if raw is not None else b"".join(b"\x00" + r for r in rows)
    return sig + chunk(b"IHDR", ihdr) + extra + chunk(b"IDAT", zlib.compress(data)) + chunk(b"IEND", b"")


def adam7(width, height, pixel):
    """The interlaced image data of an 8-bit RGBA image, pass by pass."""
    passes = [(0, 0, 8, 8), (4, 0, 8, 8), (0, 4, 4, 8), (2, 0, 4, 4), (0, 2, 2, 4), (1, 0, 2, 2), (0, 1, 1, 2)]
    data = b""
    for x0, y0, dx, dy in passes:
        xs = range(x0, width, dx)
        ys = range(y0, height, dy)
        if not xs or not ys:
            continue
        for y in ys:
            data += b"\x00" + b"".join(pixel(x, y) for x in xs)
    return data


def pngs(assets):
    rgba = lambda x, y: bytes([x * 40 % 256, y * 60 % 256, 128, 255 if (x + y) % 2 else 64])
    w, h = 4, 3
    with open(out("sheet", "rgba_4x3.png"), "wb") as f:
        f.write(png(w, h, 6, 8, [b"".join(rgba(x, y) for x in range(w)) for y in range(h)]))
    with open(out("sheet", "rgb_2x2.png"), "wb") as f:
        f.write(png(2, 2, 2, 8, [b"\xff\x00\x00\x00\xff\x00", b"\x00\x00\xff\xff\xff\xff"]))
    plte = chunk(b"PLTE", b"\x00\x00\x00\xff\xff\xff\x80\x40\x20") + chunk(b"tRNS", b"\x00\xff")
    with open(out("sheet", "palette_3x2.png"), "wb") as f:
        f.write(png(3, 2, 3, 8, [b"\x00\x01\x02", b"\x02\x01\x00"], extra=plte))
    with open(out("sheet", "gray16_2x1.png"), "wb") as f:
        f.write(png(2, 1, 0, 16, [b"\x00\x00\xff\xff"]))
    with open(out("sheet", "gray_alpha_1x1.png"), "wb") as f:
        f.write(png(1, 1, 4, 8, [b"\x80\xc0"]))
    with open(out("sheet", "interlaced_9x9.png"), "wb") as f:
        f.write(png(9, 9, 6, 8, None, interlace=1, raw=adam7(9, 9, rgba)))
    if assets:
        shutil.copy(os.path.join(assets, "bar.png"), out("sheet", "bar.png"))
        shutil.copy(os.path.join(assets, "item3.png"), out("sheet", "item3.png"))


# --- WAV clips ------------------------------------------------------------------------------


def riff(fmt, data, extra=b""):
    def ck(kind, body):
        pad = b"\x00" if len(body) % 2 else b""
        return kind + struct.pack("<I", len(body)) + body + pad
    body = b"WAVE" + ck(b"fmt ", fmt) + extra + ck(b"data", data)
    return b"RIFF" + struct.pack("<I", len(body)) + body


def fmt(tag, channels, rate, bits, block, extra=None):
    f = struct.pack("<HHIIHH", tag, channels, rate, rate * block, block, bits)
    if extra is not None:
        f += struct.pack("<H", len(extra)) + extra
    return f


def wavs():
    n = 64
    with open(out("wav", "pcm8_mono.wav"), "wb") as f:
        f.write(riff(fmt(1, 1, 8000, 8, 1), bytes((128 + (i % 16) * 8) % 256 for i in range(n))))
    pcm16 = b"".join(struct.pack("<hh", (i * 997) % 30000 - 15000, -((i * 991) % 30000 - 15000)) for i in range(n))
    with open(out("wav", "pcm16_stereo.wav"), "wb") as f:
        f.write(riff(fmt(1, 2, 22050, 16, 4), pcm16, extra=b"LIST" + struct.pack("<I", 4) + b"INFO"))
    with open(out("wav", "float32_mono.wav"), "wb") as f:
        f.write(riff(fmt(3, 1, 44100, 32, 4), b"".join(struct.pack("<f", (i % 8) / 8.0 - 0.5) for i in range(n))))
    sub = struct.pack("<HI", 24, 4) + struct.pack("<IHH8s", 1, 0, 0x10, b"\x80\x00\x00\xaa\x00\x38\x9b\x71")
    with open(out("wav", "extensible24_mono.wav"), "wb") as f:
        f.write(riff(fmt(0xFFFE, 1, 48000, 24, 3, sub), b"".join(struct.pack("<i", i * 70000)[:3] for i in range(n))))
    with open(out("wav", "mulaw_mono.wav"), "wb") as f:
        f.write(riff(fmt(7, 1, 8000, 8, 1, b""), bytes((i * 37) % 256 for i in range(n + 1))))
    # IMA ADPCM: one block of 36 bytes holds 65 samples.
    block = struct.pack("<hBB", 0, 0, 0) + bytes((i * 29) % 256 for i in range(32))
    fact = b"fact" + struct.pack("<II", 4, 65)
    with open(out("wav", "ima_adpcm_mono.wav"), "wb") as f:
        f.write(riff(fmt(0x11, 1, 8000, 4, 36, struct.pack("<H", 65)), block, extra=fact))


# --- manifests ------------------------------------------------------------------------------


def manifests(assets):
    if assets:
        for name in ("bar.sheet", "coin.sheet", "cursor.sheet", "player/unit warrior.sheet"):
            shutil.copy(os.path.join(assets, name), out("manifest", os.path.basename(name).replace(" ", "_")))
    with open(out("manifest", "comments_crlf.sheet"), "wb") as f:
        f.write(b"# a sheet\r\nrushfield-sheet 1\r\n\r\nimage a b.png\r\nsize 10 8\r\n"
                b"frame 0 0 0 10 8 5 4\r\nframe 1 2 2 3 3 -1.5 1e2\r\n")
    with open(out("manifest", "density_late_size.sheet"), "wb") as f:
        f.write(b"rushfield-sheet 1\ndensity 1.5\nframe 0 0 0 2 4 0 0\nimage x.png\nsize 3 6\n")


if __name__ == "__main__":
    assets = sys.argv[1] if len(sys.argv) > 1 else None
    stores()
    pngs(assets)
    wavs()
    manifests(assets)

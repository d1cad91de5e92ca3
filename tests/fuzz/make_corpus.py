#!/usr/bin/env python3
"""Writes the hand-made seed inputs of the fuzz targets into corpus/<target>/.

Inputs that the fuzzers found and that must keep passing are kept beside these seeds;
this script only rewrites its own files.
"""
import os
import shutil

HERE = os.path.dirname(os.path.abspath(__file__))
RECORD_LENGTH = 1567
FIELDS = {"line1": (0, 37), "check": (37, 37), "line2": (135, 31), "line3": (166, 31),
          "zip": (197, 11)}


def record(count_override=None, **texts):
    data = bytearray(RECORD_LENGTH)
    texts.setdefault("check", b"USER")
    for name, text in texts.items():
        offset, size = FIELDS[name]
        data[offset] = len(text)
        body = text[: size - 1]
        data[offset + 1: offset + 1 + len(body)] = body
    for name, count in (count_override or {}).items():
        data[FIELDS[name][0]] = count
    return bytes(data)


FILLER = bytes(range(256)) * 13  # records 1 and 2 are never read
FILLER = FILLER[: 2 * RECORD_LENGTH]


def users_seeds():
    lee = record(line1=b"Lee Sample", line2=b"400 Harbor Road", line3=b"Lakeview OH",
                 zip=b"44000-1234")
    odd = record(line1=b"Line\r\nwith CR LF\x1a", line2=b"", line3=b"\x00\x01\xff",
                 zip=b"1234", count_override={"line2": 200, "zip": 255})
    blanks = record(check=b"   ", line1=b"", line2=b"", line3=b"", zip=b"")
    no_user = record(check=b"", line1=b"Not read")
    yield "sample", open(os.path.join(HERE, "../../examples/bbs/USERS.DAT"), "rb").read()
    yield "empty", b""
    yield "short_of_record_3", FILLER + bytes(37)
    yield "odd_fields", FILLER + lee + odd + blanks + no_user + lee
    # The file ends inside record 4's first 208 bytes, its count byte being inside.
    yield "ends_inside_record", FILLER + lee + lee[:60]


def names_seeds():
    yield "bbs_data", b"C:\\bbs\\data"
    yield "climb", b"..\\x"
    yield "climb_root", b"\\..\\x"
    yield "climb_far", b"a\\..\\..\\..\\..\\..\\..\\..\\y"
    yield "pipe", b"PIPE:"
    yield "scrn", b"scrn:"
    yield "com1", b"Com1:x"
    yield "empty", b""
    yield "users_dat", b"users.dat"
    yield "users_dat_dot", b".\\BBS\\..\\Users.Dat"
    yield "old_label", b"labels/old.txt"
    yield "new_label", b"C:BBS/Data/LABELS.TXT"
    yield "missing_dir", b"nowhere\\labels.txt"
    yield "other_drive", b"D:\\x"
    yield "bar", b"a|b\\x"
    yield "wildcards", b"*\\x?.txt"
    yield "dots", b"a...b"
    yield "trailing", b"BBS\\\\"
    yield "long", b"\\" + b"\\".join([b"abcdefgh"] * 16)


def entry_seeds():
    # The first byte: screen size (bits 0-1), standard output redirected (bit 2), prompt
    # (bits 3-4); the rest are the keys.
    yield "two_answers", b"\x00abc\r\ny\r\n"
    yield "edit_keys", b"\x00hello\tworld\x12ins\x1d\x1d\x08\x1c\x02\x06\x05\r\n"
    yield "esc_home_end", b"\x01some text\x1b\x0bback\x0e\x15again\r\n"
    yield "ctrl_t_break", b"\x02\x14abc\x14\x03more\r\n"
    yield "terminal_keys", b"\x04abc\x1b[2~x\x1b[3~\x1b[D\x1b[1;5C\x1b[H\x1bOP\x1b[15;2~\x7f\r"
    yield "full_line", b"\x0a" + b"a" * 255 + b"b\t\r\n"
    yield "insert_full", b"\x12" + b"w" * 253 + b"\x12\t\r\n"
    yield "zero_and_254", b"\x18\x00\xfe\x1a\x07\r\n"
    yield "lf_only", b"\x00abc\ndef\n"
    yield "prompt_at_edge", b"\x11" + b"x" * 30 + b"\x1d" * 20 + b"\r\n"


def write(target, seeds):
    folder = os.path.join(HERE, "corpus", target)
    os.makedirs(folder, exist_ok=True)
    for name, data in seeds:
        with open(os.path.join(folder, "seed_" + name), "wb") as out:
            out.write(data)


write("fuzz_user_records", users_seeds())
write("fuzz_names", names_seeds())
write("fuzz_line_entry", entry_seeds())

#!/usr/bin/env python3
"""Writes the sample user file examples/bbs/USERS.DAT.

Records are 1567 bytes; the program reads the first 208 of each, from record 3 on.
Each field is a counted text: one count byte, then the characters.
"""
import os

RECORD_LENGTH = 1567
FIELDS = {  # name: (offset, size)
    "line1": (0, 37),
    "check": (37, 37),
    "line2": (135, 31),
    "line3": (166, 31),
    "zip": (197, 11),
}

USERS = [
    ("Lee Sample", "400 Harbor Road", "Lakeview OH", "44000-1234"),
    ("Ana Berg", "12 Elm Street", "Greenfield MA", "01301-0042"),
    ("Sam Okafor", "9 Quarry Lane, Apt 3", "Millbrook NY", "12545"),
    ("Rita Moreno-Diaz", "PO Box 77", "Fairview TX", "75069-7700"),
    ("Jo Park", "1 Main Street", "Springfield IL", "62701-0001"),
]


def counted(record, field, text):
    offset, size = FIELDS[field]
    data = text.encode("ascii")[: size - 1]
    record[offset] = len(data)
    record[offset + 1 : offset + 1 + len(data)] = data


def user_record(line1, line2, line3, zip_code):
    record = bytearray(RECORD_LENGTH)
    counted(record, "line1", line1)
    counted(record, "check", "USER")  # any non-empty text marks a user
    counted(record, "line2", line2)
    counted(record, "line3", line3)
    counted(record, "zip", zip_code)
    return bytes(record)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    # Records 1 and 2 belong to the system, not to users.
    contents = bytes(2 * RECORD_LENGTH)
    contents += b"".join(user_record(*user) for user in USERS)
    with open(os.path.join(here, "bbs", "USERS.DAT"), "wb") as out:
        out.write(contents)


if __name__ == "__main__":
    main()

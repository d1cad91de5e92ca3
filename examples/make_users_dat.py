#!/usr/bin/env python3
"""Writes a user file USERS.DAT for trying the program.

    make_users_dat.py [-n USERS] [--seed SEED] [OUTPUT-FOLDER]

With no arguments it writes the sample examples/bbs/USERS.DAT: five users. More users
follow those five, made up from lists of names, streets and towns, with postal codes of
five digits, five and four with a dash, or nine digits; the same seed gives the same file.

Records are 1567 bytes; the program reads the first 208 of each, from record 3 on.
Each field is a counted text: one count byte, then the characters.
"""
import argparse
import os
import random
import struct

RECORD_LENGTH = 1567
# A record in the pieces that vary: line1 at 0 (37 bytes), then the check field at 37 (37)
# and bytes the program does not read up to 135, then line2 at 135 (31), line3 at 166 (31)
# and zip at 197 (11), then the rest of the record, zero. Struct's "s" pads with zeros.
NAME_FIELD = struct.Struct("<B36s")
CHECK = b"USER"  # any non-empty text marks a user
CHECK_AND_GAP = struct.pack("<B36s61x", len(CHECK), CHECK)
ADDRESS_FIELDS = struct.Struct("<B30sB30sB10s")
REST = bytes(RECORD_LENGTH - 208)

USERS = [
    ("Lee Sample", "400 Harbor Road", "Lakeview OH", "44000-1234"),
    ("Ana Berg", "12 Elm Street", "Greenfield MA", "01301-0042"),
    ("Sam Okafor", "9 Quarry Lane, Apt 3", "Millbrook NY", "12545"),
    ("Rita Moreno-Diaz", "PO Box 77", "Fairview TX", "75069-7700"),
    ("Jo Park", "1 Main Street", "Springfield IL", "62701-0001"),
]

FIRST_NAMES = """Ada Ben Cara Dev Eli Fay Gus Hana Ivan Jo Kai Lena Milo Nia Omar Pia Quinn
Rosa Sven Tara Uma Vic Wes Xena Yuri Zoe Alejandro Bernadette Christopher Dominique""".split()
LAST_NAMES = """Abbott Baker Chen Dubois Eriksen Fischer Garcia Haddad Ito Jensen Kowalski
Lindqvist Moreno-Diaz Nakamura O'Brien Petrov Quispe Rossi Schmidt Tanaka Umarov Varga
Weber Xu Yilmaz Zimmermann Featherstonehaugh""".split()
STREETS = """Harbor Elm Quarry Main Oak Maple Cedar Pine Birch Willow Lakeshore Ridge Mill
Church School Station Meadow Orchard Sunset Riverside""".split()
STREET_KINDS = "Road Street Lane Avenue Drive Court Way Boulevard Place Terrace".split()
TOWNS = ["Lakeview OH", "Greenfield MA", "Millbrook NY", "Fairview TX", "Springfield IL",
         "Riverton WY", "Oakdale CA", "Brookhaven PA", "Clearwater FL", "Franklin TN",
         "Georgetown KY", "Madison WI", "Salem OR", "Ashland VA", "Bristol CT", "Dover DE",
         "Hudson NH", "Jackson MS", "Kingston RI", "Monroe LA", "North Little Rock AR",
         "Rancho Santa Margarita CA"]


def counted(text, size):
    data = text.encode("ascii")[: size - 1]
    return len(data), data


def name_field(name):
    return NAME_FIELD.pack(*counted(name, 37))


def address_fields(street, town, zip_code):
    return ADDRESS_FIELDS.pack(*counted(street, 31), *counted(town, 31), *counted(zip_code, 11))


def made_up_name(numbers):
    return numbers.choice(FIRST_NAMES) + " " + numbers.choice(LAST_NAMES)


def made_up_address(numbers):
    number = numbers.randrange(1, 10000)
    street = f"{number} {numbers.choice(STREETS)} {numbers.choice(STREET_KINDS)}"
    if numbers.random() < 0.25:
        street += f", Apt {numbers.randrange(1, 41)}"
    five = f"{numbers.randrange(100000):05}"
    four = f"{numbers.randrange(10000):04}"
    zip_code = numbers.choice([five, five + "-" + four, five + "-" + four, five + four])
    return street, numbers.choice(TOWNS), zip_code


# Made-up users combine a name from one pool with an address from another; the pools'
# sizes have no common factor, so a pair comes again only after their product of users.
NAME_POOL = 4093
ADDRESS_POOL = 65521


def users_records(count, seed):
    """The records of `count` users in chunks: the sample users first, then made-up ones."""
    numbers = random.Random(seed)
    made_up = max(0, count - len(USERS))
    names = [name_field(made_up_name(numbers)) for _ in range(min(made_up, NAME_POOL))]
    addresses = [address_fields(*made_up_address(numbers))
                 for _ in range(min(made_up, ADDRESS_POOL))]
    pieces = []
    for name, *address in USERS[:count]:
        pieces += (name_field(name), CHECK_AND_GAP, address_fields(*address), REST)
    for user in range(made_up):
        pieces += (names[user % NAME_POOL], CHECK_AND_GAP, addresses[user % ADDRESS_POOL], REST)
        if len(pieces) >= 4 * 4096:
            yield b"".join(pieces)
            pieces.clear()
    yield b"".join(pieces)


def write_users(path, count, seed):
    with open(path, "wb") as out:
        # Records 1 and 2 belong to the system, not to users.
        out.write(bytes(2 * RECORD_LENGTH))
        for chunk in users_records(count, seed):
            out.write(chunk)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description="Writes a USERS.DAT for trying the program.")
    parser.add_argument("-n", "--users", type=int, default=len(USERS),
                        help="how many users (default %(default)s)")
    parser.add_argument("--seed", type=int, default=1, help="the made-up users' seed")
    parser.add_argument("folder", nargs="?", default=os.path.join(here, "bbs"),
                        help="where USERS.DAT goes (default examples/bbs)")
    arguments = parser.parse_args()
    if arguments.users < 0:
        parser.error("the number of users cannot be negative")
    os.makedirs(arguments.folder, exist_ok=True)
    write_users(os.path.join(arguments.folder, "USERS.DAT"), arguments.users, arguments.seed)


if __name__ == "__main__":
    main()

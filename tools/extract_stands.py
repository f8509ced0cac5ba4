#!/usr/bin/env python3
"""Extracts the parking positions of a few airports from an apt.dat file into ORVA stand files.

Used once to make the archived stock files of tools/download_site; not part of any build or
install step. The apt.dat comes from the Debian package flightgear-data-base
(/usr/share/games/flightgear/Airports/apt.dat.gz; data cycle 2013.10, (c) 2013 Robin A. Peel,
GPL-2.0-or-later). Only positions, headings and names are taken from it ("15" ramp start rows);
radii, cargo and ramp flags are estimates by stand name (see RULES below).

  python3 tools/extract_stands.py apt.dat.gz tools/download_site/MSFS/archive/stock
"""
import gzip
import re
import sys
from xml.sax.saxutils import quoteattr

AIRPORTS = {"EHAM": "Schiphol", "EHRD": "Rotterdam The Hague", "EHGG": "Groningen Eelde"}

# (airport, name pattern) -> (radius in metres, cargo, ramp); the first match wins.
RULES = [
    ("EHAM", r"^[BCM]\d", (18.0, False, False)),  # narrow-body piers
    ("EHAM", r"^D\d", (26.0, False, False)),
    ("EHAM", r"^[EFG]\d", (32.5, False, False)),  # wide-body piers
    ("EHAM", r"^S\d", (32.5, True, True)),  # cargo apron
    ("EHAM", r"^R\d", (32.5, False, True)),  # remote apron
    ("EHAM", r".", (32.5, False, True)),
    ("EHRD", r"^Club", (7.5, False, True)),
    ("EHRD", r".", (18.0, False, False)),
    ("EHGG", r"^(ANNAC|J)", (7.5, False, True)),
    ("EHGG", r".", (18.0, False, False)),
]
SKIPPED = re.compile(r"^(Fuel|Hold Short)", re.IGNORECASE)


def stand_rule(code, name):
    for airport, pattern, rule in RULES:
        if airport == code and re.search(pattern, name):
            return rule
    raise ValueError(f"no rule for {code} {name}")


def read_airports(path):
    airports, current = {}, None
    with gzip.open(path, "rt", encoding="latin-1") as lines:
        for line in lines:
            fields = line.split()
            if not fields:
                continue
            if fields[0] in ("1", "16", "17"):
                current = fields[4] if fields[4] in AIRPORTS else None
                if current:
                    airports[current] = {"elevation": int(fields[1]), "stands": []}
            elif current and fields[0] == "15":
                name = " ".join(fields[4:])
                name = name[len("apron "):] if name.startswith("apron ") else name
                airports[current]["stands"].append((name, float(fields[1]), float(fields[2]), float(fields[3])))
    return airports


def write_file(path, code, airport):
    out = ['<?xml version="1.0" encoding="UTF-8"?>', "<root>", "  <meta>"]
    for name, value in [("author", "ORVA"), ("version", "11.10.3"), ("date", "Dec 21, 2026"),
                        ("copyright", "Stand positions from FlightGear's apt.dat (c) 2013 Robin A. Peel, "
                                      "GPL-2.0-or-later; radii, cargo and ramp flags estimated"),
                        ("sim", "1"), ("MSFS", "2020")]:
        out.append(f'    <info name="{name}" value={quoteattr(value)} />')
    out += ["  </meta>", "  <parameters>"]
    for name, value in [("airport_name", AIRPORTS[code]), ("publisher", "stock"),
                        ("altitude", str(airport["elevation"]))]:
        out.append(f'    <parameter name="{name}" value={quoteattr(value)} />')
    out += ["  </parameters>", "  <parkpositions>"]
    seen = set()
    for name, lat, lon, heading in sorted(airport["stands"]):
        if SKIPPED.search(name) or name in seen:
            continue
        seen.add(name)
        radius, cargo, ramp = stand_rule(code, name)
        out.append(f"    <parkpos id={quoteattr(name)} latitude=\"{lat:.6f}\" longitude=\"{lon:.6f}\" "
                   f"heading=\"{heading % 360:.1f}\" radius=\"{radius:.1f}\" cargo=\"{str(cargo).lower()}\" "
                   f"ramp=\"{str(ramp).lower()}\" />")
    out += ["  </parkpositions>", "</root>", ""]
    with open(path, "w", encoding="utf-8") as f:
        f.write("\n".join(out))
    return len(seen)


def main():
    airports = read_airports(sys.argv[1])
    for code in AIRPORTS:
        count = write_file(f"{sys.argv[2]}/{code}.xml", code, airports[code])
        print(f"{code}: {count} stands")


if __name__ == "__main__":
    main()

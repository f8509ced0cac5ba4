#!/usr/bin/env python3
"""Writes a local-service scenario of many flights for load runs of ORVA.

  python3 tools/traffic_generator/make_scenario.py [--around-user N | --mixed N] [--seed S] > scenario.json

Format: tools/local_service/scenario.h, as tools/default_run/traffic.json. The user is the
default run's (stand D41R at Amsterdam Schiphol, on the ground, so ORVA picks a range of
10 nm), and the airlines and types are those of the default run's livery list, so that
every flight finds a livery there.

--around-user N: N flights circling the user between 1 and 9 nm out, at 2,000 to 24,000 ft
and 180 to 320 kt, each already under way when the service starts and flying on for as long
as it runs.

--mixed N: N flights of every kind around the user at Schiphol, each repeated for as long
as the service runs: a fifth arrivals on runway 27 from 6 to 12 nm out that taxi to a stand,
a fifth departures from a stand off runway 24, a third overflights straight across at 8,000
to 36,000 ft, a tenth taxiing round a loop of the aprons, and the rest parked at the
airport's stands (tools/download_site's stand file), one to a stand; past the last free
stand an overflight instead.
The same seed gives the same scenario.
"""
import argparse
import json
import math
import os
import random
import re
import sys
import xml.etree.ElementTree as ElementTree

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "default_run"))
# The default run's user (stand D41R) and geometry.
from make_traffic import ELEVATION, USER, arrival_27, departure_24, distance_nm, point_at, wp  # noqa: E402
# (airline, type) pairs with a livery in tools/default_run/LiveriesScanned.xml.
LIVERIES = [("KLM", "B738"), ("KLM", "B772"), ("KLM", "B789"), ("KLC", "E190"), ("TRA", "B738"),
            ("EZY", "A320"), ("DLH", "A320"), ("BAW", "A320")]
CIRCLE_POINTS = 24


def circling(index, rng):
    """One flight on a closed circle around the user, repeated once round."""
    airline, kind = LIVERIES[index % len(LIVERIES)]
    radius = rng.uniform(1.0, 9.0)
    altitude = rng.randrange(2000, 24001, 100)
    speed = rng.randrange(180, 321, 5)
    turn = rng.choice((1, -1))
    first = rng.uniform(0, 360)
    bearings = [first + turn * 360 * i / CIRCLE_POINTS for i in range(CIRCLE_POINTS + 1)]
    track = []
    for bearing in bearings:
        at = point_at(USER, bearing, radius)
        track.append({"lat": round(at[0], 6), "lon": round(at[1], 6), "alt": altitude, "gs": speed})
    # As the service measures it: great circles between the waypoints as written.
    length = sum(distance_nm((a["lat"], a["lon"]), (b["lat"], b["lon"])) for a, b in zip(track, track[1:]))
    once_round = math.ceil(length / speed * 3600)
    return {"hexid": f"{0x500000 + index:06x}", "type": kind, "callsign": f"{airline}{1000 + index}",
            "origin": "EGLL", "destination": "EDDF", "category": "A3",
            "start": -rng.randrange(0, once_round), "repeat": once_round, "track": track}


STAND_FILE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "download_site", "MSFS", "archive",
                          "stock", "EHAM.xml")


def stands():
    """(id, (lat, lon), heading) of Schiphol's stands, in the file's order."""
    root = ElementTree.parse(STAND_FILE).getroot()
    return [(p.get("id"), (float(p.get("latitude")), float(p.get("longitude"))), float(p.get("heading")))
            for p in root.iter("parkpos")]


def duration_s(track):
    """Seconds the service takes along the track: each leg at its mean speed, with the holds."""
    total = 0.0
    for a, b in zip(track, track[1:]):
        speed = max((a["gs"] + b["gs"]) / 2, 1)
        total += distance_nm((a["lat"], a["lon"]), (b["lat"], b["lon"])) / speed * 3600 + a.get("hold", 0)
    return total + track[-1].get("hold", 0)


def repeated(entry, rng):
    """Under way at a random point of its track when the service starts, again after each run."""
    period = math.ceil(duration_s(entry["track"])) + 60
    entry["repeat"] = period
    entry["start"] = -rng.randrange(0, period)
    return entry


def overflight(index, rng):
    airline, kind = LIVERIES[index % len(LIVERIES)]
    course = rng.uniform(0, 360)
    offset = rng.uniform(-9, 9)
    middle = point_at(USER, course + 90, offset)
    altitude = rng.randrange(8000, 36001, 500)
    speed = rng.randrange(300, 481, 5)
    track = [wp(point_at(middle, course + 180, 20), altitude, speed), wp(middle, altitude, speed),
             wp(point_at(middle, course, 20), altitude, speed)]
    return {"hexid": f"{0x500000 + index:06x}", "type": kind, "callsign": f"{airline}{1000 + index}",
            "origin": "EGLL", "destination": "EDDF", "category": "A3", "track": track}


def taxiing(index, rng):
    """Round a loop of four points of the aprons at 10 to 20 kt."""
    airline, kind = LIVERIES[index % len(LIVERIES)]
    speed = rng.randrange(10, 21)
    first = rng.uniform(0, 360)
    centre = point_at(USER, rng.uniform(0, 360), rng.uniform(0.2, 0.6))
    corners = [point_at(centre, first + 90 * i, 0.15) for i in range(5)]
    track = [wp(corner, ELEVATION, speed) for corner in corners]
    return {"hexid": f"{0x500000 + index:06x}", "type": kind, "callsign": f"{airline}{1000 + index}",
            "origin": "EHAM", "destination": "EDDF", "category": "A3", "track": track}


def mixed(count, rng):
    """(flights, parked) of the mix; a parked aircraft holds its stand alone."""
    every = stands()
    free = list(every)
    rng.shuffle(free)
    flights, parked = [], []
    for index in range(count):
        airline, kind = LIVERIES[index % len(LIVERIES)]
        hexid, callsign = f"{0x500000 + index:06x}", f"{airline}{1000 + index}"
        share = index % 30
        if share < 6:
            _, at, _ = rng.choice(every)
            flights.append(repeated(arrival_27(hexid, kind, callsign, "null", "EGLL", 0, rng.uniform(6, 12), at), rng))
        elif share < 12:
            _, at, heading = rng.choice(every)
            flights.append(repeated(departure_24(hexid, kind, callsign, "null", "EDDF", 0, at, heading,
                                                 rng.randrange(30, 300)), rng))
        elif share < 22:
            flights.append(repeated(overflight(index, rng), rng))
        elif share < 25:
            flights.append(repeated(taxiing(index, rng), rng))
        elif free:
            stand, at, _ = free.pop()
            parked.append({"hexid": hexid, "lat": round(at[0], 6), "lon": round(at[1], 6), "stand": stand,
                           "type": kind, "callsign": callsign,
                           "reportedSecondsAgo": rng.randrange(600, 7200)})
        else:
            flights.append(repeated(overflight(index, rng), rng))
    return flights, parked


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    kinds = parser.add_mutually_exclusive_group()
    kinds.add_argument("--around-user", type=int, default=500, metavar="N")
    kinds.add_argument("--mixed", type=int, metavar="N")
    parser.add_argument("--seed", type=int, default=26)
    args = parser.parse_args()
    rng = random.Random(args.seed)
    if args.mixed is not None:
        flights, parked = mixed(args.mixed, rng)
    else:
        flights, parked = [circling(i, rng) for i in range(args.around_user)], []
    scenario = {"flights": flights, "parked": parked, "stations": [
        {"icao": "EHAM", "lat": 52.3086, "lon": 4.7639, "qnh": 1018,
         "metar": "EHAM 211425Z 27012KT 9999 FEW030 08/04 Q1018 NOSIG"}]}
    text = json.dumps(scenario, indent=2)
    # One line per waypoint and station, as the default run's file.
    text = re.sub(r"\{\s+([^{}\[\]]*?)\s+\}", lambda m: "{" + re.sub(r"\s*\n\s*", " ", m.group(1)) + "}", text)
    sys.stdout.write(text + "\n")
    print(f"{len(flights)} flights and {len(parked)} parked around the user", file=sys.stderr)


main()

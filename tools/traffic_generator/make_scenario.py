#!/usr/bin/env python3
"""Writes a local-service scenario of many flights for load runs of ORVA.

  python3 tools/traffic_generator/make_scenario.py [--around-user N] [--seed S] > scenario.json

Format: tools/local_service/scenario.h, as tools/default_run/traffic.json. The user is the
default run's (stand D41R at Amsterdam Schiphol, on the ground, so ORVA picks a range of
10 nm), and the airlines and types are those of the default run's livery list, so that
every flight finds a livery there.

--around-user N: N flights circling the user between 1 and 9 nm out, at 2,000 to 24,000 ft
and 180 to 320 kt, each already under way when the service starts and flying on for as long
as it runs. The same seed gives the same scenario.
"""
import argparse
import json
import math
import os
import random
import re
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "default_run"))
# The default run's user (stand D41R) and geometry.
from make_traffic import USER, distance_nm, point_at  # noqa: E402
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


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--around-user", type=int, default=500, metavar="N")
    parser.add_argument("--seed", type=int, default=26)
    args = parser.parse_args()
    rng = random.Random(args.seed)
    scenario = {"flights": [circling(i, rng) for i in range(args.around_user)], "parked": [], "stations": [
        {"icao": "EHAM", "lat": 52.3086, "lon": 4.7639, "qnh": 1018,
         "metar": "EHAM 211425Z 27012KT 9999 FEW030 08/04 Q1018 NOSIG"}]}
    text = json.dumps(scenario, indent=2)
    # One line per waypoint and station, as the default run's file.
    text = re.sub(r"\{\s+([^{}\[\]]*?)\s+\}", lambda m: "{" + re.sub(r"\s*\n\s*", " ", m.group(1)) + "}", text)
    sys.stdout.write(text + "\n")
    print(f"{args.around_user} flights around the user", file=sys.stderr)


main()

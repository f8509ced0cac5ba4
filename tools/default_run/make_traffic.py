#!/usr/bin/env python3
"""Writes traffic.json, the default run's scenario of traffic around Amsterdam Schiphol (EHAM).

Run once by hand after changing a route (not part of any build step):
  python3 tools/default_run/make_traffic.py > tools/default_run/traffic.json

Times are seconds after the local service's start; ORVA shows each state about 30 s later.
Every flight is under way or starts within about two minutes, and all of it lies within
10 nm of the user's stand D41R, the range ORVA picks for a user on the ground.
Positions: runway thresholds after the published aerodrome charts (rounded), stands from
tools/download_site/MSFS/archive/stock/EHAM.xml. See README.md for sources.
"""
import json
import math
import re
import sys

EARTH_NM = 3440.065
ELEVATION = -11  # ft, EHAM
THR27 = (52.3180, 4.7969)   # runway 27 threshold, runway true course 267.5
RWY27 = 267.5
THR24 = (52.3045, 4.7777)   # runway 24 threshold, true course 233.8
RWY24 = 233.8
USER = (52.309281, 4.768942)  # stand D41R
HOLDING24 = (52.30540, 4.77635)  # holding point of runway 24 on the taxiway from the D pier


def point_at(start, bearing_deg, distance_nm):
    lat1, lon1 = math.radians(start[0]), math.radians(start[1])
    b, d = math.radians(bearing_deg), distance_nm / EARTH_NM
    lat2 = math.asin(math.sin(lat1) * math.cos(d) + math.cos(lat1) * math.sin(d) * math.cos(b))
    lon2 = lon1 + math.atan2(math.sin(b) * math.sin(d) * math.cos(lat1), math.cos(d) - math.sin(lat1) * math.sin(lat2))
    return (math.degrees(lat2), math.degrees(lon2))


def distance_nm(a, b):
    la1, lo1, la2, lo2 = map(math.radians, (a[0], a[1], b[0], b[1]))
    h = math.sin((la2 - la1) / 2) ** 2 + math.cos(la1) * math.cos(la2) * math.sin((lo2 - lo1) / 2) ** 2
    return 2 * EARTH_NM * math.asin(math.sqrt(h))


def wp(at, alt, gs, hold=0):
    point = {"lat": round(at[0], 6), "lon": round(at[1], 6), "alt": alt, "gs": gs}
    if hold:
        point["hold"] = hold
    return point


def flight(hexid, kind, callsign, reg, origin, dest, start, track, category="A3"):
    return {"hexid": hexid, "type": kind, "callsign": callsign, "registration": reg, "origin": origin,
            "destination": dest, "category": category, "start": start, "track": track}


def arrival_27(hexid, kind, callsign, reg, origin, start, out_nm, stand):
    """A straight-in to runway 27 from out_nm, the roll-out, the exit south and the taxi in."""
    final = RWY27 + 180
    rollout_end = point_at(THR27, RWY27, 1.0)
    exit_point = point_at(rollout_end, 180, 0.12)
    return flight(hexid, kind, callsign, reg, origin, "EHAM", start, [
        wp(point_at(THR27, final, out_nm), round(out_nm * 318 + 50), 160),
        wp(point_at(THR27, final, 2), 690, 145),
        wp(THR27, 50, 140),
        wp(point_at(THR27, RWY27, 0.25), ELEVATION, 135),
        wp(rollout_end, ELEVATION, 30),
        wp(exit_point, ELEVATION, 15),
        wp(point_at(stand, 0, 0.05), ELEVATION, 8),
        wp(stand, ELEVATION, 2, 900),
    ])


def departure_24(hexid, kind, callsign, reg, dest, start, stand, stand_heading, hold):
    """Off the stand: a push-back tail first, a taxi to runway 24, the roll and the climb-out."""
    pushed = point_at(stand, stand_heading + 180, 0.022)
    turn = point_at(pushed, stand_heading + 90, 0.02)
    return flight(hexid, kind, callsign, reg, "EHAM", dest, start, [
        wp(stand, ELEVATION, 3, hold),
        wp(pushed, ELEVATION, 3, 8),
        wp(turn, ELEVATION, 15),
        wp(HOLDING24, ELEVATION, 25),
    ] + take_off_24())


def take_off_24():
    """Lining up on runway 24, the roll and the climb-out."""
    return [
        wp(THR24, ELEVATION, 8, 4),
        wp(point_at(THR24, RWY24, 0.7), ELEVATION, 150),
        wp(point_at(THR24, RWY24, 3), 1300, 180),
        wp(point_at(THR24, RWY24, 7), 4000, 230),
    ]


def main():
    stands = {"E20": (52.312957, 4.769017), "E6": (52.311234, 4.767004), "D16L": (52.307114, 4.770324)}
    flights = [
        arrival_27("484b9a", "B738", "KLM1006", "PH-BXR", "EGLL", -110, 5.5, stands["E20"]),
        arrival_27("4851f6", "E190", "KLC1364", "PH-EXG", "EDDH", -10, 4.5, stands["E6"]),
        departure_24("4ca9d1", "A320", "EZY7934", "G-EZWX", "EGGW", -30, stands["D16L"], 4.0, 30),
        flight("484d41", "B738", "TRA5661", "PH-HSI", "EHAM", "LEMG", 0,
               [wp(HOLDING24, ELEVATION, 6, 25)] + take_off_24()),
        flight("3c66b3", "A320", "DLH9AT", "D-AIZF", "EDDF", "EGLL", -60, [
            wp(point_at(USER, 135, 8), 11000, 300), wp(point_at(USER, 315, 8), 13000, 310)]),
        flight("406a93", "A320", "BAW431", "G-EUYA", "EGLL", "EHAM", -20, [
            wp(point_at(USER, 240, 8.5), 7000, 250), wp(point_at(USER, 330, 6), 4000, 210),
            wp(point_at(USER, 30, 8), 3000, 190)]),
        flight("485d52", "B772", "KLM871", "PH-BQM", "EHAM", "VOBL", -40, [
            wp(point_at(USER, 200, 7), 8000, 280), wp(point_at(USER, 110, 8), 14000, 320)], "A5"),
    ]
    parked = [
        ("485789", "E17L", "B772", "PH-BQA", "KLM601", 5400),
        ("4862c5", "F8", "B789", "PH-BHA", "KLM591", 3600),
        ("484c52", "B15L", "B738", "PH-HSJ", "TRA6241", 2700),
        ("4ca7b4", "B19L", "A320", "G-EZTB", "EZY7943", 1800),
        ("4851f1", "C10R", "E190", "PH-EXB", "KLC1771", 1200),
        ("3c6589", "D46R", "A320", "D-AIZC", "DLH2TH", 900),
    ]
    positions = {
        "E17L": (52.313268, 4.766543), "F8": (52.313679, 4.762812), "B15L": (52.304044, 4.763538),
        "B19L": (52.303346, 4.764332), "C10R": (52.305083, 4.765617), "D46R": (52.309062, 4.771574)}
    scenario = {
        "flights": flights,
        "parked": [{"hexid": h, "lat": positions[s][0], "lon": positions[s][1], "stand": s, "type": t,
                    "registration": r, "callsign": c, "reportedSecondsAgo": ago}
                   for h, s, t, r, c, ago in parked],
        "stations": [
            {"icao": "EHAM", "lat": 52.3086, "lon": 4.7639, "qnh": 1018,
             "metar": "EHAM 211425Z 27012KT 9999 FEW030 08/04 Q1018 NOSIG"},
            {"icao": "EHRD", "lat": 51.9569, "lon": 4.4372, "qnh": 1017,
             "metar": "EHRD 211425Z 26010KT 9999 SCT025 08/05 Q1017"},
        ],
    }
    for f in flights:
        for point in f["track"]:
            far = distance_nm(USER, (point["lat"], point["lon"]))
            if far > 9.9:
                sys.exit(f"{f['callsign']}: a waypoint {far:.1f} nm from the user")
    for f in flights:
        t, times = f["start"], []
        for a, b in zip(f["track"], f["track"][1:]):
            t += a.get("hold", 0)
            times.append(round(t))
            t += distance_nm((a["lat"], a["lon"]), (b["lat"], b["lon"])) / ((a["gs"] + b["gs"]) / 2) * 3600
        times.append(round(t))
        print(f"{f['callsign']}: at the waypoints at {times} s", file=sys.stderr)
    text = json.dumps(scenario, indent=2)
    # One line per waypoint, parked aircraft and station.
    text = re.sub(r"\{\s+([^{}\[\]]*?)\s+\}", lambda m: "{" + re.sub(r"\s*\n\s*", " ", m.group(1)) + "}", text)
    sys.stdout.write(text + "\n")


if __name__ == "__main__":
    main()

// The park airports list: the airports whose stands ORVA fills with parked aircraft, kept
// by the user in airports/my_park_airports.txt (one "CODE" or "CODE,STAND" a line, STAND
// being a reserved stand that is never filled) and extended by the program.
//
// Call order: the start of every run reads the file (lf_readMyParkAirports); writers of a
// new or changed entry put it at the front of the list and write it into the file with
// gf_updateMyParkAirports, both inside one gf_withParkAirports call so that no other writer
// comes between.
// Threads: the worker thread and the simulator link's thread. The list and the file are
// guarded by one lock, held by every function here and by gf_withParkAirports; the list is
// used only inside those.
#pragma once

#include <functional>
#include <list>
#include <string>
#include <vector>

#include "core/geodesy.h"

namespace tlx {

struct ParkAirport {
  std::string code;           // ICAO code as written in the file
  std::string reservedStand;  // id of the stand never to fill; empty when none
  GeoPoint position;          // from the airport database
  double distance = 0.0;      // nm from the user; set by the planner
};

// Runs the function on the list under the park-airports lock; it may call the functions
// below (the lock is recursive) but must not wait for another thread that takes it.
void gf_withParkAirports(const std::function<void(std::list<ParkAirport>&)>& work);

// Run reset: empties the list (the next run reads the file again).
void gf_clearParkAirports();

// Replaces the list with the entries of my_park_airports.txt (a code the airport database
// does not know, a repeated code and a line of three or more pieces are skipped and
// reported) and then adds the airports of the my_thirdparty folder. False when an unknown
// airport was named or an exception was caught (logged; the entries read until then are
// kept); true otherwise, also without file.
bool lf_readMyParkAirports();

// Appends an entry for each file stem of airports/my_thirdparty that the airport database
// knows and the list lacks; nothing without the folder. Raises
// std::filesystem::filesystem_error when the folder cannot be walked.
void addThirdPartyParkAirports(std::list<ParkAirport>* list);

// Writes the list's first entry into the file: its line replaces the first line of that
// code, or is added. The file is rewritten sorted in byte order without duplicate lines,
// through a temporary file and a rename; the log line ("{}:{} updated stand", "{}:{} new
// entry", "{} created with {}") follows only a successful write, a failure is logged as
// "Could not write {}". Nothing for an empty list.
void gf_updateMyParkAirports();

// The line of the lines whose first comma piece is the code, replaced by the new line;
// the end when no line has that code (nothing replaced).
std::vector<std::string>::iterator updateParkAirportEntry(std::vector<std::string>* lines,
                                                          const std::string& code,
                                                          const std::string& newLine);

}  // namespace tlx

// LiveryIndexes: the livery matcher's process-wide maps from airline and aircraft type to
// the titles of the installed liveries, built once per process from scannedLiveries.
//
// Call order (start-up pipeline, worker thread): buildAirlineIndex, splitIndexPaxCargo,
// the registration-code steps, buildGenericByTypeMaps, the similar models, the category
// summaries (category_liveries.h). The main run calls gf_reserveMatcherVectors before its
// first aircraft.
// Title views: airlineIndex owns every title text; every other list, every aircraft's
// AircraftData and every queued creation order holds std::string_view views of those texts.
// So the indexes are NEVER CLEARED WHILE ANY VIEW IS HELD: a window command only asks for a
// rebuild (gf_requestLiveryIndexRebuild), and the run's worker serves the request after the
// engine reset, before the next build (gf_serveLiveryIndexRebuild). The refused titles are
// owned copies and survive a rebuild.
// Threads: built, read and cleared on the worker thread only, without a lock; only the
// rebuild request may come from any thread.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace tlx {

// The standard string hash over any text, so that views look up owned keys without a copy.
struct TextHash {
  using is_transparent = void;
  size_t operator()(std::string_view text) const noexcept { return std::hash<std::string_view>{}(text); }
};

template <typename Value>
using TextMap = std::unordered_map<std::string, Value, TextHash, std::equal_to<>>;
using TextHashSet = std::unordered_set<std::string, TextHash, std::equal_to<>>;

using TitleView = std::string_view;  // a title text of airlineIndex
using TitleViews = std::vector<TitleView>;

// The number of a title text in titleIds; none for a title the index did not number.
using TitleId = uint32_t;
inline constexpr TitleId noTitleId = UINT32_MAX;

struct IndexedTitle {
  std::string title;
  bool cargo = false;
  TitleId id = noTitleId;  // equal texts share one number
};

// An entry of the matcher's candidate lists: the title and its text's number, so that a
// draw asks whether it is reserved without hashing the text. A list made by hand (tests)
// may leave the number out; such an entry is looked up by its text.
struct CandidateTitle {
  CandidateTitle(TitleView text, TitleId textId = noTitleId) : title(text), id(textId) {}
  TitleView title;
  TitleId id;
};
using CandidateTitles = std::vector<CandidateTitle>;

inline constexpr size_t matchStepCount = 7;

// What reservedTitles was when a structure was derived from it: its size and last view
// (the registration-code steps only append; a clear resets the stamp).
struct ReservedListStamp {
  size_t listSize = 0;
  TitleView listBack;
};

// reservedTitles as a hash set of texts, brought up to date by gf_isReservedTitle.
struct ReservedTitleSet {
  std::unordered_set<TitleView, TextHash> titles;
  ReservedListStamp stamp;
};

// reservedTitles as one flag per title number (empty while nothing is reserved), brought up
// to date by gf_reservedTitleMarks.
struct ReservedTitleMarks {
  std::vector<uint8_t> byId;
  ReservedListStamp stamp;
};

struct LiveryIndexes {
  TextMap<TextMap<std::vector<IndexedTitle>>> airlineIndex;   // airline -> type -> titles; owns the texts
  std::unordered_map<TitleView, TitleId, TextHash> titleIds;  // each title text of airlineIndex -> its number
  TextMap<TextMap<CandidateTitles>> paxIndex;                 // passenger liveries by airline and type
  TextMap<TextMap<CandidateTitles>> cargoIndex;               // cargo liveries by airline and type
  TextMap<CandidateTitles> paxByType;                         // passenger liveries of every airline
  TextMap<CandidateTitles> cargoByType;                       // cargo liveries of every airline
  TextMap<TitleView> regcodeTitles;                           // registration -> title
  std::set<std::string, std::less<>> uniqueRegistrations;     // single registrations of special entries
  TitleViews reservedTitles;                                  // titles of special entries
  ReservedTitleSet reservedTitleSet;                          // the same, for lookups by text
  ReservedTitleMarks reservedTitleMarks;                      // the same, by title number
  std::vector<std::string> notCreatedTitles;  // refused by the simulator; owned, kept for the process
  TextHashSet notCreatedTitleSet;             // the same titles, for lookups; written with the list
  TextHashSet notCreatedTypes;                // "type airline" of each refused creation
  std::vector<std::string> lightTypes;        // installed types per category, ascending
  std::vector<std::string> buzjetTypes;
  std::vector<std::string> rotorcraftTypes;
  std::array<int32_t, matchStepCount> stepCounts{};  // live matches per match step
  bool indexesBuilt = false;                         // the pipeline built them in this process
};

extern LiveryIndexes liveryIndexes;

// Fills airlineIndex from scannedLiveries (sorted by airline, model and title; a livery out
// of order joins its airline and type all the same) and numbers its title texts (titleIds).
// A build starts from empty indexes, so what an earlier failed build left is not kept.
void buildAirlineIndex();

// paxIndex and cargoIndex from airlineIndex, in list order.
void splitIndexPaxCargo();

// paxByType and cargoByType from airlineIndex.
void buildGenericByTypeMaps();

// The types that airline "ZZZ" has; nothing when it has none.
std::optional<std::vector<std::string>> typesOfGenericAirline();

bool gf_airlineHasType(std::string_view airline, std::string_view type);

// The first three characters of every airline key, in the map's order.
std::vector<std::string> gf_listAirlineCodes();

// A random installed type of the category ("" when none is installed); a list of one gives
// its entry without drawing.
std::string gf_pickRandomLightAircraftType();
std::string gf_pickRandomBuzjetType();
std::string gf_pickRandomRotorcraftType();

// True when the title's text is one of reservedTitles. Updates reservedTitleSet first when
// the list has changed since the last call. The plain lookup; the matcher's draws use the
// marks below.
bool gf_isReservedTitle(TitleView title);

// The marks of reservedTitles, updated first when the list has changed since the last call.
// Valid until reservedTitles or the indexes change.
const ReservedTitleMarks& gf_reservedTitleMarks();

// True when the candidate's text is one of reservedTitles, by the marks of
// gf_reservedTitleMarks (a candidate without a number by its text).
inline bool gf_isReservedCandidate(const ReservedTitleMarks& marks, const CandidateTitle& candidate) {
  if (candidate.id < marks.byId.size()) return marks.byId[candidate.id] != 0;
  return candidate.id == noTitleId && gf_isReservedTitle(candidate.title);
}

// True when the simulator has refused the title in this process (notCreatedTitleSet).
bool gf_isRefusedTitle(std::string_view title);

// Empties every index and every structure derived from it (the category switch-offs and the
// similar models of this process too); keeps notCreatedTitles, notCreatedTitleSet,
// notCreatedTypes, stepCounts and indexesBuilt.
// Worker thread only, while no aircraft, creation order or matcher holds a title view.
void gf_clearLiveryIndexes();

// Tests only: no rebuild asked for, the indexes cleared (gf_clearLiveryIndexes) and also the
// refused titles and types, the step counts and indexesBuilt; reserved capacities stay.
void gf_resetLiveryIndexes();

// Once per process, before the first aircraft: room for the matcher's lists.
void gf_reserveMatcherVectors();

// Any thread (the window, when the user asks for a rescan or another simulator): the
// indexes are to be built anew at the next start-up. Touches no index.
void gf_requestLiveryIndexRebuild();

// Worker thread, at a run's start-up after the engine reset and before the livery pipeline:
// when a rebuild was asked for, clears the indexes and indexesBuilt. True when it did.
bool gf_serveLiveryIndexRebuild();

}  // namespace tlx

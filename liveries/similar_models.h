// SimilarModels: for each installed type, the installed types of its similar-types groups,
// overall and per airline, which the livery matcher tries when no livery of the type fits.
//
// Call order: the start-up pipeline calls gf_buildSimilarModels once the livery indexes and
// their maps by type are built; the queries run while a run matches liveries.
// gf_clearLiveryIndexes empties these maps with the indexes they are derived from.
// Threads: built, read and cleared on the worker thread only, without a lock; the queries
// shuffle with the calling thread's random generator.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "liveries/livery_indexes.h"

namespace tlx {

struct SimilarModels {
  // type -> the other members of its group with an installed livery, in group order
  TextMap<std::vector<std::string>> similarInstalled;
  // airline -> (type the airline has no livery of -> the similar types it has liveries of)
  TextMap<TextMap<std::vector<std::string>>> similarByAirline;
};

extern SimilarModels similarModels;

// Fills both maps from the database's similar-types groups and the livery indexes, and logs
// "{} similar model definitions". Starts from empty maps.
void gf_buildSimilarModels();

// The type's installed similar types in a random order; without any, one random installed
// type of its category for Light, Buzjets and Rotorcraft, else nothing. The stored lists
// never change.
std::vector<std::string> gf_similarModelsOf(std::string_view type);

// The similar types of the type that the airline has liveries of, in a random order; nothing
// when the airline has the type itself or none of its similar types.
std::vector<std::string> gf_similarModelsOfAirline(std::string_view airline, std::string_view type);

// Empties both maps. Called by gf_clearLiveryIndexes.
void gf_clearSimilarModels();

}  // namespace tlx

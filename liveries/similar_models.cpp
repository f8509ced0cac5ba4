// Building and querying the similar models.
#include "liveries/similar_models.h"

#include <algorithm>

#include "core/log.h"
#include "core/random.h"
#include "refdata/aircraft_database.h"
#include "refdata/aircraft_types.h"

namespace tlx {

// Derives replacement types from the database's groups of similar types and the livery indexes,
// then answers queries from the stored result. The overall map is built first, and the map per
// airline is filtered from it, so the two have to be rebuilt together. Queries return shuffled
// copies and leave the stored order alone.
SimilarModels similarModels;

namespace {

struct SimilarCandidate {
  std::string joined;  // the type and its list, joined by commas: the order of entry
  // Begins with the type itself, as in "A,B,C" for type A with the list B and C.
  const std::string* type = nullptr;
  std::vector<std::string> similar;
};

// A passenger or a cargo livery alone is enough to count as installed.
bool lf_hasInstalledLivery(std::string_view type) {
  return liveryIndexes.paxByType.contains(type) || liveryIndexes.cargoByType.contains(type);
}

// One candidate per member of a group that has at least one installed other member.
void lf_addGroupCandidates(const std::vector<std::string>& group, std::vector<SimilarCandidate>* candidates) {
  if (group.size() < 2) return;
  std::vector<bool> installed;
  installed.reserve(group.size());
  for (const std::string& member : group) installed.push_back(lf_hasInstalledLivery(member));
  // The type itself need not be installed. In a group A, B, C with only B installed, A and C each
  // get the list B, while B gets no candidate.
  for (const std::string& type : group) {
    SimilarCandidate candidate{type, &type, {}};
    for (size_t i = 0; i < group.size(); ++i) {
      if (!installed[i] || group[i] == type) continue;
      candidate.similar.push_back(group[i]);
      candidate.joined += ',';
      candidate.joined += group[i];
    }
    if (!candidate.similar.empty()) candidates->push_back(std::move(candidate));
  }
}

void lf_buildSimilarInstalled() {
  std::vector<SimilarCandidate> candidates;
  for (const auto& group : gf_dbase().similarTypeGroups) lf_addGroupCandidates(group, &candidates);
  // A type of several groups takes the list whose joined text sorts first.
  std::sort(candidates.begin(), candidates.end(),
            [](const SimilarCandidate& a, const SimilarCandidate& b) { return a.joined < b.joined; });
  // try_emplace keeps the first list of a type, so the sort decides: with "A,B" and "A,C", type A
  // keeps B and the second list is dropped, not merged.
  for (SimilarCandidate& candidate : candidates)
    similarModels.similarInstalled.try_emplace(*candidate.type, std::move(candidate.similar));
}

void lf_buildSimilarByAirline() {
  for (const std::string& airline : gf_listAirlineCodes()) {
    // Keys cut to three characters can repeat; the first keeps its entry.
    if (similarModels.similarByAirline.contains(airline)) continue;
    TextMap<std::vector<std::string>> types;
    for (const auto& [type, similar] : similarModels.similarInstalled) {
      // An airline that has the type itself needs no replacement, so no entry is made for it.
      if (gf_airlineHasType(airline, type)) continue;
      std::vector<std::string> owned;
      for (const std::string& other : similar)
        if (gf_airlineHasType(airline, other)) owned.push_back(other);
      if (!owned.empty()) types.emplace(type, std::move(owned));
    }
    // Airlines without any replacement are left out, so a failed lookup means the same as an empty
    // list.
    if (!types.empty()) similarModels.similarByAirline.emplace(airline, std::move(types));
  }
}

}  // namespace

void gf_buildSimilarModels() {
  // Old entries have to go first: both builders keep an entry that exists already, so a rebuild
  // would otherwise retain outdated lists.
  gf_clearSimilarModels();
  lf_buildSimilarInstalled();
  lf_buildSimilarByAirline();
  gf_logLine("{} similar model definitions", similarModels.similarInstalled.size());
}

std::vector<std::string> gf_similarModelsOf(std::string_view type) {
  const auto entry = similarModels.similarInstalled.find(type);
  if (entry != similarModels.similarInstalled.end()) return gf_shuffledCopy(entry->second);
  std::string pick;
  // Reached only when the type has no stored list. These three categories fall back to one random
  // pick; any other category gives nothing.
  switch (gf_aircraftCategory(type)) {
    case AircraftCategory::Light:
      pick = gf_pickRandomLightAircraftType();
      break;
    case AircraftCategory::Buzjets:
      pick = gf_pickRandomBuzjetType();
      break;
    case AircraftCategory::Rotorcraft:
      pick = gf_pickRandomRotorcraftType();
      break;
    default:
      return {};
  }
  // An empty pick becomes an empty list, so callers never receive an empty type name.
  if (pick.empty()) return {};
  return {std::move(pick)};
}

std::vector<std::string> gf_similarModelsOfAirline(std::string_view airline, std::string_view type) {
  // Looked up with find on both levels, so a query for an unknown airline or type adds nothing to
  // the maps.
  const auto types = similarModels.similarByAirline.find(airline);
  if (types == similarModels.similarByAirline.end()) return {};
  const auto entry = types->second.find(type);
  if (entry == types->second.end()) return {};
  return gf_shuffledCopy(entry->second);
}

void gf_clearSimilarModels() {
  similarModels.similarInstalled.clear();
  similarModels.similarByAirline.clear();
}

}  // namespace tlx

// Building, querying and clearing the livery indexes, and the rebuild request.
#include "liveries/livery_indexes.h"

#include <atomic>

#include "core/random.h"
#include "liveries/category_liveries.h"
#include "liveries/livery_data.h"
#include "liveries/similar_models.h"

namespace tlx {

// Turns the list of scanned liveries into an owning map of titles, then derives passenger, cargo
// and by-type lists that hold only views and numbers into it. buildAirlineIndex must run first,
// since it empties everything and the other builders read its result. Reserved titles are looked
// up through two caches, refreshed on demand when a stamp no longer fits the list. Another thread
// may only raise the rebuild flag; the clearing happens when the flag is served.
LiveryIndexes liveryIndexes;

namespace {

std::atomic<bool> rebuildRequested{false};

// The list must not be empty, because back() needs an element; both callers return earlier in that
// case. The last view is compared by address and length, not by text, so the check costs the same
// for a list of any size. It notices appended entries, but not a change in the middle.
bool lf_stampMatches(const ReservedListStamp& stamp, const TitleViews& list) {
  const TitleView back = list.back();
  return stamp.listSize == list.size() && stamp.listBack.data() == back.data() &&
         stamp.listBack.size() == back.size();
}

ReservedListStamp lf_stampOf(const TitleViews& list) { return {list.size(), list.back()}; }

// Numbers each distinct title text, in the index's walk order. Once the index is whole:
// its vectors no longer move the texts the keys view.
void lf_numberTitles() {
  // The size is taken before the insertion, and a text already present keeps its number: titles A,
  // B, A get 0, 1, 0. The numbers thus run without gaps from 0, so they can index the flags in
  // gf_reservedTitleMarks.
  auto& ids = liveryIndexes.titleIds;
  for (auto& types : liveryIndexes.airlineIndex)
    for (auto& titles : types.second)
      for (IndexedTitle& entry : titles.second)
        entry.id = ids.try_emplace(entry.title, static_cast<TitleId>(ids.size())).first->second;
}

std::string lf_pickRandomType(const std::vector<std::string>& types) {
  if (types.empty()) return {};
  if (types.size() == 1) return types.front();
  return types[gf_threadRandom()() % types.size()];
}

}  // namespace

void buildAirlineIndex() {
  gf_clearLiveryIndexes();
  auto& airlineIndex = liveryIndexes.airlineIndex;
  // The sorted list gives one run per airline and type: one pair of lookups per run.
  const LiveryData* runStart = nullptr;
  std::vector<IndexedTitle>* titles = nullptr;
  for (const LiveryData& livery : scannedLiveries) {
    // A livery out of order merely starts another run: DLH A320, DLH B748, DLH A320 makes three
    // runs, but the third finds the first one's vector again.
    if (runStart == nullptr || livery.airline != runStart->airline || livery.model != runStart->model) {
      runStart = &livery;
      titles = &airlineIndex[livery.airline][livery.model];
    }
    titles->push_back({livery.title, livery.cargo});
  }
  lf_numberTitles();
}

void splitIndexPaxCargo() {
  for (const auto& [airline, types] : liveryIndexes.airlineIndex) {
    TextMap<CandidateTitles> paxTypes;
    TextMap<CandidateTitles> cargoTypes;
    for (const auto& [type, titles] : types) {
      CandidateTitles pax;
      CandidateTitles cargo;
      for (const IndexedTitle& entry : titles)
        (entry.cargo ? cargo : pax).emplace_back(entry.title, entry.id);
      // Empty lists are not stored, so finding a type here means there is at least one title to
      // draw. The matcher counts on this, as it reports a match as soon as the lookup succeeds.
      if (!pax.empty()) paxTypes.emplace(type, std::move(pax));
      if (!cargo.empty()) cargoTypes.emplace(type, std::move(cargo));
    }
    // emplace does not replace an existing airline, so both indexes must be empty before this
    // function runs.
    if (!paxTypes.empty()) liveryIndexes.paxIndex.emplace(airline, std::move(paxTypes));
    if (!cargoTypes.empty()) liveryIndexes.cargoIndex.emplace(airline, std::move(cargoTypes));
  }
}

void buildGenericByTypeMaps() {
  for (const auto& [airline, types] : liveryIndexes.airlineIndex) {
    for (const auto& [type, titles] : types) {
      CandidateTitles* pax = nullptr;
      CandidateTitles* cargo = nullptr;
      for (const IndexedTitle& entry : titles) {
        // A reference to the pointer, so that the lookup below is remembered for the remaining
        // titles. The map entry is created only at the first title of its kind, so a type with
        // passenger titles alone gets no cargo entry.
        CandidateTitles*& list = entry.cargo ? cargo : pax;
        if (list == nullptr)
          list = &(entry.cargo ? liveryIndexes.cargoByType : liveryIndexes.paxByType)[type];
        list->emplace_back(entry.title, entry.id);
      }
    }
  }
}

std::optional<std::vector<std::string>> typesOfGenericAirline() {
  const auto generic = liveryIndexes.airlineIndex.find(std::string_view("ZZZ"));
  if (generic == liveryIndexes.airlineIndex.end()) return std::nullopt;
  std::vector<std::string> types;
  types.reserve(generic->second.size());
  for (const auto& entry : generic->second) types.push_back(entry.first);
  return types;
}

bool gf_airlineHasType(std::string_view airline, std::string_view type) {
  const auto types = liveryIndexes.airlineIndex.find(airline);
  return types != liveryIndexes.airlineIndex.end() && types->second.contains(type);
}

std::vector<std::string> gf_listAirlineCodes() {
  std::vector<std::string> codes;
  codes.reserve(liveryIndexes.airlineIndex.size());
  // A shorter key is returned whole, and keys that share their first three characters give
  // repeated codes.
  for (const auto& entry : liveryIndexes.airlineIndex) codes.push_back(entry.first.substr(0, 3));
  return codes;
}

std::string gf_pickRandomLightAircraftType() { return lf_pickRandomType(liveryIndexes.lightTypes); }
std::string gf_pickRandomBuzjetType() { return lf_pickRandomType(liveryIndexes.buzjetTypes); }
std::string gf_pickRandomRotorcraftType() { return lf_pickRandomType(liveryIndexes.rotorcraftTypes); }

bool gf_isReservedTitle(TitleView title) {
  const TitleViews& list = liveryIndexes.reservedTitles;
  if (list.empty()) return false;
  ReservedTitleSet& set = liveryIndexes.reservedTitleSet;
  // A fresh stamp has size 0 and can't match a list with entries, so the first call fills the set.
  if (!lf_stampMatches(set.stamp, list)) {
    set.titles.clear();
    set.titles.reserve(list.size());
    set.titles.insert(list.begin(), list.end());
    set.stamp = lf_stampOf(list);
  }
  return set.titles.contains(title);
}

const ReservedTitleMarks& gf_reservedTitleMarks() {
  const TitleViews& list = liveryIndexes.reservedTitles;
  ReservedTitleMarks& marks = liveryIndexes.reservedTitleMarks;
  // With no flags, gf_isReservedCandidate finds every number out of range and answers false.
  if (list.empty()) {
    marks = {};
    return marks;
  }
  if (lf_stampMatches(marks.stamp, list)) return marks;
  // One zero flag per numbered title. With five titles, of which numbers 1 and 4 are reserved, the
  // flags become 0, 1, 0, 0, 1.
  marks.byId.assign(liveryIndexes.titleIds.size(), 0);
  for (const TitleView title : list) {
    const auto found = liveryIndexes.titleIds.find(title);
    if (found != liveryIndexes.titleIds.end()) marks.byId[found->second] = 1;
  }
  marks.stamp = lf_stampOf(list);
  return marks;
}

bool gf_isRefusedTitle(std::string_view title) { return liveryIndexes.notCreatedTitleSet.contains(title); }

void gf_clearLiveryIndexes() {
  // The views first, then the texts they point into.
  liveryIndexes.lightTypes.clear();
  liveryIndexes.buzjetTypes.clear();
  liveryIndexes.rotorcraftTypes.clear();
  liveryIndexes.uniqueRegistrations.clear();
  liveryIndexes.reservedTitles.clear();
  // The stamp must go with the titles: after a rebuild, a list of equal size could end in a view
  // at a reused address, and the old stamp would seem current.
  liveryIndexes.reservedTitleSet = {};
  liveryIndexes.reservedTitleMarks = {};
  liveryIndexes.regcodeTitles.clear();
  liveryIndexes.paxByType.clear();
  liveryIndexes.cargoByType.clear();
  liveryIndexes.paxIndex.clear();
  liveryIndexes.cargoIndex.clear();
  liveryIndexes.titleIds.clear();
  liveryIndexes.airlineIndex.clear();
  gf_clearCategorySwitchOffs();
  gf_clearSimilarModels();
}

void gf_reserveMatcherVectors() {
  static bool reserved = false;
  if (reserved) return;
  reserved = true;
  // These are starting capacities, not limits. The clear() calls in gf_clearLiveryIndexes keep
  // them, so reserving once is enough.
  liveryIndexes.reservedTitles.reserve(4096);
  liveryIndexes.lightTypes.reserve(64);
  liveryIndexes.buzjetTypes.reserve(128);
  liveryIndexes.rotorcraftTypes.reserve(32);
}

void gf_requestLiveryIndexRebuild() { rebuildRequested.store(true); }

bool gf_serveLiveryIndexRebuild() {
  // Reading and lowering the flag is one atomic step: several earlier requests are served
  // together, and one that arrives afterwards waits for the next call.
  if (!rebuildRequested.exchange(false)) return false;
  gf_clearLiveryIndexes();
  // The clearing above leaves this flag alone, so it would otherwise still report built indexes
  // while the maps are empty.
  liveryIndexes.indexesBuilt = false;
  return true;
}

void gf_resetLiveryIndexes() {
  rebuildRequested.store(false);
  gf_clearLiveryIndexes();
  // Field by field, so that reserved capacities stay as the process has them.
  liveryIndexes.notCreatedTitles.clear();
  // Cleared along with the list, since gf_isRefusedTitle consults only this set.
  liveryIndexes.notCreatedTitleSet.clear();
  liveryIndexes.notCreatedTypes.clear();
  liveryIndexes.stepCounts = {};
  liveryIndexes.indexesBuilt = false;
}

}  // namespace tlx

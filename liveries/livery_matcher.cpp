// The match steps of the live and static livery matchers.
#include "liveries/livery_matcher.h"

#include <optional>
#include <string>

#include "core/log.h"
#include "core/random.h"
#include "core/settings_table.h"
#include "liveries/livery_indexes.h"
#include "liveries/similar_models.h"
#include "refdata/aircraft_types.h"
#include "refdata/flight_texts.h"
#include "refdata/registrations.h"

namespace tlx {

namespace {

constexpr std::string_view genericAirline = "ZZZ";
constexpr std::string_view privateAirline = "PVT";
constexpr int32_t reservedDraws = 5;

using AirlineTypeIndex = TextMap<TextMap<CandidateTitles>>;

size_t lf_drawIndex(size_t size) { return size == 1 ? 0 : gf_threadRandom()() % size; }

// Steps 0 and 1: the title of the registration's code, tried in each spelling of the
// registration as the database lookup tries them. The step, or nothing (title emptied).
std::optional<int32_t> lf_lookupRegcode(AircraftData* aircraft) {
  if (aircraft->registration.empty()) return std::nullopt;
  for (const std::string& spelling : gf_registrationVariants(aircraft->registration)) {
    const auto found = liveryIndexes.regcodeTitles.find(spelling);
    if (found == liveryIndexes.regcodeTitles.end()) continue;
    aircraft->liveryTitle = found->second;
    return liveryIndexes.uniqueRegistrations.contains(spelling) ? 0 : 1;
  }
  aircraft->liveryTitle = {};
  return std::nullopt;
}

bool lf_matchAirlineType(AircraftData* aircraft, std::string_view airline, std::string_view type,
                         const AirlineTypeIndex& index) {
  const auto types = index.find(airline);
  if (types == index.end()) return false;
  const auto titles = types->second.find(type);
  if (titles == types->second.end()) return false;
  gf_pickLiveryAvoidingReserved(aircraft, titles->second);
  return true;
}

// A cargo aircraft takes a passenger livery of its airline when it has no cargo one.
bool lf_matchAirlineTypeCargoFallback(AircraftData* aircraft, std::string_view airline,
                                      std::string_view type) {
  if (aircraft->cargo && lf_matchAirlineType(aircraft, airline, type, liveryIndexes.cargoIndex)) return true;
  return lf_matchAirlineType(aircraft, airline, type, liveryIndexes.paxIndex);
}

// Any airline's livery of the type; a cargo aircraft only a cargo one.
bool lf_matchGenericByType(AircraftData* aircraft, std::string_view type) {
  const TextMap<CandidateTitles>& byType =
      aircraft->cargo ? liveryIndexes.cargoByType : liveryIndexes.paxByType;
  const auto titles = byType.find(type);
  if (titles == byType.end()) return false;
  gf_pickLiveryAvoidingReserved(aircraft, titles->second);
  return true;
}

bool lf_isSmallCategory(AircraftCategory category) {
  return category == AircraftCategory::Light || category == AircraftCategory::Buzjets ||
         category == AircraftCategory::Rotorcraft;
}

// Steps 4 to 6, entered with an empty title. Light, Buzjets and Rotorcraft aircraft go on to
// steps 5 and 6 whenever "ZZZ" has nothing, at depth 4 as at depth 3.
std::optional<int32_t> lf_matchGenericFallback(AircraftData* aircraft, int32_t depth) {
  const bool small = lf_isSmallCategory(aircraft->category);
  const bool tryGeneric = depth == 4 || (small && depth >= 3 && aircraft->airline != privateAirline);
  if (tryGeneric && lf_matchAirlineTypeCargoFallback(aircraft, genericAirline, aircraft->type)) return 4;
  if (!small) return std::nullopt;
  if (lf_matchGenericByType(aircraft, aircraft->type)) return 5;
  for (const std::string& type : gf_similarModelsOf(aircraft->type))
    if (lf_matchGenericByType(aircraft, type)) return 6;
  return std::nullopt;
}

// Accepts the title just found unless the simulator has refused it (then it is emptied).
// A live match is counted and sets the FSLTL flag.
bool lf_acceptMatchAtStep(AircraftData* aircraft, int32_t step, bool live) {
  if (gf_isRefusedTitle(aircraft->liveryTitle)) {
    aircraft->liveryTitle = {};
    return false;
  }
  if (live) ++liveryIndexes.stepCounts[static_cast<size_t>(step)];
  gf_logIndentedLine("{} ={}= {}", gf_aircraftText(*aircraft), step, aircraft->liveryTitle);
  if (live) aircraft->fsltlTitle = aircraft->liveryTitle.find("FSLTL_") != std::string_view::npos;
  return true;
}

// Step 3 for one airline. A live aircraft takes only types of its own category and stops at
// the first match found; a static one tries every type until a match is accepted.
bool lf_matchSimilarTypes(AircraftData* aircraft, std::string_view airline, bool live) {
  for (const std::string& type : gf_similarModelsOfAirline(airline, aircraft->type)) {
    if (live && gf_aircraftCategory(type) != aircraft->category) continue;
    if (!lf_matchAirlineTypeCargoFallback(aircraft, airline, type)) continue;
    if (lf_acceptMatchAtStep(aircraft, 3, live)) return true;
    if (live) return false;
  }
  return false;
}

// The steps that MATCHING_DEPTH allows, in order; true at the first accepted match.
bool lf_matchLivery(AircraftData* aircraft, bool live) {
  aircraft->liveryTitle = {};
  const int32_t depth = MATCHING_DEPTH.current.load();
  const auto accept = [aircraft, live](int32_t step) { return lf_acceptMatchAtStep(aircraft, step, live); };
  if (const auto step = lf_lookupRegcode(aircraft); step && accept(*step)) return true;
  if (depth < 2) return false;

  const std::string_view airline = aircraft->airline;
  const std::string_view type = aircraft->type;
  // The live matcher skips an empty airline; the static one looks it up all the same.
  const bool ownAirline = !live || !airline.empty();
  if (airline == privateAirline && lf_matchAirlineTypeCargoFallback(aircraft, genericAirline, type) &&
      accept(4))
    return true;
  if (ownAirline && lf_matchAirlineTypeCargoFallback(aircraft, airline, type) && accept(2)) return true;
  // An operated aircraft flies for the operator; the owning airline's liveries fit it too.
  const RegistrationInfo* entry = gf_findRegistration(aircraft->registration);
  const bool operated = entry && !entry->operatorCode.empty();
  if (operated && lf_matchAirlineTypeCargoFallback(aircraft, entry->airline, type) && accept(2)) return true;
  if (depth < 3) return false;

  if (ownAirline && lf_matchSimilarTypes(aircraft, airline, live)) return true;
  if (operated && lf_matchSimilarTypes(aircraft, entry->airline, live)) return true;
  if (const auto step = lf_matchGenericFallback(aircraft, depth); step && accept(*step)) return true;
  return false;
}

}  // namespace

void gf_pickLiveryAvoidingReserved(AircraftData* aircraft, const CandidateTitles& candidates) {
  if (candidates.empty()) return;
  const ReservedTitleMarks& marks = gf_reservedTitleMarks();
  for (int32_t draw = 0; draw < reservedDraws; ++draw) {
    const CandidateTitle& candidate = candidates[lf_drawIndex(candidates.size())];
    aircraft->liveryTitle = candidate.title;
    if (!gf_isReservedCandidate(marks, candidate)) return;
  }
  // Counted and walked again rather than collected: no list to allocate.
  size_t free = 0;
  for (const CandidateTitle& candidate : candidates) free += gf_isReservedCandidate(marks, candidate) ? 0 : 1;
  if (free == 0) return;
  size_t wanted = lf_drawIndex(free);
  for (const CandidateTitle& candidate : candidates) {
    if (gf_isReservedCandidate(marks, candidate)) continue;
    if (wanted-- == 0) {
      aircraft->liveryTitle = candidate.title;
      return;
    }
  }
}

void gf_matchLiveryForLiveAc(AircraftData* aircraft) { lf_matchLivery(aircraft, true); }

bool gf_matchLiveryForStaticAc(AircraftData* aircraft, const StandView& stand) {
  aircraft->cargo = stand.cargo;
  if (lf_matchLivery(aircraft, false)) return true;
  gf_logLine("{:8}: {} no livery match ...", stand.id, gf_aircraftShortText(*aircraft));
  return false;
}

}  // namespace tlx

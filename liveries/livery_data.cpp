// Livery records: the title claim, equality, ordering and the stock aircraft table.
#include "liveries/livery_data.h"

#include <tuple>
#include <utility>

namespace tlx {

// Turns raw scan values into livery records and decides which titles count. The claiming
// constructor first inserts its title in a set shared by threads and fills the record only if the
// insertion succeeds, so a repeated title leaves an empty record. gf_unclaimedLivery fills the
// same fields without consulting that set. The two comparisons work on finished records, and the
// stock table is a separate constant lookup.
std::list<LiveryData> scannedLiveries;
std::set<std::string, std::less<>> scannedTitles;
std::mutex scannedTitlesMutex;

// Several folders may share a type, as both Savage folders give "SAVG", so a type doesn't lead
// back to one folder.
const std::unordered_map<std::string, std::string> stockAircraftTypes = {
    {"Asobo_FlightDesignCT", "FDCT"},
    {"Asobo_Longitude", "C700"},
    {"Asobo_VL3", "VL3"},
    {"Asobo_Savage_Cub", "SAVG"},
    {"Asobo_Savage_ShockUltra", "SAVG"},
    {"Asobo_XCub", "CC19"},
    {"Asobo_Pitts", "PTS2"},
    {"Asobo_SR22", "SR22"},
    {"Asobo_Icon", "A5"},
    {"Asobo_TBM930", "TBM9"},
    {"Asobo_KingAir350", "B350"},
    {"Asobo_E330", "E300"},
    {"Asobo_DV20", "DV20"},
    {"Asobo_DR400", "DR40"},
    {"Asobo_DA62", "DA62"},
    {"Asobo_DA40_TDI", "DA40"},
    {"Asobo_DA40_NG", "DA40"},
    {"Asobo_Cap10C", "CP10"},
    {"Asobo_CJ4", "C25C"},
    {"Asobo_C152", "C152"},
    {"Asobo_C152_Aerobat", "C152"},
    {"Asobo_C172sp_AS1000", "C172"},
    {"Asobo_C172sp_classic", "C172"},
    {"Asobo_Bonanza_G36", "BE36"},
    {"Asobo_Baron_G58", "B58T"},
    {"Asobo_B747_8i", "B748"},
    {"Asobo_B787_10", "B78X"},
    {"Asobo_208B_GRAND_CARAVAN_EX", "C208"},
    {"Asobo_A320_NEO", "A20N"},
    {"FlyByWire_A320_NEO", "A20N"},
};

bool gf_claimScannedTitle(std::string_view title) {
  const std::lock_guard lock(scannedTitlesMutex);
  // Search and insertion happen under one lock, so of two threads bringing the same title exactly
  // one gets true.
  return scannedTitles.emplace(title).second;
}

LiveryData::LiveryData(int32_t packageIndexValue, std::string airlineCode, std::string modelCode,
                       bool passenger, std::string titleText, std::string atcIdText) {
  // The claim must precede the moves below, which take the text out of titleText. Returning here
  // leaves airline empty, which is what empty() tests.
  if (!gf_claimScannedTitle(titleText)) return;
  airline = std::move(airlineCode);
  model = std::move(modelCode);
  title = std::move(titleText);
  atcId = std::move(atcIdText);
  packageIndex = packageIndexValue;
  cargo = !passenger;
}

LiveryData gf_unclaimedLivery(int32_t packageIndex, std::string airline, std::string model, bool passenger,
                              std::string title, std::string atcId) {
  LiveryData livery;
  livery.airline = std::move(airline);
  livery.model = std::move(model);
  livery.title = std::move(title);
  livery.atcId = std::move(atcId);
  livery.packageIndex = packageIndex;
  livery.cargo = !passenger;
  return livery;
}

bool liveryEquals(const LiveryData& a, const LiveryData& b) {
  return a.title == b.title && a.airline == b.airline && a.model == b.model && a.atcId == b.atcId &&
         a.cargo == b.cargo;
}

// The model decides before the title: "DLH", "A320", "Z" comes before "DLH", "B748", "A".
bool liveryDataLess(const LiveryData& a, const LiveryData& b) {
  // std::string compares through char_traits<char>, which orders as unsigned bytes.
  return std::tie(a.airline, a.model, a.title) < std::tie(b.airline, b.model, b.title);
}

std::optional<std::string> gf_stockAircraftType(const std::string& folderName) {
  const auto entry = stockAircraftTypes.find(folderName);
  if (entry == stockAircraftTypes.end()) return std::nullopt;
  return entry->second;
}

// scannedTitles is left as it is, so titles claimed earlier still count as claimed.
void gf_clearScannedLiveries() { scannedLiveries.clear(); }

}  // namespace tlx

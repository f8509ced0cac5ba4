// Registration spellings and lookups.
#include "refdata/registrations.h"

namespace tlx {

// Finds the database entry of a registration whose text may lack the hyphen that the key has. The
// airline and operator lookups go through gf_findRegistration, which builds the same spellings in
// the same order as gf_registrationVariants but with its own code, so a change to the rule has to
// be made in both.
std::vector<std::string> gf_registrationVariants(std::string_view registration) {
  std::vector<std::string> variants;
  variants.reserve(3);
  if (registration.size() >= 5 && !registration.starts_with('N') &&
      registration.find('-') == std::string_view::npos) {
    variants.push_back(std::string(registration.substr(0, 2)) + "-" + std::string(registration.substr(2)));
    variants.push_back(std::string(registration.substr(0, 1)) + "-" + std::string(registration.substr(1)));
  }
  variants.emplace_back(registration);
  return variants;
}

const RegistrationInfo* gf_findRegistration(std::string_view registration) {
  if (registration.empty()) return nullptr;
  const auto& registrations = gf_dbase().registrations;
  // The spellings of gf_registrationVariants, made in one short text: every birth asks.
  std::string spelling;
  const auto lookUp = [&]() -> const RegistrationInfo* {
    const auto entry = registrations.find(spelling);
    return entry != registrations.end() ? &entry->second : nullptr;
  };
  if (registration.size() >= 5 && !registration.starts_with('N') &&
      registration.find('-') == std::string_view::npos) {
    // One character more than the registration holds either hyphenated spelling, so the second
    // reuses the buffer of the first. "DABCD" is looked up as "DA-BCD", then "D-ABCD", then
    // "DABCD".
    spelling.reserve(registration.size() + 1);
    spelling.append(registration.substr(0, 2)).append("-").append(registration.substr(2));
    if (const RegistrationInfo* entry = lookUp()) return entry;
    spelling.assign(registration.substr(0, 1)).append("-").append(registration.substr(1));
    if (const RegistrationInfo* entry = lookUp()) return entry;
  }
  spelling.assign(registration);
  return lookUp();
}

std::string gf_airlineOfRegistration(std::string_view registration) {
  const RegistrationInfo* entry = gf_findRegistration(registration);
  return entry ? entry->airline : std::string{};
}

std::string gf_operatorOfRegistration(std::string_view registration) {
  const RegistrationInfo* entry = gf_findRegistration(registration);
  return entry ? entry->operatorCode : std::string{};
}

// The first hit can be returned at once because the key order does the ranking. A key may sit
// anywhere in the text, not just at its start: "ABC" is found in "XABC1".
std::optional<std::string> gf_findRegistrationPrefixEntry(std::string_view text) {
  // shortRegistrationKeys holds no empty key and is in its fixed order (longest first).
  for (const auto& key : gf_dbase().shortRegistrationKeys)
    if (key.size() <= text.size() && text.find(key) != std::string_view::npos) return key;
  return std::nullopt;
}

}  // namespace tlx

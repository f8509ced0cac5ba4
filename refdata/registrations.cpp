// Registration spellings and lookups.
#include "refdata/registrations.h"

namespace tlx {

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

std::optional<RegistrationInfo> gf_findRegistration(std::string_view registration) {
  if (registration.empty()) return std::nullopt;
  const auto& registrations = gf_dbase().registrations;
  for (const auto& spelling : gf_registrationVariants(registration))
    if (const auto entry = registrations.find(spelling); entry != registrations.end()) return entry->second;
  return std::nullopt;
}

std::string gf_airlineOfRegistration(std::string_view registration) {
  const auto entry = gf_findRegistration(registration);
  return entry ? entry->airline : std::string{};
}

std::string gf_operatorOfRegistration(std::string_view registration) {
  const auto entry = gf_findRegistration(registration);
  return entry ? entry->operatorCode : std::string{};
}

std::optional<std::string> gf_findRegistrationPrefixEntry(std::string_view text) {
  // shortRegistrationKeys holds no empty key and is in its fixed order (longest first).
  for (const auto& key : gf_dbase().shortRegistrationKeys)
    if (key.size() <= text.size() && text.find(key) != std::string_view::npos) return key;
  return std::nullopt;
}

}  // namespace tlx

// The quality factor of a list of stands.
#include "airports/quality_factor.h"

#include <fmt/format.h>

#include <algorithm>
#include <bitset>
#include <cmath>
#include <gsl/narrow>

#include "airports/stand_list.h"

namespace tlx {
namespace {

// The radius is in nautical miles here, so every stand of a real size weighs 0.3 and the
// factor is a plain mean; only a positive weight, the same in sums and total, matters.
double lf_weight(const Stand& stand) {
  if (stand.radius <= 7.0) return 0.3;
  if (stand.radius <= 10.0) return 1.5;
  return 1.0;
}

// The score of a stand's options of one kind; 0 when it has none.
double lf_score(const Stand& stand, bool hard) {
  int64_t count = 0;
  int64_t halfHours = 0;
  std::bitset<8> days;
  for (const StandOption& option : stand.options) {
    if (option.number == 0 || option.hard != hard) continue;
    ++count;
    halfHours += static_cast<int64_t>(option.halfHours.count());
    if (option.day >= 1 && option.day <= 7) days.set(static_cast<size_t>(option.day));
  }
  if (count == 0) return 0.0;
  return static_cast<double>(std::min<int64_t>(20 * count, 4000) + 10000 +
                             100 * static_cast<int64_t>(days.count()) +
                             2 * std::min<int64_t>(halfHours, 600));
}

int32_t lf_factor(double sum, double totalWeight) {
  const int32_t factor = gsl::narrow<int32_t>(std::round(sum / totalWeight * 0.00625));
  return std::clamp(factor, 0, 100);
}

}  // namespace

QualityFactor computeQualityFactor(const std::vector<Stand>& stands) {
  const bool anyOption =
      std::any_of(stands.begin(), stands.end(), [](const Stand& s) { return !s.options.empty(); });
  if (!anyOption) return {};
  double totalWeight = 0.0;
  double hardSum = 0.0;
  double softSum = 0.0;
  for (const Stand& stand : stands) {
    const double weight = lf_weight(stand);
    totalWeight += weight;
    hardSum += weight * lf_score(stand, true);
    softSum += weight * lf_score(stand, false);
  }
  return {lf_factor(hardSum, totalWeight), lf_factor(softSum, totalWeight)};
}

QualityFactor computeQualityFactor() { return computeQualityFactor(gf_standList()); }

std::string qualityFactorText(const QualityFactor& factor) {
  if (factor.real < 0 && factor.soft < 0) return "  ";
  if (factor.real < 45) return fmt::format("{:2}/{:2}", factor.real, factor.soft);
  return fmt::format("{:2}", factor.real);
}

}  // namespace tlx

// The quality factor of an airport's stands: how much usage history its stand file holds,
// as two numbers 0..100 for the hard (observed) and the soft records; (−1, −1) when no
// stand has any record. Shown in the main window and the log, and written into hand-made
// learned files. Pure functions; any thread on its own list (the stand list: worker).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "airports/stand.h"

namespace tlx {

struct QualityFactor {
  int32_t real = -1;
  int32_t soft = -1;
  bool operator==(const QualityFactor&) const = default;
};

// Per stand and kind with n options (number not 0) on D distinct days covering H half
// hours: min(20n, 4000) + 10000 + 100D + 2 min(H, 600), weighted by the stand's size; the
// weighted mean × 0.00625, rounded and clamped to 0..100. Raises gsl::narrowing_error for
// a mean that does not fit an int32.
QualityFactor computeQualityFactor(const std::vector<Stand>& stands);
QualityFactor computeQualityFactor();  // of the stand list; worker thread

// Two blanks when both are negative; "{:2}/{:2}" while real is below 45; else "{:2}".
std::string qualityFactorText(const QualityFactor& factor);

}  // namespace tlx

// The similar models of the installed aircraft types.
#pragma once

namespace tlx {

void gf_buildSimilarModels();

}  // namespace tlx

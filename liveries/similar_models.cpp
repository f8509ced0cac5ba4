// Placeholder of the similar models until their build is merged.
#include "liveries/similar_models.h"

#include "core/log.h"

namespace tlx {

void gf_buildSimilarModels() { gf_logLine("0 similar model definitions"); }

}  // namespace tlx

// A sound repository of the asked size: definitions first, then the diagrams with their
// symbols and diagram files. `kivo verify` finds nothing in it.
#pragma once

#include "cli/generator/generate_options.h"
#include "cli/generator/generator_random.h"
#include "cli/model/model.h"

namespace kivocli {

// *nextId receives the first ddId not handed out.
Model BuildSoundModel(const GenerateOptions& options, GeneratorRandom& random, DdId* nextId);

}  // namespace kivocli

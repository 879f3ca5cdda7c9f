// A sound repository of the asked size: definitions first, then the diagrams with their
// symbols and diagram files. `kivo verify` finds nothing in it.
#pragma once

#include "cli/generator/generate_options.h"
#include "cli/generator/generator_random.h"
#include "cli/model.h"

namespace kivocli {

Model BuildSoundModel(const GenerateOptions& options, GeneratorRandom& random);

}  // namespace kivocli

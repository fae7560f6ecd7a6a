// Stands in for the response-model scorer until the model provides one: the
// modelled road then fails cleanly (the entries catch it). The model's own
// definition replaces this weak one.

#include <stdexcept>

#include "model/ChainScorer.h"

namespace selvo {

__attribute__((weak)) std::unique_ptr<ChainScorer> makeModelChainScorer()
{
    throw std::runtime_error("response-model scorer not available");
}

}  // namespace selvo

#ifndef SELVO_SEARCH_LAZYSCORER_H
#define SELVO_SEARCH_LAZYSCORER_H

// The response-model scorer, built on the first candidate loop: a search the
// tables settle never pays for it.

#include <memory>

#include "model/ChainScorer.h"

namespace selvo {

class LazyModelScorer final : public ChainScorer {
public:
    void beginLoop(const ScoredCandidate& first) override { model().beginLoop(first); }
    double ripple(const ScoredCandidate& candidate) override { return model().ripple(candidate); }

private:
    ChainScorer& model()
    {
        if (!model_) model_ = makeModelChainScorer();
        return *model_;
    }
    std::unique_ptr<ChainScorer> model_;
};

}  // namespace selvo

#endif

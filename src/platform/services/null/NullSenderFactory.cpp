// Builds without the HTTP client keep every score queued.
#include "platform/services/ScoreSender.h"

namespace cp {

std::unique_ptr<ScoreSender> MakeScoreSender(const std::string&) { return std::make_unique<NullScoreSender>(); }

}  // namespace cp

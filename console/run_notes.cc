#include "console/run_notes.h"

#include <utility>

#include "console/safe_text.h"

namespace vx {

namespace {

constexpr size_t kRefusalsSaid = 10;

}  // namespace

void RunNotes::refused(std::string_view typed, std::string_view question) {
  // Someone typing sees the question come back, so nothing is noted.
  if (!scripted) return;
  if (refusals_.size() == kRefusalsSaid) {
    ++refusalsNotListed_;
    return;
  }
  refusals_.push_back("the answer " + quoted(typed) + " is refused by " + quoted(question) +
                      ", which is asked again");
}

void RunNotes::placed(std::string dosName, std::string hostPath) {
  placed_.push_back({std::move(dosName), std::move(hostPath)});
}

std::vector<std::string> RunNotes::answerLines() const {
  // A copy, so asking twice gives the same lines. 13 refusals give ten lines and "3 more answers
  // were refused".
  std::vector<std::string> lines = refusals_;
  if (refusalsNotListed_ > 0) {
    lines.push_back(std::to_string(refusalsNotListed_) + " more answers were refused");
  }
  return lines;
}

}  // namespace vx

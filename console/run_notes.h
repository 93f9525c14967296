// Lines for standard error that a run gathers on its way: said only once the
// run has given the terminal back, so that the screen is never written over.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vx {

class RunNotes {
 public:
  // Answers come from a script, which cannot see the screen: refused answers
  // are noted.
  bool scripted = false;

  // A refused answer, as typed, to `question`. Only the first ten are said;
  // the others are counted.
  void refused(std::string_view typed, std::string_view question);

  struct PlacedFile {
    std::string dosName;  // as the program named it
    std::string hostPath;
  };
  // A file put in place.
  void placed(std::string dosName, std::string hostPath);
  const std::vector<PlacedFile>& placedFiles() const { return placed_; }
  // A file the run failed on, which did not take the place of its name.
  void notPlaced(std::string dosName) { notPlaced_ = std::move(dosName); }
  const std::string& notPlacedFile() const { return notPlaced_; }
  // A new file that could not be removed, by its host path.
  void leftBehind(std::string hostPath) { leftBehind_.push_back(std::move(hostPath)); }
  const std::vector<std::string>& leftBehindFiles() const { return leftBehind_; }

  // The COM port (1 to 4) and line of a run that wrote the files holding
  // them, for what the serial ports of a DOSBox configuration say of them.
  struct SerialLine {
    int comPort = 0;
    bool modem = false;
  };
  std::optional<SerialLine> serialLine;

  // The lines about the answers, without the program's name, in order.
  std::vector<std::string> answerLines() const;

 private:
  std::vector<std::string> refusals_;
  int refusalsNotListed_ = 0;
  std::vector<PlacedFile> placed_;
  std::string notPlaced_;
  std::vector<std::string> leftBehind_;
};

}  // namespace vx

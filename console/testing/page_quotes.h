// For the tests that hold a manual page's quoted messages against what the
// program says: the quotes of a page as the build made it, and the lines
// that whole runs on the in-memory host print, on standard error, on
// standard output and on the screen.
//
// A quote is a line of bold text that starts with the program's name and a
// colon or with "Error " and a number, a bold text between \(lq and \(rq, or
// a .BI line whose bold parts hold a blank (a message with placeholders).
// Its italic parts and its "..." stand for any text; what follows a \fR in
// it is the sentence around the quote, not the quote.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "console/command_line.h"
#include "console/run_main.h"
#include "console/screen.h"
#include "console/testing/document_blocks.h"
#include "console/testing/memory_console.h"
#include "console/testing/memory_host.h"

namespace vx {

struct PageQuote {
  int line = 0;      // in the page, from 1
  std::string text;  // as a reader sees it, each placeholder as "..."
};

namespace page_quotes_detail {

constexpr char kAnyText = '\x01';  // a placeholder or "..." of a quote

struct Argument {
  std::string text;  // as the page source has it, escapes kept
  char font = 'B';   // 'B', 'I' or 'R'
};

// The arguments of a macro line after its name, as roff splits them: at
// blanks, but not inside double quotes (where "" is one quote) nor at "\ ".
inline std::vector<std::string> macroArguments(std::string_view rest) {
  std::vector<std::string> arguments;
  size_t i = 0;
  while (i < rest.size()) {
    if (rest[i] == ' ') {
      ++i;
      continue;
    }
    std::string argument;
    bool quoted = rest[i] == '"';
    if (quoted) ++i;
    while (i < rest.size()) {
      char c = rest[i];
      if (quoted && c == '"') {
        if (i + 1 < rest.size() && rest[i + 1] == '"') {
          argument += '"';
          i += 2;
          continue;
        }
        quoted = false;
        ++i;
        continue;
      }
      if (!quoted && c == ' ') break;
      if (c == '\\' && i + 1 < rest.size()) {
        argument += rest.substr(i, 2);
        i += 2;
        continue;
      }
      argument += c;
      ++i;
    }
    arguments.push_back(argument);
  }
  return arguments;
}

// The fonts of a font macro's arguments, in turn: .B all bold (joined by
// blanks), .BI, .IB, .BR and .RB alternating (joined without).
inline std::vector<Argument> fontArguments(const std::string& macro,
                                           const std::vector<std::string>& texts) {
  std::vector<Argument> arguments;
  for (size_t i = 0; i < texts.size(); ++i) {
    char font = macro.size() == 1 ? macro[0] : macro[i % 2];
    arguments.push_back({texts[i], font});
  }
  return arguments;
}

// The text of the quote that `arguments` hold, placeholders as kAnyText;
// `between` is set when it stands between \(lq and \(rq.
inline std::string quoteText(const std::vector<Argument>& arguments, bool joinedByBlanks,
                             bool& between, bool& blankInBold) {
  std::string text;
  bool started = false;
  for (const Argument& argument : arguments) {
    if (argument.font == 'R') {
      if (started) break;
      if (argument.text == "\\(lq") between = true;
      continue;
    }
    if (started && joinedByBlanks) text += ' ';
    started = true;
    if (argument.font == 'I') {
      text += kAnyText;
      continue;
    }
    bool italic = false;
    const std::string& t = argument.text;
    for (size_t i = 0; i < t.size(); ++i) {
      if (t.compare(i, 2, "\\f") == 0 && i + 2 < t.size()) {
        char font = t[i + 2];
        i += 2;
        if (font == 'I') {
          italic = true;
          text += kAnyText;
        } else if (italic) {
          italic = false;
        } else if (font == 'R') {
          return text;  // the sentence goes on in roman, after the quote
        }
        continue;
      }
      if (italic) continue;
      if (t.compare(i, 2, "\\ ") == 0) {
        text += ' ';
        blankInBold = true;
        ++i;
        continue;
      }
      if (t[i] == ' ') blankInBold = true;
      if (t[i] == '\\' && i + 1 < t.size()) {
        // Undone as the examples' lines are: \e, \-, \&, \(aq, \(dq.
        size_t length = t[i + 1] == '(' ? 4 : 2;
        text += document_blocks_detail::unescapedRoff(t.substr(i, length));
        i += length - 1;
        continue;
      }
      text += t[i];
    }
  }
  return text;
}

// The quote's text as a reader sees it.
inline std::string shownQuote(std::string text) {
  for (size_t at; (at = text.find(kAnyText)) != std::string::npos;) text.replace(at, 1, "...");
  return text;
}

// Whether `line` holds the quote, each placeholder or "..." standing for any
// text: the quote's pieces in order, each first found after the one before.
inline bool lineHolds(const std::string& line, const std::string& quote) {
  std::string text = quote;
  for (size_t at; (at = text.find("...")) != std::string::npos;) text.replace(at, 3, 1, kAnyText);
  size_t from = 0;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find(kAnyText, start);
    if (end == std::string::npos) end = text.size();
    std::string piece = text.substr(start, end - start);
    if (!piece.empty()) {
      size_t found = line.find(piece, from);
      if (found == std::string::npos) return false;
      from = found + piece.size();
    }
    start = end + 1;
  }
  return true;
}

}  // namespace page_quotes_detail

// The messages the manual page `page` quotes, `program` being its program.
inline std::vector<PageQuote> pageQuotes(std::string_view page, const std::string& program) {
  using namespace page_quotes_detail;
  std::vector<PageQuote> quotes;
  std::vector<std::string> lines = document_blocks_detail::linesOf(page);
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    size_t blank = line.find(' ');
    if (!line.starts_with('.') || blank == std::string::npos) continue;
    std::string macro = line.substr(1, blank - 1);
    if (macro != "B" && macro != "BI" && macro != "IB" && macro != "BR" && macro != "RB") continue;
    bool between = false;
    bool blankInBold = false;
    std::string text = quoteText(fontArguments(macro, macroArguments(line.substr(blank + 1))),
                                 macro == "B", between, blankInBold);
    bool named = text.starts_with(program + ": ");
    bool report = text.starts_with("Error ") && text.size() > 6 &&
                  std::isdigit(static_cast<unsigned char>(text[6]));
    if (between || named || report || (macro == "BI" && blankInBold)) {
      quotes.push_back({static_cast<int>(i) + 1, shownQuote(text)});
    }
  }
  return quotes;
}

// Each quote of `page` that no line of `said` holds, named by the page and
// its line.
inline std::vector<std::string> unsaidQuotes(const std::string& pageName, std::string_view page,
                                             const std::string& program,
                                             const std::vector<std::string>& said) {
  std::vector<std::string> unsaid;
  for (const PageQuote& quote : pageQuotes(page, program)) {
    bool held = false;
    for (const std::string& line : said)
      held = held || page_quotes_detail::lineHolds(line, quote.text);
    if (!held) {
      unsaid.push_back(pageName + ", line " + std::to_string(quote.line) + ": no run says \"" +
                       quote.text + "\"");
    }
  }
  return unsaid;
}

// Fails the test for each quote of the built page at `pagePath` that no
// line of `said` holds, and when fewer than `fewest` quotes are found (the
// page's form no longer understood).
inline void expectEveryQuoteSaid(const std::string& pagePath, const std::string& program,
                                 size_t fewest, const std::vector<std::string>& said) {
  std::string page = fileText(pagePath);
  ASSERT_NE(page, "") << pagePath;
  EXPECT_GE(pageQuotes(page, program).size(), fewest) << "the page's quotes are not found";
  for (const std::string& unsaid : unsaidQuotes(program + ".1", page, program, said)) {
    ADD_FAILURE() << unsaid;
  }
}

// A display that keeps every row it has shown, once: the rows of the grid at
// each flush, settle and close, without the blanks that end them.
class RecordingDisplay : public MemoryDisplay {
 public:
  void open(const ScreenState& screen) override {
    MemoryDisplay::open(screen);
    screen_ = &screen;
  }
  void flush() override {
    MemoryDisplay::flush();
    keepRows();
  }
  void settle() override {
    MemoryDisplay::settle();
    keepRows();
  }
  void close() override {
    MemoryDisplay::close();
    keepRows();
  }
  std::vector<std::string> rows;

 private:
  void keepRows() {
    if (screen_ == nullptr) return;
    for (int r = 1; r <= kScreenRows; ++r) {
      std::string row = rowText(*screen_, r);
      row.erase(row.find_last_not_of(' ') + 1);
      if (!row.empty() && seen_.insert(row).second) rows.push_back(row);
    }
  }
  const ScreenState* screen_ = nullptr;
  std::set<std::string> seen_;
};

// An in-memory host whose screen is kept row by row.
class RecordingHost : public MemoryHost {
 public:
  HostRun start(bool noColorAsked) override {
    HostRun run = MemoryHost::start(noColorAsked);
    run.display = &recorder;
    return run;
  }
  RecordingDisplay recorder;
};

// The mount line's directory, quoted, as the pages' DOSBox examples give it
// on this host.
#ifdef _WIN32
inline const std::string kPagesMountDirectory = "'C:\\dos'";
#else
inline const std::string kPagesMountDirectory = "'~/dos'";
#endif

// A run set up as a page's example: its name in failures, the arguments
// after the program's name, the keys typed and what the host holds first.
struct QuotedRun {
  const char* name;
  std::vector<const char*> arguments;
  std::string input;
  std::function<void(RecordingHost&)> setUp;
};

// A whole run of the program on `host`, with `arguments` after its name:
// the lines it printed, on standard error and output, and those its screen
// showed.
inline std::vector<std::string> linesSaid(RecordingHost& host, const ProgramInfo& info,
                                          void (*dialogue)(Console&),
                                          std::vector<const char*> arguments) {
  arguments.insert(arguments.begin(), info.name);
  runMain(host, info, dialogue, static_cast<int>(arguments.size()), arguments.data());
  std::vector<std::string> lines = document_blocks_detail::linesOf(host.error);
  for (const std::string& line : document_blocks_detail::linesOf(host.output)) {
    lines.push_back(line);
  }
  lines.insert(lines.end(), host.recorder.rows.begin(), host.recorder.rows.end());
  return lines;
}

// The lines that each of `runs` prints, all together, each run on a host
// of its own in which every directory is there.
inline std::vector<std::string> linesOfTheRuns(const std::vector<QuotedRun>& runs,
                                               const ProgramInfo& info,
                                               void (*dialogue)(Console&)) {
  std::vector<std::string> said;
  for (const QuotedRun& run : runs) {
    RecordingHost host;
    host.files.everyDirectory = true;
    if (run.setUp) run.setUp(host);
    host.input.then(run.input);
    std::vector<std::string> lines = linesSaid(host, info, dialogue, run.arguments);
    said.insert(said.end(), lines.begin(), lines.end());
  }
  return said;
}

}  // namespace vx

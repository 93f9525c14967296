// For the tests that run a document's examples: its blocks as a reader
// copies them, each with the marker its source gives it on the line before.
// A marker says either which example the block is ("example: NAME") or why
// it cannot run here ("not run: REASON"): in Markdown an HTML comment, in a
// manual page a roff comment, in a plain-text file a line starting with
// "%% ", which the build drops from what it ships.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace vx {

struct DocumentBlock {
  int line = 0;        // the block's first line in the document, from 1
  std::string marker;  // "example" or "not run"; empty when the block has none
  std::string label;   // the example's name, or why it is not run
  std::string text;    // the block's lines, each ended by '\n'
};

namespace document_blocks_detail {

inline std::vector<std::string> linesOf(std::string_view text) {
  std::vector<std::string> lines;
  while (!text.empty()) {
    size_t end = text.find('\n');
    lines.emplace_back(text.substr(0, end));
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
  }
  return lines;
}

// The marker that `line` holds between `open` and `close`, if any.
inline void readMarker(const std::string& line, std::string_view open, std::string_view close,
                       DocumentBlock& block) {
  if (!line.starts_with(open) || !line.ends_with(close)) return;
  std::string inside = line.substr(open.size(), line.size() - open.size() - close.size());
  for (std::string marker : {"example", "not run"}) {
    if (inside.starts_with(marker + ": ")) {
      block.marker = marker;
      block.label = inside.substr(marker.size() + 2);
    }
  }
}

// A line of a roff example as the page shows it.
inline std::string unescapedRoff(const std::string& line) {
  std::string shown;
  for (size_t i = 0; i < line.size(); ++i) {
    if (line[i] != '\\' || i + 1 == line.size()) {
      shown += line[i];
      continue;
    }
    char next = line[++i];
    if (next == 'e') {
      shown += '\\';
    } else if (next == '-') {
      shown += '-';
    } else if (next == '&') {
    } else if (next == '(' && i + 2 < line.size()) {
      std::string name = line.substr(i + 1, 2);
      shown += name == "aq" ? "'" : name == "dq" ? "\"" : "\\(" + name;
      i += 2;
    } else {
      shown += '\\';
      shown += next;
    }
  }
  return shown;
}

}  // namespace document_blocks_detail

// The fenced blocks (```) of a Markdown document.
inline std::vector<DocumentBlock> markdownBlocks(std::string_view text) {
  using namespace document_blocks_detail;
  std::vector<std::string> lines = linesOf(text);
  std::vector<DocumentBlock> blocks;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (!lines[i].starts_with("```")) continue;
    DocumentBlock block;
    block.line = static_cast<int>(i) + 1;
    if (i > 0) readMarker(lines[i - 1], "<!-- ", " -->", block);
    for (++i; i < lines.size() && !lines[i].starts_with("```"); ++i) block.text += lines[i] + '\n';
    blocks.push_back(block);
  }
  return blocks;
}

// The examples (.EX to .EE) of a manual page, its escapes undone.
inline std::vector<DocumentBlock> manualPageBlocks(std::string_view text) {
  using namespace document_blocks_detail;
  std::vector<std::string> lines = linesOf(text);
  std::vector<DocumentBlock> blocks;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i] != ".EX") continue;
    DocumentBlock block;
    block.line = static_cast<int>(i) + 1;
    if (i > 0) readMarker(lines[i - 1], ".\\\" ", "", block);
    for (++i; i < lines.size() && lines[i] != ".EE"; ++i)
      block.text += unescapedRoff(lines[i]) + '\n';
    blocks.push_back(block);
  }
  return blocks;
}

// The blocks of a plain-text document: lines indented by two spaces after a
// blank line (or a marker), the indentation taken off.
inline std::vector<DocumentBlock> plainTextBlocks(std::string_view text) {
  using namespace document_blocks_detail;
  std::vector<std::string> lines = linesOf(text);
  std::vector<DocumentBlock> blocks;
  for (size_t i = 0; i < lines.size(); ++i) {
    bool after = i == 0 || lines[i - 1].empty() || lines[i - 1].starts_with("%% ");
    if (!after || !lines[i].starts_with("  ")) continue;
    DocumentBlock block;
    block.line = static_cast<int>(i) + 1;
    if (i > 0) readMarker(lines[i - 1], "%% ", "", block);
    for (; i < lines.size() && lines[i].starts_with("  "); ++i)
      block.text += lines[i].substr(2) + '\n';
    blocks.push_back(block);
  }
  return blocks;
}

// A file's bytes; empty when it cannot be read.
inline std::string fileText(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// A shown file's lines as the file holds them, each ended by CR LF.
inline std::string withCrLf(const std::string& text) {
  std::string bytes;
  for (char c : text) bytes += c == '\n' ? std::string("\r\n") : std::string(1, c);
  return bytes;
}

// The lines of a screen or a block, each without the blanks that end it.
inline std::string trimmedLines(const std::string& text) {
  std::string lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    line.erase(line.find_last_not_of(' ') + 1);
    lines += line + '\n';
    start = end + 1;
  }
  return lines;
}

// The answers the documents give: those of the README's run (COM2, MODEM,
// C:\COMM for VORTELIX, no fixed protocol), which their scripted runs pipe.
inline std::vector<std::string> documentAnswers() {
  return {"2", "m", "9600", "C:\\COMM\\DL", "C:\\COMM\\PROT", "C:\\COMM", "y", "t", "c", "n", "n"};
}

// What a test does with an example block: runs it, or compares it.
using DocumentExample = std::function<void(const DocumentBlock&)>;

// Takes the document's blocks in order: each must be one of `examples`, which
// is then done, or be marked as not run with a reason; and each of
// `examples` must be in the document.
inline void runDocumentBlocks(const std::string& name, const std::vector<DocumentBlock>& blocks,
                              const std::map<std::string, DocumentExample>& examples) {
  ASSERT_FALSE(blocks.empty()) << name;
  std::set<std::string> seen;
  for (const DocumentBlock& block : blocks) {
    SCOPED_TRACE(name + ", line " + std::to_string(block.line) + ": " + block.label);
    if (block.marker == "not run") {
      EXPECT_FALSE(block.label.empty()) << "no reason given";
      continue;
    }
    ASSERT_EQ(block.marker, "example")
        << name << ", line " << block.line << ": a block neither run nor marked:\n"
        << block.text;
    auto example = examples.find(block.label);
    ASSERT_NE(example, examples.end()) << "no example named " << block.label;
    example->second(block);
    seen.insert(block.label);
  }
  for (const auto& [label, unused] : examples) {
    EXPECT_TRUE(seen.count(label)) << name << " has no example " << label;
  }
}

// Whether a program's standard error is the one warning line that the text
// beside an example says, naming `said`; or nothing, when `said` is empty.
inline bool saysOnly(const std::string& errorOutput, const std::string& said) {
  if (said.empty()) return errorOutput.empty();
  return errorOutput.starts_with("vxconfig: warning: ") &&
         errorOutput.find(said) != std::string::npos &&
         errorOutput.find('\n') == errorOutput.size() - 1;
}

}  // namespace vx

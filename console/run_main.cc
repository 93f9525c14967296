#include "console/run_main.h"

#include <algorithm>
#include <new>

#include "console/ascii.h"
#include "console/dos_path.h"
#include "console/dosbox_config.h"
#include "console/drive_map.h"
#include "console/host_keys.h"
#include "console/path_text.h"
#include "console/program.h"
#include "console/run_end.h"
#include "console/safe_text.h"

namespace vx {

namespace {

// Whether `directory` holds `path`, the two compared as the host spells
// them; a path with a drive letter is compared without regard to case.
bool holds(std::string directory, std::string path) {
  bool driveLetters = path.size() > 1 && path[1] == ':';
  if (driveLetters) {
    for (std::string* text : {&directory, &path}) {
      *text = upperAscii(*text);
      std::replace_if(text->begin(), text->end(), isSeparator, '/');
    }
  }
  while (directory.size() > 1 && isSeparator(directory.back())) directory.pop_back();
  if (path.rfind(directory, 0) != 0) return false;
  return path.size() > directory.size() &&
         (isSeparator(path[directory.size()]) || isSeparator(directory.back()));
}

// What a run has to say beyond its end: refused answers, a DOSBox
// configuration that mounts no drive, the files put in place when `verbose`
// and any of them that DOSBox will not see, and what the configuration's
// serial ports say of the line answered.
void tellNotes(Host& host, FileSystem& files, const char* name, const RunNotes& notes, bool verbose,
               const DosboxMounts& mounts) {
  // As the host reaches the directory, else as written.
  auto comparable = [&](const std::string& path) {
    std::string form = files.canonical(path);
    return form.empty() ? path : form;
  };
  std::string prefix = std::string(name) + ": ";
  for (const std::string& line : notes.answerLines()) host.writeError(prefix + line + '\n');
  if (!mounts.file.empty() && !mounts.mountsADrive) {
    host.writeError(prefix + "warning: " + mounts.shownFile() +
                    " mounts no drive: its [autoexec] section has no mount line\n");
  }
  for (const RunNotes::PlacedFile& file : notes.placedFiles()) {
    if (verbose) {
      host.writeError(prefix + file.dosName + " written to " + safeToShow(file.hostPath) + '\n');
    }
    if (mounts.file.empty()) continue;
    std::string directory = comparable(directoryOf(file.hostPath));
    bool seen = false;
    for (const std::optional<Mount>& mount : mounts.drives) {
      seen = seen || (mount && mount->kind != MountKind::kImage &&
                      holds(comparable(mount->directory), directory + '/'));
    }
    if (!seen) {
      host.writeError(prefix + "warning: " + safeToShow(file.hostPath) +
                      " is in no directory that " + mounts.shownFile() +
                      " mounts: DOSBox will not see it there\n");
    }
  }
  if (mounts.file.empty() || !notes.serialLine) return;
  std::string warning = prefix + "warning: ";
  for (const std::string& line :
       serialPortWarnings(mounts, notes.serialLine->comPort, notes.serialLine->modem, host)) {
    host.writeError(warning + line + '\n');
  }
}

// Prints the answers that give the program's file again. The terminal is not touched.
int printAnswers(Host& host, FileSystem& hostFiles, const ProgramInfo& info,
                 const DriveMap& drives) {
  DriveFileSystem files(hostFiles, drives);
  std::string prefix = std::string(info.name) + ": ";
  std::string hostPath = safeToShow(files.hostPath(info.file));
  Result<std::string> bytes = files.read(info.file);
  if (!bytes.ok()) {
    host.writeError(prefix + "cannot read " + info.file + " (" + hostPath +
                    "): " + reasonOf(bytes.error()) + '\n');
    return kExitFailure;
  }
  std::string answers;
  std::string error;
  if (!info.answersFor(*bytes, answers, error)) {
    host.writeError(prefix + hostPath + ": " + error + '\n');
    return kExitFailure;
  }
  host.writeOutput(answers);
  return kExitCompleted;
}

// After a failure on a file: the files that were put in place before it and
// the one that was not, whether -v named them or not.
void tellFilesLeft(Host& host, const char* name, const RunNotes& notes) {
  if (notes.placedFiles().empty() || notes.notPlacedFile().empty()) return;
  std::string line = std::string(name) + ": ";
  for (const RunNotes::PlacedFile& file : notes.placedFiles()) {
    line += file.dosName + " was written to " + safeToShow(file.hostPath) + ", ";
  }
  host.writeError(line + "but " + notes.notPlacedFile() + " was not\n");
}

// New files that could not be removed, which only the user can remove now.
void tellLeftBehind(Host& host, const char* name, const RunNotes& notes) {
  for (const std::string& path : notes.leftBehindFiles()) {
    host.writeError(std::string(name) + ": " + safeToShow(path) + " left behind: remove it\n");
  }
}

// A run whose output a standard stream refused has not completed: the last
// line says so, where standard error still takes it.
int withStreamFailure(Host& host, const char* name, int status) {
  std::optional<StreamFailure> failure = host.streamFailure();
  if (!failure) return status;
  host.writeError(std::string(name) + ": cannot write " + failure->stream + ": " + failure->reason +
                  '\n');
  return status == kExitCompleted ? kExitFailure : status;
}

// The run, for runMain; `holdsTheTerminal` while the host's start() is in force.
int runOnce(Host& host, const ProgramInfo& info, void (*dialogue)(Console&), int argc,
            const char* const* argv, bool& holdsTheTerminal) {
  CommandLine options;
  if (auto status = handleCommandLine(argc, argv, info, options, host)) {
    int said = withStreamFailure(host, info.name, *status);
    if (*status == kExitUsage) host.holdLastScreen();
    return said;
  }
  Result<FileSystem*> hostFiles = host.fileSystem();
  if (!hostFiles.ok()) {
    reportRunEnd(host, info.name, workingDirectoryNotHeld(hostFiles.error()), false);
    int said = withStreamFailure(host, info.name, kExitFailure);
    host.holdLastScreen();
    return said;
  }
  DosboxMounts mounts;
  if (!loadDosboxMounts(info.name, options, host, mounts)) {
    int said = withStreamFailure(host, info.name, kExitUsage);
    host.holdLastScreen();
    return said;
  }
  DriveMap drives = DriveMap::fromEnvironment(mounts, host);
  if (options.answers) {
    return withStreamFailure(host, info.name, printAnswers(host, **hostFiles, info, drives));
  }
  std::optional<std::string> noColor = host.environment("NO_COLOR");

  HostRun run = host.start(noColor && !noColor->empty());
  holdsTheTerminal = true;
  RunPolicy policy = runPolicy(run);
  HostKeys keys(*run.input, {run.eraseCharacter, policy.lineFeedIsEnter}, run.display,
                policy.redrawable);
  DriveFileSystem files(**hostFiles, drives);
  Console console(*run.display, keys, files);
  console.notes.scripted = policy.answersScripted;
  RunEnd end = runProgram(console, dialogue);
  host.finish();
  holdsTheTerminal = false;
  // In the order things happened: the answers, the files, the end.
  tellNotes(host, **hostFiles, info.name, console.notes, options.verbose, mounts);
  reportRunEnd(host, info.name, end, policy.errorsOnScreen);
  tellFilesLeft(host, info.name, console.notes);
  tellLeftBehind(host, info.name, console.notes);
  end.exitStatus = withStreamFailure(host, info.name, end.exitStatus);
  if (end.exitStatus == kExitCompleted || end.exitStatus == kExitFailure) host.holdLastScreen();
  return host.exitStatus(end);
}

}  // namespace

RunPolicy runPolicy(const HostRun& run) {
  RunPolicy policy;
  policy.lineFeedIsEnter = !run.inputIsTerminal;
  policy.answersScripted = !run.inputIsTerminal;
  policy.redrawable = run.outputIsTerminal;
  // Standard error on the output's terminal shows on the screen only when
  // the screen is drawn there, not written out as plain text.
  policy.errorsOnScreen = run.outputIsTerminal && run.errorIsOutputTerminal;
  return policy;
}

int runMain(Host& host, const ProgramInfo& info, void (*dialogue)(Console&), int argc,
            const char* const* argv) {
  bool holdsTheTerminal = false;
  try {
    return runOnce(host, info, dialogue, argc, argv, holdsTheTerminal);
  } catch (const std::bad_alloc&) {
    // Where no screen shows the report; runProgram shows it where one does.
    if (holdsTheTerminal) host.finish();
    reportRunEnd(host, info.name, outOfMemoryWithoutAScreen(), false);
    return withStreamFailure(host, info.name, kExitFailure);
  }
}

}  // namespace vx

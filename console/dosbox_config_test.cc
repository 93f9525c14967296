#include "console/dosbox_config.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/testing/dosbox_serial_cases.h"
#include "console/testing/memory_host.h"

namespace vx {
namespace {

// Indexes into `drives`, counted from A as 0.
constexpr int kC = 2, kD = 3, kE = 4, kF = 5;

// With these two directories, a result under /home/u shows that "~" was expanded, and one under
// /conf that a relative path was resolved.
DosboxMounts read(const std::string& text) {
  return readDosboxMounts(text, "/home/u", "/conf");
}

TEST(ReadDosboxMounts, MountLinesOfTheAutoexecSection) {
  DosboxMounts mounts = read(
      "[sdl]\n"
      "fullscreen=false\n"
      "mount x /not/autoexec\n"
      "# a comment\n"
      "[AUTOEXEC]\r\n"
      "# mount y /commented\n"
      "@echo off\n"
      "MOUNT C ~/dos\n"
      "@mount d: \"/srv/dos games\" -label GAMES -freesize 100\n"
      "mount e cd -t CDROM\n"
      "mount f /floppy -t floppy\n"
      "mount g \"~\" -ro\n"
      "mount h /gone\n"
      "mount -u h\n"
      "imgmount i disk.img -t hdd -fs fat\n"
      "imgmount 2 bios.img -t hdd\n"
      " \t\r\n"
      "mount  j \t ~/j/~/k\n"
      "mount k /k -label CDROM\n"
      "mount -t dir l /l\n"
      "mount m /m -nocachedir\n"
      "mount n -\n"
      "mount o /o -t\n"
      "@\n"
      "imgmount a floppy.img\n"
      "imgmount p\n"
      "c:\n"
      "cd \\comm\n"
      "mount\n");
  EXPECT_EQ(mounts.errorLine, 0) << mounts.error;
  const struct {
    int drive;
    const char* directory;
    MountKind kind;
  } cases[] = {
      {kC, "/home/u/dos", MountKind::kDirectory},
      {kD, "/srv/dos games", MountKind::kDirectory},
      {kE, "/conf/cd", MountKind::kWriteProtected},  // relative: from the file's directory
      {kF, "/floppy", MountKind::kWriteProtected},
      {6, "/home/u", MountKind::kWriteProtected},
      {8, "/conf/disk.img", MountKind::kImage},
      {9, "/home/u/j/~/k", MountKind::kDirectory},  // only a leading ~/ is the home
      {10, "/k", MountKind::kDirectory},            // a label is no type
      {11, "/l", MountKind::kDirectory},
      {12, "/m", MountKind::kDirectory},
      {13, "/conf/-", MountKind::kDirectory},
      {14, "/o", MountKind::kDirectory},
      {0, "/conf/floppy.img", MountKind::kImage},
      {15, "/conf/", MountKind::kImage},  // no image named: still a drive only DOSBox writes
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(mounts.drives[c.drive]) << c.directory;
    EXPECT_EQ(mounts.drives[c.drive]->directory, c.directory);
    EXPECT_EQ(mounts.drives[c.drive]->kind, c.kind) << c.directory;
  }
  EXPECT_FALSE(mounts.drives[7]) << "unmounted";
  EXPECT_FALSE(mounts.drives[23]) << "another section";
  EXPECT_FALSE(mounts.drives[24]) << "a comment";
}

TEST(ReadDosboxMounts, LinesThatCannotBeUnderstood) {
  const std::pair<const char*, int> cases[] = {
      {"[autoexec]\nmount c \"/unterminated\n", 2},
      {"[autoexec]\nmount c /ok\nmount 1 /dos\n", 3},
      {"[autoexec]\n\n\nmount cd /dos\n", 4},
      {"[autoexec]\nmount c\n", 2},
      {"[autoexec]\nmount -u 7\n", 2},
      {"[autoexec]\nmount { /dos\n", 2},
  };
  for (auto [text, line] : cases) {
    DosboxMounts mounts = read(text);
    EXPECT_EQ(mounts.errorLine, line) << text;
    EXPECT_FALSE(mounts.error.empty()) << text;
  }
  EXPECT_EQ(read("[autoexec]\necho \"unterminated\n").errorLine, 0) << "not a mount line";
}

TEST(ReadDosboxMounts, ADirectoryThatIsEmptyOrHoldsANulByteIsRefused) {
  using namespace std::string_literals;
  // The texts are std::string with the s suffix because a plain character pointer would end at the
  // embedded NUL, and the parser would never see the rest.
  const struct {
    std::string text;
    int line;
    const char* error;
  } cases[] = {
      {"[autoexec]\nmount c \"\"\n"s, 2, "the directory is empty"},
      {"[autoexec]\nmount c /ok\nMOUNT D: \"\" -t dir\n"s, 3, "the directory is empty"},
      {"[autoexec]\nmount c \"/dos\0/etc\"\n"s, 2, "the directory holds a NUL byte"},
      {"[autoexec]\n\nmount c /dos\0x\n"s, 3, "the directory holds a NUL byte"},
  };
  for (const auto& c : cases) {
    DosboxMounts mounts = read(c.text);
    EXPECT_EQ(mounts.errorLine, c.line) << c.text;
    EXPECT_EQ(mounts.error, c.error) << c.text;
  }
}

// A and Z are the two ends of the array, 0 and 25; "Z:" also covers an upper-case letter with its
// colon.
TEST(ReadDosboxMounts, EveryLetterToZIsADriveAndAByteOrderMarkOpeningTheFileIsSkipped) {
  DosboxMounts mounts = read("\xEF\xBB\xBF[autoexec]\nmount a /a\nmount Z: /z\nmount y /y\n");
  EXPECT_EQ(mounts.errorLine, 0) << mounts.error;
  const std::pair<int, const char*> cases[] = {{0, "/a"}, {24, "/y"}, {25, "/z"}};
  for (auto [drive, directory] : cases) {
    ASSERT_TRUE(mounts.drives[drive]) << directory;
    EXPECT_EQ(mounts.drives[drive]->directory, directory);
  }
  // Here the mark sticks to the word "mount", which then matches no command, so the line is
  // ignored and C stays unmapped.
  EXPECT_FALSE(read("[autoexec]\n\xEF\xBB\xBFmount c /c\n").drives[kC])
      << "a mark further on is part of the line";
}

TEST(ReadDosboxSerialPorts, EachPortAsDosboxTakesIt) {
  for (const DosboxSerialCase& c : kDosboxSerialCases) {
    DosboxMounts mounts = read(std::string(c.text) + "[autoexec]\nmount c /c\n");
    EXPECT_EQ(mounts.errorLine, 0) << c.name;
    for (size_t port = 0; port < 4; ++port) {
      const SerialPort& read = mounts.serialPorts[port];
      EXPECT_EQ(read.value, c.ports[port]) << c.name << ", serial" << port + 1;
      EXPECT_EQ(read.listenPort, c.listens[port]) << c.name << ", serial" << port + 1;
      EXPECT_EQ(read.realPort.value_or("(none)"), c.realPorts[port] ? c.realPorts[port] : "(none)")
          << c.name << ", serial" << port + 1;
    }
    EXPECT_TRUE(mounts.drives[kC]) << c.name << ": the drives are read as before";
  }
}

TEST(ReadDosboxMounts, AHeaderOfNoSectionDosboxKnowsLeavesAutoexecGoingOn) {
  DosboxMounts mounts = read(
      "[autoexec]\nmount c /c\n[mine]\nmount d /d\n[serial\nmount e /e\n"
      "[dos]\nmount f /f\n");
  EXPECT_TRUE(mounts.drives[kC]);
  EXPECT_TRUE(mounts.drives[kD]) << "[mine] is no section of DOSBox's";
  EXPECT_TRUE(mounts.drives[kE]) << "a header without its ] is no header";
  EXPECT_FALSE(mounts.drives[kF]) << "[dos] is a section";
  EXPECT_TRUE(mounts.mountsADrive);
}

TEST(ReadDosboxMounts, WhetherALineMountsADrive) {
  const std::pair<const char*, bool> cases[] = {
      {"", false},
      {"[autoexec]\n", false},
      {"[dos]\nmount c /c\n[autoexec]\n@echo off\n", false},
      {"[autoexec]\nmount\nmount -u c\nimgmount 2 bios.img\n", false},
      {"[autoexec]\nmount c /c\nmount -u c\n", true},
      {"[autoexec]\nimgmount d disk.img\n", true},
  };
  for (auto [text, mounts] : cases) EXPECT_EQ(read(text).mountsADrive, mounts) << text;
}

TEST(ReadDosboxMounts, EachMountKeepsItsLineAndTheDirectoryAsWritten) {
  DosboxMounts mounts =
      read("[autoexec]\n\nmount c '~/dos'\nMOUNT D \"$HOME/a b\"\nimgmount e x.img\n");
  const struct {
    int drive;
    int line;
    const char* written;
    const char* directory;
  } cases[] = {
      {kC, 3, "'~/dos'", "/conf/'~/dos'"},
      {kD, 4, "$HOME/a b", "/conf/$HOME/a b"},
      {kE, 5, "x.img", "/conf/x.img"},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(mounts.drives[c.drive]) << c.written;
    EXPECT_EQ(mounts.drives[c.drive]->line, c.line) << c.written;
    EXPECT_EQ(mounts.drives[c.drive]->written, c.written);
    EXPECT_EQ(mounts.drives[c.drive]->directory, c.directory);
  }
}

// The configurations against the answers: every port, MODEM and DIRECT, on
// a host where each port may be listened on and each device opened.
TEST(SerialPortWarnings, WhatEachTypeSaysOfEachAnswer) {
  const std::string f = "/conf/dosbox.conf";
  // A line of 0 is a port the file does not set.
  auto nothing = [&](int line, int port, const char* type, bool modem) {
    std::string n = std::to_string(port);
    std::string fits = "serial" + n + (modem ? "=modem listenport:5000" : "=nullmodem port:5000") +
                       " (or directserial realport:...) under [serial]";
    if (line == 0) {
      return "COM" + n + " is not set in " + f + ", so DOSBox makes it \"" + type +
             "\" (unless a configuration read before it sets it): VORTELIX will reach nothing there; add " +
             fits;
    }
    return "COM" + n + " is \"" + type + "\" in " + f + " (line " + std::to_string(line) +
           "): VORTELIX will reach nothing there; make it " + fits;
  };
  auto refused = [&](const char* word, int line, int port, const char* type) {
    return "\"" + std::string(word) + "\" in " + f + " (line " + std::to_string(line) +
           ") is not a type DOSBox takes for serial" + std::to_string(port) +
           " under [serial] (disabled, dummy, modem, nullmodem or directserial, in lower case): the port is its default, \"" +
           type + "\"";
  };
  const char* eachType =
      "[serial]\nserial1=disabled\nserial2=modem listenport:5000\nserial3=nullmodem port:5000\n"
      "serial4=directserial realport:ttyS1\n";
  const char* defaults = "[autoexec]\nmount c /c\n";
  const char* anotherCase = "[serial]\nserial2=MODEM\n";
  const char* empty = "[Serial]\nSERIAL3=\n";
  const char* keysInAnyCase = "[SERIAL]\nSerial2=nullmodem\nsErIaL4 = dummy\n";
  const char* setsNothing = "[serial]\nserial2\nserial0=modem\nserial5=modem\n";
  const struct {
    const char* text;
    int comPort;
    bool modem;
    std::vector<std::string> warnings;
  } cases[] = {
      {eachType, 1, true, {nothing(2, 1, "disabled", true)}},
      {eachType, 1, false, {nothing(2, 1, "disabled", false)}},
      {eachType, 2, true, {}},
      {eachType,
       2,
       false,
       {"COM2 is a modem in " + f +
        " (line 3), not a null-modem cable; DIRECT usually wants serial2=nullmodem port:5000 under [serial]"}},
      {eachType,
       3,
       true,
       {"COM3 is a null-modem cable in " + f +
        " (line 4), not a modem; MODEM usually wants serial3=modem listenport:5000 under [serial]"}},
      {eachType, 3, false, {}},
      {eachType, 4, true, {}},
      {eachType, 4, false, {}},
      {defaults, 1, true, {nothing(0, 1, "dummy", true)}},
      {defaults, 2, false, {nothing(0, 2, "dummy", false)}},
      {defaults, 3, true, {nothing(0, 3, "disabled", true)}},
      {defaults, 4, false, {nothing(0, 4, "disabled", false)}},
      {anotherCase, 2, true, {refused("MODEM", 2, 2, "dummy"), nothing(2, 2, "dummy", true)}},
      {anotherCase, 1, false, {refused("MODEM", 2, 2, "dummy"), nothing(0, 1, "dummy", false)}},
      {empty, 3, false, {refused("", 2, 3, "disabled"), nothing(2, 3, "disabled", false)}},
      {empty, 4, true, {refused("", 2, 3, "disabled"), nothing(0, 4, "disabled", true)}},
      {keysInAnyCase, 2, false, {}},
      {keysInAnyCase,
       2,
       true,
       {"COM2 is a null-modem cable in " + f +
        " (line 2), not a modem; MODEM usually wants serial2=modem listenport:5000 under [serial]"}},
      {keysInAnyCase, 4, true, {nothing(3, 4, "dummy", true)}},
      {setsNothing, 2, true, {nothing(0, 2, "dummy", true)}},
  };
  for (const auto& c : cases) {
    DosboxMounts mounts = read(c.text);
    mounts.file = f;
    MemoryHost host;
    host.listeningFrom = 0;
    host.devices["ttyS1"] = SerialDevice{"/dev/ttyS1", true, true, "root", "dialout", 0660};
    EXPECT_EQ(serialPortWarnings(mounts, c.comPort, c.modem, host), c.warnings)
        << c.text << "COM" << c.comPort << (c.modem ? " MODEM" : " DIRECT");
  }
}

// What the port will not do on this host comes after what is said of its
// type, only for a port of the line's type (or directserial), and names a
// port from where this host's own start.
TEST(SerialPortWarnings, WhatThePortWillNotDoHereFollowsWhatIsSaidOfItsType) {
  DosboxMounts mounts = read("[serial]\nserial1=Modem\nserial2=nullmodem port:1500\n");
  mounts.file = "/c.conf";
  MemoryHost host;
  host.listeningFrom = 8000;
  std::vector<std::string> direct = serialPortWarnings(mounts, 2, false, host);
  ASSERT_EQ(direct.size(), 2u);
  EXPECT_EQ(direct[0].rfind("\"Modem\" in /c.conf (line 2) is not a type", 0), 0u) << direct[0];
  EXPECT_EQ(
      direct[1],
      "COM2 is a null-modem cable in /c.conf (line 3) that waits for a call on TCP port 1500 (as DOSBox reads \"port:1500\"), which only the administrator may listen on here: DOSBox will not listen, and says nothing; make its \"port:1500\" port:8000 (or another from 8000 up) under [serial]");
  std::vector<std::string> modem = serialPortWarnings(mounts, 2, true, host);
  ASSERT_EQ(modem.size(), 2u);
  EXPECT_EQ(modem[1].rfind("COM2 is a null-modem cable in /c.conf (line 3), not a modem;", 0), 0u)
      << "the type's line alone: " << modem[1];
}

TEST(SerialPortWarnings, AWordDosboxDoesNotTakeIsShownSafely) {
  DosboxMounts mounts = read("[serial]\nserial1=\x1B]0;x\a\n");
  mounts.file = "/c.conf";
  mounts.fromEnvironment = true;
  MemoryHost host;
  std::vector<std::string> warnings = serialPortWarnings(mounts, 4, false, host);
  ASSERT_EQ(warnings.size(), 2u);
  EXPECT_EQ(
      warnings[0].rfind("\"$'\\e]0;x\\a'\" in /c.conf (from VORTELIX_DOSBOX_CONF) (line 2)", 0), 0u)
      << warnings[0];
  EXPECT_EQ(
      warnings[1],
      "COM4 is not set in /c.conf (from VORTELIX_DOSBOX_CONF), so DOSBox makes it \"disabled\" (unless a configuration read before it sets it): VORTELIX will reach nothing there; add serial4=nullmodem port:5000 (or directserial realport:...) under [serial]");
}

}  // namespace
}  // namespace vx

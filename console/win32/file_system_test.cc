#include "console/win32/file_system.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include "console/output_files.h"
#include "console/testing/memory_console.h"
#include "console/whole_file.h"
#include "console/win32/mappings.h"

namespace vx {
namespace {

namespace fs = std::filesystem;

// This host's files in a working directory, reached by DOS paths as the
// programs reach them.
struct WindowsHostFiles {
  explicit WindowsHostFiles(const std::string& dir) : host(dir) {}
  WindowsFileSystem host;
};
struct WindowsDisk : WindowsHostFiles, DriveFileSystem {
  WindowsDisk(const std::string& dir, const DriveMap& drives)
      : WindowsHostFiles(dir), DriveFileSystem(host, drives) {}
};

class WindowsFileSystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("vx-test-" + std::to_string(GetCurrentProcessId()));
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "d" / "COMM");
    working_ = dir_.string();
    drives_.mapped[3] = (dir_ / "d").string();  // D:
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }
  int writeWhole(std::string_view dosName, std::string_view text) {
    WindowsDisk disk(working_, drives_);
    return writeWholeFile(disk, dosName, text);
  }
  std::string read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  size_t entries(const fs::path& directory) {
    return static_cast<size_t>(std::distance(fs::directory_iterator(directory), {}));
  }

  fs::path dir_;
  std::string working_;
  DriveMap drives_;
};

TEST_F(WindowsFileSystemTest, ReplacedWholeUnderItsNameAndNothingBeside) {
  std::ofstream(dir_ / "d" / "COMM" / "vortelix.cfg") << "a longer old content";
  EXPECT_EQ(writeWhole("D:\\COMM\\VORTELIX.CFG", "new"), 0);
  EXPECT_EQ(read(dir_ / "d" / "COMM" / "vortelix.cfg"), "new");
  EXPECT_EQ(entries(dir_ / "d" / "COMM"), 1u);
  EXPECT_EQ(writeWhole("\\X.BAT", "x"), 0) << "the current directory is on no mapped drive";
}

TEST_F(WindowsFileSystemTest, AbandonedFileLeavesTheOldOne) {
  std::ofstream(dir_ / "d" / "BATCHFLE") << "old";
  {
    WindowsDisk disk(working_, drives_);
    OutputFiles files(disk);
    files.openOutput(1, "D:\\BATCHFLE");
    files.fileText(1, "half");
    files.closeAllFiles();
  }
  EXPECT_EQ(read(dir_ / "d" / "BATCHFLE"), "old");
  EXPECT_EQ(entries(dir_ / "d"), 2u) << "BATCHFLE and COMM only";
}

TEST_F(WindowsFileSystemTest, FailuresOfTheTables) {
  std::ofstream(dir_ / "d" / "RO") << "keep";
  SetFileAttributesW((dir_ / "d" / "RO").wstring().c_str(), FILE_ATTRIBUTE_READONLY);
  EXPECT_EQ(writeWhole("D:\\RO", "x"), 75) << "a read-only file";
  EXPECT_EQ(writeWhole("D:\\COMM", "x"), 75) << "a directory of the name";
  EXPECT_EQ(writeWhole("D:\\NOPE\\X", "x"), 76);
  drives_.mapped[16] = (dir_ / "missing").string();
  EXPECT_EQ(writeWhole("Q:\\X", "x"), 53) << "a mapped drive whose directory is missing";
  drives_.kinds[3] = MountKind::kWriteProtected;
  EXPECT_EQ(writeWhole("D:\\X", "x"), 70);
  SetFileAttributesW((dir_ / "d" / "RO").wstring().c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST_F(WindowsFileSystemTest, AReplacementKeepsHiddenAndSystemAndDeepPathsAreServed) {
  fs::path bat = dir_ / "d" / "VORTELIX.BAT";
  std::ofstream(bat) << "old";
  SetFileAttributesW(bat.wstring().c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
  EXPECT_EQ(writeWhole("D:\\VORTELIX.BAT", "new"), 0);
  EXPECT_EQ(read(bat), "new");
  DWORD attributes = GetFileAttributesW(bat.wstring().c_str());
  EXPECT_EQ(attributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM),
            static_cast<DWORD>(FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM));
  EXPECT_EQ(writeWhole("D:\\PLAIN", "x"), 0);
  EXPECT_EQ(GetFileAttributesW((dir_ / "d" / "PLAIN").wstring().c_str()) &
                (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM),
            0u);

  // A mapped drive deep enough that its files lie beyond MAX_PATH.
  std::vector<fs::path> levels{dir_ / "d"};
  while (levels.back().string().size() < MAX_PATH + 20) {
    levels.push_back(levels.back() / "DDDDDDDD");
    ASSERT_TRUE(CreateDirectoryW(longPathForm(levels.back().wstring()).c_str(), nullptr));
  }
  size_t mapped = levels.size() - 8;
  drives_.mapped[4] = levels[mapped].string();
  std::wstring file = longPathForm((levels.back() / "VORTELIX.CFG").wstring());
  EXPECT_EQ(
      writeWhole("E:\\" + fs::relative(levels.back(), levels[mapped]).string() + "\\VORTELIX.CFG",
                 "deep"),
      0);
  EXPECT_NE(GetFileAttributesW(file.c_str()), INVALID_FILE_ATTRIBUTES);
  DeleteFileW(file.c_str());
  for (size_t level = levels.size() - 1; level > 0; --level) {
    RemoveDirectoryW(longPathForm(levels[level].wstring()).c_str());
  }
}

TEST_F(WindowsFileSystemTest, AFileReadWholeIsAFileOrAPipeOfAtMostTheLimit) {
  std::ofstream(dir_ / "d" / "TAKEN", std::ios::binary) << std::string(kMaxWholeFileBytes, 'x');
  std::ofstream(dir_ / "d" / "REFUSED", std::ios::binary)
      << std::string(kMaxWholeFileBytes + 1, 'x');
  const struct {
    std::wstring name;
    std::string reason;  // empty when read
  } cases[] = {
      {(dir_ / "d" / "TAKEN").wstring(), ""},
      {(dir_ / "d" / "REFUSED").wstring(), "it holds more than 1048576 bytes"},
      {(dir_ / "d" / "COMM").wstring(), "it is a directory"},
      {L"NUL", "it is a device, not a file"},
  };
  for (const auto& c : cases) {
    Result<std::string> bytes = readWholeFile(c.name);
    EXPECT_EQ(!bytes.ok(), !c.reason.empty()) << narrow(c.name);
    if (c.reason.empty() && bytes.ok()) {
      EXPECT_EQ(*bytes, std::string(kMaxWholeFileBytes, 'x'));
    } else if (!bytes.ok()) {
      EXPECT_EQ(reasonOf(bytes.error()), c.reason) << narrow(c.name);
    }
  }
  for (size_t size : {kMaxWholeFileBytes, kMaxWholeFileBytes + 1}) {
    // A named pipe whose server writes `size` bytes and closes its end.
    std::wstring name = L"\\\\.\\pipe\\vx-test-" + std::to_wstring(GetCurrentProcessId());
    HANDLE server = CreateNamedPipeW(name.c_str(), PIPE_ACCESS_OUTBOUND, PIPE_TYPE_BYTE, 1, 65536,
                                     65536, 0, nullptr);
    ASSERT_NE(server, INVALID_HANDLE_VALUE);
    std::thread writer([&] {
      ConnectNamedPipe(server, nullptr);
      std::string text(size, 'p');
      DWORD written = 0;
      WriteFile(server, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
      CloseHandle(server);
    });
    Result<std::string> bytes = readWholeFile(name);
    writer.join();
    EXPECT_EQ(!bytes.ok(), size > kMaxWholeFileBytes)
        << size << ": " << (bytes.ok() ? "read" : reasonOf(bytes.error()));
    if (bytes.ok()) {
      EXPECT_EQ(*bytes, std::string(size, 'p'));
    }
  }
  WindowsDisk disk(working_, drives_);
  Result<std::string> refused = disk.read("D:\\REFUSED");
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error().error, dosErrorForWindows(ERROR_FILE_TOO_LARGE));
  EXPECT_EQ(reasonOf(refused.error()), "it holds more than 1048576 bytes");
}

TEST_F(WindowsFileSystemTest, CurrentDriveIsTheMappedOneHoldingTheWorkingDirectory) {
  WindowsDisk disk((dir_ / "d" / "COMM").string(), drives_);
  EXPECT_EQ(disk.hostPath("VORTELIX.CFG"), (dir_ / "d" / "COMM").string() + "\\VORTELIX.CFG");
  EXPECT_EQ(disk.hostPath("\\VORTELIX.BAT"), (dir_ / "d").string() + "\\VORTELIX.BAT");
}

// A serial port's device is there when Windows has a DOS device of its name.
TEST(LookAtDosDevice, ADeviceIsThereWhenWindowsHasItsName) {
  EXPECT_TRUE(lookAtDosDevice("NUL").present);
  SerialDevice missing = lookAtDosDevice("VXNOSUCHPORT9");
  EXPECT_FALSE(missing.present);
  EXPECT_EQ(missing.path, "VXNOSUCHPORT9");
  EXPECT_TRUE(missing.mayOpen) << "not told without opening it";
}

}  // namespace
}  // namespace vx

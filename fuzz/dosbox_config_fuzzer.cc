// The DOSBox configuration reader is total: for any text it gives the drives,
// or the first line it cannot understand with what is wrong there; every
// drive it mounts names a host path; a serial port listens on a TCP port
// only as a modem or a null-modem, and names a device only as directserial;
// and lines ended by CR LF read as lines ended by LF, as a configuration
// saved on Windows must.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "console/dosbox_config.h"

namespace {

bool sameMounts(const vx::DosboxMounts& a, const vx::DosboxMounts& b) {
  for (size_t i = 0; i < a.drives.size(); ++i) {
    if (a.drives[i].has_value() != b.drives[i].has_value()) return false;
    if (a.drives[i] && (a.drives[i]->directory != b.drives[i]->directory ||
                        a.drives[i]->kind != b.drives[i]->kind)) {
      return false;
    }
  }
  for (size_t i = 0; i < a.serialPorts.size(); ++i) {
    const vx::SerialPort& p = a.serialPorts[i];
    const vx::SerialPort& q = b.serialPorts[i];
    if (p.type != q.type || p.value != q.value || p.listenPort != q.listenPort ||
        p.listenWord != q.listenWord || p.realPort != q.realPort) {
      return false;
    }
  }
  return a.errorLine == b.errorLine && a.error == b.error;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  vx::DosboxMounts mounts = vx::readDosboxMounts(text, "/home/user", "/etc/dosbox");
  int lines = 1;
  for (char c : text) lines += c == '\n';
  if (mounts.errorLine < 0 || mounts.errorLine > lines) std::abort();
  if ((mounts.errorLine == 0) != mounts.error.empty()) std::abort();
  for (const std::optional<vx::Mount>& drive : mounts.drives) {
    if (!drive) continue;
    if (drive->directory.empty()) std::abort();
    // A directory is taken only whole: the host would stop at a NUL.
    if (drive->kind != vx::MountKind::kImage && drive->directory.find('\0') != std::string::npos) {
      std::abort();
    }
  }
  for (const vx::SerialPort& port : mounts.serialPorts) {
    bool listens = port.type == vx::SerialType::kModem || port.type == vx::SerialType::kNullModem;
    if (port.listenPort < 0 || port.listenPort > 65535 || (port.listenPort != 0 && !listens)) {
      std::abort();
    }
    if (port.realPort && port.type != vx::SerialType::kDirectSerial) std::abort();
  }
  std::string crlf;
  for (char c : text) {
    if (c == '\n') crlf += '\r';
    crlf += c;
  }
  if (!sameMounts(mounts, vx::readDosboxMounts(crlf, "/home/user", "/etc/dosbox"))) std::abort();
  return 0;
}

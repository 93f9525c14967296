// For tests: DOSBox configurations and what DOSBox makes of their serial
// ports, as `config -get serial serialN` shows each port. The reader's test
// holds the reader to it, and a test that runs DOSBox itself holds DOSBox to
// it. The options given are ones that touch no real port when DOSBox runs.
#pragma once

#include <array>

namespace vx {

struct DosboxSerialCase {
  const char* name;
  const char* text;                  // the configuration, without [autoexec]
  std::array<const char*, 4> ports;  // serial1 to serial4
};

inline constexpr DosboxSerialCase kDosboxSerialCases[] = {
    {"no [serial] section",
     "[sdl]\nfullscreen=false\n",
     {"dummy", "dummy", "disabled", "disabled"}},
    {"each type",
     "[serial]\n"
     "serial1=disabled\n"
     "serial2=modem listenport:0\n"
     "serial3=nullmodem server:127.0.0.1 port:1\n"
     "serial4=directserial realport:vx-no-such-port\n",
     {"disabled", "modem listenport:0", "nullmodem server:127.0.0.1 port:1",
      "directserial realport:vx-no-such-port"}},
    {"types in another case",
     "[serial]\nserial1=MODEM\nserial2=Nullmodem\nserial3=DirectSerial\nserial4=DUMMY\n",
     {"dummy", "dummy", "disabled", "disabled"}},
    {"keys and section in any case, blanks around, CR LF",
     "[SERIAL]\r\nSerial1 = modem   listenport:0\r\nSERIAL4=\tdummy\r\n",
     {"modem   listenport:0", "dummy", "disabled", "dummy"}},
    {"unknown and empty values",
     "[serial]\nserial1=\nserial2=bogus\nserial3=modems\nserial4=modem\tlistenport:0\n",
     {"dummy", "dummy", "disabled", "disabled"}},
    {"the last line wins, a word not taken included",
     "[serial]\nserial1=modem listenport:0\nserial1=Modem\nserial2=dummy\nserial2=disabled\n",
     {"dummy", "disabled", "disabled", "disabled"}},
    {"comments, lines that set nothing, headers of no section",
     "[serial]\n"
     "# serial1=modem\n"
     "%serial2=modem\n"
     "serial3 modem\n"
     "serial5=modem\n"
     "[no such section]\n"
     "serial4=modem listenport:0\n"
     "[dos\n"
     "serial1=disabled\n",
     {"disabled", "dummy", "disabled", "modem listenport:0"}},
    {"another section's keys",
     "[serial]\n[dos]\nserial1=modem\n[sdl]\nserial2=disabled\n",
     {"dummy", "dummy", "disabled", "disabled"}},
};

}  // namespace vx

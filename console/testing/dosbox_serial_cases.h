// For tests: DOSBox configurations and what DOSBox makes of their serial
// ports: each port as `config -get serial serialN` shows it, the TCP port it
// listens on and the device it opens. The reader's test holds the reader to
// it, and a test that runs DOSBox itself, as a user other than root in a
// network of its own, holds DOSBox to it. The options given are ones that
// touch no real port when DOSBox runs.
#pragma once

#include <array>

namespace vx {

struct DosboxSerialCase {
  const char* name;
  const char* text;                  // the configuration, without [autoexec]
  std::array<const char*, 4> ports;  // serial1 to serial4
  // The TCP port each listens on (0 for none), which DOSBox run as a user
  // other than root does only from 1024 up.
  std::array<int, 4> listens{};
  std::array<const char*, 4> realPorts{};  // the device realport: names, if any
  // What DOSBox run so writes of its serial ports on standard output, its
  // lines that start with "Serial" or "System error".
  const char* says = "";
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
      "directserial realport:vx-no-such-port"},
     {},
     {nullptr, nullptr, nullptr, "vx-no-such-port"},
     "Serial3: Connection failed.\n"
     "Serial4: Opening vx-no-such-port\n"
     "Serial4: Serial Port \"vx-no-such-port\" could not be opened.\n"
     "System error 9.\n"},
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
    {"a null-modem's port: from its leading digits, the first such word, in lower case",
     "[serial]\n"
     "serial1=nullmodem port:5005x port:5006\n"
     "serial2=nullmodem \"port: 5007\"\n"
     "serial3=nullmodem port:+5008\n"
     "serial4=nullmodem PORT:5009 listenport:5010\n",
     {"nullmodem port:5005x port:5006", "nullmodem \"port: 5007\"", "nullmodem port:+5008",
      "nullmodem PORT:5009 listenport:5010"},
     {5005, 5007, 5008, 23},
     {},
     "Serial1: Nullmodem server waiting for connection on port 5005...\n"
     "Serial2: Nullmodem server waiting for connection on port 5007...\n"
     "Serial3: Nullmodem server waiting for connection on port 5008...\n"},
    {"a null-modem's port: out of range, 0 or no number is 23",
     "[serial]\n"
     "serial1=nullmodem port:70000\n"
     "serial2=nullmodem port:0\n"
     "serial3=nullmodem port:abc\n"
     "serial4=nullmodem port:-1\n",
     {"nullmodem port:70000", "nullmodem port:0", "nullmodem port:abc", "nullmodem port:-1"},
     {23, 23, 23, 23}},
    {"a null-modem client or one handed a socket listens nowhere",
     "[serial]\n"
     "serial1=nullmodem server: port:5011\n"
     "serial2=nullmodem inhsocket:1x port:5012\n"
     "serial3=nullmodem inhsocket:0 port:5013\n"
     "serial4=nullmodem port:5014 server:127.0.0.1\n",
     {"nullmodem server: port:5011", "nullmodem inhsocket:1x port:5012",
      "nullmodem inhsocket:0 port:5013", "nullmodem port:5014 server:127.0.0.1"},
     {0, 0, 5013, 0},
     {},
     "Serial1: Connection failed.\n"
     "Serial2: -socket start parameter missing.\n"
     "Serial3: Nullmodem server waiting for connection on port 5013...\n"
     "Serial4: Connection failed.\n"},
    {"a modem's listenport: in 16 bits, the first such word",
     "[serial]\n"
     "serial1=modem listenport:70000\n"
     "serial2=modem listenport:81 listenport:82\n"
     "serial3=modem \"listenport:84 \"\n"
     "serial4=modem listenport:-1\n",
     {"modem listenport:70000", "modem listenport:81 listenport:82", "modem \"listenport:84 \"",
      "modem listenport:-1"},
     {4464, 81, 84, 65535},
     {},
     "Serial1: Modem listening on port 70000...\n"
     "Serial2: Modem could not open TCP port 81.\n"
     "Serial3: Modem could not open TCP port 84.\n"
     "Serial4: Modem listening on port -1...\n"},
    {"a modem's listenport: absent or no number is 23, and 0 none",
     "[serial]\n"
     "serial1=modem\n"
     "serial2=modem listenport:abc LISTENPORT:5015\n"
     "serial3=modem listenport:0x\n"
     "serial4=modem listenport:65536\n",
     {"modem", "modem listenport:abc LISTENPORT:5015", "modem listenport:0x",
      "modem listenport:65536"},
     {23, 23, 0, 0},
     {},
     "Serial1: Modem could not open TCP port 23.\n"
     "Serial2: Modem could not open TCP port 23.\n"
     "Serial4: Modem could not open TCP port 65536.\n"},
    {"quotes group a word only from its start, and a tab is part of a word",
     "[serial]\n"
     "serial1=modem listenport:\"85 86\"\n"
     "serial2=modem \"listenport:87\"x\n"
     "serial3=modem \"listenport:88\n"
     "serial4=modem listenport:\t89\n",
     {"modem listenport:\"85 86\"", "modem \"listenport:87\"x", "modem \"listenport:88",
      "modem listenport:\t89"},
     {23, 87, 88, 89},
     {},
     "Serial1: Modem could not open TCP port 23.\n"
     "Serial2: Modem could not open TCP port 87.\n"
     "Serial3: Modem could not open TCP port 88.\n"
     "Serial4: Modem could not open TCP port 89.\n"},
    {"a quoted word ends at its closing quote, and the words after it count",
     "[serial]\n"
     "serial1=modem \"x y\" listenport:5016 realport:vx-no-such-port\n"
     "serial2=modem \"\" listenport:5017\n"
     "serial3=directserial \"realport:vx no such port\"\n"
     "serial4=nullmodem port:5018:\n",
     {"modem \"x y\" listenport:5016 realport:vx-no-such-port", "modem \"\" listenport:5017",
      "directserial \"realport:vx no such port\"", "nullmodem port:5018:"},
     {5016, 5017, 0, 5018},
     {nullptr, nullptr, "vx no such port", nullptr},
     "Serial1: Modem listening on port 5016...\n"
     "Serial2: Modem listening on port 5017...\n"
     "Serial3: Opening vx no such port\n"
     "Serial3: Serial Port \"vx no such port\" could not be opened.\n"
     "System error 9.\n"
     "Serial4: Nullmodem server waiting for connection on port 5018...\n"},
    // \001 and \016, then the digits, stand just outside the C library's white space (\t to \r).
    {"a number after the C library's white space only, and past 64 bits the largest",
     "[serial]\n"
     "serial1=modem listenport:\v5019\n"
     "serial2=modem listenport:\0015020\n"
     "serial3=modem listenport:184467440737095516160\n"
     "serial4=modem listenport:18446744073709551609\n",
     {"modem listenport:\v5019", "modem listenport:\0015020",
      "modem listenport:184467440737095516160", "modem listenport:18446744073709551609"},
     {5019, 23, 65535, 65529},
     {},
     "Serial1: Modem listening on port 5019...\n"
     "Serial2: Modem could not open TCP port 23.\n"
     "Serial3: Modem listening on port -1...\n"
     "Serial4: Modem listening on port -7...\n"},
    {"a null-modem's port: from 1 to 65535, and a carriage return inside a line is white space",
     "[serial]\n"
     "serial1=modem listenport:\r5021\n"
     "serial2=modem listenport:\0165022\n"
     "serial3=nullmodem port:1\n"
     "serial4=nullmodem port:65535\n",
     {"modem listenport:\r5021", "modem listenport:\0165022", "nullmodem port:1",
      "nullmodem port:65535"},
     {5021, 23, 1, 65535},
     {},
     "Serial1: Modem listening on port 5021...\n"
     "Serial2: Modem could not open TCP port 23.\n"
     "Serial4: Nullmodem server waiting for connection on port 65535...\n"},
    {"keys of another length or name set nothing",
     "[serial]\nserial1=nullmodem port:65536\nserial10=disabled\nxerial2=disabled\n",
     {"nullmodem port:65536", "dummy", "disabled", "disabled"},
     {23, 0, 0, 0}},
    // /dev/null is opened (and is no terminal: error 25); /dev//dev/null is not (error 9).
    {"directserial's realport:, the first such word, with /dev/ put in front",
     "[serial]\n"
     "serial1=directserial\n"
     "serial2=directserial realport:null REALPORT:zero realport:zero\n"
     "serial3=directserial realport:/dev/null\n"
     "serial4=directserial realport:\n",
     {"directserial", "directserial realport:null REALPORT:zero realport:zero",
      "directserial realport:/dev/null", "directserial realport:"},
     {},
     {nullptr, "null", "/dev/null", ""},
     "Serial2: Opening null\n"
     "Serial2: Serial Port \"null\" could not be opened.\n"
     "System error 25.\n"
     "Serial3: Opening /dev/null\n"
     "Serial3: Serial Port \"/dev/null\" could not be opened.\n"
     "System error 9.\n"
     "Serial4: Opening \n"
     "Serial4: Serial Port \"\" could not be opened.\n"
     "System error 9.\n"},
};

}  // namespace vx

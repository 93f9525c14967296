# cmake -P crlf.cmake IN OUT: copies the text file IN to OUT with CR LF line
# ends, as the text files of the Windows zip have them.
file(READ ${CMAKE_ARGV3} text)
string(REPLACE "\r\n" "\n" text "${text}")
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE ${CMAKE_ARGV4} "${text}")

/* The process's entry point on Windows (linked with -municode): the C
   runtime hands over the command line split in wide characters, and the
   program's main gets it in UTF-8. In C, unlike C++, main may be called. */
#include <stdlib.h>
#include <windows.h>

int main(int argc, char** argv);

int wmain(int argc, wchar_t** argv) {
  char** arguments = calloc((size_t)argc + 1, sizeof *arguments);
  if (!arguments) return 1;
  for (int i = 0; i < argc; ++i) {
    int size = WideCharToMultiByte(CP_UTF8, 0, argv[i], -1, NULL, 0, NULL, NULL);
    arguments[i] = malloc(size > 0 ? (size_t)size : 1);
    if (!arguments[i]) return 1;
    arguments[i][0] = '\0';
    WideCharToMultiByte(CP_UTF8, 0, argv[i], -1, arguments[i], size, NULL, NULL);
  }
  return main(argc, arguments);
}

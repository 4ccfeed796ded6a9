// The export macro of the ssmodel library.
// Every exported class and function carries SSMODEL_API; everything else stays hidden.
#ifndef SSMODEL_SSEXPORT_H
#define SSMODEL_SSEXPORT_H

#if defined(_WIN32)
#  if defined(SSMODEL_BUILDING_LIBRARY)
#    define SSMODEL_API __declspec(dllexport)
#  else
#    define SSMODEL_API __declspec(dllimport)
#  endif
#else
#  define SSMODEL_API __attribute__((visibility("default")))
#endif

#endif  // SSMODEL_SSEXPORT_H

/* kpllocale: the text converter that ssmodel's strings convert through.
 *
 * kplConvertText converts a text between two character sets named by code:
 *   1200 UTF-16 in the machine's byte order, 1252 windows-1252, 5 and 6 the Macintosh
 *   Roman set, 437 and 850 the DOS code pages, 932 Shift-JIS (windows-932),
 *   0 LMBCS (LMBCS-1).
 */
#ifndef KPLLOCALE_H
#define KPLLOCALE_H

#if defined(_WIN32)
#  if defined(KPLLOCALE_BUILDING_LIBRARY)
#    define KPLLOCALE_API __declspec(dllexport)
#  else
#    define KPLLOCALE_API __declspec(dllimport)
#  endif
#else
#  define KPLLOCALE_API __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Converts inLen bytes at `in` (terminator included) from character set srcCode into the
 * outSize-byte buffer `out` in character set dstCode. `flags` is reserved (pass 0).
 * *inUsed receives the input bytes consumed and *outUsed the output bytes written before
 * the terminator (either pointer may be null). A character the target cannot hold and a
 * malformed input sequence become the target's substitution character ('?' in byte sets,
 * U+FFFD in UTF-16). Returns 0 on success and 1 on failure: an unknown code, a converter
 * error, or output that does not fit together with its terminator. It never writes past
 * outSize bytes and always leaves a terminator inside the buffer (when outSize allows one).
 */
KPLLOCALE_API int kplConvertText(int flags, int srcCode, const void* in, int inLen, long* inUsed,
                                 int dstCode, void* out, int outSize, long* outUsed);

#ifdef __cplusplus
}
#endif

#endif /* KPLLOCALE_H */

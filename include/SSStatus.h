// Status values of the ssmodel library.
// Every operation that reports an outcome returns a long holding a 32-bit status: bit 31 marks
// an error, bits 16-23 hold the facility 0x22, bits 0-15 the reason code. A status compares
// equal to its hexadecimal literal (0x80220401 is a positive long on every platform).
#ifndef SSMODEL_SSSTATUS_H
#define SSMODEL_SSSTATUS_H

#include "SSExport.h"

// The status values, each under its name. Reasons that occur both with and without the error
// bit have a plain name for the form without it and an _ERR name for the error form.
constexpr long SS_OK = 0x00220000L;                   // success
constexpr long SSR_NEGATIVE_COUNT = 0x0022000DL;      // a name count below 0
constexpr long SSR_NO_SUCH_ITEM = 0x80220208L;        // the item cannot be delivered
constexpr long SSR_NULL_ARG = 0x00220401L;            // a required pointer argument is null
constexpr long SSR_NULL_ARG_ERR = 0x80220401L;        // the same, reported as an error
constexpr long SSR_COLOR_DISPLACED = 0x00220600L;     // a palette entry was moved to free a reader index
constexpr long SSR_COLOR_DELETED = 0x00220601L;       // a palette index entry was given up
constexpr long SSR_INDEX_OUT_OF_RANGE = 0x00220602L;  // an index outside the current count
constexpr long SSR_ALREADY_DEFINED = 0x00220603L;     // the writer palette was already declared
constexpr long SSR_BAD_COUNT = 0x00220604L;           // a count below 0 or above its limit
constexpr long SSR_TOKEN_NOT_FOUND = 0x00220605L;     // a token is not in the stream, or not one tree
constexpr long SSR_DUPLICATE_ID = 0x00220606L;        // a named range with that ID exists
constexpr long SSR_NEGATIVE_SIZE = 0x00220607L;       // a length below 0 twips, or a missing length
constexpr long SSR_ARGS_RESIZED = 0x00220608L;        // the argument slots were resized
constexpr long SSR_ARGS_UNCHANGED = 0x00220609L;      // the argument count was already as asked
constexpr long SSR_CONVERSION_ERROR = 0x8022060AL;    // the text converter failed
constexpr long SSR_VALUE_OUT_OF_RANGE = 0x0022060CL;  // an index, ID, size or value outside its range
constexpr long SSR_VALUE_OUT_OF_RANGE_ERR = 0x8022060CL;  // the same, reported as an error
constexpr long SSR_NOT_SET_UP = 0x8022060DL;          // a relational table that should exist does not
constexpr long SSR_ALREADY_SET = 0x8022060EL;         // a relational table was already set up
constexpr long SSR_FONT_RESOURCE = 0x00220610L;       // the font resource file could not be opened
constexpr long SSR_BAD_POSITION = 0x80220611L;        // a list position or element that does not exist
constexpr long SSR_INVALID_FORMULA = 0x00220613L;     // a token or formula failed validation
constexpr long SSR_BAD_STRING_TYPE = 0x80220618L;     // a string type the setter does not accept
constexpr long SSR_BAD_FAMILY = 0x00220619L;          // a font family outside 1-6
constexpr long SSR_BAD_PLATFORM = 0x0022061AL;        // a font platform outside 0-3
constexpr long SSR_BAD_CHARSET = 0x0022061BL;         // a font character set outside 0-5

// The facility value every ssmodel status carries in bits 16-23.
constexpr long SS_FACILITY = 0x22L;

// True when the status has its error bit (bit 31) set.
constexpr bool SSIsError(long status) { return (status & 0x80000000L) != 0; }
// The reason code of a status (bits 0-15).
constexpr long SSReason(long status) { return status & 0xFFFFL; }
// The facility of a status (bits 16-23).
constexpr long SSFacility(long status) { return (status >> 16) & 0xFFL; }
// The error form of a status: the same value with bit 31 set, kept to 32 bits.
constexpr long SSAsError(long status) { return (status | 0x80000000L) & 0xFFFFFFFFL; }
// True for success: no error bit. Some operations report success as plain 0.
constexpr bool SSSucceeded(long status) { return !SSIsError(status); }

// The name of a status value ("SS_OK", "SSR_NULL_ARG", ...); "0" for plain 0 and
// "UNKNOWN_STATUS" for a value not in the table. The error and non-error forms of a
// reason share the reason's name.
SSMODEL_API const char* SSStatusName(long status);

#endif  // SSMODEL_SSSTATUS_H

/*
 * Conventions shared by the record layouts of messages.h, requests.h and
 * service.h.
 *
 * Every record is packed (no gaps), little-endian, and its fields are at the
 * byte offsets the structs give. Texts are Windows-1251:
 *   - char X[N]: a NUL-terminated text of at most N-1 characters;
 *   - uint8_t X[N+1] named "short string of N": one length byte, then up to
 *     N characters (no NUL);
 *   - a data area: an int32 length and an int32 offset counted from the first
 *     byte of the record; the area lies inside the record's Size.
 * A date-time (vx_datetime_t) is a double counting days since 30 December
 * 1899, the fraction being the local time of day. Money (vx_money_t) counts
 * 1/10000 of the currency unit.
 *
 * A record whose last field is declared with one element ([1]) has a tail of
 * variable length: the struct's size is the smallest record the receiver
 * accepts, and the tail runs on to the record's Size.
 *
 * These headers are C99 and compile as C++ as well.
 */
#ifndef VEXORIN_RECORDS_COMMON_H
#define VEXORIN_RECORDS_COMMON_H

#include <stddef.h>
#include <stdint.h>

#include "plugin_abi.h"

typedef double vx_datetime_t; /* days since 30.12.1899, fraction = time of day */
typedef int64_t vx_money_t;   /* 1/10000 of the currency unit */

/* Compile-time checks of the layouts. C99 has no static assertion of its
 * own: there a check is an array type whose size turns negative when the
 * condition fails. */
#if defined(__cplusplus)
#define VX_STATIC_CHECK(cond, name) static_assert(cond, #name)
#elif defined(__STDC_VERSION__) && __STDC_VERSION__ >= 201112L
#define VX_STATIC_CHECK(cond, name) _Static_assert(cond, #name)
#else
#define VX_STATIC_CHECK(cond, name) typedef char vx_static_check_##name[(cond) ? 1 : -1]
#endif

/* The size of a record and the offset of one of its fields. */
#define VX_CHECK_SIZE(type, size) VX_STATIC_CHECK(sizeof(type) == (size), size_of_##type)
#define VX_CHECK_OFFSET(type, field, off) \
    VX_STATIC_CHECK(offsetof(type, field) == (off), offset_of_##type##_##field)

#endif /* VEXORIN_RECORDS_COMMON_H */

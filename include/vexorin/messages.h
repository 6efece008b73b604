/*
 * Records of the inbound messages: what the host passes to PT_ProcessMessage.
 *
 * Each record starts with tMsgHeader; the host sets Size, the plug-in writes
 * Code and Success. "in" fields are written by the host and read by the
 * plug-in, "out" fields are written by the plug-in. sizeof(record) is the
 * smallest Size the plug-in accepts for the message (a smaller one answers
 * code 7 and leaves the record as it was). Messages not listed here take no
 * record (a null Rec is fine): 1, 0x30014 to 0x30016, 0x30021, 0x30023,
 * 0x30025, 0x30029, 0x3002C and 0x50002. Conventions: records_common.h.
 */
#ifndef VEXORIN_MESSAGES_H
#define VEXORIN_MESSAGES_H

#include "records_common.h"

#ifdef __cplusplus
extern "C" {
#endif

#pragma pack(push, 1)

/* ---- shared by messages and requests --------------------------------- */

/* A dial address: a number offered for dialling one party of a blank
 * (0x3001F, requests 0x20015 and 0x20016). A fresh entry holds -1, -2, -2 in
 * its first three fields and zero in every other byte. */
typedef struct tDialAddressEntry {
    int32_t Channel;       /* channel of the call the address was handed to; -1 none (the plug-in sets it) */
    int32_t Extra1;        /* first extra value of the call; -2 not set */
    int32_t Extra2;        /* second extra value of the call; -2 not set */
    uint8_t Number[33];    /* short string of 32: the number to dial */
    uint8_t ServicePhone;  /* 1: a service phone of the destination, 0 otherwise */
    uint8_t Caption[101];  /* short string of 100: shown when the operator chooses */
    uint8_t Place[51];     /* short string of 50: place name (empty for party A) */
    uint8_t ShownNumber[51]; /* short string of 50: the number as shown */
    uint8_t Name[51];      /* short string of 50: subscriber's name */
    uint8_t Reserved[101]; /* zero */
} tDialAddressEntry;

/* ---- records of more than one message -------------------------------- */

/* One int32 after the header (13 bytes). Used by:
 *   object message 6      out Value: kind order (-1)
 *   0x3000F, 0x30020, 0x30022, 0x30024, 0x30033..0x30035
 *                         out Value: Bool (0 or 1)
 *   0x3003D..0x3003F      out Value: Bool, 1 when the operation was done
 *   0x3002E, 0x30041      out Value: the service flag, the aux value (-2)
 *   0x30010, 0x30011      in: the party letter ('A' 65, 'B' 66) in the first
 *                         byte of Value; out Value: Bool
 *   0x30017               in Value: passed to the blank
 *   0x30018, 0x30019, 0x3001B..0x3001D, 0x3002D
 *                         in Value: a call handle of the host (0 = none)
 *   0x3001E, 0x30042      in Value: call handle; out Value: Bool
 *   0x30026               in: a byte in the first byte of Value
 *   0x30028               in Value: mode; out Value: the window's handle
 *                         (HWND, its low 32 bits), 0 when there is none */
typedef struct tMsgValue {
    tMsgHeader Header;
    int32_t Value;
} tMsgValue;

/* ---- object messages ---------------------------------------------------- */

/* 2: create a blank. */
typedef struct tMsgCreateBlank {
    tMsgHeader Header;
    vx_handle_t HostHandle;    /* in: the host's handle of the new blank; the plug-in names it in its requests */
    vx_handle_t SessionHandle; /* in: the host's session of the blank; 0 none */
    int32_t ServiceIdLow;      /* in: service id, low half (object id); -1 with High -1: no blank is made (code 201) */
    int32_t ServiceIdHigh;     /* in: service id, high half (low 4 bits: tariff base) */
    int32_t DataLength;        /* in: data area of a saved blank text: length; used when both length and offset are > 0 */
    int32_t DataOffset;        /* in: offset of that text from the record start */
    vx_handle_t BlankHandle;   /* out: the blank handle for every blank message; 0 or unchanged on failure */
} tMsgCreateBlank;

/* 3: the value of a template field. */
typedef struct tMsgGetFieldValue {
    tMsgHeader Header;
    vx_handle_t Blank;     /* in: blank handle (object message 2) */
    char FieldName[33];    /* in: field name; NUL-terminated unless all 33 bytes are used */
    uint8_t Unused[8];     /* not read */
    int32_t ValueSize;     /* in: data area of the value: size (> 0) */
    int32_t ValueOffset;   /* in: offset of the area from the record start (> 0); the typed value is written there */
    int32_t Arg;           /* in: passed to the blank, not interpreted */
} tMsgGetFieldValue;

/* The typed value written into the value area of message 3: the kind, the
 * length, then the value's bytes (at most the capacity Length gives). */
typedef struct tFieldValue {
    uint8_t Kind;          /* out: 1 text (Windows-1251, no NUL), 2 int32, 3 money, 5 date-time */
    uint16_t Length;       /* in: capacity of Data in bytes; out: the bytes written */
    uint8_t Data[1];       /* out: the value */
} tFieldValue;

/* 4: the type codes of the blank kind. */
typedef struct tMsgGetTypeCodes {
    tMsgHeader Header;
    int32_t Capacity;      /* in: bytes of the array at Codes; out: the codes written x 4 (4 for this kind, also when refused) */
    uint8_t Codes[1];      /* out: int32 array of Capacity / 4 codes (the ticket kind: one code, 1100) */
} tMsgGetTypeCodes;

/* 5: the help text of the template fields. */
typedef struct tMsgGetFieldHelp {
    tMsgHeader Header;
    int32_t Arg;           /* in: passed to the kind, not interpreted */
    int32_t Capacity;      /* in: characters the buffer takes (it holds Capacity + 1 bytes); out: the text's length when shorter */
    int32_t TextOffset;    /* in: offset of the buffer from the record start */
} tMsgGetFieldHelp;

/* ---- blank messages (Handle = blank handle) ----------------------------- */

/* 0x30001: the blank's saved text, size first, then text. */
typedef struct tMsgSaveText {
    tMsgHeader Header;
    int32_t Length;        /* in: capacity of Text (bytes the record has from Text on); out: the text's length, always */
    uint8_t Text[1];       /* out: the text without a NUL, written only when it fits (Success 1) */
} tMsgSaveText;

/* 0x30002 and 0x30003: read or store a property. */
typedef struct tMsgProperty {
    tMsgHeader Header;
    int32_t PropertyId;    /* in: property id (2..18, see the host guide) */
    int32_t Length;        /* in: capacity of the value area; out (0x30002): the value's length, texts without their NUL */
    int32_t ValueOffset;   /* in: offset of the value area from the record start (> 0) */
} tMsgProperty;

/* The value area of properties 17 and 18 (5 bytes). */
typedef struct tPropertyPartyValue {
    int32_t Value;         /* out (0x30002), in (0x30003, id 17) */
    uint8_t Letter;        /* in: party letter 'A' or 'B' */
} tPropertyPartyValue;

/* 0x30012: split an address. */
typedef struct tMsgSplitAddress {
    tMsgHeader Header;
    uint8_t Text[65];      /* in: short string of 64, the address */
    uint8_t Third[65];     /* out: short string of 64, the third part */
    uint8_t First[65];     /* out: short string of 64, the first part */
} tMsgSplitAddress;

/* 0x3001A: a call released. */
typedef struct tMsgCallReleased {
    tMsgHeader Header;
    vx_handle_t Call;      /* in: call handle of the host; 0 none */
    int32_t Cause;         /* in: passed to the blank */
} tMsgCallReleased;

/* 0x3001F: the dial addresses of a party. */
typedef struct tMsgDialAddresses {
    tMsgHeader Header;
    uint8_t Letter;        /* in: party letter 'A' or 'B' */
    int32_t Count;         /* out: entries in use, 0..10 */
    tDialAddressEntry Entries[11]; /* out: slots 0..Count-1 in use; the rest as the list holds them */
} tMsgDialAddresses;

/* 0x30027: the talk ended. */
typedef struct tMsgTalkEnded {
    tMsgHeader Header;
    int32_t Kind;          /* in: how it ended, passed to the blank */
    uint8_t Cause;         /* in: cause byte */
} tMsgTalkEnded;

/* 0x3002A: a column text of the host's journal. */
typedef struct tMsgColumnText {
    tMsgHeader Header;
    int32_t Index;         /* in: column index */
    uint8_t Text[101];     /* out: short string of 100 */
} tMsgColumnText;

/* 0x3002B: a text about one party. */
typedef struct tMsgPartyText {
    tMsgHeader Header;
    int32_t Kind;          /* in: text kind */
    uint8_t Letter;        /* in: party letter 'A' or 'B' */
    uint8_t Text[101];     /* out: short string of 100 */
    uint8_t Reserved[4];   /* not used */
} tMsgPartyText;

/* 0x30040: a list of values. */
typedef struct tMsgValueList {
    tMsgHeader Header;
    int32_t Value;         /* in: passed to the blank */
    uint8_t Flag;          /* in: 0 or 1 */
    int32_t Count;         /* in: number of values n; 0..(Size - 18) / 4 */
    int32_t Values[1];     /* in: n int32 values */
} tMsgValueList;

/* ---- window messages (Handle not read) ---------------------------------- */

/* 0x50001: show a saved text read-only in the window. */
typedef struct tMsgShowText {
    tMsgHeader Header;
    int32_t Window;        /* out: the window's handle (HWND, its low 32 bits) */
    int32_t DataLength;    /* in: data area of a saved text: length; used when > 0 and DataOffset is not 0 */
    int32_t DataOffset;    /* in: offset from the record start; the text ends with a NUL inside the area */
} tMsgShowText;

/* 0x50003: the window's screen origin. */
typedef struct tMsgOrigin {
    tMsgHeader Header;
    int32_t X;             /* out: pixels */
    int32_t Y;             /* out: pixels */
} tMsgOrigin;

/* 0x50004: describe a saved text in one line. */
typedef struct tMsgDescribe {
    tMsgHeader Header;
    char Text[1025];       /* out: the description, at most 1024 characters */
    uint8_t Reserved[4];   /* not used */
    int32_t DataLength;    /* in: data area of the saved text: length; used when > 0 and DataOffset is not 0 */
    int32_t DataOffset;    /* in: offset from the record start */
} tMsgDescribe;

#pragma pack(pop)

/* Sizes (the smallest Size accepted) and the offsets the protocol names. */
VX_CHECK_SIZE(tMsgHeader, 9);
VX_CHECK_OFFSET(tMsgHeader, Code, 4);
VX_CHECK_OFFSET(tMsgHeader, Success, 8);
VX_CHECK_SIZE(tDialAddressEntry, 401);
VX_CHECK_OFFSET(tDialAddressEntry, Number, 12);
VX_CHECK_OFFSET(tDialAddressEntry, ServicePhone, 45);
VX_CHECK_OFFSET(tDialAddressEntry, Caption, 46);
VX_CHECK_OFFSET(tDialAddressEntry, Place, 147);
VX_CHECK_OFFSET(tDialAddressEntry, ShownNumber, 198);
VX_CHECK_OFFSET(tDialAddressEntry, Name, 249);
VX_CHECK_OFFSET(tDialAddressEntry, Reserved, 300);
VX_CHECK_SIZE(tMsgValue, 13);
VX_CHECK_OFFSET(tMsgValue, Value, 9);
VX_CHECK_SIZE(tMsgCreateBlank, 37);
VX_CHECK_OFFSET(tMsgCreateBlank, DataLength, 25);
VX_CHECK_OFFSET(tMsgCreateBlank, DataOffset, 29);
VX_CHECK_OFFSET(tMsgCreateBlank, BlankHandle, 33);
VX_CHECK_SIZE(tMsgGetFieldValue, 66);
VX_CHECK_OFFSET(tMsgGetFieldValue, FieldName, 13);
VX_CHECK_OFFSET(tMsgGetFieldValue, ValueSize, 54);
VX_CHECK_OFFSET(tMsgGetFieldValue, ValueOffset, 58);
VX_CHECK_OFFSET(tMsgGetFieldValue, Arg, 62);
VX_CHECK_OFFSET(tFieldValue, Length, 1);
VX_CHECK_OFFSET(tFieldValue, Data, 3);
VX_CHECK_SIZE(tMsgGetTypeCodes, 14);
VX_CHECK_OFFSET(tMsgGetTypeCodes, Codes, 13);
VX_CHECK_SIZE(tMsgGetFieldHelp, 21);
VX_CHECK_OFFSET(tMsgGetFieldHelp, TextOffset, 17);
VX_CHECK_SIZE(tMsgSaveText, 14);
VX_CHECK_OFFSET(tMsgSaveText, Text, 13);
VX_CHECK_SIZE(tMsgProperty, 21);
VX_CHECK_OFFSET(tMsgProperty, Length, 13);
VX_CHECK_OFFSET(tMsgProperty, ValueOffset, 17);
VX_CHECK_SIZE(tPropertyPartyValue, 5);
VX_CHECK_SIZE(tMsgSplitAddress, 204);
VX_CHECK_OFFSET(tMsgSplitAddress, Third, 74);
VX_CHECK_OFFSET(tMsgSplitAddress, First, 139);
VX_CHECK_SIZE(tMsgCallReleased, 17);
VX_CHECK_SIZE(tMsgDialAddresses, 4425);
VX_CHECK_OFFSET(tMsgDialAddresses, Count, 10);
VX_CHECK_OFFSET(tMsgDialAddresses, Entries, 14);
VX_CHECK_SIZE(tMsgTalkEnded, 14);
VX_CHECK_OFFSET(tMsgTalkEnded, Cause, 13);
VX_CHECK_SIZE(tMsgColumnText, 114);
VX_CHECK_OFFSET(tMsgColumnText, Text, 13);
VX_CHECK_SIZE(tMsgPartyText, 119);
VX_CHECK_OFFSET(tMsgPartyText, Letter, 13);
VX_CHECK_OFFSET(tMsgPartyText, Text, 14);
VX_CHECK_SIZE(tMsgValueList, 22);
VX_CHECK_OFFSET(tMsgValueList, Flag, 13);
VX_CHECK_OFFSET(tMsgValueList, Count, 14);
VX_CHECK_OFFSET(tMsgValueList, Values, 18);
VX_CHECK_SIZE(tMsgShowText, 21);
VX_CHECK_OFFSET(tMsgShowText, DataLength, 13);
VX_CHECK_OFFSET(tMsgShowText, DataOffset, 17);
VX_CHECK_SIZE(tMsgOrigin, 17);
VX_CHECK_SIZE(tMsgDescribe, 1046);
VX_CHECK_OFFSET(tMsgDescribe, DataLength, 1038);
VX_CHECK_OFFSET(tMsgDescribe, DataOffset, 1042);

#ifdef __cplusplus
}
#endif

#endif /* VEXORIN_MESSAGES_H */

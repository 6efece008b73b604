/*
 * Records of the host requests: what the plug-in passes to the host's
 * callback (tHostCallback).
 *
 * The plug-in builds each record zero-filled with Size set and fills the "in"
 * fields; the host writes the "out" fields and answers True. On False the
 * plug-in reads nothing from the record and uses its default. The host
 * writes no byte beyond Size, and no more text than the capacity a request
 * gives. These requests go without a record (Rec null): 6, 7, 0x10001,
 * 0x10007, 0x10008, 0x1000B, 0x1000F, 0x2001E, 0x2001F, 0x30003,
 * 0x30015..0x30017, 0x30019, 0x4000E.
 * The inner records of the tariff and directory service (request 0x50001)
 * are in service.h. Conventions: records_common.h.
 */
#ifndef VEXORIN_REQUESTS_H
#define VEXORIN_REQUESTS_H

#include "messages.h"

#ifdef __cplusplus
extern "C" {
#endif

#pragma pack(push, 1)

/* ---- forms shared by many requests --------------------------------------- */

/* int-out, int-in, byte-out and handle-out (13 bytes): one value after the
 * header.
 *   int-out    out Value: 2, 0x30001, 0x3001A, 0x3001B, 0x2000B, 0x2000D,
 *              0x2000F, 0x20010, 0x20013, 0x20019, 0x20023, 0x20003, 0x40002
 *   byte-out   out: a byte in the first byte of Value: 0x20004, 0x20005,
 *              0x20006 (party letter)
 *   handle-out out Value: a handle of the host, 0 none: 3, 0x3000F, 0x30018,
 *              0x10005, 0x1001F
 *   int-in     in Value: 0x10006 (a call handle), 0x20014, 0x20018,
 *              0x2001C, 0x2001D, 0x40008 (1 warn, 0 not) */
typedef struct tReqValue {
    tMsgHeader Header;
    int32_t Value;
} tReqValue;

/* time-out (17 bytes): 0x30002, 0x3001D, 0x2000C. */
typedef struct tReqTime {
    tMsgHeader Header;
    vx_datetime_t Time;    /* out: a date-time */
} tReqTime;

/* text-out (146 bytes): 0x2000E, 0x20022, 0x20024. */
typedef struct tReqText {
    tMsgHeader Header;
    int32_t Capacity;      /* in: 128, the characters Text takes */
    char Text[129];        /* out: NUL-terminated, at most 128 characters; read up to the first NUL */
    int32_t Guard;         /* in: 0, so a full Text still ends */
} tReqText;

/* ---- requests about no object -------------------------------------------- */

/* 1 KeyPressed: a key the plug-in's window does not use itself. */
typedef struct tReqKeyPressed {
    tMsgHeader Header;
    uint16_t Key;          /* in/out: virtual-key code; the host may replace it */
    int32_t Shift;         /* in: bit 0 Shift, 1 Alt, 2 Ctrl, 3 left, 4 right, 5 middle button, 6 double click */
    uint8_t Handled;       /* out: nonzero when the host handled the key */
} tReqKeyPressed;

/* 4 GetChannelText. */
typedef struct tReqChannelText {
    tMsgHeader Header;
    int32_t Channel;       /* in: channel number */
    int32_t Kind;          /* in: kind of text (2: type of the channel's line) */
    int32_t Capacity;      /* in: 32768 */
    char Text[32769];      /* out: NUL-terminated */
    int32_t Guard;         /* in: 0 */
} tReqChannelText;

/* 5 GetHostSetting, a number. */
typedef struct tReqSetting {
    tMsgHeader Header;
    int32_t Number;        /* in: setting number */
    int32_t AnswerSize;    /* in: 4 */
    int32_t Value;         /* out: the setting */
} tReqSetting;

/* 5 GetHostSetting, a text (the plug-in asks it for setting 111). */
typedef struct tReqSettingText {
    tMsgHeader Header;
    int32_t Number;        /* in: setting number */
    int32_t Capacity;      /* in: 32768 */
    char Text[32769];      /* out: NUL-terminated */
    int32_t Guard;         /* in: 0 */
} tReqSettingText;

/* 12 GetNumberCode. */
typedef struct tReqNumberCode {
    tMsgHeader Header;
    char Number[65];       /* in: a number, at most 64 characters */
    int32_t Code;          /* out: its code; the plug-in uses -1 when refused */
} tReqNumberCode;

/* 10 CloseTicket (about no object): close the ticket after the blank was
 * archived. The parameter block is a data area. */
typedef struct tCloseTicketBlock {
    int32_t Size;          /* 161 */
    uint8_t Zero1[44];     /* 0 */
    int32_t Number;        /* ticket number */
    vx_datetime_t SaleDate;/* sale date */
    int32_t SalePlaceId;   /* sale place id */
    uint8_t Zero2[97];     /* 0 */
} tCloseTicketBlock;

typedef struct tReqCloseTicket {
    tMsgHeader Header;
    char Operation[65];    /* in: "CloseTicket", the host's operation */
    uint8_t Zero[4];       /* 0 */
    int32_t One;           /* in: 1 */
    int32_t BlockLength;   /* in: data area of the parameter block: length (161) */
    int32_t BlockOffset;   /* in: its offset from the record start (90) */
    tCloseTicketBlock Block; /* in */
} tReqCloseTicket;

/* ---- requests about a blank (Handle = the blank's host handle) ----------- */

/* 8 PrintBlank and 11 SendBlankValue. */
typedef struct tReqBlankValue {
    tMsgHeader Header;
    vx_handle_t BlankHandle; /* in: the blank's own handle (object message 2) */
    int32_t Value;           /* in: 8: type code 1000 + 100 x kind id; 11: the value */
} tReqBlankValue;

/* 0x30004 LoadBlank. */
typedef struct tReqLoadBlank {
    tMsgHeader Header;
    int32_t Length;        /* in: 2; out: the text's length (0..8192) */
    char Text[8192];       /* out: the saved text */
    uint8_t Spare;         /* 0 */
} tReqLoadBlank;

/* 0x3000A ShowMessage. */
typedef struct tReqShowMessage {
    tMsgHeader Header;
    int32_t Length;        /* in: length of the text sent, with its NUL */
    char Text[257];        /* in: at most 256 characters */
    int32_t Zero;          /* in: 0 */
} tReqShowMessage;

/* 0x3000E GetPartyCall, and 0x1000C AttachCall about a session. */
typedef struct tReqPartyCall {
    tMsgHeader Header;
    uint8_t Letter;        /* in: party letter 'A' or 'B' */
    vx_handle_t Call;      /* 0x3000E out: the party's call, 0 none (preset 0); 0x1000C in: the call to attach */
} tReqPartyCall;

/* 0x3001C QueryNumberA. */
typedef struct tReqNumberA {
    tMsgHeader Header;
    int32_t Capacity;      /* in: 64 */
    char Text[65];         /* out: the number (preset empty) */
    int32_t Guard;         /* in: 0 */
} tReqNumberA;

/* 0x3001E QueryServiceId. */
typedef struct tReqServiceId {
    tMsgHeader Header;
    int32_t AnswerSize;    /* in: 8 */
    int32_t Low;           /* out: service id, low half (object id); preset -1 */
    int32_t High;          /* out: high half (low 4 bits: tariff base, 15 none); preset -1 */
    int32_t Reserved;      /* 0 */
} tReqServiceId;

/* ---- requests about a call (Handle = the call's host handle) ------------- */

/* 0x20015 GetCallDialAddress and 0x20016 SetCallDialAddress. */
typedef struct tReqDialAddress {
    tMsgHeader Header;
    uint8_t Flag;          /* 0x20015 out: 0 when an address is present; 0x20016 in: 1 when none is given */
    tDialAddressEntry Entry;    /* 0x20015 out, 0x20016 in */
} tReqDialAddress;

/* 0x20025 GetCallConnectionData. */
typedef struct tReqConnectionData {
    tMsgHeader Header;
    int32_t Number2;       /* out: kept by the tariff service, never sent */
    int32_t Number;        /* out: sent when the charge closes */
    int32_t ValueLow;      /* out: first half of the connection value */
    int32_t ValueHigh;     /* out: second half */
    vx_datetime_t Time;    /* out: connection time; 0 unknown */
} tReqConnectionData;

/* 0x20026 GetCallInfo. Size says 14 (header and capacity); the buffer behind
 * it is 32782 bytes. */
typedef struct tReqCallInfo {
    tMsgHeader Header;
    int32_t Length;        /* in: capacity 32769 (bytes from Text on); out: the text's length */
    char Text[32769];      /* out: the text, read up to its first NUL */
} tReqCallInfo;

/* ---- the tariff and directory service ------------------------------------ */

/* 0x50001: the message around an inner record (service.h). Size = the inner
 * record's Size + 14. */
typedef struct tReqService {
    tMsgHeader Header;
    int32_t Length;        /* in: the inner record's Size; out: the length the host gives back (at most that Size is taken) */
    uint8_t Record[1];     /* in/out: the inner record, then one spare zero byte */
} tReqService;

/* 0x50002: the words for a service error code. */
typedef struct tReqErrorText {
    tMsgHeader Header;
    int32_t BaseIndex;     /* in: tariff base of the blank */
    int32_t ErrorCode;     /* in: the service's error code (ErrorCode of the inner record) */
    char Text[1025];       /* out: the text (sent empty) */
    int32_t Zero;          /* in: 0 */
} tReqErrorText;

#pragma pack(pop)

#define VX_CALL_INFO_RECORD_SIZE 14 /* Size of a GetCallInfo record */
#define VX_SERVICE_WRAPPER_EXTRA 14 /* bytes of a 0x50001 message besides the inner record */

VX_CHECK_SIZE(tReqValue, 13);
VX_CHECK_SIZE(tReqTime, 17);
VX_CHECK_SIZE(tReqText, 146);
VX_CHECK_OFFSET(tReqText, Text, 13);
VX_CHECK_OFFSET(tReqText, Guard, 142);
VX_CHECK_SIZE(tReqKeyPressed, 16);
VX_CHECK_OFFSET(tReqKeyPressed, Shift, 11);
VX_CHECK_OFFSET(tReqKeyPressed, Handled, 15);
VX_CHECK_SIZE(tReqChannelText, 32794);
VX_CHECK_OFFSET(tReqChannelText, Text, 21);
VX_CHECK_OFFSET(tReqChannelText, Guard, 32790);
VX_CHECK_SIZE(tReqSetting, 21);
VX_CHECK_OFFSET(tReqSetting, Value, 17);
VX_CHECK_SIZE(tReqSettingText, 32790);
VX_CHECK_OFFSET(tReqSettingText, Text, 17);
VX_CHECK_OFFSET(tReqSettingText, Guard, 32786);
VX_CHECK_SIZE(tReqNumberCode, 78);
VX_CHECK_OFFSET(tReqNumberCode, Code, 74);
VX_CHECK_SIZE(tCloseTicketBlock, 161);
VX_CHECK_OFFSET(tCloseTicketBlock, Number, 48);
VX_CHECK_OFFSET(tCloseTicketBlock, SaleDate, 52);
VX_CHECK_OFFSET(tCloseTicketBlock, SalePlaceId, 60);
VX_CHECK_SIZE(tReqCloseTicket, 251);
VX_CHECK_OFFSET(tReqCloseTicket, One, 78);
VX_CHECK_OFFSET(tReqCloseTicket, BlockLength, 82);
VX_CHECK_OFFSET(tReqCloseTicket, BlockOffset, 86);
VX_CHECK_OFFSET(tReqCloseTicket, Block, 90);
VX_CHECK_SIZE(tReqBlankValue, 17);
VX_CHECK_SIZE(tReqLoadBlank, 8206);
VX_CHECK_OFFSET(tReqLoadBlank, Text, 13);
VX_CHECK_SIZE(tReqShowMessage, 274);
VX_CHECK_OFFSET(tReqShowMessage, Zero, 270);
VX_CHECK_SIZE(tReqPartyCall, 14);
VX_CHECK_OFFSET(tReqPartyCall, Call, 10);
VX_CHECK_SIZE(tReqNumberA, 82);
VX_CHECK_OFFSET(tReqNumberA, Guard, 78);
VX_CHECK_SIZE(tReqServiceId, 25);
VX_CHECK_OFFSET(tReqServiceId, Low, 13);
VX_CHECK_OFFSET(tReqServiceId, High, 17);
VX_CHECK_SIZE(tReqDialAddress, 411);
VX_CHECK_OFFSET(tReqDialAddress, Entry, 10);
VX_CHECK_SIZE(tReqConnectionData, 33);
VX_CHECK_OFFSET(tReqConnectionData, ValueLow, 17);
VX_CHECK_OFFSET(tReqConnectionData, Time, 25);
VX_CHECK_SIZE(tReqCallInfo, 32782);
VX_CHECK_OFFSET(tReqCallInfo, Text, 13);
VX_CHECK_OFFSET(tReqService, Record, 13);
VX_CHECK_SIZE(tReqErrorText, 1046);
VX_CHECK_OFFSET(tReqErrorText, Text, 17);
VX_CHECK_OFFSET(tReqErrorText, Zero, 1042);

#ifdef __cplusplus
}
#endif

#endif /* VEXORIN_REQUESTS_H */

/*
 * Inner records of the tariff and directory service: the record that host
 * request 0x50001 carries from offset 13 of its message (tReqService).
 *
 * Every inner record starts with tSvcHeader. The plug-in zero-fills the
 * record over its whole size, sets Size and fills the header and the "in"
 * fields; the host's service writes the "out" fields, its ErrorCode and its
 * Result (0 = success) and answers True. Arrays inside a record are given
 * by a count and a byte offset counted from the start of the inner record;
 * the host writes the number of elements it filled back into the count, and
 * each element starts with its own int32 size where the struct says so.
 * Unused* fields are zero when sent and not read. sizeof(record) is the size
 * the plug-in sends. Conventions: records_common.h.
 */
#ifndef VEXORIN_SERVICE_H
#define VEXORIN_SERVICE_H

#include "records_common.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Operation numbers (tSvcHeader.Operation). */
enum {
    VX_SVC_OPEN_SESSION = 5,
    VX_SVC_AUTHORIZE_TICKET = 20,
    VX_SVC_READ_ACCOUNT = 21,
    VX_SVC_ANALYSE_NUMBER = 25,
    VX_SVC_CREATE_SERVICE = 30,
    VX_SVC_QUERY_SERVICE_COST = 31,
    VX_SVC_START_SERVICE = 40,
    VX_SVC_UPDATE_SERVICE = 50,
    VX_SVC_CLOSE_SERVICE = 60,
    VX_SVC_LIST_SERVICES = 70,
    VX_SVC_QUERY_COST = 72,
    VX_SVC_ADD_CASH = 73,
    VX_SVC_QUERY_MAX_DURATION = 80,
    VX_SVC_FIND_DESTINATIONS = 300,
    VX_SVC_LIST_SALE_PLACES = 301,
    VX_SVC_LIST_CURRENCIES = 302,
    VX_SVC_LOOK_UP_TEXT = 303,
    VX_SVC_LIST_INPUT_ZONES = 304,
    VX_SVC_SEARCH_SUBSCRIBERS = 305
};

#define VX_SVC_TIMEOUT 0x7FFFFFFF /* tSvcHeader.Timeout, always */

#pragma pack(push, 1)

/* The common header of every inner record. */
typedef struct tSvcHeader {
    int32_t Size;          /* size of the whole inner record (plug-in) */
    int32_t Operation;     /* operation number, VX_SVC_* (plug-in) */
    int32_t Reserved;      /* 0 */
    int32_t Timeout;       /* VX_SVC_TIMEOUT (plug-in) */
    int32_t ObjectId;      /* service id of the blank, low half; -1 for look-ups about no blank (plug-in) */
    int32_t BaseIndex;     /* service id, high half: its low 4 bits are the tariff base (plug-in) */
    int32_t ErrorCode;     /* plug-in presets 1; the host's detailed error code (words: request 0x50002) */
    int32_t Result;        /* plug-in presets 3; the host's result, 0 = success */
    uint8_t Reserved2[16]; /* 0 */
} tSvcHeader;

/* ---- the account ------------------------------------------------------ */

/* 5 OpenSession: open the account session of the calling party. */
typedef struct tSvcOpenSession {
    tSvcHeader Header;
    vx_datetime_t CallTime; /* in: the call's time, or now */
    int32_t CallValue;      /* in: call value 0x20023, or -1 */
    int32_t Channel;        /* in: the call's channel, or -1 */
    char Number[33];        /* in: calling number, at most 32 characters */
    uint8_t Unused1[4];
    int32_t Setting4;       /* in: host setting 4 */
    int32_t CallValue2;     /* in: call value 0x2000B, or -1 */
    char CallText[65];      /* in: call text 0x20022, or empty */
    uint8_t Unused2[4];
    int32_t Zero;           /* in: 0 */
    int32_t ZoneId;         /* out: input zone of the account */
    uint8_t Unused3[4];
    char NumberA[65];       /* out: the calling number as the account knows it */
    uint8_t Unused4[8];
} tSvcOpenSession;

/* 21 ReadAccount: the account record, in the header's name. */
typedef struct tSvcAccount {
    tSvcHeader Header;
    uint8_t Unused1[4];
    vx_money_t Balance;            /* out: account balance */
    int32_t CurrencyId;            /* out: account currency */
    int32_t AccountType;           /* out: 0 debit, 1 credit, 2 unlimited */
    uint8_t HasLastService;        /* out: nonzero when a last service is recorded */
    uint8_t Unused2[4];
    int32_t LastServiceType;       /* out: 11 automatic, 12 by order, other: service type */
    vx_datetime_t LastServiceTime; /* out */
    vx_money_t LastServiceCost;    /* out */
    int32_t LastServiceCurrency;   /* out */
    uint8_t Unused3[12];
} tSvcAccount;

/* 70 ListServices: one entry (76 bytes). */
typedef struct tSvcServiceEntry {
    int32_t Size;          /* 76 (plug-in) */
    uint16_t Code;         /* out: service code */
    uint8_t Unused1[2];
    char Name[12];         /* out: read up to 12 characters or the first NUL */
    uint8_t Unused2[4];
    char Control[48];      /* out: control text, read up to 48 characters or the first NUL */
    uint8_t Unused3[4];
} tSvcServiceEntry;

typedef struct tSvcListServices {
    tSvcHeader Header;
    int32_t KindId;        /* in: kind id of the blank class (1) */
    int32_t Count;         /* in: 100; out: entries filled */
    int32_t FirstOffset;   /* in: offset of Entries (60) */
    tSvcServiceEntry Entries[100]; /* out */
} tSvcListServices;

/* 80 QueryMaxDuration: one party entry (1110 bytes). */
typedef struct tSvcPartyEntry {
    int32_t Size;          /* 1110 (plug-in) */
    char Number[65];       /* in: the party's tariff number */
    uint8_t Unused1[4];
    char Services[1025];   /* in: services text */
    uint8_t Unused2[4];
    int32_t Role;          /* in: the party's role */
    int32_t Value;         /* in */
} tSvcPartyEntry;

typedef struct tSvcQueryMaxDuration {
    tSvcHeader Header;
    int32_t ObjectId;      /* in: object id of the blank's service id */
    int32_t Kind;          /* in: tariff kind */
    vx_datetime_t Time;    /* in: query time, the middle of its minute */
    int32_t Duration;      /* out: maximum duration, seconds */
    uint8_t Unused1[4];
    int32_t Count;         /* in: party entries, 1 or 2 */
    int32_t FirstOffset;   /* in: offset of Entries (80) */
    tSvcPartyEntry Entries[2]; /* in */
} tSvcQueryMaxDuration;

/* 72 QueryCost: the cost of a call. The time, duration and cost fields are
 * also addressed by offsets inside the record. */
typedef struct tSvcQueryCost {
    tSvcHeader Header;
    int32_t Kind;          /* in: tariff kind */
    int32_t Mode;          /* in: 0 or 2 */
    char Number[65];       /* in: number */
    uint8_t Unused1[4];
    char Services[1025];   /* in: services text */
    uint8_t Unused2[12];
    int32_t One1;          /* in: 1 */
    int32_t One2;          /* in: 1 */
    int32_t Value;         /* in: -1 */
    int32_t TimeAt;        /* in: offset of Time (1186) */
    int32_t DurationAt;    /* in: offset of Duration (1194) */
    int32_t CostAt;        /* in: offset of Cost (1198) */
    vx_datetime_t Time;    /* in: time of the call, the middle of its minute */
    int32_t Duration;      /* in: seconds, never negative */
    vx_money_t Cost;       /* in: -1 unit (-10000); out: the cost */
} tSvcQueryCost;

/* 31 QueryServiceCost: the cost of the services. */
typedef struct tSvcQueryServiceCost {
    tSvcHeader Header;
    int32_t ObjectId;      /* in: object id of the blank's service id */
    int32_t Kind;          /* in: tariff kind */
    vx_datetime_t Time;    /* in: the middle of its minute */
    char Number[65];       /* in */
    uint8_t Unused1[4];
    char Services[1025];   /* in */
    uint8_t Unused2[4];
    int32_t Value;         /* in: 0 */
    int32_t Value2;        /* in: -1 */
    uint8_t Unused3[8];
    vx_money_t Cost;       /* out: cost of the services */
    uint8_t Unused4[4];
} tSvcQueryServiceCost;

/* ---- the running charge of one party ----------------------------------- */

/* 30 CreateService. */
typedef struct tSvcCreateService {
    tSvcHeader Header;
    int32_t PartyMode;     /* in: 2 party A, 0 party B */
    int32_t Kind;          /* in: tariff kind (12) */
    vx_datetime_t StartTime; /* in: whole seconds */
    char Number[65];       /* in: party number */
    uint8_t Unused1[4];
    char Services[1025];   /* in: services text (empty for party A) */
    uint8_t Unused2[4];
    int32_t Channel;       /* in: the call's channel */
    int32_t Handle;        /* out: the host's handle of the charge, sent in every later operation */
    int32_t UpdatePeriod;  /* out: seconds between progress reports (reported when > 5) */
    int32_t Value16;       /* out: kept */
    int32_t Value20;       /* out: kept */
    int32_t Allowed;       /* out: talk seconds the account allows; negative: it cannot pay */
    uint8_t Unused3[4];
    char CallNumber[65];   /* in: the number of the party's call (may be empty) */
    uint8_t Unused4[73];
} tSvcCreateService;

/* 40 StartService. */
typedef struct tSvcStartService {
    tSvcHeader Header;
    int32_t Handle;        /* in: from CreateService */
    vx_datetime_t NowStamp; /* in: -1.0 when waiting, else now in whole seconds */
    int32_t Channel;       /* in */
    int32_t Zero;          /* in: 0 */
    vx_datetime_t StartTime; /* in: whole seconds */
    int32_t Param;         /* in: 0 */
    char Number[65];       /* in */
    uint8_t Unused1[4];
    char Services[1025];   /* in */
    uint8_t Unused2[4];
    int32_t Value16;       /* out */
    int32_t Value20;       /* out */
    int32_t Allowed;       /* out: talk seconds allowed */
    uint8_t Unused3[4];
} tSvcStartService;

/* 50 UpdateService: a progress report. */
typedef struct tSvcUpdateService {
    tSvcHeader Header;
    int32_t Handle;        /* in */
    int32_t Elapsed;       /* in: talk seconds */
    vx_datetime_t Stamp;   /* in: now in whole seconds; out: the new stamp */
    uint8_t Waiting;       /* in: 1 waiting */
    vx_datetime_t PrevStamp; /* in: the previous stamp */
    char Services[1025];   /* in */
    uint8_t Unused1[4];
    int32_t Param;         /* in: 0 */
    uint8_t Unused2[4];
    int32_t Value16;       /* out */
    int32_t Value20;       /* out */
    int32_t Allowed;       /* out */
    uint8_t Unused3[4];
    vx_money_t Cost;       /* out: charged so far */
    int32_t Value64;       /* out */
    int32_t Zero;          /* in: 0 */
    uint8_t Unused4[4];
} tSvcUpdateService;

/* 60 CloseService. */
typedef struct tSvcCloseService {
    tSvcHeader Header;
    int32_t Handle;        /* in */
    int32_t Elapsed;       /* in: talk seconds */
    vx_datetime_t Stamp;   /* in */
    int32_t CloseCode;     /* in */
    int32_t Param;         /* in: 0 */
    char Services[1025];   /* in */
    uint8_t Unused1[8];
    vx_money_t Cost;       /* out: the charge */
    int32_t Value64;       /* out */
    uint8_t Unused2[4];
    int32_t Zero;          /* in: 0 */
    uint8_t Unused3[4];
    int32_t ConnValueLow;  /* in: from request 0x20025 */
    int32_t ConnValueHigh; /* in */
    vx_datetime_t ConnTime; /* in: connection time, or now when unknown */
    int32_t ConnNumber;    /* in */
    uint8_t Tail[16];      /* in: 0 */
    uint8_t Unused4[105];
} tSvcCloseService;

/* ---- the ticket --------------------------------------------------------- */

/* 20 AuthorizeTicket: the ticket block (1263 bytes, no size word). */
typedef struct tSvcTicketBlock {
    int32_t Number;            /* in/out: ticket number */
    vx_datetime_t SaleDate;    /* in/out: sale date */
    int32_t SalePlaceId;       /* in/out: sale place id */
    uint8_t Zero1[12];         /* 0 */
    char DefaultDest[129];     /* out: default destination */
    int32_t Zero2;             /* 0 */
    int32_t DefaultValue;      /* in: -1; out: the ticket's value */
    char DefaultCallerName[65];/* out */
    int32_t Zero3;             /* 0 */
    char DefaultServices[1025];/* out */
    int32_t Zero4;             /* 0 */
} tSvcTicketBlock;

typedef struct tSvcAuthorizeTicket {
    tSvcHeader Header;
    vx_datetime_t Now;     /* in: current time */
    int32_t Mode;          /* in: 0 activate the account, 1 open it for viewing */
    int32_t KindId;        /* in: kind id (1) */
    uint8_t Unused1[33];
    int32_t Zero;          /* in: 0 */
    uint8_t Unused2[8];
    int32_t Five;          /* in: 5 */
    int32_t BlockLength;   /* in: data area of the ticket block: length (1263) */
    int32_t BlockOffset;   /* in: its offset (133) */
    uint8_t Unused3[12];
    tSvcTicketBlock Block; /* in/out */
} tSvcAuthorizeTicket;

/* 73 AddCash: money added to (or taken from) the ticket. */
typedef struct tSvcAddCash {
    tSvcHeader Header;
    vx_money_t Amount;     /* in: negative takes money from the ticket */
    int32_t CurrencyId;    /* in */
    uint8_t Zero[12];      /* 0 */
    vx_datetime_t Time;    /* in: current time */
} tSvcAddCash;

/* 301 ListSalePlaces: one entry (145 bytes). */
typedef struct tSvcSalePlace {
    int32_t Size;          /* 145 (plug-in) */
    int32_t Id;            /* out: sale place id */
    char Name[129];        /* out */
    uint8_t Unused[8];
} tSvcSalePlace;

typedef struct tSvcListSalePlaces {
    tSvcHeader Header;
    int32_t Five;          /* in: 5 */
    int32_t Count;         /* in: 1000; out: entries filled */
    int32_t FirstOffset;   /* in: offset of Entries (60) */
    tSvcSalePlace Entries[1001]; /* out */
} tSvcListSalePlaces;

/* ---- the directory ------------------------------------------------------ */

/* 300: a destination slot of a search by name (158 bytes). */
typedef struct tSvcDestination {
    int32_t Size;          /* 158 (plug-in) */
    char Code[17];         /* out: code (may begin with the long-distance prefix) */
    uint8_t Unused1[4];
    char Names[129];       /* out: comma-separated names */
    uint8_t Unused2[4];
} tSvcDestination;

/* 300: the slot of a look-up by code (506 bytes). */
typedef struct tSvcDestinationFull {
    int32_t Size;          /* 506 (plug-in) */
    char Code[17];         /* out */
    uint8_t Unused1[4];
    char Names[129];       /* out: comma-separated names */
    uint8_t Unused2[4];
    char PhonesVrm[81];    /* out: service phones "ВРМ" */
    uint8_t Unused3[4];
    char PhonesSpr[81];    /* out: "СПР" */
    uint8_t Unused4[4];
    char PhonesTeh[81];    /* out: "ТЕХ" */
    uint8_t Unused5[4];
    char PhonesNach[81];   /* out: "НАЧ" */
    uint8_t Unused6[4];
    int32_t NotRead;       /* not read */
    int32_t Info;          /* out: destination information value */
} tSvcDestinationFull;

/* 300 by code. */
typedef struct tSvcFindDestination {
    tSvcHeader Header;
    char Key[129];         /* in: prefix and code, at most 16 characters */
    int32_t Zero;          /* in: 0 */
    int32_t Mode;          /* in: 0 by code */
    int32_t Count;         /* in: 1; out: found */
    int32_t FirstOffset;   /* in: offset of Slot (193) */
    tSvcDestinationFull Slot; /* out */
} tSvcFindDestination;

/* 300 by name. */
typedef struct tSvcSearchDestinations {
    tSvcHeader Header;
    char Text[129];        /* in: beginning of the names, upper case; "%" lists every name */
    int32_t Zero;          /* in: 0 */
    int32_t Mode;          /* in: 1 by name */
    int32_t Count;         /* in: 100; out: found */
    int32_t FirstOffset;   /* in: offset of Slots (193) */
    tSvcDestination Slots[101]; /* out */
} tSvcSearchDestinations;

/* 305: a subscriber slot (523 bytes). */
typedef struct tSvcSubscriber {
    int32_t Size;          /* 523 (plug-in) */
    char Name[101];        /* out */
    uint8_t Unused1[4];
    char Phone[65];        /* out: results with a blank phone are skipped */
    uint8_t Unused2[109];
    char Street[101];      /* out */
    uint8_t Unused3[4];
    char House[11];        /* out */
    uint8_t Unused4[4];
    char Flat[11];         /* out */
    uint8_t Unused5[109];
} tSvcSubscriber;

/* 305 SearchSubscribers. The further criteria are sent empty. */
typedef struct tSvcSearchSubscribers {
    tSvcHeader Header;
    int32_t ByName;        /* in: 1 */
    char Name[101];        /* in: at most 100 characters */
    int32_t Criterion1;    /* in: 0 */
    char Criterion1Text[65];
    int32_t Criterion2;
    char Criterion2Text[101];
    int32_t Criterion3;
    char Criterion3Text[101];
    int32_t Criterion4;
    char Criterion4Text[11];
    int32_t Criterion5;
    char Criterion5Text[11];
    int32_t Criterion6;
    int32_t Count;         /* in: 100; out: found */
    int32_t FirstOffset;   /* in: offset of Slots (474) */
    tSvcSubscriber Slots[101]; /* out */
} tSvcSearchSubscribers;

/* 302 and 304: a currency slot (45 bytes) and an input zone slot (269). */
typedef struct tSvcCurrency {
    int32_t Size;          /* 45 (plug-in) */
    int32_t Id;            /* out */
    char Name[33];         /* out */
    uint8_t Unused[4];
} tSvcCurrency;

typedef struct tSvcInputZone {
    int32_t Size;          /* 269 (plug-in) */
    int32_t Id;            /* out */
    char Name[257];        /* out */
    uint8_t Unused[4];
} tSvcInputZone;

typedef struct tSvcListCurrencies {
    tSvcHeader Header;
    int32_t Count;         /* in: 100; out: filled */
    int32_t FirstOffset;   /* in: offset of Slots (56) */
    tSvcCurrency Slots[101]; /* out */
} tSvcListCurrencies;

typedef struct tSvcListInputZones {
    tSvcHeader Header;
    int32_t Count;         /* in: 100; out: filled */
    int32_t FirstOffset;   /* in: offset of Slots (56) */
    tSvcInputZone Slots[101]; /* out */
} tSvcListInputZones;

/* 303 LookUpText. */
typedef struct tSvcLookUpText {
    tSvcHeader Header;
    char Text[65];         /* in: at most 64 characters */
    int32_t Zero;          /* in: 0 */
    int32_t Value;         /* out */
    char Answer[101];      /* out */
    uint8_t Unused[4];
} tSvcLookUpText;

/* 25 AnalyseNumber. */
typedef struct tSvcAnalyseNumber {
    tSvcHeader Header;
    int32_t Zone;          /* in: input zone id */
    int32_t Zero;          /* in: 0 */
    char Number[65];       /* in: at most 64 characters */
    uint8_t Unused1[4];
    char Prefix[65];       /* out (preset empty): the prefix the number begins with */
    uint8_t Unused2[4];
    char FormC[65];        /* out (preset empty) */
    uint8_t Unused3[4];
    char FormA[65];        /* out (preset empty) */
    uint8_t Unused4[4];
    char FormB[65];        /* out */
    uint8_t Unused5[4];
} tSvcAnalyseNumber;

#pragma pack(pop)

VX_CHECK_SIZE(tSvcHeader, 48);
VX_CHECK_OFFSET(tSvcHeader, Timeout, 12);
VX_CHECK_OFFSET(tSvcHeader, ObjectId, 16);
VX_CHECK_OFFSET(tSvcHeader, ErrorCode, 24);
VX_CHECK_OFFSET(tSvcHeader, Result, 28);
VX_CHECK_SIZE(tSvcOpenSession, 263);
VX_CHECK_OFFSET(tSvcOpenSession, Setting4, 101);
VX_CHECK_OFFSET(tSvcOpenSession, CallText, 109);
VX_CHECK_OFFSET(tSvcOpenSession, Zero, 178);
VX_CHECK_OFFSET(tSvcOpenSession, ZoneId, 182);
VX_CHECK_OFFSET(tSvcOpenSession, NumberA, 190);
VX_CHECK_SIZE(tSvcAccount, 109);
VX_CHECK_OFFSET(tSvcAccount, Balance, 52);
VX_CHECK_OFFSET(tSvcAccount, HasLastService, 68);
VX_CHECK_OFFSET(tSvcAccount, LastServiceType, 73);
VX_CHECK_OFFSET(tSvcAccount, LastServiceCurrency, 93);
VX_CHECK_SIZE(tSvcServiceEntry, 76);
VX_CHECK_OFFSET(tSvcServiceEntry, Name, 8);
VX_CHECK_OFFSET(tSvcServiceEntry, Control, 24);
VX_CHECK_SIZE(tSvcListServices, 7660);
VX_CHECK_OFFSET(tSvcListServices, Entries, 60);
VX_CHECK_SIZE(tSvcPartyEntry, 1110);
VX_CHECK_OFFSET(tSvcPartyEntry, Services, 73);
VX_CHECK_OFFSET(tSvcPartyEntry, Role, 1102);
VX_CHECK_SIZE(tSvcQueryMaxDuration, 2300);
VX_CHECK_OFFSET(tSvcQueryMaxDuration, Duration, 64);
VX_CHECK_OFFSET(tSvcQueryMaxDuration, Count, 72);
VX_CHECK_OFFSET(tSvcQueryMaxDuration, Entries, 80);
VX_CHECK_SIZE(tSvcQueryCost, 1206);
VX_CHECK_OFFSET(tSvcQueryCost, Services, 125);
VX_CHECK_OFFSET(tSvcQueryCost, One1, 1162);
VX_CHECK_OFFSET(tSvcQueryCost, Time, 1186);
VX_CHECK_OFFSET(tSvcQueryCost, Duration, 1194);
VX_CHECK_OFFSET(tSvcQueryCost, Cost, 1198);
VX_CHECK_SIZE(tSvcQueryServiceCost, 1190);
VX_CHECK_OFFSET(tSvcQueryServiceCost, Value, 1162);
VX_CHECK_OFFSET(tSvcQueryServiceCost, Cost, 1178);
VX_CHECK_SIZE(tSvcCreateService, 1328);
VX_CHECK_OFFSET(tSvcCreateService, Services, 133);
VX_CHECK_OFFSET(tSvcCreateService, Channel, 1162);
VX_CHECK_OFFSET(tSvcCreateService, Allowed, 1182);
VX_CHECK_OFFSET(tSvcCreateService, CallNumber, 1190);
VX_CHECK_SIZE(tSvcStartService, 1194);
VX_CHECK_OFFSET(tSvcStartService, Number, 80);
VX_CHECK_OFFSET(tSvcStartService, Services, 149);
VX_CHECK_OFFSET(tSvcStartService, Value16, 1178);
VX_CHECK_OFFSET(tSvcStartService, Allowed, 1186);
VX_CHECK_SIZE(tSvcUpdateService, 1146);
VX_CHECK_OFFSET(tSvcUpdateService, PrevStamp, 65);
VX_CHECK_OFFSET(tSvcUpdateService, Param, 1102);
VX_CHECK_OFFSET(tSvcUpdateService, Value16, 1110);
VX_CHECK_OFFSET(tSvcUpdateService, Cost, 1126);
VX_CHECK_OFFSET(tSvcUpdateService, Zero, 1138);
VX_CHECK_SIZE(tSvcCloseService, 1270);
VX_CHECK_OFFSET(tSvcCloseService, Services, 72);
VX_CHECK_OFFSET(tSvcCloseService, Cost, 1105);
VX_CHECK_OFFSET(tSvcCloseService, Zero, 1121);
VX_CHECK_OFFSET(tSvcCloseService, ConnValueLow, 1129);
VX_CHECK_OFFSET(tSvcCloseService, ConnTime, 1137);
VX_CHECK_OFFSET(tSvcCloseService, Tail, 1149);
VX_CHECK_SIZE(tSvcTicketBlock, 1263);
VX_CHECK_OFFSET(tSvcTicketBlock, DefaultDest, 28);
VX_CHECK_OFFSET(tSvcTicketBlock, DefaultValue, 161);
VX_CHECK_OFFSET(tSvcTicketBlock, DefaultCallerName, 165);
VX_CHECK_OFFSET(tSvcTicketBlock, DefaultServices, 234);
VX_CHECK_OFFSET(tSvcTicketBlock, Zero4, 1259);
VX_CHECK_SIZE(tSvcAuthorizeTicket, 1396);
VX_CHECK_OFFSET(tSvcAuthorizeTicket, Zero, 97);
VX_CHECK_OFFSET(tSvcAuthorizeTicket, Five, 109);
VX_CHECK_OFFSET(tSvcAuthorizeTicket, Block, 133);
VX_CHECK_SIZE(tSvcAddCash, 80);
VX_CHECK_OFFSET(tSvcAddCash, Time, 72);
VX_CHECK_SIZE(tSvcSalePlace, 145);
VX_CHECK_SIZE(tSvcListSalePlaces, 145205);
VX_CHECK_OFFSET(tSvcListSalePlaces, Entries, 60);
VX_CHECK_SIZE(tSvcDestination, 158);
VX_CHECK_OFFSET(tSvcDestination, Names, 25);
VX_CHECK_SIZE(tSvcDestinationFull, 506);
VX_CHECK_OFFSET(tSvcDestinationFull, PhonesVrm, 158);
VX_CHECK_OFFSET(tSvcDestinationFull, PhonesSpr, 243);
VX_CHECK_OFFSET(tSvcDestinationFull, PhonesTeh, 328);
VX_CHECK_OFFSET(tSvcDestinationFull, PhonesNach, 413);
VX_CHECK_OFFSET(tSvcDestinationFull, Info, 502);
VX_CHECK_SIZE(tSvcFindDestination, 699);
VX_CHECK_OFFSET(tSvcFindDestination, Count, 185);
VX_CHECK_OFFSET(tSvcFindDestination, Slot, 193);
VX_CHECK_SIZE(tSvcSearchDestinations, 16151);
VX_CHECK_OFFSET(tSvcSearchDestinations, Slots, 193);
VX_CHECK_SIZE(tSvcSubscriber, 523);
VX_CHECK_OFFSET(tSvcSubscriber, Phone, 109);
VX_CHECK_OFFSET(tSvcSubscriber, Street, 283);
VX_CHECK_OFFSET(tSvcSubscriber, House, 388);
VX_CHECK_OFFSET(tSvcSubscriber, Flat, 403);
VX_CHECK_SIZE(tSvcSearchSubscribers, 53297);
VX_CHECK_OFFSET(tSvcSearchSubscribers, Criterion1, 153);
VX_CHECK_OFFSET(tSvcSearchSubscribers, Criterion2, 222);
VX_CHECK_OFFSET(tSvcSearchSubscribers, Criterion3, 327);
VX_CHECK_OFFSET(tSvcSearchSubscribers, Criterion4, 432);
VX_CHECK_OFFSET(tSvcSearchSubscribers, Criterion5, 447);
VX_CHECK_OFFSET(tSvcSearchSubscribers, Criterion6, 462);
VX_CHECK_OFFSET(tSvcSearchSubscribers, Count, 466);
VX_CHECK_OFFSET(tSvcSearchSubscribers, Slots, 474);
VX_CHECK_SIZE(tSvcCurrency, 45);
VX_CHECK_SIZE(tSvcInputZone, 269);
VX_CHECK_SIZE(tSvcListCurrencies, 4601);
VX_CHECK_SIZE(tSvcListInputZones, 27225);
VX_CHECK_SIZE(tSvcLookUpText, 226);
VX_CHECK_OFFSET(tSvcLookUpText, Value, 117);
VX_CHECK_OFFSET(tSvcLookUpText, Answer, 121);
VX_CHECK_SIZE(tSvcAnalyseNumber, 401);
VX_CHECK_OFFSET(tSvcAnalyseNumber, Prefix, 125);
VX_CHECK_OFFSET(tSvcAnalyseNumber, FormC, 194);
VX_CHECK_OFFSET(tSvcAnalyseNumber, FormA, 263);
VX_CHECK_OFFSET(tSvcAnalyseNumber, FormB, 332);

#ifdef __cplusplus
}
#endif

#endif /* VEXORIN_SERVICE_H */

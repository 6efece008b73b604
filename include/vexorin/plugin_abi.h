/*
 * Vexorin plug-in interface for the workstation host.
 *
 * The host loads the library, calls PT_Initialize once, PT_ProcessMessage any
 * number of times and PT_Finalize once, all on its user-interface thread.
 * The plug-in asks the host through the callback handed to PT_Initialize.
 *
 * Every record crossing the boundary is packed, little-endian and starts with
 * tMsgHeader. Texts are Windows-1251. Handles are 32-bit values opaque to the
 * receiving side. Boolean results are 32-bit values whose low byte is 0 or 1.
 */
#ifndef VEXORIN_PLUGIN_ABI_H
#define VEXORIN_PLUGIN_ABI_H

#include <stdint.h>

#if defined(_WIN32) && !defined(_WIN64)
#define VX_STDCALL __stdcall
#else
#define VX_STDCALL
#endif

#if defined(_WIN32)
#define VX_EXPORT
#else
#define VX_EXPORT __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

typedef uint32_t vx_handle_t; /* object handle, 0 = none */
typedef int32_t vx_bool_t;    /* low byte 0 = False, 1 = True */

#pragma pack(push, 1)
typedef struct tMsgHeader {
    int32_t Size;    /* total size of the record, header included (unsigned) */
    int32_t Code;    /* result code, written by the receiver */
    uint8_t Success; /* 1 when handled successfully, written by the receiver */
} tMsgHeader;
#pragma pack(pop)

#define VX_MSG_HEADER_SIZE 9

/* Result codes */
enum {
    VX_CODE_OK = 0,
    VX_CODE_ERROR = 1,
    VX_CODE_SYSTEM_ERROR = 2,
    VX_CODE_UNKNOWN_FUNCTION = 3,
    VX_CODE_OBJECT_NOT_AVAILABLE = 4,
    VX_CODE_PROPERTY_NOT_HANDLED = 6,
    VX_CODE_INVALID_PARAMETERS = 7,
    VX_CODE_NO_HOST = 10,
    VX_CODE_WINDOW_SHOW_FAILED = 101,
    VX_CODE_WINDOW_HIDE_FAILED = 102,
    VX_CODE_BLANK_NOT_CREATED = 201,
    VX_CODE_FIELD_EVALUATION_FAILED = 601
};

/* The host's function, fourth argument of PT_Initialize. Its answer is a
 * Boolean in the low byte of the 32-bit result. */
typedef vx_bool_t(VX_STDCALL *tHostCallback)(int32_t KindId, vx_handle_t Handle,
                                             int32_t RequestCode, void *Rec,
                                             int32_t *Code);

/* Inbound messages: object messages (class 0) */
enum {
    VX_MSG_RELEASE_OBJECT = 1,
    VX_MSG_CREATE_BLANK = 2,
    VX_MSG_GET_FIELD_VALUE = 3,
    VX_MSG_GET_TYPE_CODES = 4,
    VX_MSG_GET_FIELD_HELP = 5,
    VX_MSG_GET_KIND_ORDER = 6
};

/* Inbound messages: blank messages (class 3), Handle = blank handle */
enum {
    VX_MSG_BLANK_SAVE_TO_BUFFER = 0x30001,
    VX_MSG_BLANK_GET_PROPERTY = 0x30002,
    VX_MSG_BLANK_SET_PROPERTY = 0x30003,
    VX_MSG_BLANK_IS_READY = 0x3000F,
    VX_MSG_BLANK_CAN_USE_PARTY = 0x30010,
    VX_MSG_BLANK_HAS_CALL = 0x30011,
    VX_MSG_BLANK_SPLIT_ADDRESS = 0x30012,
    VX_MSG_BLANK_ACTIVATE_VIEW = 0x30014,
    VX_MSG_BLANK_UPDATE_VIEW = 0x30015,
    VX_MSG_BLANK_TICK = 0x30016,
    VX_MSG_BLANK_HOST_EVENT = 0x30017,
    VX_MSG_BLANK_CALL_ATTACHED = 0x30018,
    VX_MSG_BLANK_CALL_DETACHED = 0x30019,
    VX_MSG_BLANK_CALL_RELEASED = 0x3001A,
    VX_MSG_BLANK_CALL_DATA_CHANGED = 0x3001B,
    VX_MSG_BLANK_CALL_STATE_CHANGED = 0x3001C,
    VX_MSG_BLANK_CALL_QUERY = 0x3001D,
    VX_MSG_BLANK_CALL_ANSWERED = 0x3001E,
    VX_MSG_BLANK_GET_DIAL_ADDRESSES = 0x3001F,
    VX_MSG_BLANK_CONNECTION_QUERY = 0x30020,
    VX_MSG_BLANK_TALK_STARTED = 0x30021,
    VX_MSG_BLANK_CHECK_TALK_LIMIT = 0x30022,
    VX_MSG_BLANK_RESET_TALK = 0x30023,
    VX_MSG_BLANK_CAN_START_TALK = 0x30024,
    VX_MSG_BLANK_START_TALK = 0x30025,
    VX_MSG_BLANK_TALK_PROGRESS = 0x30026,
    VX_MSG_BLANK_TALK_ENDED = 0x30027,
    VX_MSG_BLANK_SHOW_IN_WINDOW = 0x30028,
    VX_MSG_BLANK_RELEASE_WINDOW = 0x30029,
    VX_MSG_BLANK_GET_COLUMN_TEXT = 0x3002A,
    VX_MSG_BLANK_GET_PARTY_TEXT = 0x3002B,
    VX_MSG_BLANK_TALK_ABORTED = 0x3002C,
    VX_MSG_BLANK_CALL_NUMBER_CHANGED = 0x3002D,
    VX_MSG_BLANK_GET_SERVICE_FLAG = 0x3002E,
    VX_MSG_BLANK_CAN_ARCHIVE = 0x30033,
    VX_MSG_BLANK_CAN_ANNUL = 0x30034,
    VX_MSG_BLANK_CAN_POSTPONE = 0x30035,
    VX_MSG_BLANK_ARCHIVE = 0x3003D,
    VX_MSG_BLANK_ANNUL = 0x3003E,
    VX_MSG_BLANK_POSTPONE = 0x3003F,
    VX_MSG_BLANK_SET_VALUE_LIST = 0x30040,
    VX_MSG_BLANK_GET_AUX_VALUE = 0x30041,
    VX_MSG_BLANK_ACCEPTS_CALL = 0x30042
};

/* Inbound messages: window messages (class 5) */
enum {
    VX_MSG_WINDOW_SHOW_TEXT = 0x50001,
    VX_MSG_WINDOW_HIDE = 0x50002,
    VX_MSG_WINDOW_GET_ORIGIN = 0x50003,
    VX_MSG_WINDOW_DESCRIBE_DATA = 0x50004
};

/* Outgoing requests: about no object */
enum {
    VX_REQ_KEY_PRESSED = 1,
    VX_REQ_IS_HOST_BUSY = 2,
    VX_REQ_GET_CURRENT_SESSION = 3,
    VX_REQ_GET_CHANNEL_TEXT = 4,
    VX_REQ_GET_HOST_SETTING = 5,
    VX_REQ_WINDOW_SHOWN = 6,
    VX_REQ_WINDOW_HIDDEN = 7,
    VX_REQ_PRINT_BLANK = 8,
    VX_REQ_CLOSE_TICKET = 10,
    VX_REQ_SEND_BLANK_VALUE = 11,
    VX_REQ_GET_NUMBER_CODE = 12
};

/* Outgoing requests: about a session */
enum {
    VX_REQ_RELEASE_SESSION = 0x10001,
    VX_REQ_QUERY_SESSION_CALL = 0x10005,
    VX_REQ_HAND_OVER_CALL = 0x10006,
    VX_REQ_SESSION_BEGIN = 0x10007,
    VX_REQ_SESSION_END = 0x10008,
    VX_REQ_RETURN_TO_QUEUE = 0x1000B,
    VX_REQ_ATTACH_CALL = 0x1000C,
    VX_REQ_SESSION_DUPLICATED = 0x1000F,
    VX_REQ_GET_SELECTED_CALL = 0x1001F
};

/* Outgoing requests: about a call */
enum {
    VX_REQ_GET_CALL_END_CAUSE = 0x20003,
    VX_REQ_GET_CALL_STATE = 0x20004,
    VX_REQ_GET_CALL_FLAG = 0x20005,
    VX_REQ_GET_CALL_PARTY = 0x20006,
    VX_REQ_GET_CALL_VALUE_0B = 0x2000B,
    VX_REQ_GET_CALL_TIME = 0x2000C,
    VX_REQ_GET_CALL_CHANNEL = 0x2000D,
    VX_REQ_GET_CALL_NUMBER = 0x2000E,
    VX_REQ_GET_CALL_VALUE_0F = 0x2000F,
    VX_REQ_GET_CALL_VALUE_10 = 0x20010,
    VX_REQ_GET_CALL_VALUE_13 = 0x20013,
    VX_REQ_SET_CALL_VALUE_14 = 0x20014,
    VX_REQ_GET_CALL_DIAL_ADDRESS = 0x20015,
    VX_REQ_SET_CALL_DIAL_ADDRESS = 0x20016,
    VX_REQ_SET_CALL_VALUE_18 = 0x20018,
    VX_REQ_IS_INCOMING_CALL = 0x20019,
    VX_REQ_SET_CALL_VALUE_1C = 0x2001C,
    VX_REQ_SET_CALL_DIAL_MODE = 0x2001D,
    VX_REQ_SEND_CALL_RELEASE = 0x2001E,
    VX_REQ_DROP_CALL = 0x2001F,
    VX_REQ_GET_CALL_TEXT_22 = 0x20022,
    VX_REQ_GET_CALL_VALUE_23 = 0x20023,
    VX_REQ_GET_CALL_CALLER_NUMBER = 0x20024,
    VX_REQ_GET_CALL_CONNECTION_DATA = 0x20025,
    VX_REQ_GET_CALL_INFO = 0x20026
};

/* Outgoing requests: about a blank */
enum {
    VX_REQ_QUERY_ORDER_NUMBER = 0x30001,
    VX_REQ_QUERY_CREATION_TIME = 0x30002,
    VX_REQ_SAVE_BLANK = 0x30003,
    VX_REQ_LOAD_BLANK = 0x30004,
    VX_REQ_SHOW_MESSAGE = 0x3000A,
    VX_REQ_GET_PARTY_CALL = 0x3000E,
    VX_REQ_GET_BLANK_CONNECTION = 0x3000F,
    VX_REQ_ARCHIVE_BLANK = 0x30015,
    VX_REQ_ANNUL_BLANK = 0x30016,
    VX_REQ_POSTPONE_BLANK = 0x30017,
    VX_REQ_DUPLICATE_BLANK = 0x30018,
    VX_REQ_EXECUTE_BLANK = 0x30019,
    VX_REQ_QUERY_SERVICE_ERROR = 0x3001A,
    VX_REQ_QUERY_INPUT_ZONE = 0x3001B,
    VX_REQ_QUERY_NUMBER_A = 0x3001C,
    VX_REQ_QUERY_HOST_TIME = 0x3001D,
    VX_REQ_QUERY_SERVICE_ID = 0x3001E
};

/* Outgoing requests: about a connection */
enum {
    VX_REQ_GET_CONNECTION_STATE = 0x40002,
    VX_REQ_WARN_TALK_LIMIT = 0x40008,
    VX_REQ_RELEASE_CONNECTION = 0x4000E
};

/* Outgoing requests: the tariff and directory service */
enum {
    VX_REQ_SERVICE_OPERATION = 0x50001,
    VX_REQ_SERVICE_ERROR_TEXT = 0x50002
};

/* The three exports */
typedef vx_bool_t(VX_STDCALL *PT_Initialize_t)(void *AppHandle, int32_t *KindId,
                                               const char **KindName,
                                               tHostCallback HostCallback,
                                               int32_t *Code);
typedef vx_bool_t(VX_STDCALL *PT_ProcessMessage_t)(vx_handle_t Handle, uint32_t MsgCode,
                                                   void *Rec, int32_t *Code);
typedef vx_bool_t(VX_STDCALL *PT_Finalize_t)(int32_t *Code);

VX_EXPORT vx_bool_t VX_STDCALL PT_Initialize(void *AppHandle, int32_t *KindId,
                                             const char **KindName,
                                             tHostCallback HostCallback, int32_t *Code);
VX_EXPORT vx_bool_t VX_STDCALL PT_ProcessMessage(vx_handle_t Handle, uint32_t MsgCode,
                                                 void *Rec, int32_t *Code);
VX_EXPORT vx_bool_t VX_STDCALL PT_Finalize(int32_t *Code);

#ifdef __cplusplus
}
#endif

#endif /* VEXORIN_PLUGIN_ABI_H */

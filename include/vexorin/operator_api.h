/*
 * The operator at the keyboard of the plug-in's window, for a simulated host
 * on Linux. Only the Linux build of the plug-in exports
 *
 *   const vx_operator_api *VX_OperatorApi(void);
 *
 * (the Windows libraries keep their three exports; there a host types into
 * the real windows through its thread's message queue). The operator's
 * events are played into the window (or the dialog open over it) exactly as
 * the keyboard and the mouse would deliver them to the widget layer.
 *
 * Texts are Windows-1251, NUL-terminated. Nothing here may be called from
 * another thread than the host's, nor before PT_Initialize or after
 * PT_Finalize.
 */
#ifndef VEXORIN_OPERATOR_API_H
#define VEXORIN_OPERATOR_API_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define VX_OPERATOR_API_VERSION 2

/* What an operator event is. */
enum vx_operator_kind {
    VX_OP_KEY = 1,   /* text: a key with its modifiers ("Tab", "Shift+Tab", "Ctrl+PgUp", "Alt+1", "F5") */
    VX_OP_TYPE = 2,  /* text: typed character by character */
    VX_OP_CLICK = 3, /* text: the control with this name */
    VX_OP_PRESS = 4, /* text: the button with this caption (without '&') or name */
    VX_OP_PICK = 5,  /* number: the entry (from 0) of the list shown */
    VX_OP_CHECK = 6, /* number: the check box of the entry (from 0) of the check list shown */
    VX_OP_MENU = 7,  /* text: the window's menu item with this caption (without '&') or name */
    VX_OP_WAIT = 8   /* number: seconds that pass while a dialog is open */
};

/* What the host hears. Every function may be null. */
typedef struct vx_operator_host {
    void *user; /* handed back as the first argument */
    /* A dialog opened: `description` is the dialog written down (lines
     * separated by '\n'). */
    void (*dialog_opened)(void *user, const char *description);
    /* The dialog closed with this modal result (1 OK, 2 Cancel, 6 Yes, 7 No ...). */
    void (*dialog_closed)(void *user, const char *caption, int32_t result);
    /* A dialog waits for the operator and no event is left: the host may
     * play more events now (they answer the dialog) or send the plug-in its
     * own messages, as a host's loop does while a dialog is open (they may
     * close the dialog). Answers 1 when it did either (the dialog looks
     * again and asks anew), 0 when it did nothing: the dialog is then left
     * alone (its countdown runs out or it closes as Cancel). */
    int32_t (*need_input)(void *user);
    /* The dialog's timers let `ms` milliseconds pass. */
    void (*clock_advanced)(void *user, int64_t ms);
} vx_operator_host;

typedef struct vx_operator_api {
    int32_t version; /* VX_OPERATOR_API_VERSION */
    /* Who hears the dialogs (null: nobody). The structure is copied. */
    void (*set_host)(const vx_operator_host *host);
    /* Plays one event into the dialog that is open, else into the window.
     * Answers 1 when it was played, 0 when it cannot be (the reason in
     * `error`, NUL-terminated, cut to `error_size`). Inside need_input the
     * event is played once need_input returns; a failure then shows in
     * last_error. */
    int32_t (*play)(int32_t kind, const char *text, int32_t number, char *error, int32_t error_size);
    /* Why the last event that could not be played failed ("" none); the
     * length it needs is answered. */
    int32_t (*last_error)(char *buffer, int32_t size);
    /* The window as the operator sees it, written down; the length it needs
     * (without the NUL) is answered, the text is cut to `size`. */
    int32_t (*describe_window)(char *buffer, int32_t size);
    /* A window message for the window with this handle (as 0x30028 and
     * 0x50001 answered it), as the host sends it on Windows (the private
     * page message, say); answers what the window procedure answers, 0 when
     * no such window is shown. */
    intptr_t (*window_message)(uint32_t window, uint32_t message, uintptr_t wparam, intptr_t lparam);
    /* Version 2: the host activates the window with this handle (brings it
     * to the front), as the window manager tells a window on Windows;
     * answers 0 when no such window is shown. */
    int32_t (*activate_window)(uint32_t window);
    /* Version 2: the dialog open in front, written down as dialog_opened
     * gives it; the length it needs is answered ("" and 0: none is open). */
    int32_t (*describe_dialog)(char *buffer, int32_t size);
} vx_operator_api;

typedef const vx_operator_api *(*VX_OperatorApi_t)(void);

#ifdef _WIN32
/*
 * Windows: a host in the same process reads the plug-in's windows through a
 * registered window message that every form window of the plug-in answers:
 *
 *   UINT query = RegisterWindowMessageW(VX_OPERATOR_QUERY_NAME);
 *   SendMessageW(form_window, query, VX_QUERY_..., (LPARAM)&the_struct);
 *
 * It answers 1 when the window is one of the plug-in's forms and the query
 * was answered, else 0. Only observation goes this way: the operator's input
 * reaches the windows as input messages through the thread's queue. The
 * message must be sent from the plug-in's own thread (the structures are
 * pointers into the sender); sent from elsewhere it is refused.
 */
#define VX_OPERATOR_QUERY_NAME L"VexorinOperatorQuery"

enum vx_operator_query {
    VX_QUERY_DESCRIBE = 1, /* vx_query_text: the form written down (as describe_window does) */
    VX_QUERY_FIND = 2,     /* vx_query_find: where the operator clicks a control */
    VX_QUERY_FORM = 3      /* vx_query_form: the form's modal state */
};

typedef struct vx_query_text {
    char *buffer;   /* receives the text (Windows-1251), NUL-terminated, cut to `size` */
    int32_t size;
    int32_t length; /* out: the length of the whole text, without the NUL */
} vx_query_text;

/* What VX_QUERY_FIND looks for, in the form the message is sent to. */
enum vx_find_what {
    VX_FIND_CONTROL = 1,    /* the control named `text` */
    VX_FIND_BUTTON = 2,     /* the shown button with this name or caption (without '&') */
    VX_FIND_LIST = 3,       /* the list an entry is picked from: the focused list, else the first shown */
    VX_FIND_CHECK_LIST = 4, /* the same among check lists */
    VX_FIND_MENU_ITEM = 5   /* the item of the form's popup menu with this name or caption */
};

typedef struct vx_query_find {
    int32_t what;     /* vx_find_what */
    const char *text; /* Windows-1251, NUL-terminated */
    /* out: the window to click and the point in its client area (for a
     * control that has no window of its own, the nearest window it lies in
     * and its centre there); a list's window and its number of entries; a
     * menu item's caption (with its '&'). `window` stays null when there is
     * nothing to click; `error` then says why. */
    void *window;
    int32_t x, y;
    int32_t count;
    char caption[256];
    char error[256];
} vx_query_find;

typedef struct vx_query_form {
    int32_t modal;        /* out: 1 while the form is shown modally */
    int32_t modal_result; /* out: its modal result (1 OK, 2 Cancel ...) */
    int32_t timers;       /* out: how many of its timers run */
} vx_query_form;
#endif

#ifdef __cplusplus
}
#endif

#endif

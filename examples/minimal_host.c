/*
 * A minimal host of the Vexorin plug-in, in plain C99.
 *
 * It loads the library, initialises it with a callback that answers the few
 * requests a blank needs to be made and shown and refuses every other one,
 * creates a ticket blank, stores and reads a property, saves the blank's text
 * with the size-then-text pattern, shows the blank in the plug-in's window
 * and takes it back, releases the blank and finalises the plug-in. Each step
 * prints its result and result code; the program ends with 0 only when every
 * step answered as the protocol says.
 *
 *   minimal_host [LIBRARY]     default: Vexorin.dll / ./Vexorin.so
 *
 * Only the public headers are used (include/vexorin).
 */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "vexorin/messages.h"
#include "vexorin/plugin_abi.h"
#include "vexorin/requests.h"

#ifdef _WIN32
#include <windows.h>
#define DEFAULT_LIBRARY "Vexorin.dll"
#else
#include <dlfcn.h>
#define DEFAULT_LIBRARY "./Vexorin.so"
#endif

/* ---- loading the library -------------------------------------------------- */

static void *library;

static int OpenLibrary(const char *path) {
#ifdef _WIN32
    library = (void *)LoadLibraryA(path);
#else
    library = dlopen(path, RTLD_NOW | RTLD_LOCAL);
#endif
    return library != NULL;
}

/* An export by name. The address is copied into the function pointer, which
 * is how ISO C lets a data pointer become a function pointer. */
static int Export(const char *name, void *fn, size_t size) {
#ifdef _WIN32
    FARPROC p = GetProcAddress((HMODULE)library, name);
#else
    void *p = dlsym(library, name);
#endif
    if (p == NULL || size != sizeof p) return 0;
    memcpy(fn, &p, size);
    return 1;
}

static void CloseLibrary(void) {
#ifdef _WIN32
    FreeLibrary((HMODULE)library);
#else
    dlclose(library);
#endif
}

/* ---- the host's side of the protocol ------------------------------------- */

/* The blank as the host knows it. */
enum { kHostBlank = 0x1001 };
static const int32_t kServiceIdLow = 7; /* the blank's account: object 7, base 0 */
static const int32_t kServiceIdHigh = 0;
static const double kHostNow = 46005.5; /* 14.12.2025 12:00, the host's clock */

static int requestsAnswered;
static int requestsRefused;

static void SetCode(int32_t *code, int32_t value) {
    if (code != NULL) *code = value;
}

/* Writes the host's answer into the record's header (Code, Success). */
static vx_bool_t Answer(void *rec, int32_t *code, int ok, int32_t value) {
    if (rec != NULL) {
        tMsgHeader *h = (tMsgHeader *)rec;
        h->Code = value;
        h->Success = (uint8_t)(ok ? 1 : 0);
    }
    SetCode(code, value);
    if (ok) {
        ++requestsAnswered;
    } else {
        ++requestsRefused;
    }
    return ok ? 1 : 0;
}

/* True when the record the plug-in sent holds at least `size` bytes. */
static int Holds(const void *rec, size_t size) {
    return rec != NULL && (uint32_t)((const tMsgHeader *)rec)->Size >= size;
}

/* Settings: 1 the operator's id; every other number is refused, and the
 * plug-in uses its default. */
static int AnswerSetting(tReqSetting *r) {
    if (r->AnswerSize != 4 || r->Number != 1) return 0;
    r->Value = 42;
    return 1;
}

static vx_bool_t VX_STDCALL HostCallback(int32_t kindId, vx_handle_t handle, int32_t request,
                                         void *rec, int32_t *code) {
    int ok = 0;
    switch (request) {
        case VX_REQ_GET_HOST_SETTING:
            ok = Holds(rec, sizeof(tReqSetting)) && AnswerSetting((tReqSetting *)rec);
            break;
        case VX_REQ_IS_HOST_BUSY:
            if ((ok = Holds(rec, sizeof(tReqValue))) != 0) ((tReqValue *)rec)->Value = 0;
            break;
        case VX_REQ_QUERY_ORDER_NUMBER:
            if ((ok = handle == kHostBlank && Holds(rec, sizeof(tReqValue))) != 0)
                ((tReqValue *)rec)->Value = 1;
            break;
        case VX_REQ_QUERY_CREATION_TIME:
        case VX_REQ_QUERY_HOST_TIME:
            if ((ok = Holds(rec, sizeof(tReqTime))) != 0) ((tReqTime *)rec)->Time = kHostNow;
            break;
        case VX_REQ_QUERY_SERVICE_ID:
            if ((ok = handle == kHostBlank && Holds(rec, sizeof(tReqServiceId))) != 0) {
                tReqServiceId *r = (tReqServiceId *)rec;
                r->Low = kServiceIdLow;
                r->High = kServiceIdHigh;
            }
            break;
        case VX_REQ_WINDOW_SHOWN:
        case VX_REQ_WINDOW_HIDDEN:
            ok = 1;
            break;
        default:
            /* Everything else (calls, sessions, the tariff service ...) is
             * refused: the plug-in then uses the request's default. */
            break;
    }
    printf("  request 0x%05lX (kind %ld, handle 0x%lX): %s\n", (unsigned long)request, (long)kindId,
           (unsigned long)handle, ok ? "answered" : "refused");
    return Answer(rec, code, ok, ok ? VX_CODE_OK : VX_CODE_UNKNOWN_FUNCTION);
}

/* ---- the steps ------------------------------------------------------------ */

static PT_Initialize_t Initialize;
static PT_ProcessMessage_t ProcessMessage;
static PT_Finalize_t Finalize;
static int failures;

/* Prints one step and checks its outcome against the expected Boolean. */
static void Step(const char *what, vx_bool_t result, int32_t code, int expected) {
    int ok = (result & 0xFF) != 0;
    printf("%-44s %s, code %ld%s\n", what, ok ? "True" : "False", (long)code,
           ok == expected ? "" : "   <-- FAIL");
    if (ok != expected) ++failures;
}

static void Check(const char *what, int condition) {
    printf("%-44s %s\n", what, condition ? "ok" : "FAIL");
    if (!condition) ++failures;
}

/* A property record with its value area right behind it. */
typedef struct PropertyRecord {
    tMsgProperty Rec;
    int32_t Value;
} PropertyRecord;

static vx_bool_t Property(uint32_t msg, vx_handle_t blank, int32_t id, int32_t *value, int32_t *code) {
    PropertyRecord p;
    vx_bool_t result;
    memset(&p, 0, sizeof p);
    p.Rec.Header.Size = (int32_t)sizeof p;
    p.Rec.PropertyId = id;
    p.Rec.Length = (int32_t)sizeof p.Value;
    p.Rec.ValueOffset = (int32_t)offsetof(PropertyRecord, Value);
    p.Value = *value;
    result = ProcessMessage(blank, msg, &p, code);
    *value = p.Value;
    return result;
}

int main(int argc, char **argv) {
    const char *path = argc > 1 ? argv[1] : DEFAULT_LIBRARY;
    int32_t code = -1;
    int32_t kindId = 0;
    const char *kindName = NULL;
    vx_handle_t blank = 0;
    vx_bool_t result;

    setvbuf(stdout, NULL, _IONBF, 0);
    if (!OpenLibrary(path)) {
        printf("cannot load %s\n", path);
        return 1;
    }
    if (!Export("PT_Initialize", &Initialize, sizeof Initialize) ||
        !Export("PT_ProcessMessage", &ProcessMessage, sizeof ProcessMessage) ||
        !Export("PT_Finalize", &Finalize, sizeof Finalize)) {
        printf("%s lacks the exports\n", path);
        return 1;
    }
    printf("loaded %s\n", path);

    /* 1. Initialise: the kind id and name come back; the name stays the
     *    library's (CP1251), valid until it is unloaded. */
    result = Initialize(NULL, &kindId, &kindName, HostCallback, &code);
    Step("PT_Initialize", result, code, 1);
    if ((result & 0xFF) == 0) return 1;
    {
        const unsigned char *c;
        printf("kind %ld, name (CP1251):", (long)kindId);
        for (c = (const unsigned char *)kindName; c != NULL && *c != 0; ++c) printf(" %02X", *c);
        printf("\n");
        /* "Талон" in CP1251. */
        Check("kind 1 is the ticket blank",
              kindId == 1 && kindName != NULL && strcmp(kindName, "\xD2\xE0\xEB\xEE\xED") == 0);
    }

    /* 2. Create a blank (object message 2): no saved text, so a new one. */
    {
        tMsgCreateBlank m;
        memset(&m, 0, sizeof m);
        m.Header.Size = (int32_t)sizeof m;
        m.HostHandle = kHostBlank;
        m.SessionHandle = 0;
        m.ServiceIdLow = kServiceIdLow;
        m.ServiceIdHigh = kServiceIdHigh;
        result = ProcessMessage(0, VX_MSG_CREATE_BLANK, &m, &code);
        Step("create blank (object message 2)", result, code, 1);
        Check("the record carries the same outcome", m.Header.Code == code && m.Header.Success == 1);
        blank = m.BlankHandle;
        Check("blank handle is not null", blank != 0);
    }

    /* 3. Store the talk duration (property 4): applied, yet the answer is
     *    always False with code 6. Then read it back. */
    {
        int32_t seconds = 95;
        result = Property(VX_MSG_BLANK_SET_PROPERTY, blank, 4, &seconds, &code);
        Step("set property 4 (talk duration) := 95", result, code, 0);
        Check("a set answers code 6", code == VX_CODE_PROPERTY_NOT_HANDLED);
        seconds = 0;
        result = Property(VX_MSG_BLANK_GET_PROPERTY, blank, 4, &seconds, &code);
        Step("get property 4 (talk duration)", result, code, 1);
        printf("talk duration: %ld s\n", (long)seconds);
        Check("the duration read back is 95", seconds == 95);
    }

    /* 4. Save the text: ask with no room to learn the size, then again with
     *    a record that has room for it. */
    {
        tMsgSaveText probe;
        tMsgSaveText *full;
        size_t size;
        int32_t length;
        memset(&probe, 0, sizeof probe);
        probe.Header.Size = (int32_t)sizeof probe;
        probe.Length = 0;
        result = ProcessMessage(blank, VX_MSG_BLANK_SAVE_TO_BUFFER, &probe, &code);
        Step("save text, size only (0x30001)", result, code, 0);
        length = probe.Length;
        printf("saved text: %ld bytes\n", (long)length);
        Check("the text has a size", length > 0);
        if (length > 0) {
            size = offsetof(tMsgSaveText, Text) + (size_t)length;
            full = (tMsgSaveText *)calloc(1, size);
            if (full == NULL) return 1;
            full->Header.Size = (int32_t)size;
            full->Length = length;
            result = ProcessMessage(blank, VX_MSG_BLANK_SAVE_TO_BUFFER, full, &code);
            Step("save text, with room (0x30001)", result, code, 1);
            Check("the same length again", full->Length == length);
            {
                /* The text is lines name=value, CR LF between them. */
                const char *text = (const char *)full->Text;
                int n = 0;
                while (n < length && text[n] != '\r' && text[n] != '\n') ++n;
                printf("first line: %.*s\n", n, text);
                Check("it is a blank's text (name=value)", memchr(text, '=', (size_t)n) != NULL);
            }
            free(full);
        }
    }

    /* 5. Show the blank in the plug-in's window and take it back. */
    {
        tMsgValue m;
        memset(&m, 0, sizeof m);
        m.Header.Size = (int32_t)sizeof m;
        m.Value = 0; /* mode */
        result = ProcessMessage(blank, VX_MSG_BLANK_SHOW_IN_WINDOW, &m, &code);
        Step("show in window (0x30028)", result, code, 1);
        Check("the window's handle came back", m.Value != 0);
        result = ProcessMessage(blank, VX_MSG_BLANK_RELEASE_WINDOW, NULL, &code);
        Step("release window (0x30029)", result, code, 1);
    }

    /* 6. Release the blank (object message 1); its handle is dead from now
     *    on, and a message to it answers code 4. */
    {
        tMsgValue m;
        result = ProcessMessage(blank, VX_MSG_RELEASE_OBJECT, NULL, &code);
        Step("release blank (object message 1)", result, code, 1);
        memset(&m, 0, sizeof m);
        m.Header.Size = (int32_t)sizeof m;
        result = ProcessMessage(blank, VX_MSG_BLANK_IS_READY, &m, &code);
        Step("a message to the released handle", result, code, 0);
        Check("answers code 4", code == VX_CODE_OBJECT_NOT_AVAILABLE);
    }

    /* 7. Finalise and unload. */
    result = Finalize(&code);
    Step("PT_Finalize", result, code, 1);
    CloseLibrary();

    printf("requests: %d answered, %d refused\n", requestsAnswered, requestsRefused);
    if (failures != 0) {
        printf("minimal host: %d step(s) failed\n", failures);
        return 1;
    }
    printf("minimal host: every step answered as expected\n");
    return 0;
}
